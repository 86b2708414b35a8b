// Reduction of a planet or Keplerian orbit to its apparent place.
#ifndef ORL_REDUCTION_RPLANET_H
#define ORL_REDUCTION_RPLANET_H
#include "core/place.h"
#include "core/records.h"

// Reduces and reports the body of record o at TDT (the Earth's vectors in
// rearth and the ephemeris module set for TDT), into *pl, ending in altaz.
int doplanet(struct orbit *o, struct place *pl);
// The reduction of doplanet from the heliocentric body q at TDT (left at
// the retarded time) and the heliocentric Earth e; writes the light-time
// distance and the apparent place to the answer file while printing.
int reduce(struct orbit *elemnt, double q[], double e[], struct place *pl);

#endif
