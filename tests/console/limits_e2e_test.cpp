// Runs whose size is refused before any date is computed, and civil dates
// of zones that skip a date, count leap seconds or lie at UTC+14.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "console/eventstab.h"
#include "console/kfiles.h"
#include "core/state.h"
#include "support/harness.h"
#include "time/zone.h"

namespace {

RunSetup setup_with(const std::vector<std::string> &args) {
    RunSetup s;
    s.ini = default_ini();
    s.args = args;
    s.timeout_s = 30;
    return s;
}

// Sizes and steps: a usage error (2) for what no calendar holds, 1 with the
// file's span for what the ephemeris does not; nothing printed either way.
TEST(Limits, SizesRefusedBeforeWorkStarts) {
    const std::string sun[] = {"--object", "sun", "--start", "2026-01-01"};
    struct Case {
        std::vector<std::string> more;
        int status;
        const char *err;
    } cases[] = {
        {{"--events", "--count", "2147483647"}, 2, "lies outside the calendar"},
        {{"--count", "2147483647", "--format", "csv"}, 2, "lies outside the calendar"},
        {{"--count", "3", "--step", "-2000000"}, 2, "lies outside the calendar"},
        {{"--count", "3", "--step", "0"}, 2, "--step 0 does not move the date"},
        {{"--count", "2", "--step", "1e-12"}, 2, "does not move the date"},
        // The test file covers JD 2436912.5 to 2473488.5 (1959-12-10 to 2060-01-30).
        {{"--count", "20000", "--format", "csv"}, 1, "covers JD 2436912.5 to 2473488.5"},
        {{"--count", "20000", "--events", "--format", "csv"}, 1, "covers JD 2436912.5 to 2473488.5"},
        {{"--count", "30000", "--step", "-1"}, 1, "cannot serve the last date"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args(std::begin(sun), std::end(sun));
        args.insert(args.end(), c.more.begin(), c.more.end());
        std::string line;
        for (auto &a : args) line += a + " ";
        SCOPED_TRACE(line);
        RunResult r = run_orl430(setup_with(args));
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err.substr(0, 500);
        EXPECT_EQ(r.out.size(), 0u) << r.out.substr(0, 500);
    }
    // One step short of the file's end is no refusal.
    RunResult ok = run_orl430(setup_with({"--object", "sun", "--start", "2060-01-20", "--count", "3",
                                          "--step", "4", "--format", "csv"}));
    EXPECT_EQ(ok.status, 0) << ok.err;
}

bool have_zone(const char *name) {
    return access((std::string("/usr/share/zoneinfo/") + name).c_str(), R_OK) == 0;
}

// Rows of an events CSV table as fields.
std::vector<std::vector<std::string>> rows_of(const std::string &out) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string &l : split_fields(out, '\n'))
        if (!l.empty()) rows.push_back(split_fields(l, ','));
    return rows;
}

// Every local date gets rows: Samoa skipped 2011-12-30 when it crossed the
// date line; Kiritimati keeps UTC+14; a right/ zone is refused.
TEST(Limits, EveryCivilDateAccountedFor) {
    if (!have_zone("Pacific/Apia") || !have_zone("Pacific/Kiritimati"))
        GTEST_SKIP() << "no tz database";
    RunResult r = run_orl430(setup_with({"--object", "sun", "--start", "2011-12-29", "--count", "3",
                                         "--events", "--tz", "Pacific/Apia", "--format", "csv"}));
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> dates;
    for (auto &f : rows_of(r.out))
        if (dates.empty() || dates.back() != f[0]) dates.push_back(f[0]);
    EXPECT_EQ(dates, (std::vector<std::string>{"date", "2011-12-29", "2011-12-30", "2011-12-31"}));
    EXPECT_NE(r.out.find("\r\n2011-12-30,date,,,,,no_such_date\r\n"), std::string::npos) << r.out;

    // UTC+14: local 2026-01-01 is UT 2025-12-31 10h to 2026-01-01 10h, so its
    // transit is the UT date 2025-12-31's, 14 h later on the clock.
    RunResult z = run_orl430(setup_with({"--object", "sun", "--start", "2025-12-31", "--events",
                                         "--tz", "Z", "--format", "csv"}));
    ASSERT_EQ(z.status, 0) << z.err;
    std::string ut;
    for (auto &f : rows_of(z.out))
        if (f.size() >= 7 && f[1] == "transit") ut = f[2];
    ASSERT_EQ(ut.substr(0, 11), "2025-12-31T");
    const int h = std::stoi(ut.substr(11, 2));
    ASSERT_GE(h, 10);
    char local[32];
    snprintf(local, sizeof local, "2026-01-01T%02d%s+14:00", h - 10, ut.substr(13, 6).c_str());
    for (const char *tz : {"Pacific/Kiritimati", "+14:00"}) {
        SCOPED_TRACE(tz);
        RunResult k = run_orl430(setup_with({"--object", "sun", "--start", "2026-01-01", "--events",
                                             "--tz", tz, "--format", "csv"}));
        ASSERT_EQ(k.status, 0) << k.err;
        int seen = 0;
        for (auto &f : rows_of(k.out)) {
            if (f.size() < 7 || f[1] != "transit") continue;
            seen++;
            EXPECT_EQ(f[0], "2026-01-01");
            EXPECT_EQ(f[2], ut);
            EXPECT_EQ(f[3], local);
        }
        EXPECT_EQ(seen, 1) << k.out;
    }

    if (!have_zone("right/UTC")) return;
    RunResult right = run_orl430(setup_with({"--object", "sun", "--start", "2026-01-01", "--events",
                                             "--tz", "right/Europe/Berlin"}));
    EXPECT_EQ(right.status, 2);
    EXPECT_NE(right.err.find("leap seconds"), std::string::npos) << right.err;
}

// The Moon's upper transit on UT date jdn seen from longitude lon (latitude
// 40), from the library's search; NAN when the date has none.
double moon_transit(double lon, long jdn) {
    quiet_reductions();
    jdflag = 2;
    dtgiven = 69.184;
    setsite(lon, 40.0, 0.0);
    tzone utc;
    double t0, t1;
    if (zone_parse("Z", &utc) != 0 || zone_day(&utc, jdn, &t0, &t1) != 0) return NAN;
    struct target moon = {TARGET_MOON, nullptr, nullptr};
    evrow rows[EVROWS_MAX];
    const int n = date_events(&moon, jdn, t0, t1, rows);
    for (int i = 0; i < n; i++)
        if (std::string(rows[i].event) == "transit" && rows[i].has_time) return rows[i].ut;
    return NAN;
}

// An event in the last half second of its date: the site is chosen so that
// the Moon's transit falls at 23:59:59.75 UT.  Its row stays on its date,
// both its times the one instant rounded down, not the next date's 00:00:00.
TEST(Limits, EventInTheLastHalfSecondStaysInItsDate) {
    long jdn = 0;
    for (long d = zone_jdn(2026, 1, 1); d < zone_jdn(2026, 2, 1) && !jdn; d++) {
        const double t = moon_transit(0.0, d);
        const double h = (t - (d - 0.5)) * 24.0;  // hours into the UT date
        if (h > 22.0 && h < 23.5) jdn = d;
    }
    ASSERT_NE(jdn, 0);
    const double want = jdn + 0.5 - 0.25 / 86400.0;
    double east = 0.0, west = -30.0;  // transit before the wanted instant / after it or none
    for (int i = 0; i < 50; i++) {
        const double mid = 0.5 * (east + west);
        const double t = moon_transit(mid, jdn);
        (std::isfinite(t) && t < want ? east : west) = mid;
    }
    const double got = moon_transit(east, jdn);
    ASSERT_NEAR((got - want) * 86400.0, 0.0, 0.1);

    long y;
    int m, d;
    zone_civil(jdn, &y, &m, &d);
    char date[16], site[64];
    snprintf(date, sizeof date, "%04ld-%02d-%02d", y, m, d);
    snprintf(site, sizeof site, "%.9f,40,0", east);
    RunResult r = run_orl430(setup_with({"--object", "moon", "--start", date, "--events", "--tz", "Z",
                                         "--format", "csv", "--site", site, "--time-scale", "ut",
                                         "--delta-t", "69.184"}));
    ASSERT_EQ(r.status, 0) << r.err;
    int seen = 0;
    for (auto &f : rows_of(r.out)) {
        if (f.size() < 7 || f[1] != "transit" || f[2].empty()) continue;
        seen++;
        EXPECT_EQ(f[0], date);
        EXPECT_EQ(f[2], std::string(date) + "T23:59:59Z");
        EXPECT_EQ(f[3], std::string(date) + "T23:59:59+00:00");
    }
    EXPECT_EQ(seen, 1) << r.out;
}

}  // namespace
