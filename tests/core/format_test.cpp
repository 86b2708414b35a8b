// Printed angle formats, the answer-file copy, and the angle helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "core/angles.h"
#include "console/session.h"
#include "console/answer.h"
#include "core/constants.h"
#include "core/place.h"
#include "console/printing.h"
#include "core/records.h"
#include "core/state.h"
#include "core/text.h"
#include "time/calendar.h"
#include "console/dms.h"
#include "console/kfiles.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

template <class F>
std::string printed(F f) {
    CaptureStdout();
    f();
    fflush(stdout);
    return GetCapturedStdout();
}

double hmsrad(double h, double m, double s) { return (h + m / 60 + s / 3600) * PI / 12; }
double dmsrad(double d, double m, double s) { return (d + m / 60 + s / 3600) * DTR; }

}  // namespace

TEST(Hms, Formats) {
    struct Case {
        double x;
        const char *text;
    } cases[] = {
        {PI, " 12h 00m 00.000s  "},
        {-PI / 2, " 18h 00m 00.000s  "},
        {0.0, "  0h 00m 00.000s  "},
        {hmsrad(5, 34, 56.789), "  5h 34m 56.789s  "},
        // Seconds that round to 60.000 carry into minutes and hours.
        {hmsrad(12, 59, 59.9996), " 13h 00m 00.000s  "},
        {hmsrad(3, 14, 59.9999), "  3h 15m 00.000s  "},
        // A hair below 24h is 0h, as the angle is.
        {2 * PI - 1e-12, "  0h 00m 00.000s  "},
        {hmsrad(23, 59, 59.9996), "  0h 00m 00.000s  "},
    };
    for (const Case &c : cases) EXPECT_EQ(printed([&] { hms(c.x); }), c.text) << c.x;
}

TEST(Dms, Formats) {
    struct Case {
        double x;
        const char *text;
    } cases[] = {
        {-0.5 * DTR, " -  0d 30' 00.00\"  "},
        {0.0, "    0d 00' 00.00\"  "},
        {dmsrad(123, 4, 5.67), "  123d 04' 05.67\"  "},
        {-dmsrad(45, 59, 1.5), " - 45d 59' 01.50\"  "},
        // Seconds that round to 60.00 carry into minutes and degrees.
        {dmsrad(10, 0, 59.996), "   10d 01' 00.00\"  "},
        {dmsrad(0, 59, 59.996), "    1d 00' 00.00\"  "},
        {-dmsrad(89, 59, 59.999), " - 90d 00' 00.00\"  "},
        {dmsrad(10, 0, 59.994), "   10d 00' 59.99\"  "},
    };
    for (const Case &c : cases) EXPECT_EQ(printed([&] { dms(c.x); }), c.text) << c.x;
}

// The answer-file writer: the date, then fields in the order written; the
// printing helpers write nothing there.
TEST(AnswerFile, RecordFieldByField) {
    FILE *f = tmpfile();
    ASSERT_NE(f, nullptr);
    FILE *saved = ephfile;
    ephfile = f;
    prtflg = 1;
    double pol[3] = {PI / 2, PI / 4, 1.0};
    printed([&] {
        ansdate(2451545.25);
        hms(1.0);
        dms(1.0);
        ansfield(1.25);
        ansfield(-0.5);
        showrd("x", pol);
        ansend();
    });
    // Ended, the record waits whole until the answer file is flushed.
    fflush(f);
    EXPECT_EQ(ftell(f), 0L);
    ansflush();
    ephfile = saved;
    rewind(f);
    char buf[256] = {0};
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    char expect[256];
    snprintf(expect, sizeof expect, "%.7f %.10e %.10e\n", 2451545.25, 1.25, -0.5);
    EXPECT_EQ(std::string(buf, n), expect);
    // With no answer file open nothing is written and nothing fails.
    ephfile = nullptr;
    ansdate(1.0);
    ansfield(2.0);
    ansend();
    ephfile = saved;
}

TEST(Showrd, PolarAndLine) {
    prtflg = 1;
    double p[3] = {0.0, 3.0, 4.0}, pol[3];
    topolar(p, pol);
    EXPECT_DOUBLE_EQ(pol[0], PI / 2);
    EXPECT_DOUBLE_EQ(pol[1], std::asin(0.8));  // 53.1301024 deg
    EXPECT_DOUBLE_EQ(pol[2], 5.0);
    std::string out = printed([&] { showrd("Astrometric", pol); });
    EXPECT_EQ(out, "Astrometric  R.A.   6h 00m 00.000s  Dec.    53d 07' 48.37\"  \n");
    // The report decides what is printed: the helper prints whatever prtflg says.
    prtflg = 0;
    double q[3] = {-1.0, 0.0, 0.0};
    topolar(q, pol);
    EXPECT_EQ(printed([&] { showrd("x", pol); }),
              "x  R.A.  12h 00m 00.000s  Dec.     0d 00' 00.00\"  \n");
    EXPECT_DOUBLE_EQ(pol[0], PI);
    prtflg = 1;
}

TEST(Showcor, SmallCorrection) {
    prtflg = 1;
    double p[3] = {1.0, 0.0, 0.0};
    double dp[3] = {0.0, 1e-6, 1e-6};  // 0.206" in each direction
    EXPECT_EQ(printed([&] { showcor("aberration", p, dp); }),
              "aberration dRA 0.014s dDec 0.21\"\n");
    prtflg = 0;
    EXPECT_EQ(printed([&] { showcor("aberration", p, dp); }),
              "aberration dRA 0.014s dDec 0.21\"\n");
    EXPECT_EQ(p[0], 1.0);  // the direction is left as it was
    prtflg = 1;
}

TEST(Deltap, Branches) {
    double dr, dd;
    double a[3] = {0.3, 0.4, 0.5};
    deltap(a, a, &dr, &dd);  // small-difference branch
    EXPECT_EQ(dr, 0.0);
    EXPECT_EQ(dd, 0.0);

    // On the meridian of 6h (x = 0) the differential form of dRA would
    // divide by zero: the angles give it.
    double b0[3] = {0.0, 1.0, 0.0}, b1[3] = {1e-5, 1.0, 0.0};
    deltap(b0, b1, &dr, &dd);
    EXPECT_NEAR(dr, -atan(1e-5), 1e-15);
    EXPECT_EQ(dd, 0.0);

    // 359 deg to 1 deg on the equator: +2 deg through the angle branch.
    double c0[3] = {cos(359 * DTR), sin(359 * DTR), 0.0};
    double c1[3] = {cos(1 * DTR), sin(1 * DTR), 0.0};
    deltap(c0, c1, &dr, &dd);
    EXPECT_NEAR(dr, 2 * DTR, 1e-14);
    EXPECT_NEAR(dd, 0.0, 1e-15);

    // A small offset: the differential forms agree with the exact angles.
    double ra = 1.0, de = 0.4, e = 1e-5;
    double d0[3] = {cos(de) * cos(ra), cos(de) * sin(ra), sin(de)};
    double d1[3] = {cos(de + e) * cos(ra + e), cos(de + e) * sin(ra + e), sin(de + e)};
    deltap(d0, d1, &dr, &dd);
    EXPECT_NEAR(dr, e, 1e-9);
    EXPECT_NEAR(dd, e, 1e-9);
}

// At and next to a pole, where the declination's cosine vanishes, the
// differences stay finite and are those of the angles.
TEST(Deltap, AtAndNearThePoles) {
    const double e = 1e-4;  // radians, about 20"
    for (double de : {PI / 2, -PI / 2, PI / 2 - 1e-8, -(PI / 2 - 1e-8), PI / 2 - 1e-5}) {
        for (double ra : {0.0, 1.0, PI / 2}) {
            double p0[3] = {cos(de) * cos(ra), cos(de) * sin(ra), sin(de)};
            double d1 = de > 0 ? de - e : de + e;
            double p1[3] = {cos(d1) * cos(ra + 0.3), cos(d1) * sin(ra + 0.3), sin(d1)};
            double dr, dd;
            deltap(p0, p1, &dr, &dd);
            SCOPED_TRACE(de);
            EXPECT_TRUE(std::isfinite(dr));
            EXPECT_LE(std::fabs(dr), PI);
            // Within 1e-8 of the pole a sine rounds to 1: the declination
            // itself is known to about 1e-8 there.
            EXPECT_NEAR(dd, d1 - de, 2e-8);
        }
    }
}

TEST(AngleHelpers, Reductions) {
    EXPECT_DOUBLE_EQ(mod360(-30.0), 330.0);
    EXPECT_DOUBLE_EQ(mod360(720.0), 0.0);
    EXPECT_DOUBLE_EQ(mod360(725.5), 5.5);
    EXPECT_DOUBLE_EQ(mod360(-1e6), 80.0);  // -1e6 = -2778 * 360 + 80
    EXPECT_DOUBLE_EQ(modtp(-0.5), 2 * PI - 0.5);
    EXPECT_EQ(modtp(2 * PI), 0.0);
    EXPECT_DOUBLE_EQ(modtp(7.0), 7.0 - 2 * PI);
    EXPECT_LT(modtp(-1e-300), 2 * PI);
    // Huge angles (a catalogue orbit with an absurd mean anomaly) end in
    // [0, 2pi) instead of looping for ever; for these two the first
    // reduction misses by about 2e18, so the exact remainder is taken.
    for (double x : {1.0368237931547709e36 * DTR, -1.0368237931547709e36 * DTR, 1e300, -1e300}) {
        double r = modtp(x);
        EXPECT_GE(r, 0.0) << x;
        EXPECT_LT(r, 2 * PI) << x;
        if (std::fabs(x) < 1e100) {
            double f = fmod(x, PI + PI);
            EXPECT_EQ(r, f < 0.0 ? f + (PI + PI) : f) << x;
        }
    }

    struct Case {
        double x, y, a;
    } cases[] = {
        {0, 0, 0},          {-1, 0, PI},          {0, -1, 3 * PI / 2},
        {0, 1, PI / 2},     {1, 0, 0},            {1, -1, 7 * PI / 4},
        {-1, -1, 5 * PI / 4}, {-1, 1, 3 * PI / 4}, {1, 1, PI / 4},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(zatan2(c.x, c.y), c.a, 1e-15) << c.x << "," << c.y;
}

// Names are cut at a character boundary of UTF-8 text, never inside a
// sequence; in a heading control characters show as '?'.
TEST(Names, CutAtCharacterBoundariesAndShownPrintable) {
    struct Case {
        const char *s;
        size_t max;
        size_t len;
    } cases[] = {
        {"Ceres", 15, 5},
        {"Ceres", 3, 3},
        {"abcdefghijklmn\xc3\xa9", 15, 14},          // e-acute would be split: left out
        {"abcdefghijklm\xc3\xa9", 15, 15},           // it fits whole
        {"abcdefghijkl\xe2\x82\xac", 14, 12},        // the euro sign, three bytes
        {"abcdefghijk\xf0\x9f\x8c\x99", 14, 11},     // a four-byte sequence
        {"abcdefghijk\xf0\x9f\x8c\x99x", 15, 15},
        {"\xc3\xa9\xc3\xa9", 1, 0},
    };
    for (const Case &c : cases) EXPECT_EQ(utf8cut(c.s, c.max), c.len) << c.s << " " << c.max;
    char buf[16];
    EXPECT_STREQ(headingname("Ceres\x1b[31m\x7f", buf, sizeof buf), "Ceres?[31m?");
    EXPECT_STREQ(headingname("abcdefghijklmn\xc3\xa9", buf, sizeof buf), "abcdefghijklmn");
    EXPECT_STREQ(headingname("M\xc3\xa9nard", buf, sizeof buf), "M\xc3\xa9nard");
}
