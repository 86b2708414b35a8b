// One evaluation of an object: its reduction chosen by its record, then the
// topocentric place, and the evaluation that the event searches repeat.
#ifndef ORL_REDUCTION_EVALUATE_H
#define ORL_REDUCTION_EVALUATE_H
#include "core/place.h"
#include "core/records.h"
#include "core/site.h"
#include "reduction/context.h"
#include "time/deltat.h"

// The object: the Sun, the Moon, a body of an orbit record (a planet, the
// test orbit, a catalogue orbit) or a catalogue star.  The records are
// only read.
enum { TARGET_SUN = 0, TARGET_MOON = 1, TARGET_ORBIT = 2, TARGET_STAR = 3 };
struct target {
    int kind;
    const struct orbit *orbit;  // TARGET_ORBIT
    const struct star *star;    // TARGET_STAR
};

// Reduces the target at c's instant into *pl (geocentric stages; topo left
// zero); values the object lacks are NAN. Throws deerror.
int reduce_target(const context &c, const struct target &tg, struct place *pl);
// reduce_target, then the topocentric place at c's site: one evaluation.  With c.lean, only
// what the event search reads (the apparent place, its rates and distance, the topocentric place
// up to the unrefracted altitude and azimuth, all with the full evaluation's bits); the rest NAN.
int observe(const context &c, const struct target &tg, struct place *pl);
// Non-zero when every value of *pl is finite and the object lies at a
// positive distance from the observer; a degenerate ephemeris record can
// give neither, and such a place must not be reported.
int placeok(const struct place *pl);
// The horizon the target rises and sets at (HORIZON_* of trnsit.h).
int horizon_of(const struct target *tg);

// What an evaluation at another instant needs: the object, the site, the
// time-scale setting and the reader of the calling thread.
struct evalsetup {
    const struct target *tg;
    site where;
    timescale ts;
    dereader *eph;
    bool lean;  // evaluations for the event search only (observe's c.lean)
};
// The context of es's object at the instant t, lean (c.lean) when lean is set: a lean Moon's
// without the Earth's own state, which it does not read.
context eval_context(const struct evalsetup &es, const instant &t, bool lean);
// The event search's evalfunc (ctx an evalsetup): the place at the input-scale date t. A
// non-finite t gives a place of NaNs (placeok false) without asking the ephemeris.
int evalat(void *ctx, double t, struct place *pl);

// The report's place, kept for the search that follows it.
struct evalkept {
    const struct evalsetup *setup;  // the object and its settings
    double J;                       // the report's instant (JD, the input scale)
    struct place pl;                // its place
};
// evalat for a search after a report (ctx an evalkept): at the report's instant the kept place,
// else as evalat.
int evalat_kept(void *ctx, double t, struct place *pl);

#endif
