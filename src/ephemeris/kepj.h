// Keplerian orbits.
#ifndef ORL_EPHEMERIS_KEPJ_H
#define ORL_EPHEMERIS_KEPJ_H
#include "console/orl200.h"

int kepler0(double J, struct orbit *o, double rect[], double polar[]);

#endif
