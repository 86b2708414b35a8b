// Apparent place of the Sun.
#ifndef ORL_REDUCTION_SUN_H
#define ORL_REDUCTION_SUN_H
#include "core/place.h"

// Reduces and reports the Sun at TDT into *pl, ending in altaz; requires
// kepler() for the Earth at TDT just before the call (rearth, eapolar).
// Writes the light-time distance and the apparent place to the answer file
// while printing.
int dosun(struct place *pl);

#endif
