// The events table of a table run: for each local civil date, the object's
// rising, upper transit and setting and, for the Sun, the begin and end of
// civil, nautical and astronomical twilight, with the states of a date on
// which a level is not crossed; and the visibility chart of the first dates.
#ifndef ORL_CONSOLE_EVENTSTAB_H
#define ORL_CONSOLE_EVENTSTAB_H
#include <cstdio>

#include "console/options.h"
#include "reduction/evaluate.h"
#include "time/zone.h"

// Rows one date can give: states and events of four levels and the transits.
constexpr int EVROWS_MAX = 64;

// One row of the events table.
struct evrow {
    long jdn;            // Julian day number of the local civil date
    const char *event;   // "rise", "transit", "set", "civil_begin" ... "astronomical_end";
                         // for a level not crossed at all "rise_set", "civil", "nautical",
                         // "astronomical"
    const char *state;   // "normal" for an event found; else why there is none (see README)
    int has_time;        // 1 when ut holds the event's instant
    double ut;           // UT Julian date
    int has_alt;         // 1 at a transit
    double alt;          // topocentric altitude before refraction, degrees
    int has_az;          // 1 at a rising, setting or twilight crossing
    double az;           // azimuth from north through east, degrees
};

// The dates (TT Julian dates) that the open DE file serves for every body the
// reduction of tg needs, into *J0, *J1.  False when the file lacks one.
bool servedspan(const struct target *tg, double *J0, double *J1);
// "2026-03-29T02:15:07Z": the UT Julian date ut to the second, into buf (n
// bytes).  Returns its length, or -1 as zone_iso does.
int ut_iso(double ut, char *buf, size_t n);

// UT Julian date ut as the input time scale's Julian date that evalat takes
// (by jdflag and Delta T of the state).
double input_jd(double ut);

// Rows of local date jdn ([t0, t1) UT) for tg at the site: the states of levels
// without an event, then the events in time order.  Evaluates through evalat, or
// through pi's interpolation when given.  Returns the rows written (at most EVROWS_MAX), -1 when
// the search failed, -2 when a level was crossed more often than a date keeps.
int date_events(const struct target *tg, long jdn, double t0, double t1, struct evrow *rows,
                class placeinterp *pi = nullptr);

// Zone of the options: --tz, or UTC without it.  Returns 0, or -1 with a
// message on err when the zone is not known.
int events_zone(const struct orlopts *o, struct tzone *z, FILE *err);

// Julian day number of the first local date of the run: --start's calendar
// date as written (proleptic Gregorian), or the local date in z of a Julian
// date given (taken in the input time scale).  -1 when it is out of range.
long events_first_date(const struct orlopts *o, const struct tzone *z);

// The events table of o->count local dates from --start in o->format on out, and the
// chart of the first seven on chart (null: none), which the caller commits; settings
// ready.  Returns 0, or 1 with a message on err.
int eventsrun(const struct orlopts *o, const struct target *tg, FILE *out, FILE *chart, FILE *err);

#endif
