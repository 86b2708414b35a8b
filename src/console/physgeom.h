// The geometry that the physical ephemeris needs, for the object of a
// table row: from the reduction's place record and the instant's context,
// with the lunar orientation file for the Moon.
#ifndef ORL_CONSOLE_PHYSGEOM_H
#define ORL_CONSOLE_PHYSGEOM_H
#include "console/table.h"
#include "core/place.h"
#include "physical/physical.h"
#include "reduction/context.h"
#include "reduction/evaluate.h"

// Where the Moon's orientation came from.
enum { LIBSRC_NONE = 0, LIBSRC_FILE = 1, LIBSRC_IAU = 2 };

// The geometry of target tg at c's instant (pl its place from c) into *in, seen from the Earth's
// centre (topo 0) or from c's site (topo 1). For the Moon, euler receives the orientation file's
// angles (the file's reader is the main thread's) and *libsrc says which source holds. 0; -1 for a star.
int physgeom(const context &c, const struct target &tg, const struct place &pl, int topo,
             struct physin *in, double euler[3], int *libsrc);

// The physical ephemeris of a row's object, seen from the Earth's centre and from the site.
struct physrow {
    int ok;  // 0 for a star
    struct physout geo, topo;
    int libsrc;  // LIBSRC_*
};

// Computes *ph for tg at c's instant (pl its place there); the Moon on the main thread only.
void physcompute(const context &c, const struct target &tg, const struct place &pl,
                 struct physrow *ph);
// The physical columns of row r (filled by fillrow) from *ph; magnitude and illuminated replaced
// where the physical ephemeris has them (the report keeps its own).
void fillphys(struct tabrow *r, const struct target *tg, const struct physrow *ph);

#endif
