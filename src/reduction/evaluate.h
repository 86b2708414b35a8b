// One evaluation of the object being tabulated: its reduction chosen by
// its record, and the silent evaluation that the event search repeats.
#ifndef ORL_REDUCTION_EVALUATE_H
#define ORL_REDUCTION_EVALUATE_H
#include "core/place.h"
#include "core/records.h"

// The object: the Sun, the Moon, a body of an orbit record (a planet, the
// test orbit, a catalogue orbit) or a catalogue star.
enum { TARGET_SUN = 0, TARGET_MOON = 1, TARGET_ORBIT = 2, TARGET_STAR = 3 };
struct target {
    int kind;
    struct orbit *orbit;  // TARGET_ORBIT
    struct star *star;    // TARGET_STAR
};

// Reduces the target at TDT and UT (the Earth's vectors set for TDT) into
// *pl, printing the report while prtflg is set.
int reduce_target(const struct target *tg, struct place *pl);
// Non-zero when every value of *pl is finite and the object lies at a
// positive distance from the observer; a degenerate ephemeris record can
// give neither, and such a place must not be reported.
int placeok(const struct place *pl);
// The horizon the target rises and sets at (HORIZON_* of trnsit.h).
int horizon_of(const struct target *tg);
// The event search's evalfunc (ctx the target): sets JD to t, then TDT, UT and the Earth, reduces
// silently into *pl and leaves the date set to t. A non-finite t gives a place of NaNs (placeok
// false) without asking the ephemeris.
int evalat(void *ctx, double t, struct place *pl);

// The report's place, kept for the search that follows it.
struct evalkept {
    struct target *tg;   // the object
    double J;            // the report's instant (JD, the input scale)
    struct place pl;     // its place
};
// evalat for a search after a report (ctx an evalkept): at the report's instant it serves the kept
// place (date set to t as evalat does; the Earth's vectors stay the report's); else as evalat.
int evalat_kept(void *ctx, double t, struct place *pl);

#endif
