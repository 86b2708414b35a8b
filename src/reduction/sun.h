// Apparent place of the Sun.
#ifndef ORL_REDUCTION_SUN_H
#define ORL_REDUCTION_SUN_H
#include "core/place.h"

// Reduces and reports the Sun at TDT into *pl, ending in altaz; needs kepler() for the Earth at TDT
// just before (rearth, eapolar). While printing, writes the light-time distance and the apparent
// place to the answer file.
int dosun(struct place *pl);

#endif
