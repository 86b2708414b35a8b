// Local civil time from a fixed offset, or from a zone file of the tz
// database through the C library (TZ, tzset, localtime_r).  The caller's TZ
// is put back after every call.
#include "time/zone.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

static_assert(sizeof(time_t) >= 8, "dates beyond 2038 need a 64-bit time_t");

namespace {

const char ZONEDIR[] = "/usr/share/zoneinfo/";
const double UNIX_JD = 2440587.5;  // 1970-01-01 0h UT
const long UNIX_JDN = 2440588;     // its Julian day number
// Seconds from 1970 that a double holds exactly; some 285 million years.
const double MAXSECS = 9.0e15;
// Wider than any offset from UTC the tz database has held (Manila's -15:56).
const long long SPAN = 30LL * 3600;

long long floor_div(long long a, long long b) {
    long long q = a / b;
    if (a % b != 0 && ((a < 0) != (b < 0))) q--;
    return q;
}

// The caller's TZ, kept while a zone file is in force.
struct tzsaved {
    bool had;
    std::string value;
};

void tz_enter(const tzone *z, tzsaved *s) {
    const char *old = std::getenv("TZ");
    s->had = old != nullptr;
    if (old) s->value = old;
    std::string tz = std::string(":") + ZONEDIR + z->name;
    setenv("TZ", tz.c_str(), 1);
    tzset();
}

void tz_leave(const tzsaved *s) {
    if (s->had)
        setenv("TZ", s->value.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// Seconds from 1970 of the UT Julian date jd rounded to a multiple of unit.
bool to_seconds(double jd, int unit, long long *t) {
    if (!std::isfinite(jd) || unit < 1 || unit > 86400) return false;
    double s = (jd - UNIX_JD) * 86400.0;
    if (!(std::fabs(s) < MAXSECS)) return false;
    *t = (long long)(std::floor(s / unit + 0.5) * unit);
    return true;
}

double to_jd(long long t) { return UNIX_JD + (double)t / 86400.0; }

// Local time of t under the zone file in force.
bool local_tm(long long t, struct tm *tm) {
    time_t tt = (time_t)t;
    return localtime_r(&tt, tm) != nullptr;
}

// Julian day number of the local date of t under the zone file in force.
bool local_jdn(long long t, long *jdn) {
    struct tm tm;
    if (!local_tm(t, &tm)) return false;
    *jdn = zone_jdn(tm.tm_year + 1900L, tm.tm_mon + 1, tm.tm_mday);
    return true;
}

// First second of the local date jdn under the zone file in force: the local
// date does not go backwards, so bisect for the instant it reaches jdn.
bool first_second(long jdn, long long *start) {
    long long u = (long long)(jdn - UNIX_JDN) * 86400;
    long long lo = u - SPAN, hi = u + SPAN;
    long dlo, dhi;
    if (!local_jdn(lo, &dlo) || !local_jdn(hi, &dhi) || dlo >= jdn || dhi < jdn) return false;
    while (hi - lo > 1) {
        long long mid = lo + (hi - lo) / 2;
        long d;
        if (!local_jdn(mid, &d)) return false;
        if (d >= jdn) hi = mid; else lo = mid;
    }
    *start = hi;
    return true;
}

bool all_digits(const char *s, int n) {
    for (int i = 0; i < n; i++)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// "+hh", "+hh:mm" or "+hhmm" (or "-") to seconds east of UTC.
bool parse_offset(const char *s, long *off) {
    size_t len = std::strlen(s);
    int hh, mm = 0;
    if (len == 3 && all_digits(s + 1, 2)) {
        hh = (s[1] - '0') * 10 + (s[2] - '0');
    } else if (len == 6 && s[3] == ':' && all_digits(s + 1, 2) && all_digits(s + 4, 2)) {
        hh = (s[1] - '0') * 10 + (s[2] - '0');
        mm = (s[4] - '0') * 10 + (s[5] - '0');
    } else if (len == 5 && all_digits(s + 1, 4)) {
        hh = (s[1] - '0') * 10 + (s[2] - '0');
        mm = (s[3] - '0') * 10 + (s[4] - '0');
    } else {
        return false;
    }
    if (hh > 23 || mm > 59) return false;
    *off = (s[0] == '-' ? -1L : 1L) * (hh * 3600L + mm * 60L);
    return true;
}

// A zone name: words of letters, digits, '_', '-' and '+' joined by single
// '/' (no '.', so nothing outside the zone directory), naming a TZif file.
// 1 for a zone file under ZONEDIR, 0 for none, -1 for one that counts leap
// seconds (as the right/ tree does): its clock is not UTC plus an offset.
int zone_file(const char *name) {
    size_t len = std::strlen(name);
    if (len == 0 || len >= sizeof(tzone::name)) return 0;
    if (name[0] == '/' || name[len - 1] == '/' || std::strstr(name, "//")) return 0;
    for (size_t i = 0; i < len; i++) {
        char c = name[i];
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-' || c == '+' || c == '/';
        if (!ok) return 0;
    }
    std::string path = std::string(ZONEDIR) + name;
    FILE *fp = std::fopen(path.c_str(), "rb");
    if (!fp) return 0;
    // The header: "TZif", version, 15 reserved bytes, then six big-endian
    // counts of which the third is the number of leap-second records.
    unsigned char head[44];
    bool tzif = std::fread(head, 1, sizeof head, fp) == sizeof head && std::memcmp(head, "TZif", 4) == 0;
    std::fclose(fp);
    if (!tzif) return 0;
    const unsigned char *leap = head + 28;
    return (leap[0] | leap[1] | leap[2] | leap[3]) ? -1 : 1;
}

}  // namespace

long zone_jdn(long year, int month, int day) {
    long long y = year - (month <= 2 ? 1 : 0);
    long long era = floor_div(y, 400);
    long long yoe = y - era * 400;
    long long doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return (long)(era * 146097 + doe - 719468 + UNIX_JDN);
}

void zone_civil(long jdn, long *year, int *month, int *day) {
    long long z = (long long)jdn - UNIX_JDN + 719468;
    long long era = floor_div(z, 146097);
    long long doe = z - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    *day = (int)(doy - (153 * mp + 2) / 5 + 1);
    *month = (int)(mp < 10 ? mp + 3 : mp - 9);
    *year = (long)(yoe + era * 400 + (*month <= 2 ? 1 : 0));
}

int zone_parse(const char *text, tzone *z) {
    if (!text || !z) return -1;
    tzone r;
    std::memset(&r, 0, sizeof r);
    if (std::strcmp(text, "Z") == 0 || std::strcmp(text, "UTC") == 0) {
        r.fixed = 1;
    } else if (text[0] == '+' || text[0] == '-') {
        if (!parse_offset(text, &r.offset)) return -1;
        r.fixed = 1;
    } else if (int f = zone_file(text); f != 1) {
        return f == 0 ? -1 : -2;
    }
    std::snprintf(r.name, sizeof r.name, "%s", text);
    *z = r;
    return 0;
}

namespace {

// Local time of the instant t (seconds from 1970) in z; a zone file must be in force.
bool local_fields(const tzone *z, long long t, zlocal *lt) {
    if (z->fixed) {
        long long l = t + z->offset;
        long long days = floor_div(l, 86400);
        long long s = l - days * 86400;
        lt->jdn = (long)(days + UNIX_JDN);
        zone_civil(lt->jdn, &lt->year, &lt->month, &lt->day);
        lt->hour = (int)(s / 3600);
        lt->minute = (int)(s / 60 % 60);
        lt->second = (int)(s % 60);
        lt->offset = z->offset;
        std::snprintf(lt->abbr, sizeof lt->abbr, "%.15s", z->name);
        return true;
    }
    struct tm tm;
    if (!local_tm(t, &tm)) return false;
    lt->year = tm.tm_year + 1900L;
    lt->month = tm.tm_mon + 1;
    lt->day = tm.tm_mday;
    lt->hour = tm.tm_hour;
    lt->minute = tm.tm_min;
    lt->second = tm.tm_sec;
    lt->offset = tm.tm_gmtoff;
    lt->dst = tm.tm_isdst > 0 ? 1 : 0;
    lt->jdn = zone_jdn(lt->year, lt->month, lt->day);
    std::snprintf(lt->abbr, sizeof lt->abbr, "%.15s", tm.tm_zone ? tm.tm_zone : "");
    return true;
}

}  // namespace

int zone_locals(const tzone *z, const double *jd, int n, int unit, zlocal *lt) {
    if (!lt || n < 0) return -1;
    std::memset(lt, 0, sizeof *lt * (size_t)n);
    if (!z || (n > 0 && !jd)) return -1;
    tzsaved saved;
    if (!z->fixed) tz_enter(z, &saved);
    int bad = 0;
    for (int i = 0; i < n; i++) {
        long long t;
        if (!to_seconds(jd[i], unit, &t) || !local_fields(z, t, &lt[i])) {
            std::memset(&lt[i], 0, sizeof lt[i]);
            bad = -1;
        }
    }
    if (!z->fixed) tz_leave(&saved);
    return bad;
}

int zone_local(const tzone *z, double jd, int unit, zlocal *lt) {
    return zone_locals(z, &jd, 1, unit, lt);
}

int zone_iso(const tzone *z, double jd, char *buf, size_t n) {
    zlocal lt;
    if (!buf || n == 0 || zone_local(z, jd, 1, &lt) != 0) return -1;
    long a = lt.offset < 0 ? -lt.offset : lt.offset;
    char off[32];
    if (a % 60 == 0)
        std::snprintf(off, sizeof off, "%c%02ld:%02ld", lt.offset < 0 ? '-' : '+', a / 3600, a / 60 % 60);
    else
        std::snprintf(off, sizeof off, "%c%02ld:%02ld:%02ld", lt.offset < 0 ? '-' : '+', a / 3600,
                      a / 60 % 60, a % 60);
    const char *yfmt = (lt.year >= 0 && lt.year <= 9999) ? "%04ld" : "%+05ld";
    char year[32];
    std::snprintf(year, sizeof year, yfmt, lt.year);
    int len = std::snprintf(buf, n, "%s-%02d-%02dT%02d:%02d:%02d%s", year, lt.month, lt.day,
                            lt.hour, lt.minute, lt.second, off);
    if (len < 0 || (size_t)len >= n) return -1;
    return len;
}

int zone_days(const tzone *z, long jdn, int n, double *bounds) {
    if (!z || !bounds || n < 1) return -1;
    double last = (double)jdn + n;
    if (!(std::fabs(((double)jdn - UNIX_JDN) * 86400.0) < MAXSECS - 2.0 * SPAN) ||
        !(std::fabs((last - UNIX_JDN) * 86400.0) < MAXSECS - 2.0 * SPAN))
        return -1;
    tzsaved saved;
    if (!z->fixed) tz_enter(z, &saved);
    bool ok = true;
    for (int i = 0; i <= n && ok; i++) {
        long long a = (long long)(jdn + i - UNIX_JDN) * 86400 - z->offset;
        if (!z->fixed) ok = first_second(jdn + i, &a);
        bounds[i] = to_jd(a);
    }
    if (!z->fixed) tz_leave(&saved);
    return ok ? 0 : -1;
}

int zone_day(const tzone *z, long jdn, double *t0, double *t1) {
    double b[2];
    if (!t0 || !t1 || zone_days(z, jdn, 1, b) != 0) return -1;
    *t0 = b[0];
    *t1 = b[1];
    return 0;
}
