// The command line: the dialogue with the options' settings, or a table of
// one object's places and events without asking.
#ifndef ORL_CONSOLE_TABRUN_H
#define ORL_CONSOLE_TABRUN_H
#include "console/options.h"
#include "console/table.h"
#include "core/place.h"
#include "reduction/evaluate.h"
#include "topocentric/trnsit.h"

// Runs the program for the arguments: --help, --version, --check-ephemeris,
// the dialogue when no object is named, else a table run; returns the exit
// status (2 after a usage error's line on standard error).
int orlcli(int argc, char *const argv[]);
// A table run of o: the configuration read quietly, the options applied, the
// table on standard output or o->output.  Returns 0, or 1 with the reason on
// standard error and no table when a file or date cannot be served.
int tabrun(const struct orlopts *o);
// IAU abbreviation of the constellation of pl's apparent direction (of the
// equinox of TDT tdt) into buf (size bytes); empty when there is none.
void constel_abbr(const struct place *pl, double tdt, char *buf, size_t size);
// Fills row r from the evaluation pl of the object named name at JD (the input time scale) and
// its events evs (null: no search made); time, when given, is JD's isotime already written, and
// the constellation is found only when asked for.
void fillrow(struct tabrow *r, const char *name, const struct place *pl,
             const struct events *evs, const char *time = nullptr, bool constellation = true);

#endif
