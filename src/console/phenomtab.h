// The phenomena table of a span: the phenomena module's events on the
// program's apparent places of date, in UT and in the local time of a zone.
#ifndef ORL_CONSOLE_PHENOMTAB_H
#define ORL_CONSOLE_PHENOMTAB_H
#include <cstdio>

#include "console/options.h"
#include "phenomena/phenomena.h"

// The place of body b (phenomena::SUN to PLUTO) at TT t from the reduction:
// ecliptic of date from the apparent place by the true obliquity; distance
// geometric for the Sun and the Moon, light-time for a planet.  Leaves the date set to t.
phenomena::eclplace phenomplace(int b, double t);

// The Julian date in the input time scale (by jdflag and Delta T) whose TT is t.
double tt_input_jd(double t);

// The phenomena table of o (--start to --end, or --count days) in o->format
// on out, settings ready.  Returns 0, or 1 with the reason on err (a span
// the ephemeris does not cover is said with the dates it does) and nothing on out.
int phenomrun(const struct orlopts *o, FILE *out, FILE *err);

#endif
