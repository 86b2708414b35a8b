// The object being tabulated reduced by the IAU 2006/2000A chain, from the
// DE file's states through the context's reader.
#ifndef ORL_REDUCTION_IAU2006TARGET_H
#define ORL_REDUCTION_IAU2006TARGET_H
#include "core/place.h"
#include "reduction/context.h"

struct target;

// Fills c->iau, the chain's frame of c's instant (TT, TDB, UT1, the Earth, the matrix of date),
// and sets c->last to the chain's local apparent sidereal time. Throws deerror; a build without
// the chain leaves c alone.
void iau2006_setup(context *c);
// Reduces tg at c's instant by the chain into *pl (geocentric stages; topo left zero; values the
// object lacks NAN; its kind, as reduce_target sets it, left). Throws deerror; -1 with pl untouched
// in a build without the chain.
int reduce_iau2006(const context &c, const struct target &tg, struct place *pl);

#endif
