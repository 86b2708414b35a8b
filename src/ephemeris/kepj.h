// Keplerian orbits.
#ifndef ORL_EPHEMERIS_KEPJ_H
#define ORL_EPHEMERIS_KEPJ_H
#include "core/records.h"

// Heliocentric J2000 position of orbit o at TDT date J, and its polar coordinates on the ecliptic
// of the elements' equinox; for ecc >= 1, a is the perihelion distance, epoch the perihelion date.
int kepler0(double J, const struct orbit *o, double rect[], double polar[]);

#endif
