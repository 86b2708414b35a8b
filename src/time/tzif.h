// A zone file of the tz database (TZif, versions 1 to 4) read once into
// rules that convert any instant to its offset from UTC without the C
// library's global TZ: the transitions of the file, then the POSIX rule of
// its footer for the instants after the last of them.
#ifndef ORL_TIME_TZIF_H
#define ORL_TIME_TZIF_H

#include <memory>
#include <string>
#include <vector>

// One local time type: offset east of UTC (s), daylight-saving flag, abbreviation.
struct tztype {
    long offset;
    int dst;
    std::string abbr;
};

// A POSIX TZ rule ("CET-1CEST,M3.5.0,M10.5.0/3"): standard time, and when it
// has one, daylight-saving time between two dates of each year.
struct tzposix {
    bool valid = false;     // false: no rule (the last transition's type holds)
    tztype std_, dst_;      // offsets east of UTC
    bool has_dst = false;
    struct date {
        int kind;           // 'J': day 1-365 without Feb 29; 'D': day 0-365; 'M': month, week, weekday
        int n, m, w, d;     // n for 'J'/'D'; m 1-12, w 1-5, d 0 (Sunday)-6 for 'M'
        long time;          // local time of the change, seconds (may be negative or past 24h)
    } start, end;
};

struct tzrules {
    std::vector<long long> at;       // transition instants, seconds from 1970, increasing
    std::vector<unsigned char> idx;  // type in force from each transition
    std::vector<tztype> types;       // at least one
    tzposix rule;                    // for instants after the last transition
};

// Reads the zone file at path. Returns the rules, or null when the file cannot be read, is not
// TZif, is damaged, or counts leap seconds (the "right/" zones: their instants are not UT's).
std::shared_ptr<const tzrules> tzif_read(const std::string &path);

// Parses a POSIX TZ string into *r. Returns false (r->valid false) when it is not one.
bool tzif_posix(const char *s, tzposix *r);

// The local time type in force at t (seconds from 1970, UTC), held by z.
const tztype &tzif_at(const tzrules &z, long long t);

#endif
