// Rise, transit and set times printed by the program against skyfield's
// for the same site and Delta T: the Sun, the Moon, planets and catalogue
// stars at a northern and a southern site, and the Sun at high latitudes
// through the midnight Sun and the polar night; and the events against the
// crossings that the search itself converges to.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/angles.h"
#include "console/session.h"
#include "console/answer.h"
#include "core/constants.h"
#include "core/place.h"
#include "console/printing.h"
#include "core/records.h"
#include "core/state.h"
#include "time/calendar.h"
#include "console/orl200.h"
#include "support/harness.h"
#include "reduction/evaluate.h"
#include "topocentric/trnsit.h"

namespace {

struct Event {
    double u0, transit, rise, set;
};

struct Scenario {
    std::string name;
    double tlong, glat;
    int objnum, starline;
    int year, month, day, hour;
    double interval;
    int count;
    std::vector<Event> events;
};

std::vector<Scenario> read_scenarios() {
    std::ifstream f(source_dir() + "/tests/topocentric/events_skyfield.txt");
    EXPECT_TRUE(f.good());
    std::vector<Scenario> all;
    std::string line;
    while (std::getline(f, line)) {
        std::istringstream ss(line);
        std::string tag;
        ss >> tag;
        if (tag == "scenario") {
            Scenario s;
            ss >> s.name >> s.tlong >> s.glat >> s.objnum >> s.starline >> s.year >> s.month >>
                s.day >> s.hour >> s.interval >> s.count;
            all.push_back(s);
        } else if (tag == "event" && !all.empty()) {
            Event e;
            ss >> e.u0 >> e.transit >> e.rise >> e.set;
            all.back().events.push_back(e);
        }
    }
    return all;
}

// Julian date of a Gregorian calendar date and time (UT).
double julian(long y, int m, int d, double secs) {
    y -= m <= 2;
    long era = (y >= 0 ? y : y - 399) / 400;
    long yoe = y - era * 400;
    long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    long days = era * 146097 + doe - 719468;  // from 1970 January 1
    return 2440587.5 + days + secs / 86400.0;
}

const char *const MONTHS[] = {"January", "February", "March",     "April",   "May",      "June",
                              "July",    "August",   "September", "October", "November", "December"};

// The event printed on the line that starts with prefix, or -1.
double printed_event(const std::string &block, const std::string &prefix) {
    std::istringstream ss(block);
    std::string line;
    while (std::getline(ss, line)) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        long y;
        char mon[16], wd[16];
        int d, h, m;
        double s;
        if (sscanf(line.c_str() + prefix.size(), "%ld %15s %d %15s %dh %dm %lfs", &y, mon, &d, wd,
                   &h, &m, &s) != 7)
            return -2.0;
        for (int k = 0; k < 12; k++)
            if (strcmp(mon, MONTHS[k]) == 0) return julian(y, k + 1, d, h * 3600.0 + m * 60.0 + s);
        return -2.0;
    }
    return -1.0;
}

std::string dialogue(const Scenario &s) {
    char buf[256];
    snprintf(buf, sizeof buf, "%d\n%d\n%d\n%d\n0\n0\n%.4f\n%d\n%d\n", s.year, s.month, s.day,
             s.hour, s.interval, s.count, s.objnum);
    std::string in = buf;
    if (s.objnum == 88) in += "star.cat\n" + std::to_string(s.starline) + "\n\n0\n";
    return in;
}

// Splits the output into the reports of the tabulation dates.
std::vector<std::string> date_blocks(const std::string &out) {
    std::vector<std::string> blocks;
    size_t p = out.find("\nJD ");
    while (p != std::string::npos) {
        size_t q = out.find("\nJD ", p + 1);
        blocks.push_back(out.substr(p + 1, q == std::string::npos ? std::string::npos : q - p - 1));
        p = q;
    }
    return blocks;
}

void check_scenario(const Scenario &s, double *worst) {
    SCOPED_TRACE(s.name);
    RunSetup setup;
    setup.ini = default_ini(s.tlong, s.glat, 0.0, 2, 69.0);
    setup.input = dialogue(s);
    setup.links.push_back({"star.cat", shared_dir() + "/catalogues/star.cat"});
    RunResult r = run_orl430(setup);
    ASSERT_EQ(r.status, 0);
    std::vector<std::string> blocks = date_blocks(r.out);
    ASSERT_EQ(blocks.size(), s.events.size()) << r.out;
    for (size_t k = 0; k < blocks.size(); k++) {
        const Event &e = s.events[k];
        const std::string &b = blocks[k];
        SCOPED_TRACE("tabulation at UT " + std::to_string(e.u0));
        EXPECT_EQ(b.find("\n? "), std::string::npos) << b;
        struct {
            const char *prefix;
            double want;
        } kinds[] = {{"local meridian transit ", e.transit}, {"rises ", e.rise}, {"sets ", e.set}};
        for (auto &kd : kinds) {
            double got = printed_event(b, kd.prefix);
            if (kd.want < 0) {
                EXPECT_EQ(got, -1.0) << kd.prefix << "\n" << b;
                continue;
            }
            ASSERT_GT(got, 0.0) << kd.prefix << " missing\n" << b;
            double diff = std::fabs(got - kd.want) * 86400.0;
            *worst = std::fmax(*worst, diff);
            EXPECT_LT(diff, 20.0) << kd.prefix << "\n" << b;
        }
        bool visible = e.rise > 0 && e.set > 0 && e.set - e.rise < 1.0;
        size_t v = b.find("\nVisible hours ");
        EXPECT_EQ(v != std::string::npos, visible) << b;
        if (visible && v != std::string::npos) {
            EXPECT_NEAR(atof(b.c_str() + v + 15), (e.set - e.rise) * 24.0, 0.01);
        }
    }
}

class Events : public testing::TestWithParam<std::string> {};

TEST_P(Events, MatchSkyfield) {
    double worst = 0.0;
    int n = 0;
    for (const Scenario &s : read_scenarios()) {
        if (s.name.compare(0, GetParam().size(), GetParam()) != 0) continue;
        double w = 0.0;
        check_scenario(s, &w);
        printf("%-20s largest difference %.2f s\n", s.name.c_str(), w);
        worst = std::fmax(worst, w);
        n++;
    }
    EXPECT_GT(n, 0);
}

INSTANTIATE_TEST_SUITE_P(Sites, Events,
                         testing::Values("north-", "south-", "arctic-", "antarctic-", "stars-"),
                         [](const testing::TestParamInfo<std::string> &i) {
                             std::string n = i.param.substr(0, i.param.size() - 1);
                             return n;
                         });

// The search leaves the date as it found it: an interval of 0 tabulates
// the same instant again with the same report and events.
TEST(EventsRestore, RepeatedDateGivesTheSameReport) {
    RunSetup setup;
    setup.ini = default_ini(-71.13, 42.17, 0.0, 2, 69.0);
    setup.input = "2024\n3\n2\n5\n0\n0\n0\n3\n3\n";
    RunResult r = run_orl430(setup);
    ASSERT_EQ(r.status, 0);
    std::vector<std::string> blocks = date_blocks(r.out);
    ASSERT_EQ(blocks.size(), 3u);
    // The first report also tells of opening the ephemeris file; the last
    // runs on into the next date prompt.
    auto report = [](std::string b) {
        b = b.substr(0, b.find("Enter starting date"));
        size_t p = b.find("Opened de430.bsp\n");
        if (p != std::string::npos) b.erase(p, b.find('\n', b.find("First date", p)) + 1 - p);
        return b;
    };
    EXPECT_NE(report(blocks[0]).find("\nrises "), std::string::npos);
    EXPECT_EQ(report(blocks[0]), report(blocks[1]));
    EXPECT_EQ(report(blocks[0]), report(blocks[2]));
    auto recs = parse_ans(r.ans);
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[0], recs[1]);
    EXPECT_EQ(recs[0], recs[2]);
}

}  // namespace

namespace {

// With input in TDT and a Delta T of two days the events, found in
// UT around the tabulation instant, all lie far from the date as entered.
TEST(EventsWarning, FarEventsGetTheWrongDateWarningAfterTheEvents) {
    RunSetup setup;
    setup.input = "2024\n3\n2\n5\n0\n0\n1\n1\n0\n";
    setup.ini = default_ini(-71.13, 42.17, 0.0, 1, 172800.0);
    RunResult r = run_orl430(setup);
    ASSERT_EQ(r.status, 0);
    size_t w = r.out.find("\n? wrong event date.\n");
    ASSERT_NE(w, std::string::npos) << r.out;
    EXPECT_LT(r.out.find("\nlocal meridian transit "), w);
    EXPECT_LT(r.out.find("\nsets "), w);
    EXPECT_EQ(count_of(r.out, "? wrong event date."), 1);
    // The same Delta T with input in UT: no warning.
    setup.ini = default_ini(-71.13, 42.17, 0.0, 2, 172800.0);
    r = run_orl430(setup);
    EXPECT_EQ(r.out.find("? wrong event date."), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nrises "), std::string::npos) << r.out;
}

}  // namespace

namespace {

// The search's own crossings near t: how far the estimates made from an
// evaluation at t lie from t itself, in days.  Each is zero where the
// object is on the meridian or on the horizon that the estimate uses, so
// their roots are the instants the search converges to.
struct Residuals {
    double transit, rise, set;
};

Residuals residuals(const evaluator &ev, double t) {
    place pl;
    ev.fn(ev.ctx, t, &pl);
    estimate est;
    trnsit(pl.topo.ut, pl.topo.lha, pl.topo.dec, ev.horizon, ev.glat, &pl, &est);
    const double day = 2.0 * PI;
    double x = (pl.topo.ut - (std::floor(pl.topo.ut - 0.5) + 0.5)) * day;
    double none = std::nan("");
    return {(est.r_trnsit - x) / day, est.f_trnsit ? (est.r_rise - x) / day : none,
            est.f_trnsit ? (est.r_set - x) / day : none};
}

// The root of f between a and b, where f changes sign, by bisection to
// 0.2 ms; NaN when f does not change sign there.
template <class F>
double root(F f, double a, double b) {
    double fa = f(a), fb = f(b);
    if (!(fa * fb <= 0.0)) return std::nan("");
    while (b - a > 2e-9) {
        double m = 0.5 * (a + b), fm = f(m);
        if (fa * fm > 0.0) {
            a = m;
            fa = fm;
        } else {
            b = m;
        }
    }
    return 0.5 * (a + b);
}

}  // namespace

// Each event the search settles on lies on the search's own crossing: the
// root of the same estimates, found by a tight bisection, is within 0.2 s
// of it.  The windows are days on which the object rises and sets.
TEST(EventsConverge, EventsLieOnTheSearchsOwnCrossings) {
    struct {
        const char *name;
        int kind;
        double tlong, glat;
        double u0;  // first tabulation instant, UT
        int days;
    } cases[] = {
        {"Sun, mid-latitude", TARGET_SUN, -71.13, 42.17, 2460371.7, 10},     // 2024 March 1
        {"Moon, mid-latitude", TARGET_MOON, -71.13, 42.17, 2460371.7, 10},
        {"Sun, near McMurdo", TARGET_SUN, 166.67, -77.85, 2460414.7, 10},    // 2024 April 14
        {"Moon, near McMurdo", TARGET_MOON, 166.67, -77.85, 2460392.7, 4},   // 2024 March 22
        {"Moon, near McMurdo", TARGET_MOON, 166.67, -77.85, 2460419.7, 4},   // 2024 April 18
    };
    for (auto &c : cases) {
        quiet_reductions();
        jdflag = 2;
        dtgiven = 69.0;
        tlong = c.tlong;
        glat = tlat = c.glat;
        trho = 1.0;
        attemp = 20.0;
        atpress = 1013.0;
        target tg = {c.kind, nullptr, nullptr};
        evalsetup es = setup_of(&tg, c.u0);
        evaluator ev = {evalat, &es, horizon_of(&tg), glat};
        double worst = 0.0;
        for (int day = 0; day < c.days; day++) {
            SCOPED_TRACE(testing::Message() << c.name << ", UT " << c.u0 + day);
            events evs;
            iter_trnsit(&ev, c.u0 + day, &evs);
            ASSERT_EQ(evs.found, 1);
            ASSERT_GT(evs.t_rise, 0.0);
            ASSERT_GT(evs.t_set, 0.0);
            struct {
                const char *what;
                double t;
                double Residuals::*r;
            } kinds[] = {{"transit", evs.t_trnsit, &Residuals::transit},
                         {"rise", evs.t_rise, &Residuals::rise},
                         {"set", evs.t_set, &Residuals::set}};
            for (auto &k : kinds) {
                double x = root([&](double t) { return residuals(ev, t).*k.r; }, k.t - 0.005,
                                k.t + 0.005);
                ASSERT_FALSE(std::isnan(x)) << k.what;
                double diff = std::fabs(k.t - x) * 86400.0;
                worst = std::fmax(worst, diff);
                EXPECT_LT(diff, 0.2) << k.what;
            }
        }
        printf("%-20s events within %.3f s of their crossings\n", c.name, worst);
    }
    jdflag = 0;
    dtgiven = 0.0;
}
