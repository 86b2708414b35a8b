// Apparent place of the Sun.
#ifndef ORL_REDUCTION_SUN_H
#define ORL_REDUCTION_SUN_H
#include "core/place.h"
#include "reduction/context.h"

// The Sun's place at c's instant into *pl (every field but topo), from the
// Earth's ephemeris. Throws deerror when the file cannot serve it.
int reduce_sun(const context &c, struct place *pl);

#endif
