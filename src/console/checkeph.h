// The file check users run when an ephemeris or lunar orientation file
// does not work: what the file holds and whether the program can use it.
#ifndef ORL_CONSOLE_CHECKEPH_H
#define ORL_CONSOLE_CHECKEPH_H
#include <cstdio>

// Opens the file name as a run finds it and prints on out its segments (bodies, type, span,
// records) and which of the program's objects it serves. Returns 0 for a usable file, 1 for a
// refused one (the reason in one line on err).
int checkeph(const char *name, FILE *out, FILE *err);
// Name of a NAIF body or lunar frame number ("Sun", "Mars barycentre",
// "lunar frame"); "body" for numbers not known here.
const char *naifbody(int id);

#endif
