// The lunar orientation angles from the binary PCK file, checked against
// JPL's test points for DE405 (target 15: the libration angles phi, theta,
// psi in radians, components 1 to 3, and their rates in radians per day,
// components 4 to 6).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/angles.h"
#include "console/answer.h"
#include "core/constants.h"
#include "core/place.h"
#include "console/printing.h"
#include "core/records.h"
#include "core/state.h"
#include "time/calendar.h"
#include "ephemeris/lunpck.h"
#include "ephemeris/spk.h"
#include "ephemeris/spkfixture.h"
#include "support/harness.h"

namespace {

// What the latest request said: nothing on standard output, its reason in
// lunwhy(), as one line.
std::string said()
{
    std::string o = testing::internal::GetCapturedStdout();
    EXPECT_EQ(o, "");
    return std::string(lunwhy()) + "\n";
}

std::string bpc() { return shared_dir() + "/ephemeris/moon-pa-de405-1960-2060.bpc"; }

void uselp(const std::string &name)
{
    ASSERT_LT(name.size(), sizeof lpfile);
    strcpy(lpfile, name.c_str());
}

struct TestPoint {
    double jd;
    int comp;
    double value;
};

// Target 15 points inside the span of the test PCK file (1960-2060).
std::vector<TestPoint> libration_points()
{
    std::vector<TestPoint> pts;
    std::ifstream in(shared_dir() + "/ephemeris/testpo.405");
    std::string line;
    bool body = false;
    while (std::getline(in, line)) {
        if (line.rfind("EOT", 0) == 0) {
            body = true;
            continue;
        }
        if (!body)
            continue;
        std::istringstream ss(line);
        std::string de, date;
        double jd, value;
        int target, centre, comp;
        if (!(ss >> de >> date >> jd >> target >> centre >> comp >> value))
            continue;
        if (target == 15 && jd > 2436912.5 && jd < 2473488.5)
            pts.push_back({jd, comp, value});
    }
    return pts;
}

}  // namespace

TEST(Lunpck, AgreesWithJplTestPoints)
{
    uselp(bpc());
    std::vector<TestPoint> pts = libration_points();
    ASSERT_GE(pts.size(), 80u);
    double worst_angle = 0.0, worst_rate = 0.0;
    for (const TestPoint &t : pts) {
        double p[3], v[3];
        ASSERT_EQ(lunpck(t.jd, p, v), 0) << t.jd;
        ASSERT_GE(t.comp, 1);
        ASSERT_LE(t.comp, 6);
        if (t.comp <= 3) {
            double d = fabs(p[t.comp - 1] - t.value);
            worst_angle = fmax(worst_angle, d);
            EXPECT_LE(d, 1e-12) << "JD " << t.jd << " angle " << t.comp;
        } else {
            double d = fabs(v[t.comp - 4] - t.value);
            worst_rate = fmax(worst_rate, d);
            EXPECT_LE(d, 1e-12) << "JD " << t.jd << " rate " << t.comp - 3;
        }
    }
    printf("%zu test points, worst angle %.2e rad, worst rate %.2e rad/day\n",
           pts.size(), worst_angle, worst_rate);
}

// The rates are the derivatives of the angles (central difference of the
// angles over +-0.01 day, across record boundaries too).
TEST(Lunpck, RatesAreDerivativesOfAngles)
{
    uselp(bpc());
    const double h = 0.01;
    for (double jd : {2440000.5, 2451545.0, 2451544.5 /* record edge */, 2460000.25}) {
        double p0[3], v0[3], pa[3], pb[3], dummy[3];
        ASSERT_EQ(lunpck(jd, p0, v0), 0);
        ASSERT_EQ(lunpck(jd - h, pa, dummy), 0);
        ASSERT_EQ(lunpck(jd + h, pb, dummy), 0);
        for (int i = 0; i < 3; i++)
            EXPECT_NEAR((pb[i] - pa[i]) / (2 * h), v0[i], 1e-8) << jd << " " << i;
    }
}

// The ends of the segment are covered; just outside them the result is
// negative and the message names the file and the reason.
TEST(Lunpck, DatesAtAndOutsideTheSegment)
{
    uselp(bpc());
    double p[3], v[3];
    EXPECT_EQ(lunpck(2436912.5, p, v), 0);
    EXPECT_EQ(lunpck(2473488.5, p, v), 0);

    for (double jd : {2436912.0, 2473489.0, 2451545.0 + 1e6}) {
        p[0] = p[1] = p[2] = 7.0;
        testing::internal::CaptureStdout();
        int rc = lunpck(jd, p, v);
        std::string out = said();
        EXPECT_LT(rc, 0) << jd;
        EXPECT_NE(out.find(bpc()), std::string::npos) << out;
        EXPECT_NE(out.find("outside"), std::string::npos) << out;
        EXPECT_EQ(p[0], 7.0);
    }
    // The file stays usable after a date outside it.
    EXPECT_EQ(lunpck(2451545.0, p, v), 0);
}

TEST(Lunpck, MissingAndWrongFiles)
{
    struct Case {
        std::string file;
        const char *reason;
    };
    const std::string tmp = testing::TempDir() + "lunpck_short.bin";
    {
        std::ofstream(tmp, std::ios::binary) << "DAF/PCK ";
    }
    const Case cases[] = {
        {"/nonexistent/moon_pa_de430_1550_2650.bpc", "Can't open"},
        {test_bsp(), "not a binary PCK"},  // the SPK ephemeris
        {tmp, "too short"},
    };
    for (const Case &c : cases) {
        uselp(c.file);
        double p[3] = {0, 0, 0}, v[3] = {0, 0, 0};
        testing::internal::CaptureStdout();
        int rc = lunpck(2451545.0, p, v);
        std::string out = said();
        EXPECT_LT(rc, 0) << c.file;
        EXPECT_NE(out.find(c.file), std::string::npos) << out;
        EXPECT_NE(out.find(c.reason), std::string::npos) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }
    // A good file after a failure opens and reads.
    uselp(bpc());
    double p[3], v[3];
    EXPECT_EQ(lunpck(2451545.0, p, v), 0);
    std::remove(tmp.c_str());
}

// A segment of a data type other than Chebyshev (2 or 3) is refused: a
// copy of the test file with the type in its summary changed to 5.
TEST(Lunpck, SegmentOfAnotherTypeIsRefused)
{
    std::ifstream in(bpc(), std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(data.size(), 5000u);
    int32_t fward;
    memcpy(&fward, &data[76], 4);
    // First summary of the first summary record: 3 control words, then two
    // doubles and the integers body, frame, type, first, last.
    size_t typeoff = 1024 * (size_t)(fward - 1) + 8 * 3 + 8 * 2 + 4 * 2;
    int32_t type;
    memcpy(&type, &data[typeoff], 4);
    ASSERT_EQ(type, 2);
    type = 5;
    memcpy(&data[typeoff], &type, 4);
    const std::string tmp = testing::TempDir() + "lunpck_type5.bpc";
    std::ofstream(tmp, std::ios::binary) << data;

    uselp(tmp);
    double p[3], v[3];
    testing::internal::CaptureStdout();
    int rc = lunpck(2451545.0, p, v);
    std::string out = said();
    EXPECT_LT(rc, 0);
    EXPECT_NE(out.find(tmp), std::string::npos) << out;
    EXPECT_NE(out.find("type 5"), std::string::npos) << out;
    std::remove(tmp.c_str());
}

// A file of another layout (big-endian, one summary per summary record)
// with two segments cut from the test file's records: the later one, whose
// phi is moved by 0.001 rad, serves the dates it covers; the earlier one
// the rest.
TEST(Lunpck, LaterSegmentServesTheDatesItCovers)
{
    char why[200];
    spkfile *f = spkopen(bpc().c_str(), why, sizeof why);
    ASSERT_TRUE(f) << why;
    const int first = spksegment(f, 0)->first, last = spksegment(f, 0)->last;
    spkclose(f);
    const double S = 2451536.5;  // on the file's 8-day grid
    fixseg a = fixcut(bpc(), first, last, 31002, 0, S - 64, S + 64);
    fixseg b = fixcut(bpc(), first, last, 31002, 0, S - 16, S + 16);
    for (size_t at = 0; at < b.words.size(); at += b.rsize) b.words[at + 2] += 1e-3;
    fixlayout l;
    l.pck = true;
    l.idword = "DAF/PCK ";
    l.big = true;
    l.persum = 1;
    const std::string tmp = testing::TempDir() + "lunpck_two.bpc";
    ASSERT_EQ(fixwrite(tmp, {a, b}, l).size(), 2u);

    for (double J : {S - 40.0, S - 16.0, S - 3.3, S, S + 15.9, S + 16.0, S + 63.5}) {
        double p[3], v[3], q[3], w[3];
        uselp(bpc());
        ASSERT_EQ(lunpck(J, p, v), 0) << J;
        uselp(tmp);
        ASSERT_EQ(lunpck(J, q, w), 0) << J;
        const bool later = J >= S - 16 && J <= S + 16;
        EXPECT_NEAR(q[0] - p[0], later ? 1e-3 : 0.0, 1e-12) << J;
        if (J == S + 16) {
            // The end of a segment belongs to its last record; the whole
            // file serves it from the next one.
            for (int i = 1; i < 3; i++) EXPECT_NEAR(q[i], p[i], 1e-14) << J;
            for (int i = 0; i < 3; i++) EXPECT_NEAR(w[i], v[i], 1e-14) << J;
            continue;
        }
        if (!later) {
            EXPECT_EQ(q[0], p[0]) << J;
        }
        for (int i = 1; i < 3; i++) EXPECT_EQ(q[i], p[i]) << J;
        for (int i = 0; i < 3; i++) EXPECT_EQ(w[i], v[i]) << J;
    }
    double p[3] = {7, 7, 7}, v[3];
    testing::internal::CaptureStdout();
    EXPECT_EQ(lunpck(S + 64.5, p, v), -3);
    const std::string out = said();
    EXPECT_NE(out.find("is outside its segments"), std::string::npos) << out;
    EXPECT_EQ(p[0], 7.0);
    std::remove(tmp.c_str());
}
