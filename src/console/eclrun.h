// The eclipse table of a run: the lunar and solar eclipses of a span with
// their circumstances at the site, and the chart of the solar ones seen.
#ifndef ORL_CONSOLE_ECLRUN_H
#define ORL_CONSOLE_ECLRUN_H
#include <cstddef>
#include <cstdio>
#include <vector>

#include "console/options.h"
#include "core/site.h"
#include "eclipses/eclipses.h"
#include "ephemeris/kepjpl.h"
#include "time/deltat.h"

// The eclipse module's sky from the reduction: the apparent places of the
// Sun and the Moon at TT through the reader r (kept by reference) for the
// site where under the time-scale setting ts, and the sidereal time.
eclipses::sky reduction_sky(dereader &r, const struct site &where, const timescale &ts);
// The site where, height metres above the ellipsoid, for the eclipse module.
eclipses::site eclipse_site(const struct site &where, double height);
// UT Julian date of the TT instant tt by the time-scale settings.
double ut_of_tt(double tt);

// Reads the comma-separated column names of --columns (null: every column,
// the local times only when tz is set) into *cols.  Returns 0, or 2 with the
// reason (an unknown or repeated name) in why.
int eclipse_columns(const char *list, int tz, std::vector<int> *cols, char *why, size_t n);
// The eclipses from o->start to o->end (or o->count days) in o->format on
// out, and their chart on chart (null: none), which the caller commits;
// settings ready.  Returns 0, or 1 with a message on err and nothing written.
int eclipsesrun(const struct orlopts *o, FILE *out, FILE *chart, FILE *err);

#endif
