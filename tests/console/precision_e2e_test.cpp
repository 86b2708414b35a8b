// Table runs with --precision iau2006 end to end: the table's places and
// sidereal time against Skyfield (tests/oracle/iau2006_places.txt), the
// chain column, the configuration's tenth line, and the errors of a build
// with and without liberfa.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "reduction/iau2006.h"
#include "support/harness.h"

namespace {

const double MAS = 1.0 / 3600000.0;  // degrees

RunSetup setup(const std::vector<std::string> &args) {
    RunSetup s;
    s.ini = default_ini();
    s.args = args;
    s.timeout_s = 60;
    return s;
}

// Separation of two places (degrees) on the sky.
double sep(double ra1, double dec1, double ra2, double dec2) {
    const double r = M_PI / 180.0;
    const double c = std::sin(dec1 * r) * std::sin(dec2 * r) +
                     std::cos(dec1 * r) * std::cos(dec2 * r) * std::cos((ra1 - ra2) * r);
    const double s1 = std::sin((dec1 - dec2) * r / 2), s2 = std::sin((ra1 - ra2) * r / 2);
    const double h = s1 * s1 + std::cos(dec1 * r) * std::cos(dec2 * r) * s2 * s2;
    return (c > 0.9 ? 2.0 * std::asin(std::sqrt(h)) : std::acos(c)) / r;
}

const char *const NAMES[] = {nullptr, "mercury", "venus", nullptr, "mars", "jupiter", "saturn",
                             "uranus", "neptune", "pluto"};

std::string object_of(int naif) {
    if (naif == 10) return "sun";
    if (naif == 301) return "moon";
    return NAMES[naif];
}

// Every body row of the oracle at three dates, through the program: the
// site on the Greenwich meridian makes the local sidereal time the GAST;
// Delta T is the oracle's TT - UT1.
TEST(Precision, TableAgreesWithSkyfield) {
    if (!iau2006_built()) GTEST_SKIP() << "this build lacks liberfa";
    std::vector<std::vector<double>> rows;
    FILE *f = fopen((source_dir() + "/tests/oracle/iau2006_places.txt").c_str(), "r");
    ASSERT_NE(f, nullptr);
    char line[512];
    while (fgets(line, sizeof line, f)) {
        std::vector<double> v(9);
        int id;
        if (sscanf(line, "B %d %lf %lf %lf %lf %lf %lf %lf %lf", &id, &v[0], &v[1], &v[2], &v[3],
                   &v[4], &v[5], &v[6], &v[7]) == 9) {
            v[8] = id;
            if (v[0] == 2436935.5 || v[0] == 2451545.0 || v[0] == 2469807.5) rows.push_back(v);
        }
    }
    fclose(f);
    ASSERT_EQ(rows.size(), 30u);
    double worst = 0.0;
    for (const auto &v : rows) {
        const std::string obj = object_of((int)v[8]);
        char jd[32], dt[32];
        snprintf(jd, sizeof jd, "JD%.6f", v[0]);
        snprintf(dt, sizeof dt, "%.6f", (v[0] - v[1]) * 86400.0);
        SCOPED_TRACE(obj + " " + jd);
        for (const char *chain : {"iau2006", "original"}) {
            RunResult r = run_orl430(setup({"--object", obj, "--start", jd, "--time-scale", "tt",
                                            "--delta-t", dt, "--site", "0,0", "--format", "csv",
                                            "--precision", chain}));
            ASSERT_EQ(r.status, 0) << r.err;
            auto t = csv_table(r.out);
            ASSERT_EQ(t.size(), 1u);
            EXPECT_EQ(t[0]["chain"], chain);
            const double d = sep(csv_num(t[0], "app_ra_deg"), csv_num(t[0], "app_dec_deg"), v[2], v[3]);
            if (std::string(chain) == "original") {
                // The original models: tens of milliarcseconds away.
                EXPECT_GT(d, 2.0 * MAS);
                continue;
            }
            worst = std::max(worst, d);
            EXPECT_LT(d, 1.0 * MAS);
            EXPECT_LT(sep(csv_num(t[0], "j2000_ra_deg"), csv_num(t[0], "j2000_dec_deg"), v[5], v[6]),
                      1.0 * MAS);
            EXPECT_NEAR(csv_num(t[0], "distance_au"), v[7], 1e-9);
            double dg = csv_num(t[0], "lst_h") - v[4];
            dg -= 24.0 * std::round(dg / 24.0);
            EXPECT_LT(std::fabs(dg) * 3600.0, 1e-4);  // 0.1 ms
        }
    }
    printf("largest difference of the table from skyfield: %.3f mas\n", worst / MAS);
}

// The configuration's tenth line chooses the chain of csv and json tables
// (the option wins); the report keeps the original chain; a file of eight
// lines keeps working.
TEST(Precision, ConfigurationLine) {
    const std::vector<std::string> csv = {"--object", "venus", "--start", "2026-05-01", "--format",
                                          "csv", "--columns", "app_ra_deg,chain"};
    std::vector<std::string> json = csv;
    json[5] = "json";
    struct Case {
        std::string line10;
        std::vector<std::string> extra;
        const char *chain;  // null: the run fails
    } cases[] = {
        {"", {}, "original"},
        {"original", {}, "original"},
        {"iau2006", {}, "iau2006"},
        {" IAU2006  # the IAU's models", {}, "iau2006"},
        {"iau2006", {"--precision", "original"}, "original"},
        {"bogus", {}, nullptr},
        {"bogus", {"--precision", "original"}, "original"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("line 10 '" + c.line10 + "'");
        bool needs = std::string(c.chain ? c.chain : "") == "iau2006";
        if (needs && !iau2006_built()) continue;
        RunSetup s = setup(csv);
        s.args.insert(s.args.end(), c.extra.begin(), c.extra.end());
        if (!c.line10.empty()) s.ini += "\n" + c.line10 + "\n";
        RunResult r = run_orl430(s);
        if (!c.chain) {
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.err.find("line 10 is not a reduction chain"), std::string::npos) << r.err;
            continue;
        }
        ASSERT_EQ(r.status, 0) << r.err;
        auto t = csv_table(r.out);
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(t[0]["chain"], c.chain);
        s.args = json;
        s.args.insert(s.args.end(), c.extra.begin(), c.extra.end());
        r = run_orl430(s);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(std::string("\"chain\":\"") + c.chain + "\""), std::string::npos)
            << r.out;
    }

    // The report (and the dialogue) computes with the original chain
    // whatever the tenth line says.
    RunSetup plain = setup({"--object", "venus", "--start", "2026-05-01"});
    RunSetup line10 = plain;
    line10.ini += "\niau2006\n";
    RunResult a = run_orl430(plain), b = run_orl430(line10);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
}

// A build without liberfa says so for --precision iau2006 (a usage error)
// and for the tenth line; the option's other errors.
TEST(Precision, Errors) {
    const std::string lacks = "lacks the IAU 2006/2000A chain";
    struct Case {
        std::vector<std::string> args;
        int status;
        const char *err;
    } cases[] = {
        {{"--object", "sun", "--start", "2026-01-01", "--precision", "iau2000"}, 2,
         "expected original or iau2006"},
        {{"--precision", "original"}, 2, "--precision needs --object"},
        {{"--object", "sun", "--start", "2026-01-01", "--precision", "iau2006"},
         2, iau2006_built() ? "needs --format csv or json, or --events" : lacks.c_str()},
    };
    for (auto &c : cases) {
        std::string line;
        for (auto &a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        RunResult r = run_orl430(setup(c.args));
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    RunResult v = run_orl430(setup({"--version"}));
    EXPECT_EQ(v.status, 0);
    EXPECT_NE(v.out.find(iau2006_built() ? "chain (--precision iau2006): built" : "not built"),
              std::string::npos)
        << v.out;
    if (iau2006_built()) return;
    RunSetup s = setup({"--object", "sun", "--start", "2026-01-01", "--format", "csv"});
    s.ini += "\niau2006\n";
    RunResult r = run_orl430(s);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("which this build of orl430 lacks"), std::string::npos) << r.err;
}

// Arcturus of the catalogue at B1950 (FK4, made from its J2000 line by
// liberfa's eraFk524, which took that line for FK5) comes back through
// FK4 to FK5 and FK5 to the ICRS: as the J2000 line but for the FK5
// frame's offset and spin from the ICRS (some 30 mas, and 0.7 mas a year).
TEST(Precision, StarOfTheB1950Catalogue) {
    if (!iau2006_built()) GTEST_SKIP() << "this build lacks liberfa";
    std::vector<std::map<std::string, std::string>> got;
    for (const char *line : {"6", "57"}) {
        RunSetup s = setup({"--star", line, "--start", "2026-03-01", "--format", "csv",
                            "--precision", "iau2006", "--columns", "object,app_ra_deg,app_dec_deg"});
        s.links = {{"star.cat", shared_dir() + "/catalogues/star.cat"}};
        RunResult r = run_orl430(s);
        ASSERT_EQ(r.status, 0) << r.err;
        auto t = csv_table(r.out);
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(t[0]["object"], "alBoo");
        got.push_back(t[0]);
    }
    const double d = sep(csv_num(got[0], "app_ra_deg"), csv_num(got[0], "app_dec_deg"),
                         csv_num(got[1], "app_ra_deg"), csv_num(got[1], "app_dec_deg"));
    EXPECT_LT(d, 60.0 * MAS);
}

// The events of a day from the chain: the same instants as the original
// chain's to well under a second (the chains differ by milliarcseconds),
// and the table's transit the instant the hour angle of the chain's own
// place is zero.
TEST(Precision, EventsFromTheChain) {
    if (!iau2006_built()) GTEST_SKIP() << "this build lacks liberfa";
    const std::vector<std::string> base = {"--object", "jupiter", "--start", "2026-03-01",
                                           "--site", "13.4,52.5", "--format", "csv", "--columns",
                                           "transit_ut,rise_ut,set_ut,events,chain"};
    std::vector<std::string> a = base, b = base;
    a.insert(a.end(), {"--precision", "iau2006"});
    RunResult ra = run_orl430(setup(a)), rb = run_orl430(setup(b));
    ASSERT_EQ(ra.status, 0) << ra.err;
    ASSERT_EQ(rb.status, 0) << rb.err;
    auto ta = csv_table(ra.out), tb = csv_table(rb.out);
    ASSERT_EQ(ta.size(), 1u);
    EXPECT_EQ(ta[0]["events"], "normal");
    EXPECT_EQ(ta[0]["chain"], "iau2006");
    for (const char *c : {"transit_ut", "rise_ut", "set_ut"}) {
        int h1, m1, h2, m2;
        double s1, s2;
        ASSERT_EQ(sscanf(ta[0][c].c_str() + 11, "%d:%d:%lf", &h1, &m1, &s1), 3) << c;
        ASSERT_EQ(sscanf(tb[0][c].c_str() + 11, "%d:%d:%lf", &h2, &m2, &s2), 3) << c;
        EXPECT_EQ(ta[0][c].substr(0, 10), tb[0][c].substr(0, 10));
        EXPECT_LT(std::fabs((h1 - h2) * 3600.0 + (m1 - m2) * 60.0 + s1 - s2), 0.5) << c;
    }

    // At the transit: local sidereal time equal to the topocentric RA.
    const std::string tr = ta[0]["transit_ut"];
    std::vector<std::string> c = {"--object", "jupiter", "--start", tr.substr(0, tr.size() - 1),
                                  "--time-scale", "ut", "--site", "13.4,52.5", "--format", "csv",
                                  "--columns", "lst_h,topo_ra_h", "--precision", "iau2006"};
    RunResult rc = run_orl430(setup(c));
    ASSERT_EQ(rc.status, 0) << rc.err;
    auto tc = csv_table(rc.out);
    ASSERT_EQ(tc.size(), 1u);
    double ha = csv_num(tc[0], "lst_h") - csv_num(tc[0], "topo_ra_h");
    ha -= 24.0 * std::round(ha / 24.0);
    EXPECT_LT(std::fabs(ha) * 3600.0, 0.01);  // seconds of time
}

}  // namespace
