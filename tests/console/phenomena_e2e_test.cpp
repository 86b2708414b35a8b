// The phenomena table run by the built program: every phenomenon of a year
// and a half against Skyfield's own searches on the same ephemeris
// (tests/oracle/phenomena.py), the textbook's worked examples, spans that
// join without an event lost or repeated, the formats, and the errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

const double SECOND = 1.0 / 86400.0;
const double DELTA_T = 69.0;  // fixed TT - UT of the runs, seconds

RunResult run_phen(const std::vector<std::string> &args) {
    RunSetup s;
    s.ini = default_ini(13.4, 52.5, 0.0, 1, DELTA_T);
    s.args = {"--phenomena"};
    s.args.insert(s.args.end(), args.begin(), args.end());
    s.timeout_s = 60;
    return run_orl430(s);
}

using Row = std::map<std::string, std::string>;

std::vector<Row> csv_rows(const std::string &out, std::string *head_line = nullptr) {
    std::vector<Row> rows;
    std::vector<std::string> lines = split_fields(out, '\n');
    if (lines.empty()) return rows;
    if (head_line) *head_line = lines[0];
    std::vector<std::string> head = split_fields(lines[0], ',');
    for (size_t i = 1; i < lines.size(); i++) {
        if (lines[i].empty()) continue;
        std::vector<std::string> f = split_fields(lines[i], ',');
        EXPECT_EQ(f.size(), head.size()) << lines[i];
        Row m;
        for (size_t k = 0; k < head.size() && k < f.size(); k++) m[head[k]] = f[k];
        rows.push_back(m);
    }
    return rows;
}

// TT of a row: its UT Julian date and the fixed Delta T.
double row_tt(const Row &r) { return std::stod(r.at("jd_ut")) + DELTA_T * SECOND; }

struct Expected {
    double tt;
    std::string event, body;
    double value;
};

std::vector<Expected> oracle() {
    std::vector<Expected> rows;
    std::ifstream f(source_dir() + "/tests/oracle/phenomena.txt");
    std::string line;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ss(line);
        Expected e;
        std::string v;
        ss >> e.tt >> e.event >> e.body >> v;
        e.value = v == "nan" ? NAN : std::stod(v);
        rows.push_back(e);
    }
    return rows;
}

// Tolerance in time of an event, seconds: sharp crossings 2 s, the flat
// extrema of distance and elongation 2 minutes, stations 15 minutes.
double tolerance(const std::string &event) {
    if (event == "perigee" || event == "apogee" || event == "perihelion" || event == "aphelion" ||
        event.rfind("greatest_elongation", 0) == 0)
        return 120.0;
    if (event.rfind("station", 0) == 0) return 900.0;
    return 2.0;
}

TEST(PhenomenaRun, EveryPhenomenonOfTheSpanAsSkyfieldFindsIt) {
    std::vector<Expected> want = oracle();
    ASSERT_GT(want.size(), 300u) << "tests/oracle/phenomena.txt";
    // The oracle's span, TT 2461041.5 to 2461587.5, given in TT.
    RunResult r = run_phen({"--start", "JD2461041.5", "--end", "JD2461587.5", "--format", "csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Row> got = csv_rows(r.out);
    ASSERT_EQ(got.size(), want.size());
    std::map<std::string, double> worst;
    for (size_t i = 0; i < want.size(); i++) {
        // Both lists are in time order; events of the same minute may
        // stand in either order, so the match is sought nearby.
        const Expected &w = want[i];
        const Row *m = nullptr;
        for (size_t k = i > 3 ? i - 3 : 0; k < got.size() && k <= i + 3; k++)
            if (got[k].at("event") == w.event && got[k].at("body") == w.body &&
                std::fabs(row_tt(got[k]) - w.tt) < 0.1)
                m = &got[k];
        ASSERT_NE(m, nullptr) << w.event << " " << w.body << " at TT " << w.tt;
        const double dt = std::fabs(row_tt(*m) - w.tt) / SECOND;
        EXPECT_LE(dt, tolerance(w.event)) << w.event << " " << w.body << " at TT " << w.tt;
        worst[w.event] = std::max(worst[w.event], dt);
        if (w.event == "perigee" || w.event == "apogee") {
            EXPECT_NEAR(std::stod(m->at("value")), w.value, 0.2) << w.event << " " << w.tt;
        }
        if (w.event == "moon_conjunction" || w.event.rfind("greatest_elongation", 0) == 0) {
            EXPECT_NEAR(std::stod(m->at("value")), w.value, 2e-4) << w.event << " " << w.tt;
        }
    }
    for (const auto &e : worst) printf("  %-26s worst %.3f s\n", e.first.c_str(), e.second);
}

// Meeus, Astronomical Algorithms (2nd ed.): Example 49.a, the new Moon of
// 1977 February, 3h37m42s TD by the book's series (stated error up to 17 s
// against the full lunar theory, which gives 3h37m40s); Example 50.a, the
// apogee of 1988 October 7 at 20h30m TD (apogee times good to 3 minutes);
// Example 27.a, the June solstice of 1962, 21h25m08s TD by the book's
// method, good to about a minute (21h24m42s by the full VSOP87).
TEST(PhenomenaRun, TextbookExamples) {
    const struct {
        const char *start, *event;
        double tt, tol_s;
    } cases[] = {
        {"1977-02-17", "new_moon", 2443192.5 + (3 + 37 / 60.0 + 42 / 3600.0) / 24.0, 17.0},
        {"1988-10-06", "apogee", 2447441.5 + (20 + 30 / 60.0) / 24.0, 180.0},
        {"1962-06-20", "june_solstice", 2437836.5 + (21 + 25 / 60.0 + 8 / 3600.0) / 24.0, 60.0},
    };
    for (const auto &c : cases) {
        RunResult r = run_phen({"--start", c.start, "--count", "3", "--object", "moon,sun",
                                "--format", "csv", "--columns", "jd_ut,event"});
        ASSERT_EQ(r.status, 0) << r.err;
        int n = 0;
        for (const Row &row : csv_rows(r.out)) {
            if (row.at("event") != c.event) continue;
            n++;
            EXPECT_NEAR(row_tt(row), c.tt, c.tol_s * SECOND) << c.event;
        }
        EXPECT_EQ(n, 1) << c.event;
    }
}

// Spans cut at an event's own instant, at a few more and at plain dates join
// into the whole: none lost at an edge, none twice.
TEST(PhenomenaRun, AdjoiningSpansJoinIntoTheWhole) {
    const std::vector<std::string> base = {"--format", "csv", "--columns", "jd_ut,event,body"};
    auto rows = [&](const std::string &a, const std::string &b) {
        std::vector<std::string> args = {"--start", a, "--end", b};
        args.insert(args.end(), base.begin(), base.end());
        RunResult r = run_phen(args);
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<std::string> out;
        for (const Row &row : csv_rows(r.out))
            out.push_back(row.at("event") + " " + row.at("body"));
        return std::make_pair(out, csv_rows(r.out));
    };
    auto whole = rows("JD2461041.5", "JD2461101.5");
    ASSERT_GT(whole.first.size(), 30u);
    // Cut points: three events' printed instants (TT, to the 7th decimal)
    // and a midnight.
    std::vector<std::string> cuts;
    for (size_t k : {size_t(3), size_t(11), size_t(20)}) {
        char b[32];
        snprintf(b, sizeof b, "JD%.7f", row_tt(whole.second[k]));
        cuts.push_back(b);
    }
    cuts.push_back("JD2461071.5");
    for (const std::string &cut : cuts) {
        auto a = rows("JD2461041.5", cut), b = rows(cut, "JD2461101.5");
        std::vector<std::string> joined = a.first;
        joined.insert(joined.end(), b.first.begin(), b.first.end());
        EXPECT_EQ(joined, whole.first) << "cut at " << cut;
    }
}

// The same span given in TT and in UT (less the fixed Delta T) lists the
// same phenomena at the same instants.
TEST(PhenomenaRun, TheInputTimeScaleDoesNotMoveThem) {
    const std::vector<std::string> cols = {"--format", "csv", "--columns", "jd_ut,event,body"};
    std::vector<std::string> tt = {"--start", "JD2461041.5", "--end", "JD2461071.5"};
    char s0[32], s1[32];
    snprintf(s0, sizeof s0, "JD%.9f", 2461041.5 - DELTA_T * SECOND);
    snprintf(s1, sizeof s1, "JD%.9f", 2461071.5 - DELTA_T * SECOND);
    std::vector<std::string> ut = {"--time-scale", "ut", "--start", s0, "--end", s1};
    tt.insert(tt.end(), cols.begin(), cols.end());
    ut.insert(ut.end(), cols.begin(), cols.end());
    RunResult a = run_phen(tt), b = run_phen(ut);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    std::vector<Row> ra = csv_rows(a.out), rb = csv_rows(b.out);
    ASSERT_EQ(ra.size(), rb.size());
    ASSERT_GT(ra.size(), 20u);
    for (size_t i = 0; i < ra.size(); i++) {
        EXPECT_EQ(ra[i].at("event") + ra[i].at("body"), rb[i].at("event") + rb[i].at("body"));
        EXPECT_NEAR(std::stod(ra[i].at("jd_ut")), std::stod(rb[i].at("jd_ut")), 0.01 * SECOND);
    }
}

TEST(PhenomenaRun, FormatsColumnsBodiesAndZone) {
    // CSV: the header and every column by default.
    RunResult c = run_phen({"--start", "2026-01-01", "--count", "20", "--format", "csv"});
    ASSERT_EQ(c.status, 0) << c.err;
    std::string head;
    std::vector<Row> rows = csv_rows(c.out, &head);
    EXPECT_EQ(head, "time_ut,time_local,jd_ut,event,body,value,elongation_deg,constellation");
    ASSERT_FALSE(rows.empty());
    bool full = false;
    for (const Row &r : rows) {
        if (r.at("event") != "full_moon") continue;
        full = true;
        // 2026 January 3, 10:04 TT: the Moon in Gemini, opposite the Sun.
        EXPECT_EQ(r.at("time_ut").substr(0, 16), "2026-01-03T10:02");
        EXPECT_EQ(r.at("time_ut").back(), 'Z');
        EXPECT_EQ(r.at("time_local"), r.at("time_ut").substr(0, 19) + "+00:00");
        EXPECT_EQ(r.at("value"), "");
        EXPECT_GT(std::stod(r.at("elongation_deg")), 170.0);
        EXPECT_EQ(r.at("constellation"), "Gem");
    }
    EXPECT_TRUE(full);

    // JSON Lines with the columns asked, a list of bodies and a zone.
    RunResult j = run_phen({"--start", "2026-01-01", "--count", "20", "--format", "json", "--columns",
                            "event,body,value,time_local", "--object", "Earth,venus", "--tz",
                            "+05:30"});
    ASSERT_EQ(j.status, 0) << j.err;
    std::vector<std::string> lines = split_fields(j.out, '\n');
    // The perihelion, Venus's superior conjunction, the Moon passing Venus.
    ASSERT_EQ(lines.size(), 4u) << j.out;
    EXPECT_EQ(lines[0].substr(0, 60),
              std::string("{\"event\":\"perihelion\",\"body\":\"earth\",\"value\":null,\"time_local\":"
                          "\"2026-01-03T22:").substr(0, 60));
    EXPECT_NE(lines[0].find("+05:30\"}"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].find("{\"event\":\"superior_conjunction\",\"body\":\"venus\""), 0u) << lines[1];

    // The report: a heading, then one line per phenomenon.
    RunResult p = run_phen({"--start", "2026-01-01", "--count", "20", "--object", "sun,earth"});
    ASSERT_EQ(p.status, 0) << p.err;
    std::vector<std::string> rl = split_fields(p.out, '\n');
    ASSERT_EQ(rl.size(), 4u) << p.out;
    // The span in UT: its TT ends less the fixed Delta T.
    EXPECT_EQ(rl[0], "Phenomena from 2025-12-31T23:58:51Z to 2026-01-20T23:58:51Z, local time UTC");
    EXPECT_NE(rl[2].find("perihelion"), std::string::npos);
}

TEST(PhenomenaRun, EndWorksForTheEventsTableToo) {
    RunSetup s;
    s.ini = default_ini(13.4, 52.5, 0.0, 2, DELTA_T);
    s.args = {"--object", "sun", "--events", "--start", "2026-03-01", "--count", "3", "--format", "csv"};
    RunResult a = run_orl430(s);
    s.args = {"--object", "sun", "--events", "--start", "2026-03-01", "--end", "2026-03-04", "--format", "csv"};
    RunResult b = run_orl430(s);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
    // An end after midnight takes its own date too.
    s.args = {"--object", "sun", "--events", "--start", "2026-03-01", "--end", "2026-03-03T12:00", "--format", "csv"};
    RunResult c = run_orl430(s);
    ASSERT_EQ(c.status, 0) << c.err;
    EXPECT_EQ(c.out, a.out);
}

TEST(PhenomenaRun, BadInput) {
    const struct {
        std::vector<std::string> args;
        int status;
        const char *says;
    } cases[] = {
        // The test file covers 1959-12-10 to 2061-01-24 (TT).
        {{"--start", "2070-01-01", "--count", "30"}, 1, "covers 1959-12-1"},
        {{"--start", "1950-01-01", "--end", "2070-01-01"}, 1, "covers 1959-12-1"},
        {{"--start", "2060-12-01", "--count", "365"}, 1, "phenomena can be listed from"},
        {{"--start", "2026-01-01", "--star", "1"}, 2, "--phenomena cannot go with --star"},
        {{"--start", "2026-01-01", "--step", "2"}, 2, "--phenomena cannot go with --step"},
        {{"--start", "2026-01-01", "--chart", "a.svg"}, 2, "--phenomena cannot go with --chart"},
        {{"--start", "2026-01-01", "--end", "2025-01-01"}, 2, "--end must be later than --start"},
        {{"--start", "2026-01-01", "--end", "2026-02-01", "--count", "3"}, 2, "exclude each other"},
        {{"--start", "2026-01-01", "--object", "moon,vulcan"}, 2, "expected names of sun, moon"},
        {{"--start", "2026-01-01", "--format", "csv", "--columns", "event,rise_ut"}, 2, "no column 'rise_ut'"},
        {{"--count", "3"}, 2, "--phenomena needs --start"},
    };
    for (const auto &c : cases) {
        RunResult r = run_phen(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args[1] << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << "no partial table";
    }
}

}  // namespace
