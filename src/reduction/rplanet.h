// Reduction of a planet or Keplerian orbit to its apparent place.
#ifndef ORL_REDUCTION_RPLANET_H
#define ORL_REDUCTION_RPLANET_H
#include "console/orl200.h"

extern double robject[3];  // body's heliocentric position (retarded after lightt)
extern double obpolar[3];  // body's polar coordinates from kepler (Moon: see moonll)
extern double rearth[3];   // Earth's heliocentric position at TDT
extern double eapolar[3];  // the same in polar form

int doplanet(void);
int reduce(struct orbit *elemnt, double q[], double e[]);

#endif
