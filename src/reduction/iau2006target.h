// The object being tabulated reduced by the IAU 2006/2000A chain, from the
// DE file's states, with the topocentric stage on top.
#ifndef ORL_REDUCTION_IAU2006TARGET_H
#define ORL_REDUCTION_IAU2006TARGET_H
#include "core/place.h"

struct target;

// Reduces the target at TDT and UT (set by update()) into *pl by the IAU 2006/2000A chain, the
// topocentric place from its sidereal time; silent. Throws deerror as kepler() does; -1 (pl
// untouched) in a build without the chain.
int reduce_iau2006(const struct target *tg, struct place *pl);

#endif
