// Apparent place of a catalogue star.
#ifndef ORL_REDUCTION_RSTAR_H
#define ORL_REDUCTION_RSTAR_H
#include "core/place.h"
#include "core/records.h"

// Reduces and reports the star el at TDT into *pl, ending in altaz; a
// B1950 (FK4) record is converted to FK5 J2000 once, in place.  Writes the
// apparent place to the answer file while printing.
int rstar(struct star *el, struct place *pl);
// dostar for the driver: rstar of the record el.
int dostar(struct star *el, struct place *pl);
// Converts the FK4 B1950 direction p and space motion m (radians per
// century) to FK5 J2000 and stores the result in el (epoch J2000).
int fk4fk5(double p[], double m[], struct star *el);

#endif
