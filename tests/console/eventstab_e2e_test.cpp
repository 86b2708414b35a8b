// The events table run by the built program: times in a named zone across a
// daylight-saving change against skyfield's, a fixed offset and UT, events on
// the local date they fall on, the polar states, the chart read back as XML
// against the altitudes, and the errors.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/eventstab.h"
#include "console/kfiles.h"
#include "console/orl200.h"
#include "core/place.h"
#include "core/state.h"
#include "support/harness.h"
#include "time/zone.h"

namespace {

const double SECOND = 1.0 / 86400.0;

RunResult run_events(double lon, double lat, const std::vector<std::string> &args) {
    RunSetup s;
    s.ini = default_ini(lon, lat, 0.0, 2, 69.184);
    s.args = args;
    s.timeout_s = 60;
    return run_orl430(s);
}

using Row = std::map<std::string, std::string>;

std::vector<Row> csv_rows(const std::string &out) {
    std::vector<Row> rows;
    std::vector<std::string> lines = split_fields(out, '\n');
    EXPECT_EQ(lines[0], "date,event,time_ut,time_local,altitude,azimuth,state");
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

// Seconds from 1970 of "YYYY-MM-DDTHH:MM:SS" followed by "Z" or "+hh:mm",
// and the offset in seconds.
double iso_seconds(const std::string &s, long *offset) {
    long y;
    int mo, d, h, mi, se;
    EXPECT_EQ(sscanf(s.c_str(), "%ld-%d-%dT%d:%d:%d", &y, &mo, &d, &h, &mi, &se), 6) << s;
    long off = 0;
    std::string z = s.substr(19);
    if (z != "Z") {
        int oh, om;
        EXPECT_EQ(sscanf(z.c_str() + 1, "%d:%d", &oh, &om), 2) << s;
        off = (z[0] == '-' ? -1 : 1) * (oh * 3600L + om * 60L);
    }
    if (offset) *offset = off;
    return (zone_jdn(y, mo, d) - 2440588L) * 86400.0 + h * 3600.0 + mi * 60.0 + se - off;
}

double iso_jd(const std::string &s) { return 2440587.5 + iso_seconds(s, nullptr) / 86400.0; }

// Skyfield's crossings of a date of night_events_skyfield.txt: event name to
// UT, with the Sun's twilights under this table's names.
std::multimap<std::string, double> skyfield_events(const std::string &site, const std::string &date,
                                                   const std::string &body) {
    std::multimap<std::string, double> ev;
    std::ifstream f(source_dir() + "/tests/topocentric/night_events_skyfield.txt");
    std::string line;
    while (std::getline(f, line)) {
        std::istringstream ss(line);
        std::string tag, s, d, b, level;
        ss >> tag >> s >> d >> b;
        if (s != site || d != date || b != body) continue;
        int n;
        if (tag == "level") {
            double deg;
            int up0;
            ss >> level >> deg >> up0 >> n;
            for (int i = 0; i < n; i++) {
                std::string kind;
                double t;
                ss >> kind >> t;
                std::string name = level == "horizon" ? kind
                                   : level + (kind == "rise" ? "_begin" : "_end");
                ev.insert({name, t});
            }
        } else if (tag == "transit") {
            ss >> n;
            for (int i = 0; i < n; i++) {
                double t, a;
                ss >> t >> a;
                ev.insert({"transit", t});
            }
        }
    }
    return ev;
}

}  // namespace

// Berlin on the dates its clocks go forward (23 hours) and back (25 hours):
// every event of skyfield's is there within 2 s (the table prints whole
// seconds), each in the offset then in force, on the local date it falls on.
TEST(EventsRun, DaylightSavingChangeInANamedZone) {
    struct {
        const char *start, *date, *before, *after;
    } cases[] = {{"2026-03-28", "2026-03-29", "+01:00", "+02:00"},
                 {"2026-10-24", "2026-10-25", "+02:00", "+01:00"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date);
        for (const char *body : {"sun", "moon"}) {
            RunResult r = run_events(13.405, 52.52,
                                     {"--object", body, "--events", "--start", c.start, "--count", "3",
                                      "--tz", "Europe/Berlin", "--format", "csv"});
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");
            std::vector<Row> rows = csv_rows(r.out);
            ASSERT_GT(rows.size(), 6u);
            std::multimap<std::string, double> want = skyfield_events("berlin", c.date, body);
            ASSERT_GT(want.size(), 2u);
            size_t found = 0;
            for (const Row &row : rows) {
                if (row.at("state") != "normal") continue;
                long off;
                double ut = iso_seconds(row.at("time_ut"), nullptr);
                double local = iso_seconds(row.at("time_local"), &off);
                EXPECT_EQ(ut, local);
                EXPECT_EQ(row.at("date"), row.at("time_local").substr(0, 10));
                const char *zone = row.at("date") < c.date ? c.before : row.at("date") > c.date ? c.after : nullptr;
                if (zone) {
                    EXPECT_EQ(row.at("time_local").substr(19), zone) << row.at("time_local");
                }
                if (row.at("date") != c.date) continue;
                auto range = want.equal_range(row.at("event"));
                for (auto it = range.first; it != range.second; ++it)
                    if (std::fabs(iso_jd(row.at("time_ut")) - it->second) < 2.0 * SECOND) found++;
            }
            EXPECT_EQ(found, want.size()) << body;
        }
    }
}

// A fixed offset, and UT without --tz: at Los Angeles (-08:00) the evening's
// events fall on the next date in UT but stay on the local date.
TEST(EventsRun, FixedOffsetAndUT) {
    RunResult z = run_events(-118.24, 34.05, {"--object", "sun", "--events", "--start", "2026-12-01",
                                              "--count", "2", "--tz", "-08:00", "--format", "csv"});
    RunResult u = run_events(-118.24, 34.05, {"--object", "sun", "--events", "--start", "2026-12-01",
                                              "--count", "2", "--format", "csv"});
    ASSERT_EQ(z.status, 0) << z.err;
    ASSERT_EQ(u.status, 0) << u.err;
    std::vector<Row> zr = csv_rows(z.out), ur = csv_rows(u.out);
    ASSERT_EQ(zr.size(), 18u);
    int next_ut_date = 0;
    for (const Row &row : zr) {
        long off;
        EXPECT_EQ(iso_seconds(row.at("time_local"), &off), iso_seconds(row.at("time_ut"), nullptr));
        EXPECT_EQ(off, -8 * 3600L);
        EXPECT_EQ(row.at("date"), row.at("time_local").substr(0, 10));
        next_ut_date += row.at("date") != row.at("time_ut").substr(0, 10);
    }
    EXPECT_GE(next_ut_date, 6);  // the setting and the twilights' ends
    ASSERT_FALSE(ur.empty());
    for (const Row &row : ur) {
        EXPECT_EQ(row.at("time_local").substr(19), "+00:00");
        EXPECT_EQ(row.at("date"), row.at("time_ut").substr(0, 10));
    }
}

// Tromso at midwinter and midsummer, and the North Pole: the states said
// in the rows, for every level.
TEST(EventsRun, PolarDayAndNight) {
    struct {
        double lat;
        const char *start;
        std::vector<std::string> states;
    } cases[] = {
        {69.65, "2026-12-21", {"\"event\":\"rise_set\"", "\"state\":\"polar_night\""}},
        {69.65, "2026-06-21",
         {"\"state\":\"polar_day\"", "\"state\":\"no_civil_darkness\"", "\"state\":\"no_nautical_darkness\"",
          "\"state\":\"no_astronomical_darkness\""}},
        {90.0, "2026-12-21",
         {"\"state\":\"polar_night\"", "\"state\":\"no_civil_twilight\"", "\"state\":\"no_nautical_twilight\"",
          "\"state\":\"no_astronomical_twilight\""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.lat) + " " + c.start);
        RunResult r = run_events(18.96, c.lat,
                                 {"--object", "sun", "--events", "--start", c.start, "--count", "3",
                                  "--tz", "Europe/Oslo", "--format", "json"});
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<std::string> lines = split_fields(r.out, '\n');
        ASSERT_GE(lines.size(), 3u * 5u);
        for (const std::string &s : c.states) EXPECT_EQ(count_of(r.out, s), 3) << s;
        EXPECT_EQ(count_of(r.out, "\"event\":\"transit\""), 3);
        EXPECT_EQ(count_of(r.out, "\"event\":\"transit\",\"time_ut\":null"), 0);
    }
    // The text form says the same.
    RunResult t = run_events(18.96, 69.65, {"--object", "sun", "--events", "--start", "2026-12-21"});
    ASSERT_EQ(t.status, 0) << t.err;
    EXPECT_NE(t.out.find("Events of the Sun at 69.6500 N 18.9600 E, local time UTC"), std::string::npos)
        << t.out;
    EXPECT_NE(t.out.find("rise_set"), std::string::npos);
    EXPECT_NE(t.out.find("polar_night"), std::string::npos);
    EXPECT_EQ(t.out.find("Opened"), std::string::npos);
}

namespace {

const char *const READER = R"(
import sys
import xml.etree.ElementTree as ET
S = '{http://www.w3.org/2000/svg}'
root = ET.parse(sys.argv[1]).getroot()
for g in root.findall(S + 'g'):
    if g.get('class') != 'day':
        continue
    print('day')
    for e in g.iter():
        c = e.get('class') or ''
        if c == 'ytick':
            print('ytick', e.find(S + 'line').get('y1'), e.find(S + 'text').text)
        elif c == 'xtick':
            print('xtick', e.find(S + 'line').get('x1'), e.find(S + 'text').text)
        elif c == 'altitude':
            for p in e.get('points').split():
                print('point', p.replace(',', ' '))
        elif c.startswith('sky-'):
            print('band', c)
)";

struct Panel {
    std::vector<std::pair<double, double>> xv, yv, points;  // pixel to value; points in pixels
    int bands = 0;
};

// A straight line through the first and last (pixel, value) pairs.
double through(const std::vector<std::pair<double, double>> &pv, double p) {
    const auto &a = pv.front(), &b = pv.back();
    return a.second + (p - a.first) * (b.second - a.second) / (b.first - a.first);
}

}  // namespace

// The chart of the Moon over two dates at Berlin, parsed as XML: its curve,
// read back through the chart's own marks, follows the Moon's altitude
// computed here; the Sun's sky is shaded.
TEST(EventsRun, ChartFollowsTheAltitude) {
    if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/python3";
    RunSetup s;
    s.ini = default_ini(13.405, 52.52, 0.0, 2, 69.184);
    s.args = {"--object", "moon", "--events", "--start", "2026-01-08", "--count", "2", "--tz",
              "Europe/Berlin", "--chart", "night.svg", "--format", "csv", "--output", "night.csv"};
    RunResult r = run_orl430(s);
    ASSERT_EQ(r.status, 0) << r.err;
    bool have = false;
    std::string svg = left_file(r, "night.svg", &have);
    ASSERT_TRUE(have);
    EXPECT_GT(csv_rows(left_file(r, "night.csv")).size(), 4u);

    char path[] = "/tmp/orlchartXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, svg.data(), svg.size()), (ssize_t)svg.size());
    close(fd);
    std::string py = std::string(path) + ".py";
    std::ofstream(py) << READER;
    FILE *p = popen(("/usr/bin/python3 " + py + " " + path).c_str(), "r");
    std::vector<Panel> panels;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) {
        std::istringstream ls(buf);
        std::string tag;
        double a, b;
        ls >> tag;
        if (tag == "day") panels.emplace_back();
        else if (panels.empty()) continue;
        else if (tag == "xtick" && ls >> a >> b) panels.back().xv.push_back({a, b});
        else if (tag == "ytick" && ls >> a >> b) panels.back().yv.push_back({a, b});
        else if (tag == "point" && ls >> a >> b) panels.back().points.push_back({a, b});
        else if (tag == "band") panels.back().bands++;
    }
    EXPECT_EQ(pclose(p), 0) << "the chart is not well-formed XML";
    std::remove(path);
    std::remove(py.c_str());
    ASSERT_EQ(panels.size(), 2u);

    quiet_reductions();
    jdflag = 2;
    dtgiven = 69.184;
    setsite(13.405, 52.52, 0.0);
    tzone z;
    ASSERT_EQ(zone_parse("Europe/Berlin", &z), 0);
    struct target moon = {TARGET_MOON, nullptr, nullptr};
    for (int k = 0; k < 2; k++) {
        SCOPED_TRACE(k);
        const Panel &P = panels[k];
        double t0, t1;
        ASSERT_EQ(zone_day(&z, zone_jdn(2026, 1, 8 + k), &t0, &t1), 0);
        ASSERT_EQ(P.xv.size(), 9u);  // 00, 03 ... 24 of a day of 24 hours
        ASSERT_GE(P.yv.size(), 3u);
        EXPECT_GE(P.bands, 9);       // night, three twilights, day, three twilights, night
        ASSERT_GE(P.points.size(), 100u);
        for (const auto &pt : P.points) {
            double h = through(P.xv, pt.first), alt = through(P.yv, pt.second);
            struct place pl;
            struct evalsetup es = setup_of(&moon, input_jd(t0 + h / 24.0));
            evalat(&es, input_jd(t0 + h / 24.0), &pl);
            EXPECT_NEAR(alt, pl.topo.elevation, 0.05) << h;
        }
    }
}

// A Julian date given as --start is in the input time scale; in TT it is
// taken back to UT by Delta T (TT - UT, about 69 s in 2026) before its local
// date is found: 30 s after midnight TT is still the day before in UT.
TEST(EventsRun, JulianDateStartNearMidnight) {
    struct {
        const char *start;
        int jdflag;       // 1: the input is TT, 2: UT
        double deltat;    // s; 0: the program's own
        const char *tz;
        const char *first;
    } cases[] = {
        {"JD2461396.50034722", 1, 69.184, "UTC", "2026-12-21"},  // 00:00:30 TT
        {"2461396.50034722", 1, 0.0, "UTC", "2026-12-21"},
        {"JD2461396.50115741", 1, 69.184, "UTC", "2026-12-22"},  // 00:01:40 TT
        {"JD2461396.50034722", 2, 69.184, "UTC", "2026-12-22"},  // 00:00:30 UT
        {"JD2461396.45868056", 1, 69.184, "+01:00", "2026-12-21"},  // 00:00:30 TT local
        {"JD2461396.45868056", 2, 69.184, "+01:00", "2026-12-22"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.tz + " flag " + std::to_string(c.jdflag));
        RunSetup s;
        s.ini = default_ini(13.405, 52.52, 0.0, c.jdflag, c.deltat);
        s.args = {"--object", "sun", "--events", "--start", c.start, "--count", "2", "--tz", c.tz,
                  "--format", "csv"};
        RunResult r = run_orl430(s);
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<Row> rows = csv_rows(r.out);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front().at("date"), c.first);
    }
}

namespace {

const char *const SKY_READER = R"(
import sys, datetime
import xml.etree.ElementTree as ET
S = '{http://www.w3.org/2000/svg}'
root = ET.parse(sys.argv[1]).getroot()
for g in root.findall(S + 'g'):
    if g.get('class') != 'day':
        continue
    print('day')
    for e in g.iter():
        c = e.get('class') or ''
        if c == 'date':
            day = datetime.date.fromisoformat(e.text.split()[-1])
            print('date', e.text.replace(' ', '_'), day.strftime('%a'))
        elif c == 'xtick':
            print('xtick', e.find(S + 'line').get('x1'), e.find(S + 'text').text)
        elif c.startswith('sky-'):
            print('band', e.get('x'), e.get('width'), c)
)";

struct SkyPanel {
    std::string label, weekday;
    std::vector<std::pair<double, double>> xv;  // pixel to hour
    struct Band {
        double x0, x1;  // hours
        std::string sky;
    };
    std::vector<Band> bands;
};

// Skyfield's Sun on a date of night_events_skyfield.txt: for each level
// (horizon, civil, nautical, astronomical) whether the Sun is above it at the
// date's start and the instants it crosses it.
struct SunLevels {
    double t0 = NAN, t1 = NAN;
    std::map<std::string, std::pair<int, std::vector<double>>> level;
    // The Sun's sky at UT t: above the horizon, else the highest level it is above.
    std::string sky(double t) const {
        for (const char *name : {"horizon", "civil", "nautical", "astronomical"}) {
            const auto &L = level.at(name);
            int up = L.first;
            for (double c : L.second)
                if (c < t) up = !up;
            if (up) return name == std::string("horizon") ? "sky-day" : std::string("sky-") + name;
        }
        return "sky-night";
    }
};

SunLevels skyfield_sun(const std::string &site, const std::string &date) {
    SunLevels S;
    std::ifstream f(source_dir() + "/tests/topocentric/night_events_skyfield.txt");
    std::string line;
    while (std::getline(f, line)) {
        std::istringstream ss(line);
        std::string tag, s, d, b, level, kind;
        ss >> tag >> s >> d;
        if (s != site || d != date) continue;
        if (tag == "date") ss >> S.t0 >> S.t1;
        if (tag != "level" || !(ss >> b >> level) || b != "sun") continue;
        double deg, t;
        int up0, n;
        ss >> deg >> up0 >> n;
        auto &L = S.level[level];
        L.first = up0;
        for (int i = 0; i < n && ss >> kind >> t; i++) L.second.push_back(t);
    }
    return S;
}

}  // namespace

// Nine dates towards the polar night at 72.5 N 7.5 W: the table has all nine
// and the chart the first seven, each labelled with its weekday (Python's
// calendar) and shaded as skyfield's Sun says, the day band included on
// the dates whose noon Sun stays below 0 degrees but rises above the
// horizon's -50'.
TEST(EventsRun, ChartOfNineDatesTowardsThePolarNight) {
    if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/python3";
    RunSetup s;
    s.ini = default_ini(-7.5, 72.5, 0.0, 2, 69.184);
    s.args = {"--object", "sun", "--events", "--start", "2026-11-09", "--count", "9", "--tz", "UTC",
              "--chart", "polar.svg", "--format", "csv", "--output", "polar.csv"};
    RunResult r = run_orl430(s);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> dates;
    for (const Row &row : csv_rows(left_file(r, "polar.csv")))
        if (dates.empty() || dates.back() != row.at("date")) dates.push_back(row.at("date"));
    ASSERT_EQ(dates.size(), 9u);
    EXPECT_EQ(dates.back(), "2026-11-17");
    bool have = false;
    std::string svg = left_file(r, "polar.svg", &have);
    ASSERT_TRUE(have);

    char path[] = "/tmp/orlchartXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, svg.data(), svg.size()), (ssize_t)svg.size());
    close(fd);
    std::string py = std::string(path) + ".py";
    std::ofstream(py) << SKY_READER;
    FILE *p = popen(("/usr/bin/python3 " + py + " " + path).c_str(), "r");
    std::vector<SkyPanel> panels;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) {
        std::istringstream ls(buf);
        std::string tag, a, b, c;
        ls >> tag >> a >> b >> c;
        if (tag == "day") panels.emplace_back();
        else if (panels.empty()) continue;
        else if (tag == "date") panels.back().label = a, panels.back().weekday = b;
        else if (tag == "xtick") panels.back().xv.push_back({std::stod(a), std::stod(b)});
        else if (tag == "band")
            panels.back().bands.push_back({std::stod(a), std::stod(a) + std::stod(b), c});
    }
    EXPECT_EQ(pclose(p), 0) << "the chart is not well-formed XML";
    std::remove(path);
    std::remove(py.c_str());
    ASSERT_EQ(panels.size(), 7u);

    int days_shaded = 0;
    for (int k = 0; k < 7; k++) {
        SkyPanel &P = panels[k];
        SCOPED_TRACE(dates[k]);
        EXPECT_EQ(P.label, P.weekday + "_" + dates[k]);
        const SunLevels S = skyfield_sun("janmayen", dates[k]);
        ASSERT_EQ(S.level.size(), 4u);
        ASSERT_GE(P.xv.size(), 2u);
        std::vector<double> cuts;
        for (const auto &L : S.level)
            for (double t : L.second.second) cuts.push_back((t - S.t0) * 24.0);
        ASSERT_FALSE(P.bands.empty());
        double prev = 0.0;
        for (SkyPanel::Band &b : P.bands) {
            b.x0 = through(P.xv, b.x0);
            b.x1 = through(P.xv, b.x1);
            // Edges joined, each at a crossing of skyfield's (10 s) or at an end of the date.
            EXPECT_NEAR(b.x0, prev, 0.001);
            prev = b.x1;
            double nearest = std::fmin(std::fabs(b.x1), std::fabs(b.x1 - 24.0));
            for (double c : cuts) nearest = std::fmin(nearest, std::fabs(b.x1 - c));
            EXPECT_LT(nearest, 10.0 / 3600.0) << b.x1;
            EXPECT_EQ(b.sky, S.sky(S.t0 + 0.5 * (b.x0 + b.x1) / 24.0)) << b.x0 << " to " << b.x1;
            days_shaded += b.sky == "sky-day";
        }
        EXPECT_NEAR(prev, 24.0, 0.001);
        EXPECT_EQ(P.bands.size(), cuts.size() + 1);
    }
    EXPECT_EQ(days_shaded, 6);  // no day on 2026-11-15
}

// Options that do not apply and a zone the system does not know are usage
// errors (status 2); a chart that cannot be written is a file the run
// cannot serve (status 1).  A message each, and no table presented.
TEST(EventsRun, Errors) {
    struct {
        std::vector<std::string> args;
        const char *message;
        int status;
    } cases[] = {
        {{"--tz", "Mars/Olympus_Mons"}, "--tz Mars/Olympus_Mons", 2},
        {{"--step", "2"}, "--step", 2},
        {{"--format", "csv", "--columns", "altitude_deg"}, "--columns", 2},
        {{"--chart", "no/such/dir/c.svg"}, "--chart no/such/dir/c.svg", 1},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = {"--object", "sun", "--events", "--start", "2026-06-01",
                                         "--output", "t.txt"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = run_events(13.405, 52.52, args);
        SCOPED_TRACE(c.message);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        bool have = true;
        left_file(r, "t.txt", &have);
        EXPECT_FALSE(have);
    }
}
