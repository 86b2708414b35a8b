// Local civil time: the changes of daylight-saving time in Europe/Berlin
// (last Sundays of March and October, 01:00 UTC) and America/New_York (second
// Sunday of March, first of November, 02:00 local), dates before 1970 and
// after 2038, fixed offsets, and round trips between UT and local time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "time/zone.h"

namespace {

// UT Julian date of a Gregorian date and time.
double jd_of(long y, int m, int d, int hh = 0, int mm = 0, double ss = 0.0) {
    return zone_jdn(y, m, d) - 0.5 + (hh * 3600.0 + mm * 60.0 + ss) / 86400.0;
}

tzone zone(const char *text) {
    tzone z;
    EXPECT_EQ(zone_parse(text, &z), 0) << text;
    return z;
}

std::string iso(const tzone &z, double jd) {
    char buf[64];
    if (zone_iso(&z, jd, buf, sizeof buf) < 0) return "(failed)";
    return buf;
}

// Seconds between two Julian dates, to the nearest second.
long seconds(double a, double b) { return std::lround((b - a) * 86400.0); }

}  // namespace

TEST(Zone, Parses) {
    struct Case {
        const char *text;
        int fixed;
        long offset;
    } good[] = {
        {"Z", 1, 0},          {"UTC", 1, 0},           {"+05:30", 1, 19800},
        {"-08:00", 1, -28800}, {"+0545", 1, 20700},    {"-03", 1, -10800},
        {"+00:00", 1, 0},     {"-23:59", 1, -86340},   {"Europe/Berlin", 0, 0},
        {"America/New_York", 0, 0}, {"America/Argentina/Buenos_Aires", 0, 0}, {"Etc/GMT+5", 0, 0},
    };
    for (const Case &c : good) {
        tzone z;
        ASSERT_EQ(zone_parse(c.text, &z), 0) << c.text;
        EXPECT_EQ(z.fixed, c.fixed) << c.text;
        EXPECT_EQ(z.offset, c.offset) << c.text;
        EXPECT_STREQ(z.name, c.text);
    }
    const char *bad[] = {"",        "+5:30",   "05:30",          "+24:00",         "+05:60",
                         "+05:30x", "+05:3",   "Europe/Nowhere", "Europe",         "Europe/",
                         "/etc/passwd", "../../etc/passwd", "Europe//Berlin", "Europe/Berlin ",
                         "zone.tab", "utc",   "EST5EDT,M3.2.0,M11.1.0"};
    for (const char *t : bad) {
        tzone z = zone("+01:00");
        EXPECT_EQ(zone_parse(t, &z), -1) << t;
        EXPECT_EQ(z.offset, 3600) << t;
        EXPECT_STREQ(z.name, "+01:00") << t;
    }
    tzone z;
    EXPECT_EQ(zone_parse(nullptr, &z), -1);
}

TEST(Zone, LocalTimeAcrossChangesAndCenturies) {
    struct Case {
        const char *zone;
        long y;
        int mo, d, h, mi, s;  // UT
        const char *local;
        const char *abbr;
        int dst;
    } cases[] = {
        {"Europe/Berlin", 2026, 3, 29, 0, 59, 59, "2026-03-29T01:59:59+01:00", "CET", 0},
        {"Europe/Berlin", 2026, 3, 29, 1, 0, 0, "2026-03-29T03:00:00+02:00", "CEST", 1},
        {"Europe/Berlin", 2026, 3, 29, 1, 15, 0, "2026-03-29T03:15:00+02:00", "CEST", 1},
        {"Europe/Berlin", 2026, 10, 25, 0, 30, 0, "2026-10-25T02:30:00+02:00", "CEST", 1},
        {"Europe/Berlin", 2026, 10, 25, 1, 30, 0, "2026-10-25T02:30:00+01:00", "CET", 0},
        {"America/New_York", 2026, 3, 8, 6, 59, 59, "2026-03-08T01:59:59-05:00", "EST", 0},
        {"America/New_York", 2026, 3, 8, 7, 0, 0, "2026-03-08T03:00:00-04:00", "EDT", 1},
        {"America/New_York", 2026, 11, 1, 5, 30, 0, "2026-11-01T01:30:00-04:00", "EDT", 1},
        {"America/New_York", 2026, 11, 1, 6, 30, 0, "2026-11-01T01:30:00-05:00", "EST", 0},
        // West Germany kept no summer time from 1950 to 1979; New York did.
        {"Europe/Berlin", 1960, 7, 1, 12, 0, 0, "1960-07-01T13:00:00+01:00", "CET", 0},
        {"America/New_York", 1960, 7, 1, 12, 0, 0, "1960-07-01T08:00:00-04:00", "EDT", 1},
        // Berlin's "midsummer time" of 1945 and its local mean time before 1893.
        {"Europe/Berlin", 1945, 7, 1, 12, 0, 0, "1945-07-01T15:00:00+03:00", "CEMT", 1},
        {"Europe/Berlin", 1890, 1, 1, 12, 0, 0, "1890-01-01T12:53:28+00:53:28", "LMT", 0},
        {"Europe/Berlin", 2050, 7, 1, 12, 0, 0, "2050-07-01T14:00:00+02:00", "CEST", 1},
        {"America/New_York", 2050, 12, 1, 12, 0, 0, "2050-12-01T07:00:00-05:00", "EST", 0},
        {"America/New_York", 2099, 7, 4, 16, 0, 0, "2099-07-04T12:00:00-04:00", "EDT", 1},
        {"+05:30", 2026, 1, 1, 0, 0, 0, "2026-01-01T05:30:00+05:30", "+05:30", 0},
        {"-08:00", 2026, 1, 1, 0, 0, 0, "2025-12-31T16:00:00-08:00", "-08:00", 0},
        {"Z", 1999, 12, 31, 23, 59, 59, "1999-12-31T23:59:59+00:00", "Z", 0},
        {"-03", -4713, 11, 24, 12, 0, 0, "-4713-11-24T09:00:00-03:00", "-03", 0},
        {"+14:00", 12000, 2, 29, 12, 0, 0, "+12000-03-01T02:00:00+14:00", "+14:00", 0},
    };
    for (const Case &c : cases) {
        tzone z = zone(c.zone);
        double jd = jd_of(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(iso(z, jd), c.local) << c.zone;
        zlocal lt;
        ASSERT_EQ(zone_local(&z, jd, 1, &lt), 0);
        EXPECT_STREQ(lt.abbr, c.abbr) << c.local;
        EXPECT_EQ(lt.dst, c.dst) << c.local;
    }
    EXPECT_DOUBLE_EQ(jd_of(-4713, 11, 24, 12), 0.0);
}

// Local dates begin at local midnight: 23 and 25 hours at the changes.
// Where the clocks skip midnight the date begins when they resume.
TEST(Zone, CivilDays) {
    struct Case {
        const char *zone;
        long y;
        int m, d;
        int start_day_shift, start_h, start_m;  // UT of the first instant, -1 for the day before
        int minutes;  // length of the date
    } cases[] = {
        {"Europe/Berlin", 2026, 3, 29, -1, 23, 0, 23 * 60},  {"Europe/Berlin", 2026, 10, 25, -1, 22, 0, 25 * 60},
        {"Europe/Berlin", 2026, 6, 15, -1, 22, 0, 24 * 60},  {"Europe/Berlin", 2040, 3, 25, -1, 23, 0, 23 * 60},
        {"Europe/Berlin", 1960, 3, 27, -1, 23, 0, 24 * 60},  {"America/New_York", 2026, 3, 8, 0, 5, 0, 23 * 60},
        {"America/New_York", 2026, 11, 1, 0, 4, 0, 25 * 60}, {"America/New_York", 2026, 1, 15, 0, 5, 0, 24 * 60},
        {"America/New_York", 1960, 4, 24, 0, 5, 0, 23 * 60}, {"+05:30", 2026, 1, 1, -1, 18, 30, 24 * 60},
        {"-08:00", 2026, 1, 1, 0, 8, 0, 24 * 60},            {"UTC", 2026, 1, 1, 0, 0, 0, 24 * 60},
        // Nepal went from +05:30 to +05:45 at its midnight: the date began at 00:15.
        {"Asia/Kathmandu", 1986, 1, 1, -1, 18, 30, 23 * 60 + 45},
    };
    for (const Case &c : cases) {
        tzone z = zone(c.zone);
        double t0, t1;
        ASSERT_EQ(zone_day(&z, zone_jdn(c.y, c.m, c.d), &t0, &t1), 0);
        EXPECT_EQ(seconds(jd_of(c.y, c.m, c.d + c.start_day_shift, c.start_h, c.start_m), t0), 0)
            << c.zone << " " << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(seconds(t0, t1), c.minutes * 60L) << c.zone << " " << c.y << "-" << c.m << "-" << c.d;
        // The next date begins where this one ends, to the bit.
        double u0, u1;
        ASSERT_EQ(zone_day(&z, zone_jdn(c.y, c.m, c.d) + 1, &u0, &u1), 0);
        EXPECT_EQ(u0, t1);
    }
}

// A year of dates at once: in Berlin one of 23 hours (29 March) and one of 25
// (25 October), the rest 24; local times of many instants at once agree with
// one at a time.
TEST(Zone, YearOfDates) {
    tzone z = zone("Europe/Berlin");
    const int n = 365;
    double b[n + 1];
    long jdn = zone_jdn(2026, 1, 1);
    ASSERT_EQ(zone_days(&z, jdn, n, b), 0);
    for (int i = 0; i < n; i++) {
        long len = seconds(b[i], b[i + 1]);
        long want = 86400;
        if (jdn + i == zone_jdn(2026, 3, 29)) want -= 3600;
        if (jdn + i == zone_jdn(2026, 10, 25)) want += 3600;
        EXPECT_EQ(len, want) << i;
    }
    zlocal many[n];
    ASSERT_EQ(zone_locals(&z, b, n, 1, many), 0);
    for (int i = 0; i < n; i += 17) {
        zlocal one;
        ASSERT_EQ(zone_local(&z, b[i], 1, &one), 0);
        EXPECT_EQ(std::memcmp(&one, &many[i], sizeof one), 0) << i;
        EXPECT_EQ(many[i].jdn, jdn + i);
    }
}

// UT to local time and back, and each instant inside the local date that
// holds it, over two centuries and zones with half-hour summer time (Lord
// Howe) and a 45-minute offset (Kathmandu).
TEST(Zone, RoundTrips) {
    const char *zones[] = {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe",
                           "Asia/Kathmandu", "+05:30", "-08:00"};
    for (const char *name : zones) {
        tzone z = zone(name);
        for (double jd = jd_of(1900, 1, 1, 0, 17); jd < jd_of(2100, 1, 1); jd += 73.3771) {
            zlocal lt;
            ASSERT_EQ(zone_local(&z, jd, 1, &lt), 0);
            double back = jd_of(lt.year, lt.month, lt.day, lt.hour, lt.minute, lt.second - lt.offset);
            ASSERT_EQ(seconds(jd, back), 0) << name << " " << iso(z, jd);
            EXPECT_EQ(lt.jdn, zone_jdn(lt.year, lt.month, lt.day));
            double t0, t1;
            ASSERT_EQ(zone_day(&z, lt.jdn, &t0, &t1), 0);
            EXPECT_TRUE(t0 <= jd && jd < t1) << name << " " << iso(z, jd);
            zlocal a, b, c;
            ASSERT_EQ(zone_local(&z, t0, 1, &a), 0);
            ASSERT_EQ(zone_local(&z, t0 - 1.0 / 86400.0, 1, &b), 0);
            ASSERT_EQ(zone_local(&z, t1, 1, &c), 0);
            EXPECT_EQ(a.jdn, lt.jdn);
            if (a.offset == b.offset) {
                EXPECT_EQ(a.hour * 3600 + a.minute * 60 + a.second, 0) << name << " " << iso(z, t0);
            }
            EXPECT_EQ(b.jdn, lt.jdn - 1);
            EXPECT_EQ(c.jdn, lt.jdn + 1);
            EXPECT_LE(seconds(t0, t1), 25 * 3600L);
            EXPECT_GE(seconds(t0, t1), 23 * 3600L);
        }
    }
}

TEST(Zone, JulianDayNumbers) {
    EXPECT_EQ(zone_jdn(2000, 1, 1), 2451545);
    EXPECT_EQ(zone_jdn(1970, 1, 1), 2440588);
    EXPECT_EQ(zone_jdn(1582, 10, 15), 2299161);
    EXPECT_EQ(zone_jdn(-4713, 11, 24), 0);
    EXPECT_EQ(zone_jdn(2000, 3, 1) - zone_jdn(2000, 2, 28), 2);  // 2000 is a leap year
    EXPECT_EQ(zone_jdn(1900, 3, 1) - zone_jdn(1900, 2, 28), 1);  // 1900 is not
    for (long n = -800000; n < 6000000; n += 997) {
        long y;
        int m, d;
        zone_civil(n, &y, &m, &d);
        ASSERT_EQ(zone_jdn(y, m, d), n);
        ASSERT_TRUE(m >= 1 && m <= 12 && d >= 1 && d <= 31);
    }
}

// Rounding happens on the instant, so a time never reads 60 seconds or minutes.
TEST(Zone, Rounding) {
    tzone z = zone("Europe/Berlin");
    EXPECT_EQ(iso(z, jd_of(2026, 3, 29, 1, 14, 59.6)), "2026-03-29T03:15:00+02:00");
    EXPECT_EQ(iso(z, jd_of(2026, 3, 29, 0, 59, 59.6)), "2026-03-29T03:00:00+02:00");
    zlocal lt;
    ASSERT_EQ(zone_local(&z, jd_of(2026, 6, 30, 21, 59, 30.5), 60, &lt), 0);
    EXPECT_EQ(lt.day, 1);
    EXPECT_EQ(lt.month, 7);
    EXPECT_EQ(lt.hour, 0);
    EXPECT_EQ(lt.minute, 0);
    ASSERT_EQ(zone_local(&z, jd_of(2026, 6, 30, 21, 59, 29.5), 60, &lt), 0);
    EXPECT_EQ(lt.hour, 23);
    EXPECT_EQ(lt.minute, 59);
}

TEST(Zone, RefusesAndRestoresTz) {
    tzone z = zone("America/New_York");
    zlocal lt;
    double t0, t1;
    char buf[64];
    EXPECT_EQ(zone_local(&z, std::nan(""), 1, &lt), -1);
    EXPECT_EQ(zone_local(&z, 1e300, 1, &lt), -1);
    EXPECT_EQ(zone_local(&z, 2451545.0, 0, &lt), -1);
    EXPECT_EQ(zone_day(&z, 9000000000000000L, &t0, &t1), -1);
    EXPECT_EQ(zone_iso(&z, 2451545.0, buf, 10), -1);  // too short

    // The caller's TZ, set or not, is what it was.
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    ASSERT_EQ(zone_local(&z, 2451545.0, 1, &lt), 0);
    ASSERT_EQ(zone_day(&z, 2451545, &t0, &t1), 0);
    ASSERT_STREQ(std::getenv("TZ"), "Asia/Tokyo");
    time_t t = 0;
    struct tm tm;
    localtime_r(&t, &tm);
    EXPECT_EQ(tm.tm_gmtoff, 9 * 3600);
    unsetenv("TZ");
    tzset();
    ASSERT_EQ(zone_local(&z, 2451545.0, 1, &lt), 0);
    EXPECT_EQ(std::getenv("TZ"), nullptr);
}
