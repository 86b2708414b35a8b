// The events of local civil dates, from the reduction's topocentric places,
// against skyfield's almanac on the same ephemeris and Delta T: the Sun's and
// the Moon's rising, setting and upper transit and the Sun's twilights at
// Berlin, Sydney, Tromso (through the midnight Sun and the polar night) and
// on the equator, to a second (they agree to a quarter of one);
// the polar states near and at a pole.
#include <gtest/gtest.h>

#include <cmath>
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
#include "reduction/interp.h"
#include "support/harness.h"
#include "time/zone.h"

namespace {

const double SECOND = 1.0 / 86400.0;

struct Site {
    double lat, lon;
    std::string zone;
};

struct Level {
    std::string site, date, body, name;
    int up0;
    std::vector<std::pair<std::string, double>> cross;  // ("rise" or "set", UT)
};

struct Transit {
    std::vector<std::pair<double, double>> at;  // UT, altitude
};

struct Fixture {
    std::map<std::string, Site> sites;
    std::map<std::string, std::pair<double, double>> dates;  // "site date" -> t0, t1
    std::vector<Level> levels;
    std::map<std::string, Transit> transits;  // "site date body"
};

Fixture read_fixture() {
    Fixture F;
    std::ifstream f(source_dir() + "/tests/topocentric/night_events_skyfield.txt");
    EXPECT_TRUE(f.good());
    std::string line;
    while (std::getline(f, line)) {
        std::istringstream ss(line);
        std::string tag, site, date, body;
        ss >> tag;
        if (tag == "site") {
            Site s;
            double h;
            ss >> site >> s.lat >> s.lon >> h >> s.zone;
            F.sites[site] = s;
        } else if (tag == "date") {
            double t0, t1;
            ss >> site >> date >> t0 >> t1;
            F.dates[site + " " + date] = {t0, t1};
        } else if (tag == "level") {
            Level L;
            double deg;
            int n;
            ss >> L.site >> L.date >> L.body >> L.name >> deg >> L.up0 >> n;
            for (int i = 0; i < n; i++) {
                std::string kind;
                double t;
                ss >> kind >> t;
                L.cross.push_back({kind, t});
            }
            F.levels.push_back(L);
        } else if (tag == "transit") {
            int n;
            ss >> site >> date >> body >> n;
            Transit &T = F.transits[site + " " + date + " " + body];
            for (int i = 0; i < n; i++) {
                double t, a;
                ss >> t >> a;
                T.at.push_back({t, a});
            }
        }
    }
    return F;
}

// The library set up for direct evaluations: the test ephemeris, UT input
// and skyfield's Delta T.
void ready(double lon, double lat) {
    quiet_reductions();
    jdflag = 2;
    dtgiven = 69.184;
    setsite(lon, lat, 0.0);
}

long jdn_of(const std::string &date) {
    long y;
    int m, d;
    sscanf(date.c_str(), "%ld-%d-%d", &y, &m, &d);
    return zone_jdn(y, m, d);
}

struct DateRows {
    double t0, t1;
    std::vector<evrow> rows;
};

DateRows events_of(const Site &s, const std::string &date, const std::string &body) {
    ready(s.lon, s.lat);
    tzone z;
    EXPECT_EQ(zone_parse(s.zone.c_str(), &z), 0);
    DateRows D;
    long jdn = jdn_of(date);
    EXPECT_EQ(zone_day(&z, jdn, &D.t0, &D.t1), 0);
    struct target tg = {body == "sun" ? TARGET_SUN : TARGET_MOON, nullptr, nullptr};
    evrow rows[EVROWS_MAX];
    int n = date_events(&tg, jdn, D.t0, D.t1, rows);
    EXPECT_GT(n, 0);
    for (int i = 0; i < n; i++) {
        EXPECT_EQ(rows[i].jdn, jdn);
        D.rows.push_back(rows[i]);
    }
    return D;
}

std::vector<const evrow *> named(const DateRows &D, const std::string &event) {
    std::vector<const evrow *> v;
    for (const evrow &r : D.rows)
        if (event == r.event) v.push_back(&r);
    return v;
}

}  // namespace

TEST(EventsTable, SkyfieldSitesToTwoSeconds) {
    Fixture F = read_fixture();
    ASSERT_EQ(F.sites.size(), 5u);
    ASSERT_GT(F.levels.size(), 120u);
    const std::map<std::string, std::vector<std::string>> names = {
        {"horizon", {"rise", "set", "rise_set"}},
        {"civil", {"civil_begin", "civil_end", "civil"}},
        {"nautical", {"nautical_begin", "nautical_end", "nautical"}},
        {"astronomical", {"astronomical_begin", "astronomical_end", "astronomical"}},
    };
    std::map<std::string, DateRows> done;
    int compared = 0, states = 0;
    for (const Level &L : F.levels) {
        std::string key = L.site + " " + L.date + " " + L.body;
        SCOPED_TRACE(key + " " + L.name);
        const Site &s = F.sites.at(L.site);
        if (!done.count(key)) {
            done[key] = events_of(s, L.date, L.body);
            auto d = F.dates.find(L.site + " " + L.date);
            if (d != F.dates.end()) {
                EXPECT_NEAR(done[key].t0, d->second.first, SECOND);
                EXPECT_NEAR(done[key].t1, d->second.second, SECOND);
            }
            // Upper transits and their altitudes.
            const Transit &T = F.transits.at(key);
            std::vector<const evrow *> tr = named(done[key], "transit");
            if (T.at.empty()) {
                ASSERT_EQ(tr.size(), 1u);
                EXPECT_STREQ(tr[0]->state, "none");
            } else {
                ASSERT_EQ(tr.size(), T.at.size());
                for (size_t i = 0; i < tr.size(); i++) {
                    EXPECT_NEAR(tr[i]->ut, T.at[i].first, SECOND);
                    EXPECT_NEAR(tr[i]->alt, T.at[i].second, 1e-3);
                    compared++;
                }
            }
        }
        const DateRows &D = done[key];
        const std::vector<std::string> &n = names.at(L.name);
        std::vector<const evrow *> up = named(D, n[0]), down = named(D, n[1]), st = named(D, n[2]);
        if (L.cross.empty()) {
            ASSERT_EQ(st.size(), 1u);
            EXPECT_TRUE(up.empty() && down.empty());
            std::string want;
            if (L.name == "horizon")
                want = L.body == "sun" ? (L.up0 ? "polar_day" : "polar_night")
                                       : (L.up0 ? "up_all_day" : "down_all_day");
            else
                want = (L.up0 ? "no_" + L.name + "_darkness" : "no_" + L.name + "_twilight");
            EXPECT_EQ(want, st[0]->state);
            states++;
            continue;
        }
        EXPECT_TRUE(st.empty());
        // Crossings in time order; a direction missing on the date has its row.
        std::vector<const evrow *> timed;
        for (const evrow &r : D.rows)
            if ((n[0] == r.event || n[1] == r.event) && r.has_time) timed.push_back(&r);
        ASSERT_EQ(timed.size(), L.cross.size());
        bool rose = false, set = false;
        for (size_t i = 0; i < timed.size(); i++) {
            bool rising = L.cross[i].first == "rise";
            EXPECT_EQ(n[rising ? 0 : 1], timed[i]->event) << i;
            EXPECT_NEAR(timed[i]->ut, L.cross[i].second, SECOND) << i;
            EXPECT_TRUE(timed[i]->has_az && timed[i]->az >= 0.0 && timed[i]->az < 360.0);
            (rising ? rose : set) = true;
            compared++;
        }
        if (!rose) {
            ASSERT_EQ(up.size(), 1u);
            EXPECT_STREQ(up[0]->state, "none");
        }
        if (!set) {
            ASSERT_EQ(down.size(), 1u);
            EXPECT_STREQ(down[0]->state, "none");
        }
    }
    EXPECT_GE(compared, 240);
    EXPECT_GE(states, 15);
}

// At and near the poles every date ends in events or in states: through the
// year at 89.9 N and at the south pole, the Sun's four levels and the Moon's
// horizon each give either crossings or one state row, and the transit a row.
TEST(EventsTable, PolesGiveEveryRow) {
    tzone utc;
    ASSERT_EQ(zone_parse("UTC", &utc), 0);
    const double lats[] = {89.9, -90.0};
    const char *const sun_levels[][3] = {{"rise", "set", "rise_set"},
                                         {"civil_begin", "civil_end", "civil"},
                                         {"nautical_begin", "nautical_end", "nautical"},
                                         {"astronomical_begin", "astronomical_end", "astronomical"}};
    for (double lat : lats) {
        ready(25.0, lat);
        std::map<std::string, int> seen;
        for (long jdn = zone_jdn(2026, 1, 1); jdn < zone_jdn(2027, 1, 1); jdn += 5) {
            for (int body = 0; body < 2; body++) {
                SCOPED_TRACE(std::to_string(lat) + " " + std::to_string(jdn) + " body " +
                             std::to_string(body));
                double t0, t1;
                ASSERT_EQ(zone_day(&utc, jdn, &t0, &t1), 0);
                struct target tg = {body == 0 ? TARGET_SUN : TARGET_MOON, nullptr, nullptr};
                evrow rows[EVROWS_MAX];
                int n = date_events(&tg, jdn, t0, t1, rows);
                ASSERT_GT(n, 0);
                for (int k = 0; k < (body == 0 ? 4 : 1); k++) {
                    int cross = 0, state = 0;
                    for (int i = 0; i < n; i++) {
                        std::string e = rows[i].event;
                        if (e == sun_levels[k][0] || e == sun_levels[k][1]) {
                            cross += rows[i].has_time;
                            EXPECT_TRUE(rows[i].has_time || std::string(rows[i].state) == "none");
                        }
                        if (e == sun_levels[k][2]) {
                            state++;
                            seen[rows[i].state]++;
                        }
                    }
                    EXPECT_TRUE((cross > 0) != (state == 1)) << k;
                }
                int transits = 0;
                for (int i = 0; i < n; i++) transits += std::string(rows[i].event) == "transit";
                EXPECT_GE(transits, 1);
            }
        }
        // Half a year of each, and the twilights' states with them.
        EXPECT_GT(seen["polar_day"], 25);
        EXPECT_GT(seen["polar_night"], 25);
        EXPECT_GT(seen["no_astronomical_darkness"], 25);
        EXPECT_GT(seen["no_astronomical_twilight"], 5);
        EXPECT_GT(seen["up_all_day"], 10);
        EXPECT_GT(seen["down_all_day"], 10);
    }
}

// The search's instants are UT whatever the input time scale: evaluating at
// input_jd(ut) leaves the reduction's UT at ut, with Delta T computed or fixed.
TEST(EventsTable, EvaluatesAtTheUTItAsks) {
    struct target sun = {TARGET_SUN, nullptr, nullptr};
    const double uts[] = {2447893.2, 2461128.7, 2466155.9};  // 1990, 2026, 2040
    for (int flag = 0; flag <= 2; flag++)
        for (double dt : {0.0, 69.184})
            for (double ut : uts) {
                ready(13.4, 52.5);
                jdflag = flag;
                dtgiven = dt;
                struct place pl;
                struct evalsetup es = setup_of(&sun, input_jd(ut));
                evalat(&es, input_jd(ut), &pl);
                EXPECT_NEAR(pl.ut, ut, 1e-6 * SECOND) << flag << " " << dt << " " << ut;
                EXPECT_NEAR(pl.topo.ut, ut, 1e-6 * SECOND);
                if (flag == 1) {
                    EXPECT_GT(pl.tdt - pl.ut, 5.0 * SECOND);
                }
            }
}

// The table's searches run on places interpolated between exact reductions:
// the same rows as the exact search, every time within the search's 0.1 s and
// every azimuth and altitude as the times allow, through a year at Berlin and
// at 70 N (the Sun's grazes at the polar day and night).
TEST(EventsTable, InterpolatedSearchAsExact) {
    tzone utc;
    ASSERT_EQ(zone_parse("UTC", &utc), 0);
    const double lats[] = {52.5, 70.0};
    for (double lat : lats) {
        ready(13.4, lat);
        for (int body = 0; body < 2; body++) {
            struct target tg = {body == 0 ? TARGET_SUN : TARGET_MOON, nullptr, nullptr};
            const long jdn0 = zone_jdn(2026, 1, 1);
            double b0, b1;
            ASSERT_EQ(zone_day(&utc, jdn0, &b0, &b1), 0);
            placeinterp pi(setup_of(&tg, input_jd(b0)), placeinterp::step_for(tg), input_jd);
            double worst = 0;
            for (long jdn = jdn0; jdn < jdn0 + 365; jdn += 3) {
                SCOPED_TRACE(std::to_string(lat) + " body " + std::to_string(body) + " jdn " +
                             std::to_string(jdn));
                double t0, t1;
                ASSERT_EQ(zone_day(&utc, jdn, &t0, &t1), 0);
                evrow a[EVROWS_MAX], b[EVROWS_MAX];
                int na = date_events(&tg, jdn, t0, t1, a);
                int nb = date_events(&tg, jdn, t0, t1, b, &pi);
                ASSERT_EQ(na, nb);
                for (int i = 0; i < na; i++) {
                    EXPECT_STREQ(a[i].event, b[i].event);
                    EXPECT_STREQ(a[i].state, b[i].state);
                    ASSERT_EQ(a[i].has_time, b[i].has_time);
                    if (!a[i].has_time) continue;
                    worst = std::max(worst, std::fabs(a[i].ut - b[i].ut) / SECOND);
                    EXPECT_NEAR(a[i].ut, b[i].ut, 0.1 * SECOND) << a[i].event;
                    // The azimuth moves up to 0.005 degree in the 0.1 s the two
                    // times may differ by; the transit's altitude hardly at all.
                    if (a[i].has_az) {
                        EXPECT_NEAR(a[i].az, b[i].az, 5e-4);
                    }
                    if (a[i].has_alt) {
                        EXPECT_NEAR(a[i].alt, b[i].alt, 1e-5);
                    }
                }
            }
            std::printf("latitude %.1f, %s: worst time difference %.3f s\n", lat,
                        body == 0 ? "Sun" : "Moon", worst);
        }
    }
}
