// Light-time correction.
#ifndef ORL_REDUCTION_LIGHTT_H
#define ORL_REDUCTION_LIGHTT_H
#include "core/records.h"

// Light time (days, returned) of the body of elemnt: q is the heliocentric
// body at TDT on entry and at the retarded time on return, e the
// heliocentric Earth at TDT; pobjb and pearthb hold the barycentric body
// and Earth at TDT, vearth the Earth's velocity.  Leaves the rates of the
// geocentric place in *dradt and *ddecdt (radians per day); prints the
// light time and the correction while prtflg is set.
double lightt(struct orbit *elemnt, double q[], double e[], double *dradt,
              double *ddecdt);

#endif
