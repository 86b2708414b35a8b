// The eclipse table run by the built program: the lunar eclipses of a decade
// and the local circumstances of solar eclipses at several sites against an
// independent computation on Skyfield's places (tests/oracle/eclipses.py),
// global circumstances against published canon values, the formats, the
// chart read back, and the errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "reduction/iau2006.h"
#include "support/harness.h"
#include "time/zone.h"

namespace {

const double SECOND = 1.0 / 86400.0;
const double DELTA_T = 69.2;  // the oracle's, given to the program too

using Row = std::map<std::string, std::string>;

RunResult run_eclipses(const std::vector<std::string> &extra) {
    RunSetup s;
    s.ini = default_ini();
    s.args = {"--eclipses", "--time-scale", "tt", "--delta-t", "69.2"};
    s.args.insert(s.args.end(), extra.begin(), extra.end());
    s.timeout_s = 120;
    return run_orl430(s);
}

std::vector<Row> csv_rows(const std::string &out) {
    std::vector<Row> rows;
    std::istringstream in(out);
    std::string line;
    std::vector<std::string> head;
    while (std::getline(in, line)) {
        std::vector<std::string> f = split_fields(line, ',');
        if (head.empty()) {
            head = f;
            continue;
        }
        Row r;
        for (size_t i = 0; i < head.size() && i < f.size(); i++) r[head[i]] = f[i];
        rows.push_back(r);
    }
    return rows;
}

// "2024-04-08T18:17:20.2Z" as a Julian date; NaN for an empty cell.
double jd_of(const std::string &s) {
    if (s.empty()) return NAN;
    long y;
    int mo, d, h, mi;
    double sec;
    char z;
    if (std::sscanf(s.c_str(), "%ld-%d-%dT%d:%d:%lf%c", &y, &mo, &d, &h, &mi, &sec, &z) != 7 || z != 'Z')
        return -1.0;
    return zone_jdn(y, mo, d) - 0.5 + (h * 3600.0 + mi * 60.0 + sec) / 86400.0;
}

// TT of a UT cell (the run's Delta T is fixed).
double tt_of(const std::string &s) { return jd_of(s) + DELTA_T * SECOND; }

double num(const std::string &s) { return s.empty() ? NAN : std::atof(s.c_str()); }

std::vector<std::vector<std::string>> oracle(char kind) {
    std::vector<std::vector<std::string>> rows;
    std::FILE *f = std::fopen((source_dir() + "/tests/oracle/eclipses.txt").c_str(), "r");
    if (!f) return rows;
    char line[1024];
    while (std::fgets(line, sizeof line, f)) {
        if (line[0] != kind) continue;
        std::istringstream ss(line);
        std::vector<std::string> w;
        std::string x;
        while (ss >> x) w.push_back(x);
        rows.push_back(w);
    }
    std::fclose(f);
    return rows;
}

// The largest differences seen, printed by the tests.
double worst_time = 0.0;

// The count of lunar eclipses of the decade that Skyfield's eclipselib finds.
size_t eclipselib_count() {
    std::FILE *f = std::fopen((source_dir() + "/tests/oracle/eclipses.txt").c_str(), "r");
    if (!f) return 0;
    char line[1024];
    unsigned n = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "# eclipselib (Chauvenet) finds %u", &n) == 1) break;
    std::fclose(f);
    return n;
}

// Both absent, or within tol days.
void expect_time(const std::string &cell, const std::string &want, double tol, const std::string &what) {
    const double w = std::atof(want.c_str());
    if (want == "nan") {
        EXPECT_TRUE(cell.empty()) << what << " should be empty, is " << cell;
        return;
    }
    ASSERT_FALSE(cell.empty()) << what;
    worst_time = std::max(worst_time, std::fabs(tt_of(cell) - w) / SECOND);
    EXPECT_NEAR(tt_of(cell), w, tol) << what << " " << cell << " off by " << (tt_of(cell) - w) / SECOND << " s";
}

}  // namespace

// Every lunar eclipse of 2011-2020 under either shadow rule, penumbral ones
// included: type, greatest eclipse, magnitudes, gamma, contacts and the
// Moon's altitude at a site, against the independent computation.
TEST(Eclipses, LunarDecadeAgreesWithOracle) {
    const std::vector<std::vector<std::string>> want = oracle('L');
    ASSERT_GE(want.size(), 40u) << "tests/oracle/eclipses.txt";
    worst_time = 0.0;
    double worst_mag = 0.0;
    for (const char *rule : {"danjon", "chauvenet"}) {
        RunResult r = run_eclipses({"--start", "2011-01-01", "--end", "2021-01-01", "--site", "13.4,52.52,0",
                                    "--shadow", rule, "--format", "csv"});
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<Row> got;
        for (const Row &row : csv_rows(r.out))
            if (row.at("kind") == "lunar") got.push_back(row);
        std::vector<std::vector<std::string>> w;
        for (const auto &x : want)
            if (x[1] == rule) w.push_back(x);
        ASSERT_EQ(got.size(), w.size()) << rule;
        // Skyfield's own search, on Chauvenet's rule, finds as many.
        if (std::string(rule) == "chauvenet") {
            EXPECT_EQ(got.size(), eclipselib_count()) << rule;
        }
        for (size_t i = 0; i < w.size(); i++) {
            const Row &g = got[i];
            const std::vector<std::string> &o = w[i];
            const std::string at = std::string(rule) + " " + g.at("greatest_ut");
            EXPECT_EQ(g.at("type"), o[2]) << at;
            expect_time(g.at("greatest_ut"), o[3], 5 * SECOND, at + " greatest");
            EXPECT_NEAR(num(g.at("magnitude")), num(o[4]), 0.002) << at;
            EXPECT_NEAR(num(g.at("penumbral_magnitude")), num(o[5]), 0.002) << at;
            worst_mag = std::max({worst_mag, std::fabs(num(g.at("magnitude")) - num(o[4])),
                                  std::fabs(num(g.at("penumbral_magnitude")) - num(o[5]))});
            EXPECT_NEAR(num(g.at("gamma")), num(o[6]), 0.0005) << at;
            const char *contacts[] = {"p1_ut", "u1_ut", "u2_ut", "u3_ut", "u4_ut", "p4_ut"};
            for (int k = 0; k < 6; k++) expect_time(g.at(contacts[k]), o[7 + k], 5 * SECOND, at + " " + contacts[k]);
            EXPECT_NEAR(num(g.at("moon_altitude_deg")), num(o[13]), 0.05) << at;
            if (num(o[13]) > 0.1) {
                EXPECT_EQ(g.at("visible"), "true") << at;
            }
        }
    }
    std::printf("lunar: largest differences %.2f s, magnitude %.5f\n", worst_time, worst_mag);
}

// Published canon values (Danjon's rule): umbral magnitude and gamma to
// their four decimals, allowing for the canon's other ephemeris.
TEST(Eclipses, LunarCanonValues) {
    struct canon {
        const char *date;
        const char *type;
        double umag, gamma;
    };
    static const canon cases[] = {
        {"2011-06-15", "total", 1.6998, 0.0897},   {"2015-04-04", "total", 1.0008, 0.4460},
        {"2017-08-07", "partial", 0.2464, 0.8669}, {"2018-07-27", "total", 1.6087, 0.1168},
        {"2022-11-08", "total", 1.3589, 0.2570},   {"2025-03-14", "total", 1.1784, 0.3485},
    };
    RunResult r = run_eclipses({"--start", "2011-01-01", "--end", "2026-01-01", "--format", "csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Row> rows = csv_rows(r.out);
    for (const canon &c : cases) {
        const Row *hit = nullptr;
        for (const Row &row : rows)
            if (row.at("kind") == "lunar" && row.at("greatest_ut").compare(0, 10, c.date) == 0) hit = &row;
        ASSERT_NE(hit, nullptr) << c.date;
        EXPECT_EQ(hit->at("type"), c.type) << c.date;
        EXPECT_NEAR(num(hit->at("magnitude")), c.umag, 0.0005) << c.date;
        EXPECT_NEAR(num(hit->at("gamma")), c.gamma, 0.0005) << c.date;
    }
}

// Global circumstances of solar eclipses against the canon: type, greatest
// eclipse (TD), gamma, magnitude, and the point of greatest eclipse.
TEST(Eclipses, SolarCanonValues) {
    struct canon {
        const char *td;  // greatest eclipse, TD
        const char *type;
        double gamma, mag, lat, lon;
    };
    static const canon cases[] = {
        {"2017-08-21T18:26:40", "total", 0.4367, 1.0306, 36.97, -87.67},
        {"2019-07-02T19:24:08", "total", -0.6466, 1.0459, -17.40, -109.00},
        {"2021-06-10T10:43:07", "annular", 0.9152, 0.9435, 80.82, -66.80},
        {"2022-10-25T11:01:20", "partial", 1.0701, 0.8619, NAN, NAN},
        {"2013-11-03T12:47:36", "hybrid", 0.3272, 1.0159, 3.48, -11.70},
        {"2023-04-20T04:17:56", "hybrid", -0.3952, 1.0132, -9.60, 125.80},
        {"2023-10-14T18:00:41", "annular", 0.3753, 0.9520, 11.37, -83.10},
        {"2024-04-08T18:18:29", "total", 0.3431, 1.0566, 25.29, -104.14},
        {"2025-03-29T10:48:36", "partial", 1.0405, 0.9376, NAN, NAN},
    };
    RunResult r = run_eclipses({"--start", "2013-01-01", "--end", "2026-01-01", "--format", "csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Row> rows = csv_rows(r.out);
    for (const canon &c : cases) {
        const Row *hit = nullptr;
        for (const Row &row : rows)
            if (row.at("kind") == "solar" && row.at("greatest_ut").compare(0, 10, c.td, 10) == 0) hit = &row;
        ASSERT_NE(hit, nullptr) << c.td;
        EXPECT_EQ(hit->at("type"), c.type) << c.td;
        EXPECT_NEAR(tt_of(hit->at("greatest_ut")), jd_of(std::string(c.td) + ".0Z"), 10 * SECOND) << c.td;
        EXPECT_NEAR(num(hit->at("gamma")), c.gamma, 0.0005) << c.td;
        EXPECT_NEAR(num(hit->at("magnitude")), c.mag, 0.001) << c.td;
        // The point of a central eclipse; it depends on Delta T (69.2 s here,
        // within a second or two of the canon's): a quarter of a degree.
        if (std::isnan(c.lat)) continue;
        EXPECT_NEAR(num(hit->at("lat_deg")), c.lat, 0.25) << c.td;
        EXPECT_NEAR(num(hit->at("lon_deg")), c.lon, 0.25) << c.td;
    }
}

// Local circumstances at sites in a path of totality, in an annular path,
// in the partial zone, where the Sun rises or sets eclipsed, where it all
// happens below the horizon, and where nothing is seen; by either reduction
// chain.
TEST(Eclipses, SolarLocalAgreesWithOracle) {
    const std::vector<std::vector<std::string>> want = oracle('S');
    ASSERT_GE(want.size(), 8u) << "tests/oracle/eclipses.txt";
    worst_time = 0.0;
    double worst_mag = 0.0;
    for (const char *chain : {"original", "iau2006"}) {
        for (const auto &o : want) {
            if (std::string(chain) == "iau2006" && !iau2006_built()) continue;
            const double near = num(o[4]);
            char site[96], start[32], end[32];
            std::snprintf(site, sizeof site, "%s,%s,%s", o[1].c_str(), o[2].c_str(), o[3].c_str());
            std::snprintf(start, sizeof start, "%.2f", near - 1.0);
            std::snprintf(end, sizeof end, "%.2f", near + 1.0);
            RunResult r = run_eclipses(
                {"--start", start, "--end", end, "--site", site, "--format", "csv", "--precision", chain});
            ASSERT_EQ(r.status, 0) << r.err;
            std::vector<Row> rows;
            for (const Row &row : csv_rows(r.out))
                if (row.at("kind") == "solar") rows.push_back(row);
            ASSERT_EQ(rows.size(), 1u) << site;
            const Row &g = rows[0];
            const std::string at = std::string(chain) + " " + site + " " + g.at("greatest_ut");
            EXPECT_EQ(g.at("local_type"), o[5]) << at;
            const char *contacts[] = {"c1_ut", "c2_ut", "max_ut", "c3_ut", "c4_ut"};
            for (int k = 0; k < 5; k++)
                expect_time(g.at(contacts[k]), o[6 + k], 5 * SECOND, at + " " + contacts[k]);
            if (o[5] == "none") {
                EXPECT_EQ(g.at("local_magnitude"), "") << at;
                EXPECT_EQ(g.at("state"), "") << at;
                continue;
            }
            EXPECT_NEAR(num(g.at("local_magnitude")), num(o[11]), 0.002) << at;
            worst_mag = std::max(worst_mag, std::fabs(num(g.at("local_magnitude")) - num(o[11])));
            EXPECT_NEAR(num(g.at("obscuration")), num(o[12]), 0.002) << at;
            EXPECT_NEAR(num(g.at("sun_altitude_deg")), num(o[13]), 0.05) << at;
            // The state from the Sun's altitude at the first and last contacts.
            const bool up1 = num(o[14]) > 0.0, up4 = num(o[15]) > 0.0;
            const char *state = up1 && up4 ? "visible"
                                : up4      ? "rises_eclipsed"
                                : up1      ? "sets_eclipsed"
                                           : "below_horizon";
            EXPECT_EQ(g.at("state"), state) << at;
        }
    }
    std::printf("solar local: largest differences %.2f s, magnitude %.5f\n", worst_time, worst_mag);
}

// The span's ends in the input time scale: the eclipse greatest at
// 18:18:29 TT, 18:17:20 UT, lies after a start of 18:17:30 in TT only.
TEST(Eclipses, SpanInTheInputTimeScale) {
    struct scase {
        const char *scale;
        const char *start;
        size_t rows;
    };
    static const scase cases[] = {
        {"tt", "2024-04-08T18:17:30", 1}, {"ut", "2024-04-08T18:17:30", 0},
        {"tt", "2024-04-08T18:18:35", 0}, {"ut", "2024-04-08T18:17:10", 1},
    };
    for (const scase &c : cases) {
        RunSetup s;
        s.ini = default_ini();
        s.args = {"--eclipses", "--time-scale", c.scale, "--delta-t", "69.2", "--start", c.start,
                  "--end", "2024-04-09", "--format", "csv"};
        RunResult r = run_orl430(s);
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<Row> rows = csv_rows(r.out);
        ASSERT_EQ(rows.size(), c.rows) << c.scale << " " << c.start;
        if (c.rows) {
            EXPECT_EQ(rows[0].at("greatest_ut").substr(0, 19), "2024-04-08T18:17:20");
        }
    }
}

// JSON Lines: the same cells, empty ones null, numbers bare; --tz adds the
// local times; the report is aligned under its header.
TEST(Eclipses, FormatsAndLocalTime) {
    const std::vector<std::string> span = {"--start", "2024-04-01", "--end", "2024-04-15", "--site",
                                           "-96.797,32.777,140", "--tz", "-05:00"};
    std::vector<std::string> a = span;
    a.insert(a.end(), {"--format", "csv"});
    RunResult csv = run_eclipses(a);
    ASSERT_EQ(csv.status, 0) << csv.err;
    std::vector<Row> rows = csv_rows(csv.out);
    ASSERT_EQ(rows.size(), 1u);
    const Row &g = rows[0];
    EXPECT_EQ(g.at("kind"), "solar");
    // Local time: the same instant five hours behind, marked with the offset.
    std::string loc = g.at("max_local");
    ASSERT_EQ(loc.size(), 27u) << loc;
    EXPECT_EQ(loc.substr(21), "-05:00");
    EXPECT_NEAR(jd_of(loc.substr(0, 21) + "Z") + 5.0 / 24.0, jd_of(g.at("max_ut")), 1e-7);

    // --count 14 days from the same start: the same table.
    RunResult days = run_eclipses({"--start", "2024-04-01", "--count", "14", "--site", "-96.797,32.777,140",
                                   "--tz", "-05:00", "--format", "csv"});
    ASSERT_EQ(days.status, 0) << days.err;
    EXPECT_EQ(days.out, csv.out);

    a = span;
    a.insert(a.end(), {"--format", "json", "--columns", "kind,type,p1_ut,magnitude,c2_ut,visible,state"});
    RunResult js = run_eclipses(a);
    ASSERT_EQ(js.status, 0) << js.err;
    std::regex want("\\{\"kind\":\"solar\",\"type\":\"total\",\"p1_ut\":null,\"magnitude\":1\\.05[0-9]{2},"
                    "\"c2_ut\":\"2024-04-08T18:[0-9:.]+Z\",\"visible\":null,\"state\":\"visible\"\\}\n");
    EXPECT_TRUE(std::regex_match(js.out, want)) << js.out;

    a = span;
    a.insert(a.end(), {"--format", "report"});
    RunResult rep = run_eclipses(a);
    ASSERT_EQ(rep.status, 0) << rep.err;
    std::vector<std::string> lines = split_fields(rep.out, '\n');
    ASSERT_GE(lines.size(), 3u);
    EXPECT_NE(lines[0].find("Danjon"), std::string::npos) << lines[0];
    // Each column starts at the same place in the header and in the row.
    const size_t col = lines[1].find("c1_ut");
    ASSERT_NE(col, std::string::npos);
    EXPECT_EQ(lines[2].substr(col, 11), "2024-04-08T") << rep.out;
    EXPECT_EQ(lines[2].substr(0, 5), "solar");
}

// The chart: for the eclipse seen from New York, the discs at first contact
// (touching, the Moon on the west, drawn right), maximum (their offset the
// table's magnitude gives) and last contact (touching, east, drawn left).
TEST(Eclipses, ChartDrawsTheDiscs) {
    RunSetup s;
    s.ini = default_ini();
    s.args = {"--eclipses", "--time-scale", "tt", "--delta-t", "69.2", "--start", "2024-04-01", "--end",
              "2024-04-15", "--site", "-74.006,40.713,10", "--format", "csv", "--chart", "ecl.svg"};
    RunResult r = run_orl430(s);
    ASSERT_EQ(r.status, 0) << r.err;
    const Row g = csv_rows(r.out).at(0);
    bool exists = false;
    std::string svg = left_file(r, "ecl.svg", &exists);
    ASSERT_TRUE(exists);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(svg, m, std::regex("data-scale=\"([0-9.e+-]+)\"")));
    const double scale = std::stod(m[1]);
    std::regex phase("<g class=\"phase\" data-phase=\"(\\w+)\" data-time=\"([^\"]+)\">\\s*"
                     "(?:<rect[^>]*/>\\s*)?"
                     "<circle class=\"sun\" cx=\"([0-9.-]+)\" cy=\"([0-9.-]+)\" r=\"([0-9.]+)\"[^>]*/>\\s*"
                     "<circle class=\"moon\" cx=\"([0-9.-]+)\" cy=\"([0-9.-]+)\" r=\"([0-9.]+)\"");
    std::map<std::string, std::vector<double>> at;  // phase: sun x, y, r, moon x, y, r (arcsec)
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), phase); it != std::sregex_iterator(); ++it) {
        const std::smatch &p = *it;
        std::vector<double> v;
        for (int k = 3; k <= 8; k++) v.push_back(std::stod(p[k]) / scale);
        at[p[1]] = v;
        const char *col = p[1] == "c1" ? "c1_ut" : p[1] == "max" ? "max_ut" : "c4_ut";
        EXPECT_EQ(p[2].str(), g.at(col));
    }
    ASSERT_EQ(at.size(), 3u) << svg;
    for (const char *c : {"c1", "c4"}) {
        const std::vector<double> &v = at[c];
        EXPECT_NEAR(std::hypot(v[3] - v[0], v[4] - v[1]), v[2] + v[5], 0.5) << c;
    }
    EXPECT_GT(at["c1"][3], at["c1"][0]);
    EXPECT_LT(at["c4"][3], at["c4"][0]);
    // At maximum: the Sun about 959.63" / 1.0015 au; the separation is what
    // the fraction of the diameter covered leaves.
    const std::vector<double> &v = at["max"];
    EXPECT_NEAR(v[2], 959.63 / 1.0015, 1.0);
    const double mag = num(g.at("local_magnitude"));
    EXPECT_NEAR(std::hypot(v[3] - v[0], v[4] - v[1]), v[2] + v[5] - 2.0 * v[2] * mag, 0.5);
}

// What cannot be served or asked: a span beyond the file (its dates said,
// status 1, no table and no output file), the options' usage errors.
TEST(Eclipses, Errors) {
    RunSetup s;
    s.ini = default_ini();
    s.args = {"--eclipses", "--start", "1950-01-01", "--end", "1961-01-01", "--format", "csv",
              "--output", "t.csv", "--chart", "t.svg"};
    RunResult r = run_orl430(s);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("covers 1959-12-10 to 2060-01-30"), std::string::npos) << r.err;
    bool exists = true;
    left_file(r, "t.csv", &exists);
    EXPECT_FALSE(exists);
    left_file(r, "t.svg", &exists);
    EXPECT_FALSE(exists);

    RunSetup n;
    n.ini = default_ini();
    n.args = {"--eclipses", "--start", "2024-01-01", "--count", "30", "--ephemeris", "nothere.bsp"};
    RunResult ne = run_orl430(n);
    EXPECT_EQ(ne.status, 1);
    EXPECT_EQ(ne.out, "");
    EXPECT_NE(ne.err.find("orl430: cannot use the ephemeris nothere.bsp"), std::string::npos) << ne.err;

    struct bad {
        std::vector<std::string> args;
        const char *msg;
    };
    static const bad cases[] = {
        {{"--eclipses", "--start", "2024-01-01"}, "needs either --end DATE or --count DAYS"},
        {{"--eclipses", "--start", "2024-01-01", "--end", "2025-01-01", "--count", "3"}, "either --end"},
        {{"--eclipses", "--end", "2025-01-01"}, "--eclipses needs --start"},
        {{"--eclipses", "--start", "2025-01-01", "--end", "2024-01-01"}, "--end must be later than --start"},
        {{"--eclipses", "--phenomena", "--start", "2024-01-01", "--count", "9"}, "cannot go with --phenomena"},
        {{"--eclipses", "--object", "sun", "--start", "2024-01-01", "--count", "9"}, "cannot go with --object"},
        {{"--object", "sun", "--start", "2024-01-01", "--shadow", "danjon"}, "--shadow needs --eclipses"},
        {{"--eclipses", "--start", "2024-01-01", "--count", "9", "--shadow", "umbra"}, "expected danjon or chauvenet"},
        {{"--eclipses", "--start", "2024-01-01", "--count", "9", "--columns", "gamma"}, "--columns needs --format"},
    };
    for (const bad &b : cases) {
        RunSetup u;
        u.ini = default_ini();
        u.args = b.args;
        RunResult e = run_orl430(u);
        EXPECT_EQ(e.status, 2) << b.msg;
        EXPECT_NE(e.err.find(b.msg), std::string::npos) << e.err;
    }
    RunSetup c;
    c.ini = default_ini();
    c.args = {"--eclipses", "--start", "2024-01-01", "--count", "30", "--format", "csv", "--columns", "kind,nope"};
    RunResult e = run_orl430(c);
    EXPECT_EQ(e.status, 2);
    EXPECT_NE(e.err.find("--columns 'kind,nope': no eclipse column 'nope'"), std::string::npos) << e.err;
    EXPECT_EQ(e.out, "");
}
