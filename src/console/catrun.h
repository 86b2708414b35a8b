// A whole catalogue at each date: every entry of --star all or --orbit all,
// one row per entry and date in catalogue order, the entries shared among
// threads.
#ifndef ORL_CONSOLE_CATRUN_H
#define ORL_CONSOLE_CATRUN_H
#include <cstddef>
#include <cstdio>

#include "console/options.h"

// Exit status of a whole catalogue's table that has refused entries.
constexpr int CATRUN_REFUSED = 3;

// Writes the rows of every entry of the catalogue of o (configuration and ephemeris set up) at
// each date of o to out, in format o->format.  Returns 0, CATRUN_REFUSED when some rows are
// refused entries, 1 with the reason in msg (msglen bytes), or -1 on a write error.
int catrun(const struct orlopts *o, FILE *out, char *msg, size_t msglen);

#endif
