// The report of one tabulation date, printed from the place record, and the
// answer file's record of it.
#ifndef ORL_CONSOLE_REPORT_H
#define ORL_CONSOLE_REPORT_H
#include <string>

#include "core/place.h"
#include "topocentric/trnsit.h"

// Prints the geocentric stages of *pl as the report has them (the body's
// kind picks the lines), through this thread's output (console/out.h).
void print_place(const struct place &pl);
// Prints the topocentric stages of *tp.
void print_topo(const struct topoplace &tp);
// Prints the events of *e (after the "? " line of a search that did not settle), and
// "? wrong event date." when none lies within half a day of J0 (the tabulation date).
int showevents(const struct events *e, double J0);
// Prints the Moon's phase line for the Moon d degrees (0 to 360) east of the
// anti-solar point at the distance dist (AU).
int moonphase(double d, double dist);
// Appends the answer-file fields of *pl to the record being built: the
// light-time distance (not for a star), the apparent right ascension and
// declination.
void ansplace(const struct place &pl);
// The fields ansplace appends, as text (for a record built on another thread).
std::string ansfields_of(const struct place &pl);

// Prints the Moon's orientation angles at JD J (TDB): to the J2000 equator with rates, to the J2000
// ecliptic, and psi against a linear formula. Returns 0; negative, after one error line only
// (that of the file, when it has one, first), when the angles cannot be had or are not numbers.
int librations(double J);

#endif
