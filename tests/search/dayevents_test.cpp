// The day's crossings and transits on synthetic skies: an object on a fixed
// circle, whose crossings follow in closed form, including grazes of the
// horizon and the polar states; a declination that moves, near and at a pole;
// a Moon-like object over many days, against an independent fine scan.  And
// on skyfield's altitudes of the Sun and the Moon, against skyfield's events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/harness.h"
#include "search/dayevents.h"

namespace {

const double DTR = M_PI / 180.0;
const double RTD = 180.0 / M_PI;
const double T0 = 2461128.5 - 1.0 / 24.0;   // a local midnight, UT
const double TOL = 0.11 / 86400.0;          // 0.1 s and the rounding of a Julian date
const double SUN_HZN = -50.0 / 60.0;
const double TWILIGHT[] = {-6.0, -12.0, -18.0};

// An object seen from latitude lat: the hour angle turns once in period days
// from the upper transit at tT; the declination moves linearly from dec0 at
// tT, or as a sine of amplitude decamp and period decper days; the horizon is
// hzn, plus hznamp times a sine of period decper.
struct Sky {
    double lat, dec0, tT, period, hzn;
    double decrate = 0.0, decamp = 0.0, decper = 27.3, hznamp = 0.0;
};

double declination(const Sky &k, double t) {
    return k.dec0 + k.decrate * (t - k.tT) + k.decamp * std::sin(2.0 * M_PI * (t - k.tT) / k.decper);
}

void skyfunc(void *ctx, double ut, evsample *s) {
    const Sky &k = *static_cast<const Sky *>(ctx);
    double H = 360.0 * (ut - k.tT) / k.period;
    double d = declination(k, ut) * DTR, f = k.lat * DTR;
    double x = std::sin(f) * std::sin(d) + std::cos(f) * std::cos(d) * std::cos(H * DTR);
    s->alt = std::asin(std::fmax(-1.0, std::fmin(1.0, x))) * RTD;
    s->ha = H;
    s->hzn = k.hzn + k.hznamp * std::sin(2.0 * M_PI * (ut - k.tT) / k.decper);
}

struct Crossing {
    double t;
    int rising;
};

// Crossings of the altitude L within [t0, t1) for a fixed declination, in
// closed form: hour angles +-H0 about each upper transit.
std::vector<Crossing> closed_form(const Sky &k, double L, double t0, double t1) {
    std::vector<Crossing> v;
    double f = k.lat * DTR, d = k.dec0 * DTR;
    double c = (std::sin(L * DTR) - std::sin(f) * std::sin(d)) / (std::cos(f) * std::cos(d));
    if (!(c > -1.0 && c < 1.0)) return v;
    double dt = std::acos(c) * RTD / 360.0 * k.period;
    for (int n = -3; n <= 3; n++) {
        double T = k.tT + n * k.period;
        if (T - dt >= t0 && T - dt < t1) v.push_back({T - dt, 1});
        if (T + dt >= t0 && T + dt < t1) v.push_back({T + dt, 0});
    }
    std::sort(v.begin(), v.end(), [](const Crossing &a, const Crossing &b) { return a.t < b.t; });
    return v;
}

double level_value(const Sky &k, double t, int lvl, const double *extra) {
    evsample s;
    skyfunc(const_cast<Sky *>(&k), t, &s);
    return s.alt - (lvl == 0 ? s.hzn : extra[lvl - 1]);
}

// An independent search: a scan in steps of 5 s with bisection of each change.
std::vector<Crossing> fine_scan(const Sky &k, int lvl, const double *extra, double t0, double t1) {
    std::vector<Crossing> v;
    const double h = 5.0 / 86400.0;
    double a = t0, ga = level_value(k, a, lvl, extra);
    for (int i = 1;; i++) {
        double b = std::fmin(t0 + i * h, t1), gb = level_value(k, b, lvl, extra);
        if ((ga > 0.0) != (gb > 0.0)) {
            double lo = a, hi = b;
            for (int j = 0; j < 40; j++) {
                double m = 0.5 * (lo + hi);
                if ((level_value(k, m, lvl, extra) > 0.0) == (ga > 0.0)) lo = m; else hi = m;
            }
            if (hi < t1) v.push_back({hi, gb > 0.0 ? 1 : 0});
        }
        if (b >= t1) break;
        a = b;
        ga = gb;
    }
    return v;
}

void expect_level(const evlevel &lv, const std::vector<Crossing> &want, const char *what) {
    ASSERT_EQ(lv.ncross, (int)want.size()) << what;
    for (int i = 0; i < lv.ncross; i++) {
        EXPECT_NEAR(lv.ut[i], want[i].t, TOL) << what << " crossing " << i;
        EXPECT_EQ(lv.rising[i], want[i].rising) << what << " crossing " << i;
    }
    EXPECT_EQ(lv.lost, 0) << what;
}

evday search(const Sky &k, double t0, double t1, const double *extra, int nextra) {
    evday d;
    EXPECT_EQ(dayevents(skyfunc, const_cast<Sky *>(&k), t0, t1, extra, nextra, &d), 0);
    return d;
}

}  // namespace

// The Sun on a fixed circle (rising, setting and the three twilights), and a
// star, at sites from the equator to the pole, with the crossings and the state
// of a level without crossings from the closed form.  tT is placed between
// the samples of the scan.
TEST(DayEvents, FixedCircleMatchesClosedForm) {
    const double tT = T0 + 0.4817;
    // Declinations that bring a culmination within h of the level L: upper
    // culmination 90 - |lat - dec|, lower culmination lat + dec - 90 (north).
    auto upper_at = [](double lat, double L, double h) { return L + h - 90.0 + lat; };
    auto lower_at = [](double lat, double L, double h) { return L + h + 90.0 - lat; };
    struct Case {
        const char *name;
        double lat, dec, hzn;
        // Horizon, civil, nautical, astronomical: 1 up all day, 0 down all day, -1 crossings.
        int states[4];
    } cases[] = {
        {"Berlin, spring", 52.52, 5.0, SUN_HZN, {-1, -1, -1, -1}},
        {"Berlin, midsummer: no astronomical darkness", 52.52, 23.44, SUN_HZN, {-1, -1, -1, 1}},
        {"Sydney, winter", -33.87, 23.0, SUN_HZN, {-1, -1, -1, -1}},
        {"equator", 0.0, -0.3, SUN_HZN, {-1, -1, -1, -1}},
        {"Tromso, polar night with civil twilight", 69.65, -23.44, SUN_HZN, {0, -1, -1, -1}},
        {"Tromso, midnight sun", 69.65, 23.44, SUN_HZN, {1, 1, 1, 1}},
        {"Sun grazes the horizon from below by 0.001 deg", 69.65, upper_at(69.65, SUN_HZN, 0.001), SUN_HZN, {-1, -1, -1, -1}},
        {"Sun grazes the horizon from below by 1e-5 deg", 69.65, upper_at(69.65, SUN_HZN, 1e-5), SUN_HZN, {-1, -1, -1, -1}},
        {"Sun stays 1e-5 deg below the horizon", 69.65, upper_at(69.65, SUN_HZN, -1e-5), SUN_HZN, {0, -1, -1, -1}},
        {"midnight Sun dips 0.001 deg below the horizon", 69.65, lower_at(69.65, SUN_HZN, -0.001), SUN_HZN, {-1, 1, 1, 1}},
        {"midnight Sun stays 1e-5 deg above the horizon", 69.65, lower_at(69.65, SUN_HZN, 1e-5), SUN_HZN, {1, 1, 1, 1}},
        {"Sun grazes -12 deg at midnight", 60.0, lower_at(60.0, -12.0, -0.0005), SUN_HZN, {-1, -1, -1, 1}},
        {"pole, polar day", 90.0, 5.0, SUN_HZN, {1, 1, 1, 1}},
        {"pole, polar night", 90.0, -8.0, SUN_HZN, {0, 0, 1, 1}},
        {"south pole, polar day", -90.0, -5.0, SUN_HZN, {1, 1, 1, 1}},
        {"star, circumpolar at Tromso", 69.65, 45.0, -34.0 / 60.0, {1, 1, 1, 1}},
        {"star, never rises at Tromso", 69.65, -45.0, -34.0 / 60.0, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        Sky k{c.lat, c.dec, tT, 1.0, c.hzn};
        evday d = search(k, T0, T0 + 1.0, TWILIGHT, 3);
        ASSERT_EQ(d.nlevels, 4) << c.name;
        const char *lv[] = {"horizon", "civil", "nautical", "astronomical"};
        for (int j = 0; j < 4; j++) {
            double L = j == 0 ? c.hzn : TWILIGHT[j - 1];
            std::vector<Crossing> want = closed_form(k, L, T0, T0 + 1.0);
            SCOPED_TRACE(std::string(c.name) + ", " + lv[j]);
            expect_level(d.level[j], want, c.name);
            if (c.states[j] >= 0) {
                EXPECT_TRUE(want.empty());
                EXPECT_EQ(d.level[j].up0, c.states[j]);
            } else {
                EXPECT_FALSE(want.empty());
            }
        }
        ASSERT_EQ(d.ntransit, 1) << c.name;
        EXPECT_NEAR(d.transit[0], tT, TOL) << c.name;
        double hmax = std::asin(std::cos((c.lat - c.dec) * DTR)) * RTD;
        EXPECT_NEAR(d.transit_alt[0], hmax, 1e-6) << c.name;
    }
}

// A Moon-like object: the hour angle turns in 24 h 50 min, the declination
// swings by 28 degrees in 27.3 days and the horizon moves with the distance.
// Forty consecutive days at a mid-latitude and at Tromso: every crossing and
// transit of a fine independent scan is found, on its own day and only there;
// some days have no rising, no setting or no transit, and at Tromso the Moon
// stays up or down all day for days on end.
TEST(DayEvents, MoonLikeDaysAgainstFineScan) {
    for (double lat : {52.52, 69.65, -33.87}) {
        Sky k{lat, 0.0, T0 + 0.3, 1.0 + 50.0 / 1440.0, -34.0 / 60.0 - 0.26};
        k.decamp = 28.0;
        k.hznamp = 0.015;
        int norise = 0, nonrise_up = 0, nonrise_down = 0, notransit = 0;
        std::vector<Crossing> got;
        std::vector<double> transits;
        const int days = 40;
        for (int j = 0; j < days; j++) {
            double t0 = T0 + j, t1 = T0 + j + 1;
            evday d = search(k, t0, t1, nullptr, 0);
            const evlevel &lv = d.level[0];
            int rises = 0;
            for (int i = 0; i < lv.ncross; i++) {
                EXPECT_TRUE(lv.ut[i] >= t0 && lv.ut[i] < t1);
                got.push_back({lv.ut[i], lv.rising[i]});
                rises += lv.rising[i];
            }
            if (rises == 0) norise++;
            if (lv.ncross == 0) (lv.up0 ? nonrise_up : nonrise_down)++;
            if (d.ntransit == 0) notransit++;
            for (int i = 0; i < d.ntransit; i++) transits.push_back(d.transit[i]);
            EXPECT_LE(d.nevals, 27 + 2 * 12 + 12) << "lat " << lat << " day " << j;
        }
        std::vector<Crossing> want = fine_scan(k, 0, nullptr, T0, T0 + days);
        ASSERT_EQ(got.size(), want.size()) << "lat " << lat;
        for (size_t i = 0; i < got.size(); i++) {
            EXPECT_NEAR(got[i].t, want[i].t, TOL) << "lat " << lat << " crossing " << i;
            EXPECT_EQ(got[i].rising, want[i].rising) << "lat " << lat << " crossing " << i;
        }
        // Upper transits every 24 h 50 min from tT.
        int n0 = (int)std::ceil((T0 - k.tT) / k.period);
        ASSERT_EQ(transits.size(), (size_t)std::floor((T0 + days - k.tT) / k.period) - n0 + 1);
        for (size_t i = 0; i < transits.size(); i++)
            EXPECT_NEAR(transits[i], k.tT + (n0 + (int)i) * k.period, TOL);
        EXPECT_GE(norise, 1) << "lat " << lat;
        EXPECT_GE(notransit, 1) << "lat " << lat;
        if (std::fabs(lat) > 66.0) {
            EXPECT_GE(nonrise_up, 3) << "lat " << lat;
            EXPECT_GE(nonrise_down, 3) << "lat " << lat;
        }
    }
}

// A day of 25 hours (the end of summer time) can hold two risings of a
// Moon-like object; the 23-hour day at the start of summer time can hold none.
TEST(DayEvents, LongAndShortDays) {
    double period = 1.0 + 50.0 / 1440.0;
    Sky k{48.0, 10.0, 0.0, period, -0.8};
    std::vector<Crossing> probe = closed_form(Sky{48.0, 10.0, T0, period, -0.8}, -0.8, T0 - 2, T0 + 2);
    double rise_after_transit = probe[0].rising ? probe[0].t - T0 : probe[1].t - T0;
    // First rising 5 minutes after the start of a 25-hour day.
    k.tT = T0 + 5.0 / 1440.0 - rise_after_transit;
    double t1 = T0 + 25.0 / 24.0;
    evday d = search(k, T0, t1, nullptr, 0);
    std::vector<Crossing> want = closed_form(k, -0.8, T0, t1);
    int rises = 0;
    for (const Crossing &c : want) rises += c.rising;
    EXPECT_EQ(rises, 2);
    expect_level(d.level[0], want, "25-hour day");
    // Rising 10 minutes before the start of a 23-hour day, the next 24 h 40 min later.
    k.tT = T0 - 10.0 / 1440.0 - rise_after_transit;
    t1 = T0 + 23.0 / 24.0;
    d = search(k, T0, t1, nullptr, 0);
    want = closed_form(k, -0.8, T0, t1);
    for (const Crossing &c : want) EXPECT_EQ(c.rising, 0);
    expect_level(d.level[0], want, "23-hour day");
}

// The Sun near the pole at the equinox: the declination climbs 0.4 degrees a
// day while the hour angle rocks the altitude by half a degree, so the Sun
// crosses the horizon, and an altitude of -2 degrees, several times over a
// few days.  At the pole itself the altitude is the declination: one sunrise.
TEST(DayEvents, PolarEquinox) {
    Sky k{89.5, -2.5, T0 + 0.37, 1.0, SUN_HZN};
    k.decrate = 0.4;
    const double extra[] = {-2.0};
    int total = 0;
    for (int j = 0; j < 8; j++) {
        double t0 = T0 + j, t1 = T0 + j + 1;
        evday d = search(k, t0, t1, extra, 1);
        for (int lvl = 0; lvl < 2; lvl++) {
            std::vector<Crossing> want = fine_scan(k, lvl, extra, t0, t1);
            expect_level(d.level[lvl], want, lvl == 0 ? "horizon" : "-2 deg");
            if (want.empty()) {
                EXPECT_EQ(d.level[lvl].up0, level_value(k, t0, lvl, extra) > 0.0);
            }
            total += (int)want.size();
        }
    }
    EXPECT_GE(total, 12);

    Sky pole{90.0, -2.0, T0 + 0.37, 1.0, SUN_HZN};
    pole.decrate = 0.4;
    double rise = pole.tT + (SUN_HZN - pole.dec0) / pole.decrate;  // 2.9 days on
    for (int j = 0; j < 5; j++) {
        evday d = search(pole, T0 + j, T0 + j + 1, TWILIGHT, 3);
        bool today = rise >= T0 + j && rise < T0 + j + 1;
        ASSERT_EQ(d.level[0].ncross, today ? 1 : 0) << "day " << j;
        if (today) {
            EXPECT_NEAR(d.level[0].ut[0], rise, TOL);
            EXPECT_EQ(d.level[0].rising[0], 1);
        } else {
            EXPECT_EQ(d.level[0].up0, rise < T0 + j ? 1 : 0) << "day " << j;
        }
        for (int lvl = 1; lvl < 4; lvl++) {
            EXPECT_EQ(d.level[lvl].ncross, 0);
            EXPECT_EQ(d.level[lvl].up0, 1);
        }
    }
}

// An event at the very instant that divides two days belongs to the later one.
TEST(DayEvents, EventAtMidnightBelongsToTheDayItBegins) {
    struct Line {
        static void f(void *, double ut, evsample *s) {
            s->alt = -(ut - T0) * 240.0;  // falls through 0 at T0 exactly
            s->hzn = 0.0;
            s->ha = (ut - T0) * 360.0;    // upper transit at T0
        }
    };
    evday before, after;
    ASSERT_EQ(dayevents(Line::f, nullptr, T0 - 1.0, T0, nullptr, 0, &before), 0);
    ASSERT_EQ(dayevents(Line::f, nullptr, T0, T0 + 1.0, nullptr, 0, &after), 0);
    EXPECT_EQ(before.level[0].ncross, 0);
    EXPECT_EQ(before.level[0].up0, 1);
    ASSERT_EQ(after.level[0].ncross, 1);
    EXPECT_EQ(after.level[0].ut[0], T0);
    EXPECT_EQ(after.level[0].rising[0], 0);
    EXPECT_EQ(after.level[0].up0, 0);
    ASSERT_EQ(after.ntransit, 1);
    EXPECT_EQ(after.transit[0], T0);
    ASSERT_EQ(before.ntransit, 1);
    EXPECT_EQ(before.transit[0], T0 - 1.0);
}

// An ordinary day of the Sun with its twilights costs about sixty
// evaluations: 27 samples and a few for each of the nine events; a graze
// adds the location of the culmination.
TEST(DayEvents, EvaluationsStayModest) {
    Sky k{52.52, 5.0, T0 + 0.4817, 1.0, SUN_HZN};
    evday d = search(k, T0, T0 + 1.0, TWILIGHT, 3);
    EXPECT_LE(d.nevals, 27 + 9 * 6);
    Sky graze{69.65, SUN_HZN + 1e-5 - 90.0 + 69.65, T0 + 0.4817, 1.0, SUN_HZN};
    d = search(graze, T0, T0 + 1.0, TWILIGHT, 3);
    EXPECT_EQ(d.level[0].ncross, 2);
    EXPECT_LE(d.nevals, 27 + 9 * 6 + 20);
}

TEST(DayEvents, RefusesBadArguments) {
    Sky k{52.52, 5.0, T0 + 0.5, 1.0, SUN_HZN};
    double nan = std::nan(""), seven[7] = {}, bad[1] = {nan};
    struct Case {
        double t0, t1;
        const double *extra;
        int nextra;
        evfunc f;
    } cases[] = {
        {T0, T0, nullptr, 0, skyfunc},         {T0, T0 - 0.5, nullptr, 0, skyfunc},
        {T0, T0 + 2.01, nullptr, 0, skyfunc},  {nan, T0, nullptr, 0, skyfunc},
        {T0, HUGE_VAL, nullptr, 0, skyfunc},   {T0, T0 + 1, seven, 8, skyfunc},
        {T0, T0 + 1, nullptr, 2, skyfunc},     {T0, T0 + 1, seven, -1, skyfunc},
        {T0, T0 + 1, bad, 1, skyfunc},         {T0, T0 + 1, nullptr, 0, nullptr},
    };
    for (const Case &c : cases) {
        evday d;
        d.nevals = 99;
        EXPECT_EQ(dayevents(c.f, &k, c.t0, c.t1, c.extra, c.nextra, &d), -1);
        EXPECT_EQ(d.nevals, 0);
        EXPECT_EQ(d.nlevels, 0);
    }
    evday d;
    EXPECT_EQ(dayevents(skyfunc, &k, T0, T0 + 2.0, seven, 7, &d), 0);
    EXPECT_EQ(d.nlevels, 8);
}

namespace {

// Altitudes sampled at equal steps, read between the samples by six-point
// Lagrange interpolation; of the altitude's sine, which runs smoothly through
// a culmination at the zenith where the altitude itself turns sharply.
struct Sampled {
    std::string key;  // "site date body"
    double t0 = 0, t1 = 0;
    std::vector<double> u, alt, hzn, ha;
};

void sampled_func(void *ctx, double ut, evsample *s) {
    const Sampled &S = *static_cast<const Sampled *>(ctx);
    int n = (int)S.u.size();
    double h = (S.u[n - 1] - S.u[0]) / (n - 1);
    double x = (ut - S.u[0]) / h;
    int i = std::min(std::max((int)std::floor(x), 2), n - 4);
    double p = x - i;
    const double R = M_PI / 180.0;
    double sinalt = 0.0;
    s->hzn = s->ha = 0.0;
    for (int j = -2; j <= 3; j++) {
        double w = 1.0;
        for (int m = -2; m <= 3; m++)
            if (m != j) w *= (p - m) / (j - m);
        sinalt += w * std::sin(S.alt[i + j] * R);
        s->hzn += w * S.hzn[i + j];
        s->ha += w * S.ha[i + j];
    }
    s->alt = std::asin(std::max(-1.0, std::min(1.0, sinalt))) / R;
}

std::vector<Sampled> read_samples(const std::string &path) {
    std::ifstream f(path);
    EXPECT_TRUE(f.good()) << path;
    std::vector<Sampled> all;
    std::string line;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ss(line);
        std::string tag, site, date, body;
        if (line.compare(0, 8, "samples ") == 0) {
            Sampled S;
            int n;
            ss >> tag >> site >> date >> body >> S.t0 >> S.t1 >> n;
            S.key = site + " " + date + " " + body;
            all.push_back(S);
            continue;
        }
        double u, a, z, h;
        if (!all.empty() && (ss >> u >> a >> z >> h)) {
            all.back().u.push_back(u);
            all.back().alt.push_back(a);
            all.back().hzn.push_back(z);
            all.back().ha.push_back(h);
        }
    }
    return all;
}

struct Expected {
    std::map<std::string, std::pair<int, std::vector<Crossing>>> levels;  // name -> up0, crossings
    std::vector<std::pair<double, double>> transits;
};

// Skyfield's events of night_events_skyfield.txt, by "site date body".
std::map<std::string, Expected> read_events(const std::string &path) {
    std::ifstream f(path);
    EXPECT_TRUE(f.good()) << path;
    std::map<std::string, Expected> all;
    std::string line;
    while (std::getline(f, line)) {
        std::istringstream ss(line);
        std::string tag, site, date, body;
        ss >> tag >> site >> date >> body;
        std::string key = site + " " + date + " " + body;
        int n;
        if (tag == "level") {
            std::string name;
            double deg;
            int up0;
            ss >> name >> deg >> up0 >> n;
            std::vector<Crossing> v;
            for (int i = 0; i < n; i++) {
                std::string kind;
                double t;
                ss >> kind >> t;
                v.push_back({t, kind == "rise" ? 1 : 0});
            }
            all[key].levels[name] = {up0, v};
        } else if (tag == "transit") {
            ss >> n;
            for (int i = 0; i < n; i++) {
                double t, a;
                ss >> t >> a;
                all[key].transits.push_back({t, a});
            }
        }
    }
    return all;
}

}  // namespace

// The search run on skyfield's altitudes (sampled every 20 minutes) finds
// skyfield's events within a second: a sunrise of 20 minutes before the polar
// night and one of 27 minutes grazing the horizon by 0.03 degrees, 40 minutes
// of civil twilight at midwinter grazing -6 degrees by 0.06, a dip of 6
// minutes below -18 degrees, the midnight Sun's last dips,
// two moonrises in a day, a date without moonrise, one of 25 hours.  Where a
// crossing is shallow (a graze) the interpolation's error in altitude, taken
// as 1e-6 degrees, widens the allowance by its time at the crossing's rate.
TEST(DayEvents, SkyfieldAltitudes) {
    std::string dir = source_dir() + "/tests/topocentric/";
    std::vector<Sampled> days = read_samples(dir + "night_events_altitudes.txt");
    std::map<std::string, Expected> events = read_events(dir + "night_events_skyfield.txt");
    ASSERT_EQ(days.size(), 10u);
    const double SECOND = 1.0 / 86400.0;
    const char *names[] = {"horizon", "civil", "nautical", "astronomical"};
    int crossings = 0;
    for (const Sampled &S : days) {
        SCOPED_TRACE(S.key);
        ASSERT_GT(S.u.size(), 80u);
        ASSERT_EQ(events.count(S.key), 1u);
        const Expected &want = events[S.key];
        bool sun = S.key.find("sun") != std::string::npos;
        Sampled *ctx = const_cast<Sampled *>(&S);
        evday d;
        ASSERT_EQ(dayevents(sampled_func, ctx, S.t0, S.t1, TWILIGHT, sun ? 3 : 0, &d), 0);
        ASSERT_EQ(d.nlevels, sun ? 4 : 1);
        for (int k = 0; k < d.nlevels; k++) {
            SCOPED_TRACE(names[k]);
            ASSERT_EQ(want.levels.count(names[k]), 1u);
            const auto &w = want.levels.at(names[k]);
            EXPECT_EQ(d.level[k].up0, w.first);
            ASSERT_EQ(d.level[k].ncross, (int)w.second.size());
            for (int i = 0; i < d.level[k].ncross; i++) {
                double t = w.second[i].t;
                evsample a, b;
                sampled_func(ctx, t - 30.0 * SECOND, &a);
                sampled_func(ctx, t + 30.0 * SECOND, &b);
                double rate = std::fabs(b.alt - a.alt) / 60.0;  // degrees per second
                EXPECT_NEAR(d.level[k].ut[i], t, SECOND * (1.0 + 1e-6 / rate)) << i;
                EXPECT_EQ(d.level[k].rising[i], w.second[i].rising) << i;
                crossings++;
            }
        }
        ASSERT_EQ(d.ntransit, (int)want.transits.size());
        for (int i = 0; i < d.ntransit; i++) {
            EXPECT_NEAR(d.transit[i], want.transits[i].first, SECOND);
            // The altitude is the one at the transit found.  Skyfield's agrees
            // to the interpolation's error, which reaches 4e-5 degrees at the
            // equator's Sun passing 0.04 degrees from the zenith.
            evsample a;
            sampled_func(ctx, d.transit[i], &a);
            EXPECT_NEAR(d.transit_alt[i], a.alt, 1e-9);
            EXPECT_NEAR(d.transit_alt[i], want.transits[i].second, 1e-4);
        }
    }
    EXPECT_GE(crossings, 30);
}

// More crossings of a level than a day keeps: an object whose hour angle
// turns five times a day crosses the horizon ten times; eight are kept, the
// other two counted as lost (for the caller to report), never silently gone.
TEST(DayEvents, CrossingsBeyondWhatIsKeptAreCounted) {
    Sky k;
    k.lat = 40.0;
    k.dec0 = 10.0;
    k.tT = T0 + 0.05;
    k.period = 0.2;
    k.hzn = 0.0;
    evday d;
    ASSERT_EQ(dayevents(skyfunc, &k, T0, T0 + 1.0, nullptr, 0, &d), 0);
    const evlevel &lv = d.level[0];
    EXPECT_EQ(lv.ncross, EV_MAXCROSS);
    EXPECT_EQ(lv.ncross + lv.lost, 10);
    EXPECT_EQ(d.ntransit + d.lost_transits, 5);
}
