// Apparent place of a catalogue star.
#ifndef ORL_REDUCTION_RSTAR_H
#define ORL_REDUCTION_RSTAR_H
#include "core/place.h"
#include "core/records.h"
#include "reduction/context.h"

// The place of the star el at c's instant into *pl (every field but topo); a
// B1950 (FK4) record is reduced from its FK5 J2000 conversion (pl->fk5 set), el
// is not changed.
int reduce_star(const context &c, const struct star &el, struct place *pl);
// The record el in FK5 J2000 into *out: converted when el is B1950 (true), else
// copied (false).
bool star_fk5(const struct star &el, struct star *out);
// Converts the FK4 B1950 direction p and space motion m (radians per
// century) to FK5 J2000 and stores the result in el (epoch J2000).
int fk4fk5(double p[], double m[], struct star *el);

#endif
