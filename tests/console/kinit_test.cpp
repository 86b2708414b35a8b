// Start-up configuration: the site derived on the reference ellipsoid, the
// lines of the file and the answer file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>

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
#include "ephemeris/kepjpl.h"
#include "ephemeris/lunpck.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

struct Kinit : testing::Test {
    std::string dir, home;
    void SetUp() override {
        char tmpl[] = "/tmp/orl-kinit-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        home = cwd;
        ASSERT_EQ(chdir(dir.c_str()), 0);
        tlong = -71.13;
        glat = 42.17;
        tlat = 42.38;
        trho = 0.9985;
        attemp = 20.0;
        atpress = 1013.0;
        jdflag = 0;
        dtgiven = 0.0;
        defile[0] = '\0';
        strcpy(lpfile, LPFILE_DEFAULT);
    }
    void TearDown() override {
        if (ephfile) fclose(ephfile);
        ephfile = nullptr;
        unlink("orl430_bsp.ini");
        unlink("eph.ans");
        if (chdir(home.c_str()) != 0) ADD_FAILURE();
        rmdir(dir.c_str());
    }
    void ini(const std::string &text) {
        FILE *f = fopen("orl430_bsp.ini", "w");
        fputs(text.c_str(), f);
        fclose(f);
    }
    // Runs kinit, returns its mask; *out gets what it printed.
    int run(std::string *out = nullptr) {
        if (ephfile) fclose(ephfile);
        CaptureStdout();
        int m = kinit(nullptr);
        fflush(stdout);
        std::string s = GetCapturedStdout();
        if (out) *out = s;
        return m;
    }
};

std::string site(double lon, double lat, double h) {
    char buf[256];
    snprintf(buf, sizeof buf, "%.6f\n%.6f\n%.3f\n20\n1013\n0\n0\nde430.bsp\n", lon, lat, h);
    return buf;
}

// Geocentric latitude (degrees) and radius (units of a) of a point at
// geodetic latitude lat and height h, from its Earth-centred coordinates:
// N = a / sqrt(1 - e^2 sin^2 lat), X = (N + h) cos lat,
// Z = (N (1 - e^2) + h) sin lat.
void geocentric(double lat, double h, double *glatc, double *rho) {
    const double a = 6378137.0, f = 1.0 / 298.257222;
    const double e2 = f * (2.0 - f);
    double p = lat * M_PI / 180.0;
    double N = a / std::sqrt(1.0 - e2 * std::sin(p) * std::sin(p));
    double X = (N + h) * std::cos(p), Z = (N * (1.0 - e2) + h) * std::sin(p);
    *glatc = std::atan2(Z, X) * 180.0 / M_PI;
    *rho = std::hypot(X, Z) / a;
}

}  // namespace

TEST_F(Kinit, GeocentricLatitudeAndRadius) {
    struct Case {
        double lat, h;
    } cases[] = {{42.17, 0.0}, {45.0, 0.0},   {-45.0, 0.0},    {0.0, 1000.0},
                 {10.0, 0.0},  {89.0, 0.0},   {-33.9, 2500.0}, {60.0, 8000.0}};
    for (const Case &c : cases) {
        ini(site(10.0, c.lat, c.h));
        EXPECT_EQ(run(), 0);
        double gl, rho;
        geocentric(c.lat, c.h, &gl, &rho);
        EXPECT_NEAR(tlat, gl, 1e-9) << c.lat << " " << c.h;
        EXPECT_NEAR(trho, rho, 1e-12) << c.lat << " " << c.h;
        if (c.h == 0.0 && c.lat != 0.0) {
            EXPECT_LT(std::fabs(tlat), std::fabs(c.lat));
            EXPECT_EQ(tlat < 0, c.lat < 0);
            EXPECT_LT(trho, 1.0);
        }
    }
    // Known values: the difference peaks near 45 deg at 11.5 arcminutes;
    // the polar radius is a (1 - f).
    ini(site(0.0, 45.0, 0.0));
    run();
    EXPECT_NEAR(45.0 - tlat, 0.19243, 1e-4);
    ini(site(0.0, 90.0, 0.0));
    run();
    EXPECT_NEAR(tlat, 90.0, 1e-9);
    EXPECT_NEAR(trho * aearth, 6356752.314, 1e-3);
    ini(site(0.0, 0.0, 1000.0));
    run();
    EXPECT_EQ(tlat, 0.0);
    EXPECT_DOUBLE_EQ(trho, 1.0 + 1000.0 / aearth);
}

TEST_F(Kinit, PrintedLinesAndSettings) {
    ini("-71.13\n42.17\n0\n4.0   degrees C, a comment\n990.6\n2\n65.5\n"
        "de430.bsp  the ephemeris\nmoon.bpc extra\n");
    std::string out;
    EXPECT_EQ(run(&out), 0);
    double gl, rho;
    geocentric(42.17, 0.0, &gl, &rho);
    char expect[1024];
    snprintf(expect, sizeof expect,
             "%s\n%s\nTerrestrial east longitude -71.1300 deg\n"
             "geocentric latitude %.4f deg\nEarth radius %.5f\n"
             "temperature 4.0 C\npressure 991 mb\nInput time is UT.\n"
             "Using deltaT = 65.50s.\n",
             banner1, banner2, gl, rho);
    EXPECT_EQ(out, expect);
    EXPECT_EQ(attemp, 4.0);
    EXPECT_EQ(atpress, 990.6);
    EXPECT_EQ(jdflag, 2);
    EXPECT_EQ(dtgiven, 65.5);
    EXPECT_STREQ(defile, "de430.bsp");
    EXPECT_STREQ(lpfile, "moon.bpc");
    ASSERT_NE(ephfile, nullptr);
    // Speed of light 173.1446 AU/day; Earth's radius in AU.
    EXPECT_NEAR(Clightaud, 173.144632674, 1e-8);
    EXPECT_NEAR(Rearthau, 6378.1363 / 149597870.7, 1e-18);
}

TEST_F(Kinit, TimeScaleLines) {
    struct Case {
        int flag;
        const char *line;
    } cases[] = {{0, "TDT and UT assumed equal.\n"},
                 {1, "Input time is TDT.\n"},
                 {2, "Input time is UT.\n"}};
    for (const Case &c : cases) {
        ini("0\n0\n0\n20\n1013\n" + std::to_string(c.flag) + "\n0\nde430.bsp\n");
        std::string out;
        run(&out);
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
        EXPECT_EQ(out.find("Using deltaT"), std::string::npos);
    }
}

// Missing and unreadable lines keep the built-in values and set their bits;
// the optional ninth line sets no bit.
TEST_F(Kinit, MissingAndUnreadableLines) {
    ini("5.5\n-20\n100\n");
    EXPECT_EQ(run(), 0xF8);
    EXPECT_EQ(tlong, 5.5);
    EXPECT_EQ(attemp, 20.0);
    EXPECT_EQ(atpress, 1013.0);
    EXPECT_EQ(jdflag, 0);
    EXPECT_STREQ(defile, "");
    EXPECT_STREQ(lpfile, LPFILE_DEFAULT);

    ini("x\n42.17\n0\nwarm\n1013\n1.5\nnan\n\n");
    EXPECT_EQ(run(), (1 << 0) | (1 << 3) | (1 << 6) | (1 << 7));
    EXPECT_EQ(tlong, 5.5);
    EXPECT_EQ(attemp, 20.0);
    EXPECT_EQ(jdflag, 1);  // 1.5 reads as 1
    EXPECT_EQ(dtgiven, 0.0);

    // A line too long for the line buffer does not spill into the next.
    ini("7.25 " + std::string(200, '#') + "\n42.17\n0\n20\n1013\n0\n0\nde430.bsp\n");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(tlong, 7.25);
    EXPECT_EQ(glat, 42.17);
    EXPECT_STREQ(defile, "de430.bsp");
}

// A value outside its setting's range is treated like an unreadable line:
// the built-in value stands (the site derived from the built-in latitude
// and height), the line's bit is set, and a line names the setting.
TEST_F(Kinit, SettingsOutOfRange) {
    struct Case {
        int line;  // 1 to 7
        const char *value;
        const char *message;
    } cases[] = {
        {1, "361", "Line 1 of orl430_bsp.ini: longitude (361) is out of range"},
        {1, "-1e300", "Line 1 of orl430_bsp.ini: longitude (-1e300) is out of range"},
        {2, "90.5", "Line 2 of orl430_bsp.ini: latitude (90.5) is out of range"},
        {2, "-1e200", "Line 2 of orl430_bsp.ini: latitude (-1e200) is out of range"},
        {3, "1e200", "Line 3 of orl430_bsp.ini: height (1e200) is out of range"},
        {3, "-4e199", "Line 3 of orl430_bsp.ini: height (-4e199) is out of range"},
        {3, "-501", "Line 3 of orl430_bsp.ini: height (-501) is out of range"},
        {3, "10001", "Line 3 of orl430_bsp.ini: height (10001) is out of range"},
        {4, "-273.15", "Line 4 of orl430_bsp.ini: temperature (-273.15) is out of range"},
        {4, "1e300", "Line 4 of orl430_bsp.ini: temperature (1e300) is out of range"},
        {5, "-1", "Line 5 of orl430_bsp.ini: pressure (-1) is out of range"},
        {5, "1e308", "Line 5 of orl430_bsp.ini: pressure (1e308) is out of range"},
        {7, "1e300", "Line 7 of orl430_bsp.ini: Delta T (1e300) is out of range"},
    };
    const char *good[7] = {"-71.13", "42.17", "0", "20", "1013", "0", "0"};
    double gl, rho;
    geocentric(42.17, 0.0, &gl, &rho);
    for (const Case &c : cases) {
        std::string text;
        for (int k = 0; k < 7; k++)
            text += std::string(k + 1 == c.line ? c.value : good[k]) + "  comment\n";
        ini(text + "de430.bsp\n");
        std::string out;
        EXPECT_EQ(run(&out), 1 << (c.line - 1)) << c.value;
        EXPECT_NE(out.find(std::string(c.message) + ", the built-in value is used.\n"),
                  std::string::npos) << out;
        EXPECT_EQ(out.find("nan"), std::string::npos) << out;
        EXPECT_EQ(out.find("inf"), std::string::npos) << out;
        EXPECT_EQ(tlong, -71.13);
        EXPECT_EQ(glat, 42.17);
        EXPECT_NEAR(tlat, gl, 1e-9) << c.value;
        EXPECT_NEAR(trho, rho, 1e-12) << c.value;
        EXPECT_EQ(attemp, 20.0);
        EXPECT_EQ(atpress, 1013.0);
        EXPECT_EQ(dtgiven, 0.0);
        EXPECT_STREQ(defile, "de430.bsp");
    }

    // A hexadecimal float is not a decimal number: an unreadable line.
    ini("-71.13\n42.17\n0\n20\n1013\n0\n0x10\nde430.bsp\n");
    EXPECT_EQ(run(), 1 << 6);
    EXPECT_EQ(dtgiven, 0.0);

    // The ends of the ranges are settings like any other.
    ini("-360\n-90\n-500\n-100\n0\n0\n-1e7\nde430.bsp\n");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(tlong, -360.0);
    EXPECT_EQ(glat, -90.0);
    EXPECT_EQ(attemp, -100.0);
    EXPECT_EQ(atpress, 0.0);
    EXPECT_EQ(dtgiven, -1e7);
    ini("360\n90\n10000\n70\n1100\n0\n1e7\nde430.bsp\n");
    EXPECT_EQ(run(), 0);
    geocentric(90.0, 10000.0, &gl, &rho);
    EXPECT_NEAR(tlat, gl, 1e-9);
    EXPECT_NEAR(trho, rho, 1e-12);
    EXPECT_EQ(atpress, 1100.0);

    // Read quietly, the setting is still named, on standard error.
    ini("-71.13\n42.17\n1e200\n20\n1013\n0\n0\nde430.bsp\n");
    CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(kconfig("orl430_bsp.ini", 0), 1 << 2);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(err, "Line 3 of orl430_bsp.ini: height (1e200) is out of range, the built-in "
                   "value is used.\n");
}

TEST_F(Kinit, NoConfigurationFile) {
    std::string out;
    EXPECT_EQ(run(&out), 0);
    EXPECT_EQ(out, std::string(banner1) + "\n" + banner2 + "\n");
    EXPECT_EQ(tlat, 42.38);
    EXPECT_EQ(trho, 0.9985);
    EXPECT_NE(ephfile, nullptr);
    EXPECT_EQ(access("eph.ans", F_OK), 0);
}

// The lunar file under the name used before (underscore for the hyphen)
// serves when the one configured or built in is absent, in the working
// directory or the user's data directory; the one named wins when present.
TEST_F(Kinit, FormerLunarFileName) {
    const char *old = getenv("XDG_DATA_HOME");
    const std::string keep = old ? old : "";
    setenv("XDG_DATA_HOME", (dir + "/xdg").c_str(), 1);
    const std::string data = dir + "/xdg/orl430";
    ASSERT_EQ(system(("mkdir -p " + data).c_str()), 0);
    auto touch = [](const std::string &p) {
        FILE *f = fopen(p.c_str(), "w");
        ASSERT_NE(f, nullptr);
        fclose(f);
    };
    struct Case {
        const char *ninth;                 // ninth line, "" for none
        std::vector<std::string> present;  // files made, relative to dir
        std::string expect;                // lpfile after kinit
    } cases[] = {
        {"", {LPFILE_OLD}, LPFILE_OLD},
        {"", {LPFILE_OLD, LPFILE_DEFAULT}, LPFILE_DEFAULT},
        {"moon.bpc", {LPFILE_OLD}, LPFILE_OLD},
        {"moon.bpc", {}, "moon.bpc"},
        {"", {}, LPFILE_DEFAULT},
        {"", {std::string("xdg/orl430/") + LPFILE_OLD}, data + "/" + LPFILE_OLD},
    };
    for (const Case &c : cases) {
        strcpy(lpfile, LPFILE_DEFAULT);
        for (const std::string &p : c.present) touch(dir + "/" + p);
        ini(std::string("0\n0\n0\n20\n1013\n0\n0\nde430.bsp\n") + c.ninth + "\n");
        run();
        EXPECT_EQ(std::string(lpfile), c.expect) << c.ninth << " " << c.present.size();
        for (const std::string &p : c.present) unlink((dir + "/" + p).c_str());
    }
    if (old)
        setenv("XDG_DATA_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    rmdir(data.c_str());
    rmdir((dir + "/xdg").c_str());
}
