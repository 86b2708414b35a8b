// The phenomena table of a span: the phenomena module's events on the
// program's apparent places of date, in UT and in the local time of a zone.
#ifndef ORL_CONSOLE_PHENOMTAB_H
#define ORL_CONSOLE_PHENOMTAB_H
#include <cstdio>

#include "console/options.h"
#include "core/place.h"
#include "core/site.h"
#include "phenomena/phenomena.h"
#include "reduction/context.h"
#include "time/deltat.h"

// The reduction's places for the phenomena search: one context per instant,
// shared by the bodies asked for at it.  Not safe for concurrent use.
class phenomplaces {
public:
    // Places at the site s under the time-scale setting ts, read through r.
    phenomplaces(const site &s, const timescale &ts, dereader &r);
    // Body b (phenomena::SUN to PLUTO) at TT t: apparent ecliptic of date; distance geometric
    // for the Sun (the Earth's from it) and the Moon, light-time for a planet. Throws deerror.
    phenomena::eclplace operator()(int b, double t);
    // The reduction's whole (geocentric) place of body b at TT t.  Throws deerror.
    struct place place_of(int b, double t);
    // The instant whose TT is t: its input-scale date, UT and Delta T.
    instant at(double t) const;

private:
    site where_;
    timescale ts_;
    dereader *eph_;
    bool have_ = false;  // ctx_ holds the context of TT key_
    double key_ = 0.0;
    context ctx_;
};

// The phenomena table of o (--start to --end, or --count days) in o->format
// on out, settings ready.  Returns 0, or 1 with the reason on err (a span
// the ephemeris does not cover is said with the dates it does) and nothing on out.
int phenomrun(const struct orlopts *o, FILE *out, FILE *err);

#endif
