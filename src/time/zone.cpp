// Local civil time from a fixed offset, or from a zone file of the tz
// database read once into its rules (no TZ, tzset or localtime: a zone is a
// value that any number of threads may use).
#include "time/zone.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "time/tzif.h"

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

// Seconds from 1970 of the UT Julian date jd rounded to a multiple of unit.
bool to_seconds(double jd, int unit, long long *t) {
    if (!std::isfinite(jd) || unit < 1 || unit > 86400) return false;
    double s = (jd - UNIX_JD) * 86400.0;
    if (!(std::fabs(s) < MAXSECS)) return false;
    *t = (long long)(std::floor(s / unit + 0.5) * unit);
    return true;
}

double to_jd(long long t) { return UNIX_JD + (double)t / 86400.0; }

// Offset east of UTC in force in z at t (seconds from 1970).
long offset_at(const tzone *z, long long t) {
    return z->fixed ? z->offset : tzif_at(*z->rules, t).offset;
}

// Julian day number of the local date of t in z.
long local_jdn(const tzone *z, long long t) {
    return (long)(floor_div(t + offset_at(z, t), 86400) + UNIX_JDN);
}

// First second of the local date jdn in z: the local date does not go
// backwards, so bisect for the instant it reaches jdn.
bool first_second(const tzone *z, long jdn, long long *start) {
    long long u = (long long)(jdn - UNIX_JDN) * 86400;
    long long lo = u - SPAN, hi = u + SPAN;
    if (local_jdn(z, lo) >= jdn || local_jdn(z, hi) < jdn) return false;
    while (hi - lo > 1) {
        long long mid = lo + (hi - lo) / 2;
        if (local_jdn(z, mid) >= jdn) hi = mid; else lo = mid;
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
// '/' (no '.', so nothing outside the zone directory).
bool zone_name(const char *name) {
    size_t len = std::strlen(name);
    if (len == 0 || len >= sizeof(tzone::name)) return false;
    if (name[0] == '/' || name[len - 1] == '/' || std::strstr(name, "//")) return false;
    for (size_t i = 0; i < len; i++) {
        char c = name[i];
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-' || c == '+' || c == '/';
        if (!ok) return false;
    }
    return true;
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

int zone_monthlen(long year, int month) {
    static const int len[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return month == 2 && leap ? 29 : len[month - 1];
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
    tzone r{};
    if (std::strcmp(text, "Z") == 0 || std::strcmp(text, "UTC") == 0) {
        r.fixed = 1;
    } else if (text[0] == '+' || text[0] == '-') {
        if (!parse_offset(text, &r.offset)) return -1;
        r.fixed = 1;
    } else {
        if (!zone_name(text)) return -1;
        r.rules = tzif_read(std::string(ZONEDIR) + text);
        if (!r.rules) return -1;
    }
    std::snprintf(r.name, sizeof r.name, "%s", text);
    *z = r;
    return 0;
}

namespace {

// Local time of the instant t (seconds from 1970) in z.
bool local_fields(const tzone *z, long long t, zlocal *lt) {
    tztype ty;
    if (z->fixed) {
        ty.offset = z->offset;
        ty.dst = 0;
        ty.abbr = z->name;
    } else {
        ty = tzif_at(*z->rules, t);
    }
    long long l = t + ty.offset;
    long long days = floor_div(l, 86400);
    long long s = l - days * 86400;
    lt->jdn = (long)(days + UNIX_JDN);
    zone_civil(lt->jdn, &lt->year, &lt->month, &lt->day);
    lt->hour = (int)(s / 3600);
    lt->minute = (int)(s / 60 % 60);
    lt->second = (int)(s % 60);
    lt->offset = ty.offset;
    lt->dst = ty.dst;
    std::snprintf(lt->abbr, sizeof lt->abbr, "%.15s", ty.abbr.c_str());
    return true;
}

}  // namespace

int zone_locals(const tzone *z, const double *jd, int n, int unit, zlocal *lt) {
    if (!lt || n < 0) return -1;
    std::memset(lt, 0, sizeof *lt * (size_t)n);
    if (!z || (n > 0 && !jd) || (!z->fixed && !z->rules)) return -1;
    int bad = 0;
    for (int i = 0; i < n; i++) {
        long long t;
        if (!to_seconds(jd[i], unit, &t) || !local_fields(z, t, &lt[i])) {
            std::memset(&lt[i], 0, sizeof lt[i]);
            bad = -1;
        }
    }
    return bad;
}

int zone_local(const tzone *z, double jd, int unit, zlocal *lt) {
    return zone_locals(z, &jd, 1, unit, lt);
}

namespace {

// Two digits of v (0 to 99) at p.
char *two(char *p, long v) {
    *p++ = (char)('0' + v / 10);
    *p++ = (char)('0' + v % 10);
    return p;
}

// "YYYY-MM-DD" (years beyond 0-9999 signed) at p, digit by digit: the
// events table writes many of these.  Returns the end.
char *isodate(char *p, long year, int month, int day) {
    if (year >= 0 && year <= 9999) {
        p = two(p, year / 100);
        p = two(p, year % 100);
    } else {
        p += std::snprintf(p, 24, "%+05ld", year);
    }
    *p++ = '-';
    p = two(p, month);
    *p++ = '-';
    return two(p, day);
}

}  // namespace

int zone_date_iso(long jdn, char *buf, size_t n) {
    long y;
    int m, d;
    zone_civil(jdn, &y, &m, &d);
    char tmp[40];
    const size_t len = (size_t)(isodate(tmp, y, m, d) - tmp);
    if (!buf || len >= n) return -1;
    std::memcpy(buf, tmp, len);
    buf[len] = '\0';
    return (int)len;
}

int zone_iso(const tzone *z, double jd, char *buf, size_t n) {
    zlocal lt;
    if (!buf || n == 0 || zone_local(z, jd, 1, &lt) != 0) return -1;
    char tmp[64], *p = isodate(tmp, lt.year, lt.month, lt.day);
    *p++ = 'T';
    p = two(p, lt.hour);
    *p++ = ':';
    p = two(p, lt.minute);
    *p++ = ':';
    p = two(p, lt.second);
    long a = lt.offset < 0 ? -lt.offset : lt.offset;
    *p++ = lt.offset < 0 ? '-' : '+';
    p = two(p, a / 3600);
    *p++ = ':';
    p = two(p, a / 60 % 60);
    if (a % 60 != 0) {
        *p++ = ':';
        p = two(p, a % 60);
    }
    const size_t len = (size_t)(p - tmp);
    if (len >= n) return -1;
    std::memcpy(buf, tmp, len);
    buf[len] = '\0';
    return (int)len;
}

int zone_days(const tzone *z, long jdn, int n, double *bounds) {
    if (!z || !bounds || n < 1) return -1;
    double last = (double)jdn + n;
    if (!(std::fabs(((double)jdn - UNIX_JDN) * 86400.0) < MAXSECS - 2.0 * SPAN) ||
        !(std::fabs((last - UNIX_JDN) * 86400.0) < MAXSECS - 2.0 * SPAN))
        return -1;
    if (!z->fixed && !z->rules) return -1;
    bool ok = true;
    for (int i = 0; i <= n && ok; i++) {
        long long a = (long long)(jdn + i - UNIX_JDN) * 86400 - z->offset;
        if (!z->fixed) ok = first_second(z, jdn + i, &a);
        bounds[i] = to_jd(a);
    }
    return ok ? 0 : -1;
}

int zone_day(const tzone *z, long jdn, double *t0, double *t1) {
    double b[2];
    if (!t0 || !t1 || zone_days(z, jdn, 1, b) != 0) return -1;
    *t0 = b[0];
    *t1 = b[1];
    return 0;
}
