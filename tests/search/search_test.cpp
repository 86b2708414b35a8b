// The search over time against functions whose roots and extrema are known
// in closed form.
#include "search/search.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const double PI = 3.14159265358979323846;

TEST(Search, RootsOfSineWithTheirSense) {
    auto r = search::find_roots([](double t) { return std::sin(t); }, 0.5, 10.0, 0.7, 1e-9);
    ASSERT_EQ(r.size(), 3u);
    const double want[] = {PI, 2 * PI, 3 * PI};
    const int sense[] = {-1, 1, -1};
    for (int i = 0; i < 3; i++) {
        EXPECT_NEAR(r[i].t, want[i], 1e-9);
        EXPECT_EQ(r[i].sense, sense[i]);
    }
}

// An event at the first instant belongs to the span, one at its end does not.
TEST(Search, SpanIsHalfOpen) {
    struct {
        double t0, t1;
        double (*f)(double);
        size_t n;
    } cases[] = {
        {1.0, 3.0, [](double t) { return 1.0 - t; }, 1},  // falls through zero at t0
        {1.0, 3.0, [](double t) { return t - 1.0; }, 1},  // rises through zero at t0
        {0.0, 2.0, [](double t) { return t - 2.0; }, 0},  // zero at t1
        {0.0, 2.0, [](double t) { return 2.0 - t; }, 0},
    };
    for (auto &c : cases) {
        auto r = search::find_roots(c.f, c.t0, c.t1, 0.3, 1e-9);
        ASSERT_EQ(r.size(), c.n) << c.t0 << " " << c.f(c.t0);
        if (c.n) {
            EXPECT_GE(r[0].t, c.t0);
            EXPECT_NEAR(r[0].t, c.t0, 1e-9);
        }
    }
}

// Two roots 0.1 apart both fall between samples 0.5 apart and are missed; a
// step shorter than their distance finds both.
TEST(Search, StepLongerThanTheRootsDistanceMissesThem) {
    auto f = [](double t) { return (t - 1.0) * (t - 1.1); };
    EXPECT_TRUE(search::find_roots(f, 0.3, 3.0, 0.5, 1e-9).empty());
    auto r = search::find_roots(f, 0.3, 3.0, 0.05, 1e-9);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_NEAR(r[0].t, 1.0, 1e-9);
    EXPECT_EQ(r[0].sense, -1);
    EXPECT_NEAR(r[1].t, 1.1, 1e-9);
    EXPECT_EQ(r[1].sense, 1);
}

// An angle wrapped into [-180, 180) jumps by a turn; with max_jump those jumps
// are not taken for roots.
TEST(Search, WrappedAngleJumpsAreNotRoots) {
    auto f = [](double t) { return std::fmod(100.0 * t + 180.0, 360.0) - 180.0; };
    auto all = search::find_roots(f, 0.0, 10.0, 0.1, 1e-10);
    auto r = search::find_roots(f, 0.0, 10.0, 0.1, 1e-10, 180.0);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(all.size(), 6u);
    const double want[] = {0.0, 3.6, 7.2};
    for (int i = 0; i < 3; i++) {
        EXPECT_NEAR(r[i].t, want[i], 1e-9);
        EXPECT_EQ(r[i].sense, 1);
    }
}

TEST(Search, ExtremaOfSine) {
    auto e = search::find_extrema([](double t) { return std::sin(t); }, 0.0, 10.0, 0.5, 1e-7);
    ASSERT_EQ(e.size(), 3u);
    const double want[] = {PI / 2, 3 * PI / 2, 5 * PI / 2};
    for (int i = 0; i < 3; i++) {
        EXPECT_NEAR(e[i].t, want[i], 1e-6);
        EXPECT_EQ(e[i].kind, i % 2 ? -1 : 1);
        EXPECT_NEAR(e[i].value, i % 2 ? -1.0 : 1.0, 1e-12);
    }
}

// A flat top of many equal samples is one maximum; an extremum just before
// the end of the span is found, one just past it is not.
TEST(Search, FlatTopAndEdges) {
    auto flat = [](double t) { return std::min(std::sin(t), 0.5); };
    auto e = search::find_extrema(flat, 0.0, 3.0, 0.01, 1e-7);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].kind, 1);
    EXPECT_DOUBLE_EQ(e[0].value, 0.5);
    auto g = [](double t) { return -(t - 2.0) * (t - 2.0); };
    EXPECT_EQ(search::find_extrema(g, 0.0, 2.001, 0.5, 1e-7).size(), 1u);
    EXPECT_TRUE(search::find_extrema(g, 0.0, 1.999, 0.5, 1e-7).empty());
}

TEST(Search, ChangesOfAState) {
    auto s = [](double t) { return static_cast<int>(std::floor(t / 2.5)); };
    auto c = search::find_changes(s, 0.1, 7.5, 0.4, 1e-9);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_NEAR(c[0].t, 2.5, 1e-9);
    EXPECT_GE(c[0].t, 2.5);
    EXPECT_EQ(c[0].before, 0);
    EXPECT_EQ(c[0].after, 1);
    EXPECT_NEAR(c[1].t, 5.0, 1e-9);
    EXPECT_EQ(c[1].after, 2);
}

TEST(Search, BadSpansGiveNothing) {
    auto f = [](double t) { return std::sin(t); };
    EXPECT_TRUE(search::find_roots(f, 5.0, 1.0, 0.1, 1e-9).empty());
    EXPECT_TRUE(search::find_roots(f, 0.0, 10.0, 0.0, 1e-9).empty());
    EXPECT_TRUE(search::find_roots(f, 0.0, NAN, 0.1, 1e-9).empty());
    EXPECT_TRUE(search::find_extrema(f, 0.0, 10.0, -1.0, 1e-9).empty());
}

}  // namespace
