// The phenomena module on places of a made-up sky whose events fall at known
// instants, some exactly on the edges of the span: an event at the first
// instant belongs to it, one at the end does not, and spans that meet list
// each event once.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "phenomena/phenomena.h"

using namespace phenomena;

namespace {

// The Moon gains 12 degrees a day on the Sun from a new Moon at t = 0
// (quarters every 7.5 days); its latitude crosses 0 upward at t = 0 and
// every 13.5 days after; its distance is least at t = 10 and greatest at
// t = 23.75.  Mercury swings about the Sun.
eclplace sky(int b, double t) {
    const double pi = 3.141592653589793;
    switch (b) {
    case SUN:
        return {std::fmod(280.0 + t + 3600.0, 360.0), 0.0, 1.0};
    case MOON:
        return {std::fmod(280.0 + 13.0 * t + 3600.0, 360.0), 5.0 * std::sin(2 * pi * t / 27.0),
                0.0025 - 1e-4 * std::cos(2 * pi * (t - 10.0) / 27.5)};
    default:
        return {std::fmod(280.0 + t + 20.0 * std::sin(2 * pi * t / 116.0) + 3600.0, 360.0), 0.0,
                1.0 - 0.5 * std::cos(2 * pi * t / 116.0)};
    }
}

std::vector<std::string> names(const std::vector<phenomenon> &v) {
    std::vector<std::string> n;
    for (const phenomenon &p : v) n.push_back(eventname(p.event));
    return n;
}

TEST(Phenomena, EventsOfAMadeUpSkyAtTheirInstants) {
    std::vector<phenomenon> v = find(sky, 0.0, 30.0, bit(MOON));
    const struct {
        const char *event;
        double t;
    } want[] = {
        {"new_moon", 0.0},      {"ascending_node", 0.0}, {"first_quarter", 7.5},
        {"perigee", 10.0},      {"descending_node", 13.5}, {"full_moon", 15.0},
        {"last_quarter", 22.5}, {"apogee", 23.75},        {"ascending_node", 27.0},
    };
    ASSERT_EQ(v.size(), sizeof want / sizeof want[0]);
    for (size_t i = 0; i < v.size(); i++) {
        EXPECT_STREQ(eventname(v[i].event), want[i].event) << i;
        EXPECT_EQ(v[i].body, MOON);
        EXPECT_NEAR(v[i].t, want[i].t, 0.1 / 86400.0) << want[i].event;
    }
    EXPECT_NEAR(v[3].value, (0.0025 - 1e-4) * 149597870.7, 1e-3);  // perigee, km
    EXPECT_NEAR(v[2].elongation, 90.0, 1e-9);
}

TEST(Phenomena, TheFirstInstantBelongsTheEndDoesNot) {
    // The new Moon at t = 0 and the first quarter at t = 7.5 exactly.
    // Before: the last quarter at -7.5 and the apogee at -3.75, not the new Moon.
    EXPECT_EQ(names(find(sky, -7.5, 0.0, bit(MOON))),
              (std::vector<std::string>{"last_quarter", "apogee"}));
    std::vector<phenomenon> a = find(sky, 0.0, 7.5, bit(MOON));
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a[0].t, 0.0);
    for (const phenomenon &p : a) EXPECT_NE(p.event, FIRST_QUARTER);
    std::vector<phenomenon> b = find(sky, 7.5, 8.0, bit(MOON));
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].event, FIRST_QUARTER);
    EXPECT_EQ(b[0].t, 7.5);
}

TEST(Phenomena, SpansThatMeetListEachEventOnce) {
    const unsigned bodies = bit(MOON) | bit(MERCURY);
    std::vector<phenomenon> whole = find(sky, -40.0, 200.0, bodies);
    ASSERT_GT(whole.size(), 40u);
    // Cut at plain instants, at events' own refined instants and just by them.
    std::vector<double> cuts = {0.0, 7.5, 13.3333, whole[5].t, whole[17].t, whole[17].t + 1e-9,
                                whole[30].t - 1e-9};
    for (double cut : cuts) {
        std::vector<phenomenon> joined = find(sky, -40.0, cut, bodies);
        std::vector<phenomenon> b = find(sky, cut, 200.0, bodies);
        joined.insert(joined.end(), b.begin(), b.end());
        ASSERT_EQ(joined.size(), whole.size()) << "cut at " << cut;
        for (size_t i = 0; i < whole.size(); i++) {
            EXPECT_EQ(joined[i].event, whole[i].event) << "cut at " << cut;
            EXPECT_EQ(joined[i].t, whole[i].t) << "cut at " << cut;
        }
    }
    // Mercury's phenomena of a synodic period of the made-up sky.
    int inferior = 0, superior = 0, east = 0, west = 0, stations = 0, moon = 0;
    for (const phenomenon &p : whole) {
        if (p.body != MERCURY) continue;
        inferior += p.event == INFERIOR_CONJUNCTION;
        superior += p.event == SUPERIOR_CONJUNCTION;
        east += p.event == GREATEST_ELONGATION_EAST;
        west += p.event == GREATEST_ELONGATION_WEST;
        stations += p.event == STATION_RETROGRADE || p.event == STATION_DIRECT;
        moon += p.event == MOON_CONJUNCTION;
    }
    EXPECT_GE(inferior + superior, 4);
    EXPECT_GE(east + west, 4);
    EXPECT_GE(stations, 2);
    EXPECT_GE(moon, 7);
}

TEST(Phenomena, NamesBothWays) {
    EXPECT_STREQ(eventname(GREATEST_ELONGATION_WEST), "greatest_elongation_west");
    EXPECT_EQ(eventname(NEVENTS), nullptr);
    for (int b = 0; b < NBODIES; b++) EXPECT_EQ(bodynumber(bodyname(b)), b);
    EXPECT_EQ(bodynumber("Earth"), EARTH);
    EXPECT_EQ(bodynumber("vulcan"), -1);
}

}  // namespace
