// Table runs end to end: the table's numbers against the report printed
// for the same run, the report of a table run against the dialogue's, CSV
// and JSON read back by Python, and the errors and exit statuses.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

RunSetup table_setup(const std::vector<std::string> &args) {
    RunSetup s;
    s.ini = default_ini();
    s.args = args;
    s.links = {{"star.cat", shared_dir() + "/catalogues/star.cat"},
               {"orbit.cat", shared_dir() + "/catalogues/orbit.cat"}};
    s.timeout_s = 60;
    return s;
}

// The report's blocks, one per tabulation date ("JD ..." to the next).
std::vector<std::string> report_dates(const std::string &out) {
    std::vector<std::string> v;
    size_t p = out.find("\nJD ");
    while (p != std::string::npos) {
        size_t q = out.find("\nJD ", p + 1);
        v.push_back(out.substr(p + 1, q == std::string::npos ? std::string::npos : q - p - 1));
        p = q;
    }
    return v;
}

// Values printed after label: "12h 34m 56.789s" in seconds of time,
// "- 23d 25' 52.44\"" in arcseconds (after the rest of a word that begins
// with label), a plain number.  NAN when absent.
double hms_after(const std::string &s, const std::string &label) {
    size_t p = s.find(label);
    if (p == std::string::npos) return NAN;
    int h, m;
    double sec;
    if (sscanf(s.c_str() + p + label.size(), " %dh %dm %lfs", &h, &m, &sec) != 3) return NAN;
    return 3600.0 * h + 60.0 * m + sec;
}
double dms_after(const std::string &s, const std::string &label) {
    size_t p = s.find(label);
    if (p == std::string::npos) return NAN;
    const char *c = s.c_str() + p + label.size();
    while (isalpha((unsigned char)*c) || *c == '.') c++;  // "Dec." or "Declination"
    while (*c == ' ') c++;
    double sign = 1.0;
    if (*c == '-') {
        sign = -1.0;
        c++;
    }
    int d, m;
    double sec;
    if (sscanf(c, " %dd %d' %lf", &d, &m, &sec) != 3) return NAN;
    return sign * (3600.0 * d + 60.0 * m + sec);
}
double num_after(const std::string &s, const std::string &label) {
    size_t p = s.find(label);
    if (p == std::string::npos) return NAN;
    double x;
    return sscanf(s.c_str() + p + label.size(), " %lf", &x) == 1 ? x : NAN;
}

// An event line of the report ("rises 2026 December 23 Wednesday  2h 38m
// 20.493s  UT") as ISO 8601 in UT to the millisecond; "" when the report
// has no such line.
std::string event_iso(const std::string &s, const std::string &label) {
    static const char *const months[] = {"January", "February", "March",     "April",
                                         "May",     "June",     "July",      "August",
                                         "September", "October", "November", "December"};
    size_t p = s.find("\n" + label + " ");
    if (p == std::string::npos) return "";
    int y, d, h, m;
    char mon[16], wd[16];
    double sec;
    if (sscanf(s.c_str() + p + label.size() + 2, "%d %15s %d %15s %dh %dm %lfs", &y, mon, &d, wd,
               &h, &m, &sec) != 7)
        return "?";
    int mo = 0;
    for (int k = 0; k < 12; k++)
        if (strcmp(mon, months[k]) == 0) mo = k + 1;
    char buf[64];
    snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%06.3fZ", y, mo, d, h, m, sec);
    return buf;
}

double field(const std::map<std::string, std::string> &r, const std::string &k) {
    auto it = r.find(k);
    if (it == r.end() || it->second.empty()) return NAN;
    return std::stod(it->second);
}

struct ReportCase {
    const char *name;
    std::vector<std::string> args;  // object and site
    int astrometric;                // 2: the report prints the J2000 place;
                                    // 1: the table has it; 0: neither
    const char *ecl_lon;            // label of the printed ecliptic longitude, or null
    const char *elong;              // label of the printed elongation, or null
    const char *illum;              // label of the printed illuminated fraction, or null
};

class TableAgainstReport : public ::testing::TestWithParam<ReportCase> {};

// Each number of the table, rounded as the report prints it, is the
// report's number for the same date.
TEST_P(TableAgainstReport, SameNumbersAtTheReportsPrecision) {
    const ReportCase &c = GetParam();
    std::vector<std::string> common = c.args;
    for (const char *a : {"--start", "2026-12-21T03:00", "--step", "0.37", "--count", "15"})
        common.push_back(a);
    std::vector<std::string> rep = common, csv = common;
    csv.push_back("--format");
    csv.push_back("csv");
    RunResult r1 = run_orl430(table_setup(rep));
    RunResult r2 = run_orl430(table_setup(csv));
    ASSERT_EQ(r1.status, 0) << r1.err;
    ASSERT_EQ(r2.status, 0) << r2.err;
    EXPECT_FALSE(r2.ans_exists);
    auto rows = csv_table(r2.out);
    auto dates = report_dates(r1.out);
    ASSERT_EQ(rows.size(), 15u);
    ASSERT_EQ(dates.size(), 15u);
    for (size_t i = 0; i < rows.size(); i++) {
        const auto &t = rows[i];
        const std::string &d = dates[i];
        SCOPED_TRACE(d);
        // Right ascensions to the printed millisecond of time, declinations
        // to the printed hundredth of an arcsecond.
        EXPECT_NEAR(field(t, "app_ra_h") * 3600.0, hms_after(d, "Apparent:  R.A."), 6e-4);
        EXPECT_NEAR(field(t, "app_ra_deg") * 240.0, hms_after(d, "Apparent:  R.A."), 6e-4);
        size_t ap = d.find("Apparent:  R.A.");
        EXPECT_NEAR(field(t, "app_dec_deg") * 3600.0, dms_after(d.substr(ap), "Dec"), 6e-3);
        if (c.astrometric == 2) {
            EXPECT_NEAR(field(t, "j2000_ra_h") * 3600.0, hms_after(d, "Astrometric J2000.0:  R.A."), 6e-4);
            size_t jp = d.find("Astrometric J2000.0:");
            EXPECT_NEAR(field(t, "j2000_dec_deg") * 3600.0, dms_after(d.substr(jp), "Dec."), 6e-3);
        } else {
            EXPECT_EQ(std::isnan(field(t, "j2000_ra_deg")), c.astrometric == 0);
        }
        EXPECT_NEAR(field(t, "lst_h") * 3600.0, hms_after(d, "Local apparent sidereal time"), 6e-4);
        EXPECT_NEAR(field(t, "topo_ra_h") * 3600.0, hms_after(d, "Topocentric: R.A."), 6e-4);
        size_t tp = d.find("Topocentric: R.A.");
        EXPECT_NEAR(field(t, "topo_dec_deg") * 3600.0, dms_after(d.substr(tp), "Dec."), 6e-3);
        EXPECT_NEAR(field(t, "altitude_deg"), num_after(d, "Topocentric:  Altitude"), 6e-4);
        EXPECT_NEAR(field(t, "azimuth_deg"), num_after(d, "Azimuth"), 6e-4);
        if (c.ecl_lon)
            EXPECT_NEAR(field(t, "ecl_lon_deg"), std::fmod(num_after(d, c.ecl_lon), 360.0), 6e-6);
        else
            EXPECT_TRUE(std::isnan(field(t, "ecl_lon_deg")));
        if (c.elong)
            EXPECT_NEAR(field(t, "elongation_deg"), num_after(d, c.elong), 6e-3);
        else
            EXPECT_TRUE(std::isnan(field(t, "elongation_deg")));
        if (c.illum) {
            EXPECT_NEAR(field(t, "illuminated"), num_after(d, c.illum), 6e-3);
        }
        // Event times to the printed millisecond; none where none is printed.
        EXPECT_EQ(t.at("transit_ut"), event_iso(d, "local meridian transit"));
        EXPECT_EQ(t.at("rise_ut"), event_iso(d, "rises"));
        EXPECT_EQ(t.at("set_ut"), event_iso(d, "sets"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Objects, TableAgainstReport,
    ::testing::Values(
        ReportCase{"Sun", {"--object", "sun"}, 1, "Apparent longitude", nullptr, nullptr},
        ReportCase{"Moon", {"--object", "moon"}, 0, "Apparent geocentric longitude",
                   "Elongation from sun", "Illuminated fraction"},
        ReportCase{"Mars", {"--object", "mars"}, 2, nullptr, "elongation from sun", "phase"},
        ReportCase{"Star", {"--star", "3"}, 2, nullptr, "elongation from sun", nullptr},
        ReportCase{"Ceres", {"--orbit", "1"}, 2, nullptr, "elongation from sun", "phase"},
        ReportCase{"PolarNightSun", {"--object", "sun", "--site", "18.96,69.65,100"}, 1,
                   "Apparent longitude", nullptr, nullptr},
        ReportCase{"SouthernMoon", {"--object", "3", "--site", "-70.65,-33.45,570"}, 0,
                   "Apparent geocentric longitude", "Elongation from sun",
                   "Illuminated fraction"}),
    [](const ::testing::TestParamInfo<ReportCase> &i) { return std::string(i.param.name); });

// The report of a table run is the dialogue's report for the same answers.
TEST(TableRun, ReportFormatIsTheDialoguesReport) {
    RunSetup d = table_setup({});
    d.input = "2026\n12\n21\n3\n0\n0\n0.5\n2\n4\n-1\n";
    RunResult dia = run_orl430(d);
    RunResult tab = run_orl430(
        table_setup({"--object", "mars", "--start", "2026-12-21T03:00", "--step", "12h", "--count", "2"}));
    ASSERT_EQ(dia.status, 0);
    ASSERT_EQ(tab.status, 0) << tab.err;
    size_t p = dia.out.find("\n                  Mars ");
    ASSERT_NE(p, std::string::npos);
    std::string want = dia.out.substr(p);
    // The dialogue goes on to ask for the next date.
    want = want.substr(0, want.find("Enter starting date"));
    EXPECT_EQ(tab.out, want);
    EXPECT_FALSE(tab.ans_exists);
}

// The site, weather and time-scale options act as the configuration's
// lines would, in the dialogue too.
TEST(TableRun, OptionsActAsTheConfiguration) {
    RunSetup viaini = table_setup({"--object", "moon", "--start", "2026-12-21T03:00", "--format", "csv"});
    viaini.ini = default_ini(18.96, 69.65, 100.0, 2, 0.0);
    RunSetup viaopt = table_setup({"--object", "moon", "--start", "2026-12-21T03:00", "--format", "csv",
                                   "--site", "18.96,69.65,100", "--time-scale", "ut"});
    RunResult a = run_orl430(viaini), b = run_orl430(viaopt);
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);

    RunSetup dia = table_setup({"--site", "18.96,69.65,100"});
    dia.input = "2026\n12\n21\n3\n0\n0\n1\n1\n3\n-1\n";
    RunSetup dref = table_setup({});
    dref.ini = default_ini(18.96, 69.65, 100.0);
    dref.input = dia.input;
    RunResult c = run_orl430(dia), e = run_orl430(dref);
    ASSERT_EQ(c.status, 0);
    // The overridden site is announced after the configuration's lines.
    EXPECT_EQ(count_of(c.out, "Terrestrial east longitude"), 2);
    EXPECT_NE(c.out.find("Terrestrial east longitude 18.9600 deg"), std::string::npos);
    std::string k = "Enter starting date";
    EXPECT_EQ(c.out.substr(c.out.find(k)), e.out.substr(e.out.find(k)));
}

// --time-scale stands in for an illegal time-scale line of the
// configuration, in a table run and in the dialogue; without it the line
// still ends the run.
TEST(TableRun, TimeScaleOptionReplacesAnIllegalLine) {
    std::vector<std::string> lines = split_fields(default_ini(), '\n');
    lines[5] = "3";  // the time-scale line
    std::string ini;
    for (const auto &l : lines) ini += l + "\n";
    const std::vector<std::string> table = {"--object", "sun", "--start", "2026-01-01", "--format", "csv"};
    RunSetup bad = table_setup(table);
    bad.ini = ini;
    RunResult r = run_orl430(bad);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("line 6 is not a time scale"), std::string::npos) << r.err;

    std::vector<std::string> withopt = table;
    withopt.push_back("--time-scale");
    withopt.push_back("ut");
    RunSetup good = table_setup(withopt);
    good.ini = ini;
    RunResult g = run_orl430(good);
    EXPECT_EQ(g.status, 0) << g.err;
    EXPECT_EQ(csv_table(g.out).at(0).at("scale"), "ut");

    RunSetup dia = table_setup({"--time-scale", "ut"});
    dia.ini = ini;
    dia.input = "2026\n1\n1\n0\n0\n0\n1\n1\n0\n-1\n";
    RunResult d = run_orl430(dia);
    EXPECT_EQ(d.status, 0);
    EXPECT_EQ(d.out.find("Illegal jdflag"), std::string::npos) << d.out;
    EXPECT_NE(d.out.find("Input time is UT.\nEnter starting date"), std::string::npos) << d.out;
}

// States of the search: the Sun in the polar night and the midnight Sun.
TEST(TableRun, StatesOfDaysWithoutRisingOrSetting) {
    struct {
        const char *date;
        const char *state;
    } cases[] = {{"2026-12-21T11:00", "never_rises"}, {"2026-06-21T11:00", "circumpolar"},
                 {"2026-03-21T11:00", "normal"}};
    for (auto &c : cases) {
        RunResult r = run_orl430(table_setup({"--object", "sun", "--site", "18.96,69.65", "--start",
                                              c.date, "--format", "csv"}));
        ASSERT_EQ(r.status, 0) << r.err;
        auto rows = csv_table(r.out);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]["events"], c.state) << c.date;
        if (strcmp(c.state, "normal") != 0) {
            EXPECT_EQ(rows[0]["rise_ut"], "") << c.date;
            EXPECT_EQ(rows[0]["set_ut"], "") << c.date;
        }
    }
}

// Python's csv and json modules read the tables back: a header of every
// column, one record per date, numbers as numbers, missing values empty
// or null.
TEST(TableRun, PythonReadsCsvAndJsonBack) {
    if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/python3";
    const std::vector<std::string> base = {"--object", "moon", "--start", "2026-12-21", "--count", "4"};
    std::vector<std::string> c = base, j = base;
    for (const char *a : {"--format", "csv", "--output", "t.csv"}) c.push_back(a);
    for (const char *a : {"--format", "json", "--output", "t.json"}) j.push_back(a);
    RunResult rc = run_orl430(table_setup(c)), rj = run_orl430(table_setup(j));
    ASSERT_EQ(rc.status, 0) << rc.err;
    ASSERT_EQ(rj.status, 0) << rj.err;
    EXPECT_EQ(rc.out, "");
    char dir[] = "/tmp/orl430-py-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string d = dir;
    FILE *f = fopen((d + "/t.csv").c_str(), "w");
    fputs(left_file(rc, "t.csv").c_str(), f);
    fclose(f);
    f = fopen((d + "/t.json").c_str(), "w");
    fputs(left_file(rj, "t.json").c_str(), f);
    fclose(f);
    f = fopen((d + "/check.py").c_str(), "w");
    fputs("import csv, json, sys\n"
          "rows = list(csv.DictReader(open(sys.argv[1], newline='')))\n"
          "objs = [json.loads(l) for l in open(sys.argv[2])]\n"
          "assert len(rows) == 4 and len(objs) == 4, (len(rows), len(objs))\n"
          "assert list(rows[0].keys()) == list(objs[0].keys()), 'columns differ'\n"
          "assert len(rows[0]) == 53\n"
          "for r, o in zip(rows, objs):\n"
          "    assert o['j2000_ra_deg'] is None and r['j2000_ra_deg'] == ''\n"
          "    assert isinstance(o['jd'], float) and float(r['jd']) == o['jd']\n"
          "    assert float(r['app_ra_deg']) == o['app_ra_deg']\n"
          "    assert r['object'] == o['object'] == 'Moon'\n"
          "    assert o['events'] == r['events'] == 'normal'\n"
          "    assert o['chain'] == r['chain'] == 'original'\n"
          "    assert o['transit_ut'] == r['transit_ut'] and o['transit_ut'][:4] == '2026'\n"
          "print('ok')\n",
          f);
    fclose(f);
    std::string cmd = "/usr/bin/python3 " + d + "/check.py " + d + "/t.csv " + d + "/t.json 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    std::string out;
    while (fgets(buf, sizeof buf, p)) out += buf;
    int st = pclose(p);
    EXPECT_EQ(st, 0) << out;
    EXPECT_EQ(out, "ok\n");
    std::string rm = "rm -rf " + d;
    EXPECT_EQ(system(rm.c_str()), 0);
}

// Failures: one line on standard error, the status, and no table (nor a
// file under --output, nor a temporary file) presented as complete.
TEST(TableRun, ErrorsAndStatuses) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char *err;
    } cases[] = {
        {{"--bogus"}, 2, "unknown option '--bogus'"},
        {{"--object", "moon"}, 2, "--start"},
        {{"--object", "ceres", "--start", "2026-01-01"}, 2, "--object"},
        {{"--object", "moon", "--start", "2026-02-30"}, 2, "--start"},
        {{"--object", "moon", "--start", "2100-01-01", "--output", "t.csv", "--format", "csv"},
         1, "cannot serve"},
        // The run fails at the tenth date: no partial table.
        {{"--object", "sun", "--start", "2060-01-22", "--count", "10", "--format", "csv"}, 1,
         "cannot serve"},
        {{"--object", "moon", "--start", "2026-01-01", "--ephemeris", "missing.bsp", "--format", "csv"}, 1,
         "Can't find DE file <missing.bsp>\norl430: cannot use the ephemeris missing.bsp\n"},
        {{"--object", "moon", "--start", "2026-01-01", "--ephemeris", "missing.bsp"}, 1,
         "orl430: cannot use the ephemeris missing.bsp\n"},
        // The reason and the body's span before the closing line.
        {{"--object", "moon", "--start", "2100-01-01", "--format", "json"}, 1,
         "Error, DE file boundary violation\nDE file <de430.bsp> holds the Sun from 1959"},
        {{"--star", "999", "--start", "2026-01-01"}, 1, "--star 999"},
        {{"--orbit", "1", "--catalogue", "nothere.cat", "--start", "2026-01-01"}, 1, "nothere.cat"},
        {{"--object", "moon", "--start", "2026-01-01", "--config", "nothere.ini"}, 1, "nothere.ini"},
        {{"--config", "nothere.ini"}, 1, "nothere.ini"},
        {{"--object", "moon", "--start", "2026-01-01", "--output", "no/such/dir/t.csv"}, 1,
         "no/such/dir/t.csv"},
    };
    for (auto &c : cases) {
        std::string line;
        for (auto &a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        RunResult r = run_orl430(table_setup(c.args));
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(r.ans_exists);
        bool exists;
        left_file(r, "t.csv", &exists);
        EXPECT_FALSE(exists);
        for (auto &f : r.left) EXPECT_EQ(f.first, "orl430_bsp.ini");
    }
}

// --orbit N of an entry named Earth is refused (the Earth is the observer,
// never the object); an entry of another spelling is an orbit like any other.
TEST(TableRun, OrbitNamedEarth) {
    const std::string cat =
        "2451545 0 0 102.9 1.00000011 0.98560912\n0.0167 357.5 2451545 -3.86 0 Earth\n"
        "2451545 0 0 102.9 1.00000011 0.98560912\n0.0167 357.5 2451545 -3.86 0 earth\n-1\n";
    RunSetup s = table_setup({"--orbit", "1", "--catalogue", "e.cat", "--start", "2026-01-01",
                              "--format", "csv"});
    s.files = {{"e.cat", cat}};
    RunResult r = run_orl430(s);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("--orbit 1: entry 1 of e.cat is the Earth's orbit"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
    s.args[1] = "2";
    r = run_orl430(s);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(csv_table(r.out).size(), 1u) << r.out;
}

// --output writes the same table that standard output would get.
TEST(TableRun, OutputFileHoldsTheTable) {
    std::vector<std::string> a = {"--object", "venus", "--start", "JD2461400.5", "--count", "2",
                                  "--format", "json", "--columns", "jd,object,altitude_deg"};
    RunResult plain = run_orl430(table_setup(a));
    a.push_back("--output");
    a.push_back("v.json");
    RunResult tofile = run_orl430(table_setup(a));
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(tofile.status, 0) << tofile.err;
    EXPECT_EQ(tofile.out, "");
    EXPECT_EQ(left_file(tofile, "v.json"), plain.out);
    EXPECT_EQ(plain.out.substr(0, 41), "{\"jd\":2461400.5000000,\"object\":\"Venus\",\"a");
    EXPECT_EQ(count_of(plain.out, "\n"), 2);
}

}  // namespace
