// The DE file reader and the body positions against JPL's test points for
// DE405 (testpo.405), record-level identities, and the checks made when the
// file is opened.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

#include "core/angles.h"
#include "console/answer.h"
#include "core/constants.h"
#include "core/place.h"
#include "console/printing.h"
#include "core/records.h"
#include "core/state.h"
#include "time/calendar.h"
#include "console/dms.h"
#include "ephemeris/kepjpl.h"
#include "ephemeris/lunpck.h"
#include "time/deltat.h"
#include "ephemeris/fixedlayout.h"
#include "ephemeris/spk.h"
#include "support/harness.h"

namespace {

// Window of the test ephemeris's non-zero coefficients, with a margin.
const double WIN0 = 2436912.5 + 2.0, WIN1 = 2473488.5 - 2.0;

// Makes the next request open the named file afresh.
void use_file(const std::string &path) {
    declose();
    snprintf(defile, sizeof defile, "%s", path.c_str());
}

void use_test_file() {
    if (despk && strcmp(defile, test_bsp().c_str()) == 0) return;
    use_file(test_bsp());
}

struct Point {
    double jd;
    int t, c, x;
    double value;
};

std::vector<Point> testpo() {
    std::ifstream f(shared_dir() + "/ephemeris/testpo.405");
    std::string line;
    while (std::getline(f, line) && line.rfind("EOT", 0) != 0) {
    }
    std::vector<Point> pts;
    while (std::getline(f, line)) {
        std::istringstream ls(line);
        int de;
        std::string date;
        Point p;
        if (ls >> de >> date >> p.jd >> p.t >> p.c >> p.x >> p.value) pts.push_back(p);
    }
    return pts;
}

// Barycentric state (x, y, z, vx, vy, vz) of a testpo body: 1-9 planets
// (3 the Earth), 10 Moon, 11 Sun, 12 solar-system barycentre, 13 Earth-Moon
// barycentre.  With ratio 0 the Earth comes from kepjpl; otherwise it is
// formed from rows 3, 11 and 12 with that Earth-Moon mass ratio.
void state(double J, int body, double ratio, double s[6]) {
    double p[3] = {0, 0, 0}, v[3] = {0, 0, 0};
    auto earthb = [&](double pe[3], double ve[3]) {
        if (ratio == 0.0) {
            double r[3], pol[3];
            ASSERT_EQ(kepjpl(J, &earth, r, pol), 0);
            for (int i = 0; i < 3; i++) {
                pe[i] = pearthb[i];
                ve[i] = vearth[i];
            }
        } else {
            double b[3], bv[3], m[3], mv[3], e[3], ev[3];
            ASSERT_EQ(jpl(J, 3, b, bv), 0);
            ASSERT_EQ(jpl(J, 11, m, mv), 0);
            ASSERT_EQ(jpl(J, 12, e, ev), 0);
            for (int i = 0; i < 3; i++) {
                pe[i] = b[i] - (m[i] - e[i]) / (1.0 + ratio);
                ve[i] = bv[i] - (mv[i] - ev[i]) / (1.0 + ratio);
            }
        }
    };
    switch (body) {
    case 3:
        earthb(p, v);
        break;
    case 10: {
        earthb(p, v);
        double g[3], gv[3];
        if (ratio == 0.0) {
            double r[3], pol[3];
            ASSERT_EQ(kepjpl(J, nullptr, r, pol), 0);
            for (int i = 0; i < 3; i++) {
                g[i] = pobjh[i];
                gv[i] = vobjh[i];
                EXPECT_EQ(r[i], pobjh[i]);
            }
        } else {
            double m[3], mv[3], e[3], ev[3];
            ASSERT_EQ(jpl(J, 11, m, mv), 0);
            ASSERT_EQ(jpl(J, 12, e, ev), 0);
            for (int i = 0; i < 3; i++) {
                g[i] = m[i] - e[i];
                gv[i] = mv[i] - ev[i];
            }
        }
        for (int i = 0; i < 3; i++) {
            p[i] += g[i];
            v[i] += gv[i];
        }
        break;
    }
    case 11:
        ASSERT_EQ(jpl(J, 10, p, v), 0);
        break;
    case 12:
        break;
    case 13:
        ASSERT_EQ(jpl(J, 3, p, v), 0);
        break;
    default:
        ASSERT_EQ(jpl(J, body, p, v), 0);
    }
    for (int i = 0; i < 3; i++) {
        s[i] = p[i];
        s[3 + i] = v[i];
    }
}

// Where the Earth's barycentric position enters (the Earth, and the Moon
// against any centre but the Earth).
bool earth_enters(int t, int c) {
    if (t == 3 || c == 3) return !((t == 10 && c == 3) || (t == 3 && c == 10));
    return t == 10 || c == 10;
}

// JPL's values are in DE405's astronomical unit; the file's coefficients
// are in km and the program divides by DE430's unit (au).
const double AU405 = 149597870.691;

struct Worst {
    double pos = 0, posE = 0, vel = 0;
    int n = 0;
};

Worst compare_testpo(double ratio) {
    Worst w;
    for (const Point &pt : testpo()) {
        if (pt.jd < WIN0 || pt.jd > WIN1 || pt.t > 13 || pt.c > 13) continue;
        double a[6], b[6];
        state(pt.jd, pt.t, ratio, a);
        state(pt.jd, pt.c, ratio, b);
        const double got = a[pt.x - 1] - b[pt.x - 1];
        const double want = pt.value * AU405 / au;
        const double d = std::fabs(got - want);
        const bool vel = pt.x > 3;
        const bool e = earth_enters(pt.t, pt.c);
        double tol = vel ? 1e-12 : (e && ratio == 0.0 ? 5e-12 : 1e-12);
        if (ratio != 0.0) tol = 1e-13;
        EXPECT_LE(d, tol) << "JD " << pt.jd << " target " << pt.t << " centre " << pt.c
                          << " coordinate " << pt.x << " got " << got << " JPL " << want;
        double &slot = vel ? w.vel : (e ? w.posE : w.pos);
        slot = std::fmax(slot, d);
        w.n++;
    }
    return w;
}

TEST(Jpl, AgreesWithJplTestPoints) {
    use_test_file();
    Worst w = compare_testpo(0.0);
    EXPECT_GT(w.n, 1000);
    printf("testpo.405, %d points: position %.2e AU, with the Earth's barycentre %.2e AU, "
           "velocity %.2e AU/day\n", w.n, w.pos, w.posE, w.vel);
}

TEST(Jpl, AgreesClosely_WithDE405MassRatio) {
    use_test_file();
    Worst w = compare_testpo(81.30056);
    EXPECT_GT(w.n, 1000);
    printf("testpo.405 with DE405's mass ratio, %d points: position %.2e AU, with the Earth's "
           "barycentre %.2e AU, velocity %.2e AU/day\n", w.n, w.pos, w.posE, w.vel);
}

// Reads words first..first+count-1 (1-based) straight from the file.
std::vector<double> words(long first, int count) {
    std::vector<double> w(count);
    FILE *f = fopen(test_bsp().c_str(), "rb");
    EXPECT_TRUE(f);
    if (!f) return w;
    fseek(f, (first - 1) * 8, SEEK_SET);
    EXPECT_EQ(fread(w.data(), 8, count, f), static_cast<size_t>(count));
    fclose(f);
    return w;
}

TEST(Jpl, RecordBoundaryUsesTheLaterRecordAtItsStart) {
    use_test_file();
    double p[3], v[3];
    // Row 1 (Mercury): 8-day records of 14 coefficients per component.
    const int r = 20000;
    const double J = FIXJDB + 8.0 * r;
    ASSERT_GT(J, WIN0);
    ASSERT_EQ(jpl(J, 1, p, v), 0);
    std::vector<double> rec = words(641 + 44L * r, 44);
    // The record's own midpoint word confirms the record that covers J.
    EXPECT_DOUBLE_EQ((rec[0] - rec[1]) / 86400.0 + 2451545.0, J);
    for (int i = 0; i < 3; i++) {
        long double a = 0, b = 0;  // tc = -1: T_k = (-1)^k, T_k' = (-1)^(k+1) k^2
        for (int k = 0; k < 14; k++) {
            const double c = rec[2 + 14 * i + k];
            a += (k % 2 ? -c : c);
            b += (k % 2 ? c : -c) * k * k;
        }
        EXPECT_NEAR(p[i], static_cast<double>(a / au), 1e-15);
        EXPECT_NEAR(v[i], static_cast<double>(b / (4.0L * au)), 1e-16);
    }
    // The positions cannot tell the records apart (they meet at the
    // boundary), so check the index chosen, for rows of every record
    // length, at one boundary common to them all.
    struct {
        int row, days;
    } rows[] = {{11, 4}, {12, 4}, {1, 8}, {3, 16}, {10, 16}, {4, 32}};
    for (auto &c : rows) {
        SCOPED_TRACE(testing::Message() << "row " << c.row);
        const int n = 160000 / c.days;
        const double B = FIXJDB + 160000.0;
        // Record n's own midpoint word puts its start at B.
        std::vector<double> mid = words(fixobjs[c.row - 1][0] + 1L * fixobjs[c.row - 1][3] * n, 2);
        EXPECT_DOUBLE_EQ(mid[0] / 86400.0 + 2451545.0 - 0.5 * c.days, B);
        EXPECT_EQ(jplrecord(B - 1e-6, c.row), n - 1);
        EXPECT_EQ(jplrecord(B, c.row), n);
        EXPECT_EQ(jplrecord(B + c.days - 1e-6, c.row), n);
        EXPECT_EQ(jplrecord(B + c.days, c.row), n + 1);
    }
    // Where jpl() refuses, so does the index.
    EXPECT_EQ(jplrecord(2436912.5 - 1e-3, 1), -1);
    EXPECT_EQ(jplrecord(2451545.0, 13), -1);
    EXPECT_EQ(jplrecord(2451545.0, 15), -1);
}

TEST(Jpl, FirstDateAndEnds) {
    use_test_file();
    double p[3], v[3];
    ASSERT_EQ(jpl(2451545.0, 10, p, v), 0);
    // The first date is the earliest start of the segments: the test
    // file's summaries give 1959-12-10 to 2060-01-30 for every row, inside
    // records that run from 1550 (DE430's layout).
    EXPECT_EQ(JDb, 2436912.5);
    EXPECT_EQ(JDb, spkfirst(despk));

    // Outside: -1 and nothing written.  Both ends belong to the span.
    double q[3] = {7, 7, 7}, qv[3] = {7, 7, 7};
    EXPECT_EQ(jpl(FIXJDB, 3, q, qv), -1);
    EXPECT_EQ(jpl(std::nan(""), 3, q, qv), -1);
    for (int i = 0; i < 3; i++) EXPECT_EQ(q[i], 7.0);
    for (int i = 0; i < 3; i++) EXPECT_EQ(qv[i], 7.0);
    for (int row : {1, 2, 3, 4, 9, 10, 11, 12, 14}) {
        EXPECT_EQ(jpl(std::nextafter(2436912.5, 0.0), row, q, qv), -1) << row;
        EXPECT_EQ(jpl(2436912.5, row, q, qv), 0) << row;
        EXPECT_EQ(jpl(2473488.5, row, q, qv), 0) << row;
        EXPECT_EQ(jpl(std::nextafter(2473488.5, 1e300), row, q, qv), -1) << row;
        EXPECT_EQ(jpl(FIXJDB + 401792.0 - 1e-3, row, q, qv), -1) << row;
        EXPECT_EQ(jpl(1e300, row, q, qv), -1) << row;
        double J0 = 0, J1 = 0;
        EXPECT_EQ(despan(row, &J0, &J1), 0);
        EXPECT_EQ(J0, 2436912.5);
        EXPECT_EQ(J1, 2473488.5);
    }
    EXPECT_EQ(jpl(2451545.0, 0, q, qv), -1);
    EXPECT_EQ(jpl(2451545.0, 15, q, qv), -1);
}

TEST(Jpl, Row14IsALinearRecordSpanningTheFile) {
    use_test_file();
    double p[3], v[3];
    ASSERT_EQ(jpl(2451545.0, 14, p, v), 0);
    std::vector<double> rec = words(14967453, 8);
    const double tc = 2.0 * (2451545.0 - FIXJDB) / 401792.0 - 1.0;
    for (int i = 0; i < 3; i++) {
        EXPECT_NEAR(p[i], (rec[2 + 2 * i] + rec[3 + 2 * i] * tc) / au, 1e-18);
        EXPECT_NEAR(v[i], rec[3 + 2 * i] / (0.5 * 401792 * au), 1e-20);
    }
}

TEST(Jpl, Row13GivesTheLunarAngles) {
    use_test_file();
    for (double J : {2451545.0, 2455000.25}) {
        double p[3] = {1, 2, 3}, v[3] = {4, 5, 6}, q[3] = {1, 2, 3}, qv[3] = {4, 5, 6};
        const int a = jpl(J, 13, p, v);
        const int b = lunpck(J, q, qv);
        EXPECT_EQ(a, b);
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(p[i], q[i]);
            EXPECT_EQ(v[i], qv[i]);
        }
    }
}

TEST(Kepjpl, EarthRequestLeavesTheProgramWideVectors) {
    use_test_file();
    const double J = 2451545.0;
    double r[3], pol[3];
    ASSERT_EQ(kepler(J, &earth, r, pol), 0);
    double b[3], bv[3], s[3], sv[3];
    ASSERT_EQ(jpl(J, 3, b, bv), 0);
    ASSERT_EQ(jpl(J, 10, s, sv), 0);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(pobjb[i], b[i]);  // the Earth-Moon barycentre
        EXPECT_EQ(psunb[i], s[i]);
        EXPECT_NEAR(pearthb[i], r[i] + psunb[i], 1e-15);
        EXPECT_EQ(r[i], pobjh[i]);
    }
    EXPECT_EQ(jvearth, J);
    // Heliocentric Earth near perihelion, within 1" of the J2000 ecliptic.
    EXPECT_NEAR(pol[2], 0.9833, 0.0003);
    EXPECT_LT(std::fabs(pol[1]), 1e-5);
    EXPECT_GE(pol[0], 0.0);
    EXPECT_LT(pol[0], 2 * PI);
}

TEST(Kepjpl, MoonIsGeocentricWithEclipticPolarCoordinates) {
    use_test_file();
    double r[3], pol[3];
    ASSERT_EQ(kepler(2451545.0, nullptr, r, pol), 0);
    // Geocentric: between perigee and apogee.
    EXPECT_GT(pol[2] * au, 356000.0);
    EXPECT_LT(pol[2] * au, 407000.0);
    // Ecliptic of J2000 (obliquity 84381.412"): within the Moon's 5.3 degrees.
    const double e = 84381.412 * STR;
    const double xe = r[0], ye = std::cos(e) * r[1] + std::sin(e) * r[2],
                 ze = std::cos(e) * r[2] - std::sin(e) * r[1];
    const double d = std::sqrt(xe * xe + ye * ye + ze * ze);
    EXPECT_NEAR(pol[2], d, 1e-16);
    EXPECT_NEAR(pol[1], std::asin(ze / d), 1e-15);
    EXPECT_LT(std::fabs(pol[1]), 5.4 * DTR);
    double lon = std::atan2(ye, xe);
    if (lon < 0) lon += 2 * PI;
    EXPECT_NEAR(pol[0], lon, 1e-15);
    for (int i = 0; i < 3; i++) EXPECT_EQ(pobjb[i], r[i]);
}

TEST(Kepjpl, VelearthRecomputesOnlyForANewDate) {
    use_test_file();
    TDT = 2452000.5;
    jvearth = -1.0;
    velearth(TDT);
    EXPECT_EQ(jvearth, TDT);
    double ve[3] = {vearth[0], vearth[1], vearth[2]};
    // A planet request in between leaves the Earth's vectors alone, and a
    // second call for the same date does nothing.
    double r[3], pol[3];
    kepler(2452100.5, &mars, r, pol);
    pearthb[0] = 42.0;
    velearth(TDT);
    EXPECT_EQ(pearthb[0], 42.0);
    for (int i = 0; i < 3; i++) EXPECT_EQ(vearth[i], ve[i]);
    jvearth = -1.0;
    velearth(TDT);
    EXPECT_NE(pearthb[0], 42.0);
}

TEST(Kepler, TestOrbitIsSolvedFromItsElements) {
    use_test_file();
    // The test orbit carries Mars's elements of 1987: at their epoch its
    // heliocentric place is within a few thousandths of an AU of DE Mars.
    double r[3], pol[3], m[3], mpol[3];
    ASSERT_EQ(kepler(test.epoch, &test, r, pol), 0);
    for (int i = 0; i < 3; i++) EXPECT_EQ(pobjh[i], r[i]);
    ASSERT_EQ(kepler(test.epoch, &mars, m, mpol), 0);
    double d = 0;
    for (int i = 0; i < 3; i++) d += (r[i] - m[i]) * (r[i] - m[i]);
    EXPECT_LT(std::sqrt(d), 0.01);
    EXPECT_NEAR(pol[2], mpol[2], 0.01);
}

// Death-test helper: runs a request with standard input from `input` and
// standard output into `out`.
void request_into(const std::string &file, const std::string &input, const std::string &out,
                  double J) {
    FILE *in = fopen(out.c_str(), "w");
    if (in) fclose(in);
    std::string inpath = out + ".in";
    FILE *fi = fopen(inpath.c_str(), "w");
    fputs(input.c_str(), fi);
    fclose(fi);
    if (!freopen(inpath.c_str(), "r", stdin)) _exit(3);
    if (!freopen(out.c_str(), "w", stdout)) _exit(3);
    use_file(file);
    deask = askdefile;
    desay = sayline;
    double r[3], pol[3];
    kepler(J, &earth, r, pol);
    printf("returned\n");
    fflush(stdout);
    _exit(1);
}

// A copy of the test file that keeps its layout but few coefficients: the
// file record, comment and summary records, every segment's trailer, its
// first and last record and the one that holds J2000, in a sparse file of
// the full size.
class DeFile : public ::testing::Test {
  protected:
    std::string dir, path, good;
    void SetUp() override {
        char tmpl[] = "/tmp/orl-defile-XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir = tmpl;
        path = dir + "/de.bsp";
        good = dir + "/ok.bsp";  // short enough for the name prompt
        ASSERT_EQ(symlink(test_bsp().c_str(), good.c_str()), 0);
        build();
    }
    void build() {
        std::vector<double> head = words(1, 1024);
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GT(fd, 0);
        ASSERT_EQ(pwrite(fd, head.data(), 8192, 0), 8192);
        for (int row = 0; row < 14; row++) {
            const int *o = fixobjs[row];
            std::vector<double> tr = words(o[1] - 3, 4);
            ASSERT_EQ(pwrite(fd, tr.data(), 32, (o[1] - 4) * 8L), 32);
            const long j2000 = std::lround(std::floor((2451545.0 - FIXJDB) / o[2]));
            for (long r : {0L, o[4] - 1L, std::min(j2000, o[4] - 1L)}) {
                std::vector<double> rec = words(o[0] + r * o[3], o[3]);
                const long n = 8L * o[3];
                ASSERT_EQ(pwrite(fd, rec.data(), n, 8L * (o[0] - 1 + r * o[3])), n);
            }
        }
        close(fd);
    }
    void TearDown() override {
        for (const char *f : {"/de.bsp", "/ok.bsp", "/out", "/out.in"}) unlink((dir + f).c_str());
        rmdir(dir.c_str());
        use_file(test_bsp());
    }
    void patch(long byte, const void *data, size_t n) {
        int fd = open(path.c_str(), O_WRONLY);
        ASSERT_EQ(pwrite(fd, data, n, byte), static_cast<ssize_t>(n));
        close(fd);
    }
    void patch_int(long byte, int v) { patch(byte, &v, 4); }
    void patch_double(long byte, double v) { patch(byte, &v, 8); }
};

// With summaries that give DE430's whole span (as JPL's de430.bsp has
// them), every row covers 401792 days from the first date, its end
// included; beyond it is refused.
TEST_F(DeFile, LayoutEndsWhenTheSummariesCoverIt) {
    const long sum = 3072 + 8 * 3;  // summary record 4, first summary
    for (int row = 0; row < 14; row++) {
        patch_double(sum + 5 * 8 * row, (2287184.5 - 2451545.0) * 86400.0);
        patch_double(sum + 5 * 8 * row + 8, (2287184.5 + 401792.0 - 2451545.0) * 86400.0);
    }
    use_file(path);
    double q[3], qv[3];
    testing::internal::CaptureStdout();
    EXPECT_EQ(jpl(2451545.0, 3, q, qv), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(JDb, 2287184.5);
    EXPECT_EQ(jpl(JDb, 3, q, qv), 0);
    for (int row : {1, 2, 3, 4, 9, 10, 11, 12, 14}) {
        EXPECT_EQ(jpl(JDb + 401792.0 - 1e-3, row, q, qv), 0) << row;
        EXPECT_EQ(jpl(JDb + 401792.0, row, q, qv), 0) << row;
        EXPECT_EQ(jpl(std::nextafter(JDb + 401792.0, 1e300), row, q, qv), -1) << row;
        EXPECT_EQ(jpl(1e300, row, q, qv), -1) << row;
    }
}

TEST_F(DeFile, LayoutCopyIsAccepted) {
    EXPECT_EXIT(request_into(path, "", dir + "/out", 2451545.0), ::testing::ExitedWithCode(1), "");
    std::string out = file_contents(dir + "/out");
    EXPECT_NE(out.find("Opened " + path + "\nFirst date in file = 2.43691250E+06\n"),
              std::string::npos) << out;
    EXPECT_NE(out.find("returned"), std::string::npos) << out;
}

struct BadCase {
    const char *name;
    long byte;      // where to patch (-1: truncate the file to `size`)
    int ival;       // int to write (when dval is 0)
    double dval;    // double to write
    long size;
    const char *reason;
};

TEST_F(DeFile, BadFilesAreRefusedWithTheReasonThenAskedFor) {
    // Summary record 4 (byte 3072); summary k begins at word 3 + 5k of it,
    // its six integers two words later.
    const long sum = 3072 + 8 * 3;
    // Byte of word w (1-based) of record r of row's segment.
    auto recword = [](int row, long r, int w) {
        return 8L * (fixobjs[row - 1][0] - 1 + r * fixobjs[row - 1][3] + w - 1);
    };
    const BadCase cases[] = {
        {"wrong ID word", 0, 0x4649414E /* "NAIF" */, 0, 0,
         "rejected: not a DAF/SPK or DAF/PCK file"},
        {"PCK ID word", 4, 0x204B4350 /* "PCK " */, 0, 0,
         "rejected: summary format ND 2, NI 6, not ND 2, NI 5 as in a DAF/PCK file"},
        {"NI 5", 12, 5, 0, 0, "rejected: summary format ND 2, NI 5, not ND 2, NI 6"},
        {"binary format", 88, 0x2D584156 /* "VAX-" */, 0, 0,
         "rejected: binary format \"VAX-IEEE\""},
        {"segment type 5", sum + 5 * 8 * 4 + 16 + 12, 5, 0, 0,
         "rejected: Jupiter (target 5 relative to 0) is in a segment of type 5; only types 2 "
         "and 3 are read"},
        {"moved segment", sum + 5 * 8 * 5 + 16 + 16, 4809610, 0, 0,
         "rejected: segment 6 (body 6 relative to 0): 12556 records of 23 words"},
        {"no Earth", sum + 5 * 8 * 11 + 16, 398, 0, 0,
         "lacks the Earth: no segment of target 399 (Earth) relative to centre 3 (Earth-Moon "
         "barycentre)"},
        {"no Sun", sum + 5 * 8 * 9 + 16, 11, 0, 0,
         "lacks the Sun: no segment of target 10 (Sun) relative to centre 0 (solar-system "
         "barycentre)"},
        {"record size", (fixobjs[3][1] - 2) * 8L, 0, 36.0, 0,
         "rejected: segment 4 (body 4 relative to 0): record size 36 does not fit type 2"},
        {"record count", (fixobjs[10][1] - 1) * 8L, 0, 100447.0, 0,
         "rejected: segment 11 (body 301 relative to 3): 100447 records of 41 words"},
        {"first record's midpoint", recword(3, 0, 1), 0, -1e10, 0,
         "rejected: segment 3 (body 3 relative to 0), record 1 of 25112: midpoint"},
        {"last record's radius", recword(11, 100447, 2), 0, 1.0, 0,
         "rejected: segment 11 (body 301 relative to 3), record 100448 of 100448: midpoint"},
        {"truncated", -1, 0, 0, 14967460L * 8,
         "rejected: segment 14 (body 299 relative to 2): words 14967453 to 14967464 lie beyond "
         "the end of the file"},
        {"tiny", -1, 0, 0, 500, "rejected: too short for a DAF file record"},
    };
    for (const BadCase &c : cases) {
        build();
        if (c.byte < 0) {
            ASSERT_EQ(truncate(path.c_str(), c.size), 0);
        } else if (c.dval != 0.0) {
            patch_double(c.byte, c.dval);
        } else {
            patch_int(c.byte, c.ival);
        }
        // Refused, then asked for a name; the test file's name is answered.
        EXPECT_EXIT(request_into(path, good + "\n", dir + "/out", 2451545.0),
                    ::testing::ExitedWithCode(1), "")
            << c.name;
        std::string out = file_contents(dir + "/out");
        std::string want = "DE file <" + path + "> ";
        size_t at = out.find(want);
        ASSERT_NE(at, std::string::npos) << c.name << "\n" << out;
        size_t eol = out.find('\n', at);
        std::string line = out.substr(at, eol - at);
        EXPECT_NE(line.find(c.reason), std::string::npos) << c.name << ": " << line;
        EXPECT_EQ(out.find("Opened " + path), std::string::npos) << c.name;
        EXPECT_NE(out.find("Enter DE file name ? ", eol), std::string::npos) << c.name;
        EXPECT_NE(out.find("Opened " + good + "\n"), std::string::npos) << c.name << out;
        EXPECT_NE(out.find("returned"), std::string::npos) << c.name;
    }
}

TEST_F(DeFile, EndOfInputAtTheNamePromptEndsTheProgram) {
    EXPECT_EXIT(request_into(dir + "/missing.bsp", "", dir + "/out", 2451545.0),
                ::testing::ExitedWithCode(0), "");
    std::string out = file_contents(dir + "/out");
    EXPECT_NE(out.find("Can't find DE file <" + dir + "/missing.bsp>\n"), std::string::npos);
    EXPECT_NE(out.find("Enter DE file name ? "), std::string::npos);
    EXPECT_NE(out.find("End of input"), std::string::npos) << out;
    EXPECT_EQ(out.find("returned"), std::string::npos);
}

TEST_F(DeFile, NamesAtThePromptAreWholeLines) {
    // A name with a blank is one name; a name of 127 characters is still
    // tried; one of 128 or more ends the program with a message.
    struct Case { std::string answer; bool tried; };
    const Case cases[] = {
        {"no such file.bsp", true},
        {std::string(127, 'x'), true},
        {std::string(128, 'x'), false},
        {std::string(200, 'x'), false},
    };
    for (const Case &c : cases) {
        EXPECT_EXIT(request_into(dir + "/missing.bsp", c.answer + "\n", dir + "/out", 2451545.0),
                    ::testing::ExitedWithCode(0), "");
        std::string out = file_contents(dir + "/out");
        bool tried = out.find("Can't find DE file <" + c.answer + ">\n") != std::string::npos;
        EXPECT_EQ(tried, c.tried) << c.answer.size() << "\n" << out;
        if (!c.tried) {
            EXPECT_NE(out.find("longer than 127 characters"), std::string::npos) << out;
        }
        EXPECT_EQ(out.find("returned"), std::string::npos);
    }
}

TEST_F(DeFile, ShortReadGivesFailureAndNoPosition) {
    // Opened while whole, cut short afterwards.
    use_file(path);
    double p[3], v[3];
    testing::internal::CaptureStdout();
    ASSERT_EQ(jpl(2451545.0, 1, p, v), 0);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(truncate(path.c_str(), 8L * 7000000), 0);
    double q[3] = {7, 7, 7}, qv[3] = {7, 7, 7};
    EXPECT_EQ(jpl(2451545.0, 11, q, qv), -1);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(q[i], 7.0);
        EXPECT_EQ(qv[i], 7.0);
    }
    // The DE path reports it with the record that could not be read.
    double r[3], pol[3];
    try {
        kepler(2451545.0, nullptr, r, pol);
        ADD_FAILURE() << "no error";
    } catch (const deerror &e) {
        EXPECT_EQ(e.kind, DE_READ);
        EXPECT_NE(strstr(e.line, "segment 11 (body 301 relative to 3), record 41091 of 100448: "
                                 "cannot be read"), nullptr) << e.line;
    }
}

// The console turns it into "Error, DE file boundary violation", the span
// and the end of the program (the end-to-end tests).
TEST(Kepjpl, DateOutsideTheFileIsThrown) {
    use_test_file();
    double p[3], v[3];
    testing::internal::CaptureStdout();
    jpl(2451545.0, 1, p, v);
    testing::internal::GetCapturedStdout();
    double r[3], pol[3];
    try {
        kepler(2000000.5, &mars, r, pol);
        ADD_FAILURE() << "no error";
    } catch (const deerror &e) {
        EXPECT_EQ(e.J, 2000000.5);
        EXPECT_EQ(e.kind, DE_OUTSIDE);
        EXPECT_EQ(e.row, 10);  // the Sun comes first
        EXPECT_TRUE(e.spanned);
        EXPECT_EQ(e.J0, 2436912.5);
        EXPECT_EQ(e.J1, 2473488.5);
    }
}

}  // namespace
