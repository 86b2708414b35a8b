// Reduction of a planet or Keplerian orbit to its apparent place.
#ifndef ORL_REDUCTION_RPLANET_H
#define ORL_REDUCTION_RPLANET_H
#include "core/place.h"
#include "core/records.h"
#include "reduction/context.h"

// The place of the body of record o (a DE planet, or solved from its
// elements) at c's instant into *pl (every field but topo); o is not
// changed. Throws deerror when the file cannot serve it.
int reduce_orbit(const context &c, const struct orbit &o, struct place *pl);

#endif
