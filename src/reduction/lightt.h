// Light-time correction.
#ifndef ORL_REDUCTION_LIGHTT_H
#define ORL_REDUCTION_LIGHTT_H
#include "core/records.h"

// Light time (days, returned) of elemnt's body; q: heliocentric body at TDT, on return at the
// retarded time; e: heliocentric Earth (pobjb, pearthb, vearth set for TDT). Leaves the geocentric
// rates in *dradt, *ddecdt (radians/day); prints light time and correction while prtflg is set.
double lightt(struct orbit *elemnt, double q[], double e[], double *dradt,
              double *ddecdt);

#endif
