// Delta T and the time scales of the working date.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/angles.h"
#include "console/session.h"
#include "console/answer.h"
#include "core/constants.h"
#include "core/place.h"
#include "console/printing.h"
#include "core/records.h"
#include "core/state.h"
#include "time/calendar.h"
#include "console/kfiles.h"
#include "time/deltat.h"
#include "support/harness.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

struct Computed : testing::Test {
    void SetUp() override { dtgiven = 0.0; }
};

// Published Delta T (0.01 s) at the beginning of a few years.
int table(int year) {
    switch (year) {
    case 1698: return 900;   case 1699: return 900;  case 1700: return 900;
    case 1701: return 900;   case 1702: return 900;  case 1703: return 900;
    case 1866: return 541;   case 1867: return 410;  case 1868: return 292;
    case 1869: return 182;   case 1870: return 161;  case 1871: return 10;
    case 1947: return 2778;  case 1948: return 2825; case 1949: return 2871;
    case 1950: return 2915;  case 1951: return 2957; case 1952: return 2997;
    case 1953: return 3036;
    }
    ADD_FAILURE() << "no table value for " << year;
    return 0;
}

// Bessel's interpolation formula at the midpoint of year n:
// f(1/2) = mean - (1/16) (d2[0] + d2[1]) + (3/256) (d4[0] + d4[1]).
double bessel_midpoint(int n) {
    auto f = [](int y) { return (double)table(y); };
    auto d2 = [&](int y) { return f(y + 1) - 2 * f(y) + f(y - 1); };
    auto d4 = [&](int y) { return d2(y + 1) - 2 * d2(y) + d2(y - 1); };
    return 0.01 * (0.5 * (f(n) + f(n + 1)) - (d2(n) + d2(n + 1)) / 16.0 +
                   3.0 * (d4(n) + d4(n + 1)) / 256.0);
}

}  // namespace

TEST_F(Computed, TableEntries) {
    struct Case {
        double Y, dt;
    } cases[] = {
        {2000.0, 63.83},  {1900.0, -2.72},  {1800.0, 13.70}, {1700.0, 9.00},
        {1870.0, 1.61},   {1990.0, 56.86},  {2010.0, 66.07}, {2011.0, 66.32},
        {1000.0, 1570.0}, {-500.0, 17190.0}, {0.0, 10580.0}, {1600.0, 120.0},
        {-900.0, 23700.0},
    };
    for (const Case &c : cases) EXPECT_NEAR(deltat(c.Y), c.dt, 1e-9) << c.Y;
}

TEST_F(Computed, BetweenEntries) {
    // Halfway through 2010 only the linear term is used.
    EXPECT_NEAR(deltat(2010.5), 0.5 * (66.07 + 66.32), 1e-9);
    // Full formula: Bessel's midpoint value.
    for (int y : {1700, 1868, 1949, 1950})
        EXPECT_NEAR(deltat(y + 0.5), bessel_midpoint(y), 1e-9) << y;
    // Linear between the hundredth years before 1700.
    EXPECT_NEAR(deltat(1050.0), 0.5 * (1570.0 + 1090.0), 1e-9);
    EXPECT_NEAR(deltat(-950.0), 0.5 * (25428.0 + 23700.0), 1e-9);
    // Just below year 0: n = 10, extrapolated slightly backwards.
    EXPECT_NEAR(deltat(-0.5), 10580.0 - 0.005 * (9600.0 - 10580.0), 1e-9);
}

TEST_F(Computed, BranchJoins) {
    // The cubic after 2011 starts at the table's last value.
    EXPECT_NEAR(deltat(2011.0 + 1e-9), 66.32, 1e-6);
    double t = 50.0;
    EXPECT_NEAR(deltat(2061.0), 66.32 + t * (0.223 + t * (0.03231376 - 0.0001607784 * t)),
                1e-9);
    // The parabola 32 u^2 - 20 after 2111 and up to -1000.
    auto parabola = [](double y) {
        double u = (y - 1820.0) / 100.0;
        return 32.0 * u * u - 20.0;
    };
    EXPECT_NEAR(deltat(2200.0), parabola(2200.0), 1e-9);
    EXPECT_NEAR(deltat(-1000.0), parabola(-1000.0), 1e-9);
    EXPECT_NEAR(deltat(-3000.0), parabola(-3000.0), 1e-9);
    // They nearly meet their neighbours.
    EXPECT_NEAR(deltat(2111.0), parabola(2111.0), 0.01);
    EXPECT_NEAR(deltat(-999.999), 25428.0, 0.1);
    EXPECT_NEAR(deltat(1699.999), 9.0, 0.01);
}

// Every year of the published table, read from the table itself.
TEST_F(Computed, EveryPublishedTableYear) {
    auto rows = read_table(source_dir() + "/tests/time/deltat_table.txt");
    ASSERT_EQ(rows.size(), 26u + 312u);  // -900 ... 1600 by 100, 1700 ... 2011
    for (auto &r : rows) EXPECT_NEAR(deltat(r[0]), r[1], 1e-9) << "year " << r[0];
}

// Each side of every change of formula, against values worked out from the
// published expressions: the parabola 32 u^2 - 20 (u in centuries from
// 1820), the hundred-year values, the yearly table and the cubic of
// 2011 ... 2111.
TEST_F(Computed, BothSidesOfEveryBranchBoundary) {
    struct Case {
        double Y, dt;
        const char *what;
    } cases[] = {
        {-1001.0, 25445.7312, "parabola"},
        {-1000.0, 25427.68, "parabola"},
        {-999.0, 25410.72, "between -1000 and -900"},
        {1699.5, 9.555, "between 1600 and 1700"},
        {1700.0, 9.00, "yearly table"},
        {2011.0, 66.32, "yearly table"},
        {2012.0, 66.5751530, "cubic"},
        {2100.0, 228.7805051, "cubic"},
        {2104.9979466, 239.2622359, "cubic, 2105 January 1 0h"},
        {2105.0, 239.2664168, "cubic"},
        {2111.0, 250.9792, "cubic"},
        {2111.5, 251.9112, "parabola"},
        {2112.0, 252.8448, "parabola"},
    };
    for (const Case &c : cases) EXPECT_NEAR(deltat(c.Y), c.dt, 1e-6) << c.Y << " " << c.what;
}

TEST(Deltat, GivenValue) {
    dtgiven = 65.5;
    for (double y : {-5000.0, 0.0, 1850.3, 2000.0, 2500.0}) EXPECT_EQ(deltat(y), 65.5);
    dtgiven = 0.0;
}

TEST(Update, TimeScales) {
    struct Case {
        int flag;
        double tdt, ut;
        const char *lines;
    } cases[] = {
        {0, 2451545.0, 2451545.0, "2000 January 1 Saturday 12h 00m 00.000s  TDT\n"},
        {2, 2451545.0 + 63.83 / 86400.0, 2451545.0,
         "2000 January 1 Saturday 12h 01m 03.830s  TDT\n"
         "2000 January 1 Saturday 12h 00m 00.000s  UT\n"},
        {1, 2451545.0, 2451545.0 - 63.83 / 86400.0,
         "2000 January 1 Saturday 11h 58m 56.170s  UT\n"
         "2000 January 1 Saturday 12h 00m 00.000s  TDT\n"},
    };
    dtgiven = 0.0;
    prtflg = 1;
    for (const Case &c : cases) {
        jdflag = c.flag;
        JD = 2451545.0;
        CaptureStdout();
        update();
        fflush(stdout);
        std::string out = GetCapturedStdout();
        EXPECT_EQ(TDT, c.tdt) << c.flag;
        EXPECT_EQ(UT, c.ut) << c.flag;
        EXPECT_EQ(out, c.lines) << c.flag;
    }
    jdflag = 0;
}
