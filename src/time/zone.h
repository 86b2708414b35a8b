// Local civil time: a fixed offset from UTC, or a zone of the system's tz
// database read once from its file.  UT is taken for UTC, in whole seconds
// without leap seconds; dates are in the proleptic Gregorian calendar with a
// year 0 (1 B.C.), as the C library and ISO 8601 count them.
#ifndef ORL_TIME_ZONE_H
#define ORL_TIME_ZONE_H

#include <cstddef>
#include <memory>

struct tzrules;

struct tzone {
    int fixed;       // 1 for a fixed offset, 0 for a zone of the tz database
    long offset;     // a fixed zone's offset, seconds east of UTC
    char name[96];   // the zone as given, "+05:30" or "Europe/Berlin"
    std::shared_ptr<const tzrules> rules;  // a zone file's, shared by the copies
};

struct zlocal {
    long year;
    int month, day, hour, minute, second;
    long offset;     // offset in force, seconds east of UTC
    int dst;         // 1 in daylight-saving time, else 0
    long jdn;        // Julian day number of the local date
    char abbr[16];   // the zone's abbreviation then ("CEST"; a fixed zone's name)
};

// Reads a zone: "Z" or "UTC", an offset "+hh", "+hh:mm" or "+hhmm" (or "-",
// hh 00-23, mm 00-59), or the name of a zone file under /usr/share/zoneinfo.
// Returns 0 with *z set, or -1 with *z unchanged (unknown name, bad syntax, a
// damaged file, or a zone that counts leap seconds: the right/ tree's).
int zone_parse(const char *text, tzone *z);

// Local date and time in zone z of the UT Julian date jd, rounded first to a
// multiple of unit seconds of UT (1 to 86400).  Returns 0, or -1 (*lt cleared)
// for a jd that is not finite or beyond the C library's calendar.
int zone_local(const tzone *z, double jd, int unit, zlocal *lt);

// The same for the n instants jd[0..n-1] into lt[0..n-1].  Returns 0, or -1 if any instant failed (its entry cleared).
int zone_locals(const tzone *z, const double *jd, int n, int unit, zlocal *lt);

// ISO 8601 local date and time with the offset, jd rounded to the second, into
// buf of n bytes: "2026-03-29T03:15:00+02:00" (years beyond 0-9999 signed, an
// offset of odd seconds as +hh:mm:ss).  Returns its length, or -1 if it fails or does not fit.
int zone_iso(const tzone *z, double jd, char *buf, size_t n);

// The proleptic Gregorian date of Julian day number jdn as "YYYY-MM-DD" (years beyond 0-9999
// signed, "+10000-01-01") into buf of n bytes.  Returns its length, or -1 if it does not fit.
int zone_date_iso(long jdn, char *buf, size_t n);

// UT Julian dates of the first instant of the local civil date with Julian day
// number jdn and of the date after it, so that the date is [*t0, *t1): 23 or 25
// hours at a change of daylight-saving time.  Returns 0, or -1 if out of range.
int zone_day(const tzone *z, long jdn, double *t0, double *t1);

// The boundaries of n (at least 1) successive local dates from jdn: bounds[i]
// is the first instant of date jdn + i, for i = 0 to n (n + 1 values, UT Julian
// dates).  Returns 0, or -1 if out of range.
int zone_days(const tzone *z, long jdn, int n, double *bounds);

// Julian day number of a proleptic Gregorian date (2000-01-01 is 2451545).
long zone_jdn(long year, int month, int day);

// Days in the month (1-12) of the proleptic Gregorian year (0 is 1 B.C.).
int zone_monthlen(long year, int month);

// Proleptic Gregorian date of a Julian day number.
void zone_civil(long jdn, long *year, int *month, int *day);

#endif
