// The tabulation driver: the dialogue on the console.
#ifndef ORL_CONSOLE_ORL200_H
#define ORL_CONSOLE_ORL200_H
#include <cstdio>

#include "ephemeris/kepjpl.h"
#include "console/session.h"
#include "reduction/evaluate.h"
#include "topocentric/trnsit.h"

struct orlopts;

// Runs the dialogue until the user quits or the input ends, with the
// settings of the options o (null: none) over the configuration's; returns
// the exit status of the program.
int orlmain(const struct orlopts *o);
// The built-in orbit record of object number num (1, 2, 4 to 9: the
// planets, 10: the test orbit); null for the others.
struct orbit *planet_of(int num);
// The object of the dialogue's object number num, whose record elobject
// points to (the Sun and the Moon need none).
struct target target_of(int num);
// Prints what the DE file could not serve, as the dialogue reports it:
// "Error, DE file boundary violation" and the body's span, a missing
// body, a failed read or a corrupt record; on the stream to.
void defailed(const struct deerror &e, FILE *to);
// One tabulation date at JD: date lines, eph.ans record, report and events
// (printed while prtflg is set).  False, with one line said and no record,
// when the place or the events are not numbers.
bool tabulate(const struct target *tg);
// Tabulates n dates from jd0 (input scale) every step days as tabulate does, one after the other
// on the output, the dates after the first computed ahead on the machine's processors. Returns the
// number of dates tabulated before the first that failed (n when none did); JD is left at that one.
int tabulate_dates(const struct target *tg, double jd0, double step, int n);
// Threads that tabulate_dates and the events table use: 0 for the machine's processors (at most
// a task's own bound), else as many as this; set from --threads.
extern int work_threads;
// The threads to use for a task of n items: work_threads' number, or the processors up to most;
// 1 for fewer than eight items.
int threads_for(int n, int most = 16);
// The site and weather of the configuration.
struct site config_site(void);
// Non-zero when the events found are dates (or -1, none) that can be shown.
int eventsok(const struct events *e);
// The evaluation settings of tg from the configuration, the DE file opened
// if it is not (deerror of date J when it cannot be).
struct evalsetup setup_of(const struct target *tg, double J);
// False once the FK5 conversion of the star being tabulated has been said.
extern bool fk5_said;
// Searches the transit, rising and setting near the date being tabulated
// (UT as update() left it) into *evs, silently, from that date's place pl
// when given; JD, TDT and UT are restored afterwards.  False when the
// events found are not numbers.
bool findevents(const struct target *tg, struct events *evs, const struct place *pl = nullptr);
// The events near UT ut of es's object into *evs (searched with es.lean set), from the place pl
// of the input-scale date J when given (served to the search at that instant).
void events_from(struct evalsetup es, double J, double ut, const struct place *pl,
                 struct events *evs);

#endif
