// Reduction of a planet or Keplerian orbit to its apparent place.
#ifndef ORL_REDUCTION_RPLANET_H
#define ORL_REDUCTION_RPLANET_H
#include "console/orl200.h"

extern double robject[3];  // body's heliocentric position (retarded after lightt)
extern double obpolar[3];  // body's polar coordinates from kepler (Moon: see moonll)
extern double rearth[3];   // Earth's heliocentric position at TDT
extern double eapolar[3];  // the same in polar form

// Places of the latest reduction by doplanet or dosun, whether or not
// printing was on, as (right ascension, declination, distance):
extern double astrompol[3];  // astrometric, J2000 (the Sun: light time only)
extern double appj2000[3];   // after deflection and aberration, still J2000
extern double apparent[3];   // apparent, true equator and equinox of date

int doplanet(void);
int reduce(struct orbit *elemnt, double q[], double e[]);

#endif
