// The command line: the dialogue with the options' settings, or a table of
// one object's places and events without asking.
#ifndef ORL_CONSOLE_TABRUN_H
#define ORL_CONSOLE_TABRUN_H
#include "console/options.h"
#include "console/table.h"
#include "core/place.h"
#include "reduction/evaluate.h"
#include "topocentric/trnsit.h"

// Runs the program for the arguments: --help and --version,
// --check-ephemeris (checkeph's status), the dialogue
// when no object is named (status as the dialogue's), else a table run.
// Usage errors print one line on standard error and return 2.
int orlcli(int argc, char *const argv[]);
// A table run of the options o (o->table set): reads the configuration
// quietly, applies the options and writes the table to standard output or
// o->output.  Returns 0, or 1 with the reason on standard error, when a
// file or a date cannot be served (no table is then presented).
int tabrun(const struct orlopts *o);
// Fills row r from the evaluation pl of the object named name at JD (the
// input time scale; TDT and UT as update() set them) and its events evs
// (null: no search made).
void fillrow(struct tabrow *r, const char *name, const struct place *pl,
             const struct events *evs);

#endif
