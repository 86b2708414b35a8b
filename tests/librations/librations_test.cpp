// The lunar libration report (object 11).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <cstring>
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
#include "reduction/rplanet.h"
#include "console/report.h"
#include "librations/librations.h"
#include "support/harness.h"

namespace {

std::string bpc() { return shared_dir() + "/ephemeris/moon-pa-de405-1960-2060.bpc"; }

std::vector<std::string> lines_of(const std::string &s)
{
    std::vector<std::string> v;
    std::istringstream in(s);
    std::string l;
    while (std::getline(in, l))
        v.push_back(l);
    return v;
}

// Value after a fixed label, e.g. "phi      " followed by %24.16e.
double field(const std::string &line, const std::string &label)
{
    EXPECT_EQ(line.compare(0, label.size(), label), 0) << line;
    return strtod(line.c_str() + label.size(), nullptr);
}

struct Report {
    double eq[6];       // phidot, phi, thetadot, theta, psidot, psi
    double psired;      // psi reduced to -pi..pi
    double ecl[3];      // ecliptic phi, theta, psi
    double Fr, d;
};

// Parses the report in its fixed layout; the first `skip` lines are
// messages before it.
Report parse_report(const std::string &out, size_t skip)
{
    Report r{};
    std::vector<std::string> L = lines_of(out);
    EXPECT_EQ(L.size(), skip + 13) << out;
    if (L.size() != skip + 13)
        return r;
    const std::string *l = &L[skip];
    EXPECT_EQ(l[0], "Equatorial J2000 lunar libration angles:");
    const char *labels[6] = {"phidot   ", "phi      ", "thetadot ",
                             "theta    ", "psidot   ", "psi      "};
    for (int i = 0; i < 6; i++) {
        r.eq[i] = field(l[1 + i], labels[i]);
        if (i < 5) {
            EXPECT_EQ(l[1 + i].size(), 9 + 24u) << l[1 + i];
        }
    }
    size_t eqpos = l[6].find(" = ");
    EXPECT_EQ(eqpos, 33u) << l[6];
    r.psired = strtod(l[6].c_str() + eqpos + 3, nullptr);
    EXPECT_EQ(l[7], "x = -4.0909260143931053e-01");
    EXPECT_EQ(l[8], "Ecliptic J2000 lunar libration angles:");
    r.ecl[0] = field(l[9], "phi      ");
    r.ecl[1] = field(l[10], "theta    ");
    r.ecl[2] = field(l[11], "psi      ");
    EXPECT_EQ(l[12].compare(0, 16, "linear approx = "), 0) << l[12];
    size_t dpos = l[12].find(" rad, dif = ");
    EXPECT_NE(dpos, std::string::npos) << l[12];
    r.Fr = strtod(l[12].c_str() + 16, nullptr);
    r.d = strtod(l[12].c_str() + dpos + 12, nullptr);
    EXPECT_EQ(l[12].back(), '"');
    return r;
}

std::string report_for(double jd)
{
    testing::internal::CaptureStdout();
    librations(jd);
    return testing::internal::GetCapturedStdout();
}

}  // namespace

// Over 1960-2060: the equatorial angles are the file's, psi is reduced by
// whole turns, the difference d stays within half a turn, and the ecliptic
// angles obey Cassini's laws: the lunar equator is inclined about 1.54
// degrees to the ecliptic, and phi + psi (node plus the angle of the prime
// meridian from it) follows the Moon's mean longitude plus 180 degrees
// (mean longitude of date less the precession since J2000).
TEST(Librations, ReportOverACentury)
{
    strcpy(lpfile, bpc().c_str());
    const double DEG = M_PI / 180.0;
    double worst_node = 0.0, worst_d = 0.0;
    for (int k = 0; k < 250; k++) {
        double jd = 2436913.0 + k * 146.3 + 0.37;
        double p[3], v[3];
        ASSERT_EQ(lunpck(jd, p, v), 0);
        Report r = parse_report(report_for(jd), 0);
        const double want[6] = {v[0], p[0], v[1], p[1], v[2], p[2]};
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(r.eq[i], want[i]) << jd << " " << i;

        EXPECT_LE(fabs(r.psired), M_PI);
        double turns = (p[2] - r.psired) / (2 * M_PI);
        EXPECT_NEAR(turns, std::round(turns), 1e-9);

        EXPECT_GE(r.d, -648000.0);
        EXPECT_LE(r.d, 648000.0);
        worst_d = fmax(worst_d, fabs(r.d));
        EXPECT_LE(fabs(r.Fr), M_PI);

        EXPECT_GT(r.ecl[1], 1.45 * DEG) << jd;
        EXPECT_LT(r.ecl[1], 1.65 * DEG) << jd;
        double T = (jd - 2451545.0) / 36525.0;
        double L = (218.3164477 + 481267.88123421 * T - 5028.796195 * T / 3600.0) * DEG;
        double s = r.ecl[0] + r.ecl[2] - L - M_PI;
        s -= 2 * M_PI * floor(s / (2 * M_PI) + 0.5);
        worst_node = fmax(worst_node, fabs(s));
        EXPECT_LT(fabs(s), 0.1 * DEG) << jd;
    }
    printf("largest |d| %.0f arcsec, largest |phi + psi - L - 180| %.4f deg\n",
           worst_d, worst_node / DEG);
}

// A failed request prints the reader's reason and the error line, and no
// angles: there are none for that date.
TEST(Librations, FailedRequestPrintsOnlyTheReason)
{
    struct Case {
        std::string file;
        double jd;
        const char *reason;
    } cases[] = {
        {bpc(), 2400000.5, "outside"},
        {"/nonexistent/moon.bpc", 2451545.0, "Can't open"},
        {test_bsp(), 2451545.0, "not a binary PCK"},
    };
    for (const Case &c : cases) {
        strcpy(lpfile, c.file.c_str());
        std::string out = report_for(c.jd);
        std::vector<std::string> L = lines_of(out);
        ASSERT_EQ(L.size(), 2u) << out;
        EXPECT_NE(L[0].find(c.file), std::string::npos) << L[0];
        EXPECT_NE(L[0].find(c.reason), std::string::npos) << L[0];
        EXPECT_EQ(L[1].rfind("Error, jpl() returned -", 0), 0u) << L[1];
    }
}

// Object 11 in the program: the report for the date entered, then the
// dialogue is back at the date entry.  The ninth configuration line names
// the lunar orientation file.
TEST(Librations, ObjectElevenEndToEnd)
{
    RunSetup s;
    s.links.push_back({"moon.bpc", bpc()});
    s.ini = default_ini() + "moon.bpc\n";
    // 2000 January 1.5, 0h: JD 2451545.0; interval 1, one date, object 11;
    // then a second date and -1.
    s.input = "2000\n1\n1.5\n0\n0\n0\n1\n1\n11\n1990\n6\n15\n0\n0\n0\n1\n1\n-1\n";
    RunResult r = run_orl430(s);
    EXPECT_EQ(r.status, 0);
    size_t at = r.out.find("Equatorial J2000 lunar libration angles:");
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(count_of(r.out, "Equatorial J2000 lunar libration angles:"), 1);
    EXPECT_EQ(r.out.find("Error, jpl()"), std::string::npos);

    double p[3], v[3];
    strcpy(lpfile, bpc().c_str());
    ASSERT_EQ(lunpck(2451545.0, p, v), 0);
    char want[64];
    snprintf(want, sizeof want, "phi      %24.16e\n", p[0]);
    EXPECT_NE(r.out.find(want, at), std::string::npos) << r.out.substr(at);
    snprintf(want, sizeof want, "psidot   %24.16e\n", v[2]);
    EXPECT_NE(r.out.find(want, at), std::string::npos);

    // After the report the date entry starts again.
    size_t end = r.out.find("linear approx = ", at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_NE(r.out.find("Enter starting date of tabulation", end), std::string::npos);
    // Nothing of the report goes to the answer file.
    EXPECT_TRUE(r.ans.empty()) << r.ans;
}

// Without the ninth line the default file is looked for in the working
// directory; here it is absent, so the error line ends the report and the
// dialogue goes on.
TEST(Librations, DefaultFileAbsent)
{
    RunSetup s;
    s.ini = default_ini();
    s.input = "2000\n1\n1.5\n0\n0\n0\n1\n1\n11\n";
    RunResult r = run_orl430(s);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("<moon_pa_de430_1550-2650.bpc>"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Error, jpl() returned -1\nEnter starting date of tabulation"),
              std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("libration angles"), std::string::npos) << r.out;
}

// A lunar file whose record for the date holds coefficients that are not
// numbers (its midpoint and radius words kept): one error line, and no
// angle is printed.
TEST(Librations, RecordThatIsNotNumbersPrintsOnlyTheError)
{
    std::ifstream in(bpc(), std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(data.size(), 5000u);
    int32_t fward, first, last;
    memcpy(&fward, &data[76], 4);
    // First summary: two doubles, then body, frame, type, first and last word.
    const size_t sum = 1024 * (size_t)(fward - 1) + 8 * 3;
    memcpy(&first, &data[sum + 16 + 12], 4);
    memcpy(&last, &data[sum + 16 + 16], 4);
    double trailer[4];  // INIT, INTLEN, RSIZE, N
    memcpy(trailer, &data[8 * (size_t)(last - 4)], sizeof trailer);
    const double jd = 2451545.0;
    const long k = (long)((jd - 2451545.0) * 86400.0 - trailer[0]) / (long)trailer[1];
    const size_t rec = 8 * ((size_t)first - 1 + (size_t)k * (size_t)trailer[2]);
    double mid;
    memcpy(&mid, &data[rec], 8);
    ASSERT_LE(std::fabs(mid), trailer[1]);  // the record that holds J2000
    const double nan = std::nan("");
    for (size_t w = 2; w < (size_t)trailer[2]; w++) memcpy(&data[rec + 8 * w], &nan, 8);
    const std::string tmp = testing::TempDir() + "librations_nan.bpc";
    std::ofstream(tmp, std::ios::binary) << data;

    strcpy(lpfile, tmp.c_str());
    std::string out = report_for(jd);
    // The record is named as damaged, and no angle is printed from it.
    EXPECT_EQ(out, "Lunar orientation file <" + tmp + ">: segment 1 (body 31002), record " +
                       std::to_string(k + 1) + " of " + std::to_string((long)trailer[3]) +
                       ": damaged record (a coefficient of component 1 is not a finite number)\n"
                       "Error, jpl() returned -2\n");
    std::remove(tmp.c_str());
    strcpy(lpfile, bpc().c_str());
}
