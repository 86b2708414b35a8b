// Light-time correction.
#ifndef ORL_REDUCTION_LIGHTT_H
#define ORL_REDUCTION_LIGHTT_H
#include "core/place.h"
#include "core/records.h"
#include "reduction/context.h"

// Light time (days, returned) of o's body; b: the body at c's TDT on entry, at the retarded time
// on return; eb: the Earth the distance is measured from (barycentric; heliocentric for an orbit
// of elements). Leaves the geocentric rates and the vectors before and after in *pl.
double light_time(const context &c, const struct orbit &o, bodystate &b, const double eb[3],
                  struct place *pl);

#endif
