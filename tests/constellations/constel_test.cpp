// Constellation of a direction and expansion of star names.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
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
#include "constellations/constel.h"
#include "support/harness.h"

namespace {

const double B1875 = 2405889.25855;
const double DEG = M_PI / 180.0;

// Unit vector for right ascension h m s and declination in degrees.
void radec(double h, double m, double s, double dec_deg, double v[3])
{
    double ra = (h + m / 60.0 + s / 3600.0) * 15.0 * DEG;
    double d = dec_deg * DEG;
    v[0] = cos(d) * cos(ra);
    v[1] = cos(d) * sin(ra);
    v[2] = sin(d);
}

double dms(double d, double m, double s) { return copysign(fabs(d) + m / 60.0 + s / 3600.0, d); }

std::string abbr(const char *s) { return std::string(s).substr(0, 3); }

}  // namespace

// At epoch B1875.0 the two precessions cancel and the table is read as
// it stands.
TEST(Whatconstel, DirectionsAtB1875)
{
    struct Case {
        double h, m, dec;
        const char *name;
    } cases[] = {
        {0, 0, 89, "UMi Ursae Minoris"},
        {0, 0, 0, "Psc Piscium"},
        {5, 30, 0, "Ori Orionis"},
        {12, 0, 0, "Vir Virginis"},
        {12, 30, -60, "Cru Crucis"},
        {18, 0, -30, "Sgr Sagittarii"},
        // Either side of the first row's limit at +88 degrees.
        {0, 0, dms(88, 0, 0.01), "UMi Ursae Minoris"},
        {0, 0, dms(87, 59, 59.99), "Cep Cephei"},
        // Either side of the lower RA limit of 8h (included) of the row
        // 8h-14h30m north of +86.5 degrees.
        {8, 0.001 / 60, 87, "UMi Ursae Minoris"},
        {7, 59.999, 87, "Cep Cephei"},
        // Either side of the upper RA limit (excluded) of the Hyi row
        // 0h-3h30m north of -82.5 degrees.
        {3, 29.999, -82, "Hyi Hydri"},
        {3, 30.001, -82, "Men Mensae"},
        {0, 0, -89.9999, "Oct Octantis"},
    };
    // Just west of 0h: the right ascension, a tiny negative angle plus a
    // full day, must not round to 24h, which no row holds.
    {
        double v[3] = {1.0, -1e-17, 0.0};
        EXPECT_STREQ(whatconstel(v, B1875), "Psc Piscium");
        double w[3] = {1.0, -1e-17, -0.7};  // 0h, -35 degrees
        EXPECT_STREQ(whatconstel(w, B1875), "Scl Sculptoris");
    }
    for (const Case &c : cases) {
        double v[3];
        radec(c.h, c.m, 0, c.dec, v);
        EXPECT_STREQ(whatconstel(v, B1875), c.name) << c.h << "h" << c.m << " " << c.dec;
    }
}

TEST(Whatconstel, VectorLengthDoesNotMatterAndIsKept)
{
    double v[3];
    radec(5, 30, 0, 0, v);
    for (int i = 0; i < 3; i++)
        v[i] *= 42.5;
    double w[3] = {v[0], v[1], v[2]};
    EXPECT_STREQ(whatconstel(v, J2000), "Ori Orionis");
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(v[i], w[i]);
}

// Bright stars, J2000 places.
TEST(Whatconstel, KnownStars)
{
    struct Star {
        const char *name;
        double h, m, s, dec;
        const char *con;
    } stars[] = {
        {"Sirius", 6, 45, 8.9, dms(-16, 42, 58), "CMa"},
        {"Betelgeuse", 5, 55, 10.3, dms(7, 24, 25), "Ori"},
        {"Polaris", 2, 31, 49.1, dms(89, 15, 51), "UMi"},
        {"Vega", 18, 36, 56.3, dms(38, 47, 1), "Lyr"},
        {"Antares", 16, 29, 24.4, dms(-26, 25, 55), "Sco"},
        {"alpha Centauri", 14, 39, 36.5, dms(-60, 50, 2), "Cen"},
        {"Achernar", 1, 37, 42.8, dms(-57, 14, 12), "Eri"},
        {"Fomalhaut", 22, 57, 39.0, dms(-29, 37, 20), "PsA"},
        {"Deneb", 20, 41, 25.9, dms(45, 16, 49), "Cyg"},
        {"Canopus", 6, 23, 57.1, dms(-52, 41, 45), "Car"},
        {"Aldebaran", 4, 35, 55.2, dms(16, 30, 33), "Tau"},
        {"Spica", 13, 25, 11.6, dms(-11, 9, 41), "Vir"},
        {"Regulus", 10, 8, 22.3, dms(11, 58, 2), "Leo"},
        {"Arcturus", 14, 15, 39.7, dms(19, 10, 57), "Boo"},
        {"sigma Octantis", 21, 8, 46.8, dms(-88, 57, 23), "Oct"},
        {"Acrux", 12, 26, 35.9, dms(-63, 5, 57), "Cru"},
    };
    for (const Star &s : stars) {
        double v[3];
        radec(s.h, s.m, s.s, s.dec, v);
        EXPECT_EQ(abbr(whatconstel(v, J2000)), s.con) << s.name;
    }
}

// Directions and planet places against python3-skyfield's constellation
// map (tests/oracle/constel_oracle.py).  "mean" is skyfield's table at the
// place carried to the mean equator of B1875.0 by ERFA's precession, as
// this program does it; "sky" is skyfield's own lookup, which goes to the
// true equator of B1875.0 (with nutation, some 10 to 20 arcseconds away)
// and so may differ for a place that close to a boundary.
TEST(Whatconstel, AgreesWithSkyfield)
{
    std::ifstream in(source_dir() + "/tests/constellations/constel_oracle.txt");
    ASSERT_TRUE(in.good());
    std::string line;
    int n = 0, nmean = 0, nsky = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream ss(line);
        std::string tag, mean, sky;
        double epoch, v[3];
        ASSERT_TRUE(ss >> tag >> epoch >> v[0] >> v[1] >> v[2] >> mean >> sky) << line;
        std::string got = abbr(whatconstel(v, epoch));
        n++;
        nmean += got == mean;
        nsky += got == sky;
        EXPECT_EQ(got, mean) << line;
    }
    printf("%d places: %d agree with the mean-B1875 lookup, %d with skyfield's own\n",
           n, nmean, nsky);
    EXPECT_EQ(n, 620);
    EXPECT_GE(nsky, n - 3);
}

TEST(Showcname, Expansions)
{
    struct Case {
        const char *name, *text;
    } cases[] = {
        {"32alOri", "32 alpha Orionis "},
        {"alp1Cen", " alpha1 Centauri "},
        {"61Cyg", "61  Cygni "},
        {"32_al_Ori", "32 alpha Orionis "},
        {"alpha_Cen", " alpha Centauri "},
        {"zzOri", "  Orionis "},
        {"omCyg", " omicron Cygni "},
        {"CanX", "  Cancri X"},
        {"Cnc", "  Cancri "},
        {"Sirius", "   Sirius"},
        {"", "   "},
        {"10UMa_B", "10  Ursae Majoris B"},
        {"epsLyr", " epsilon Lyrae "},
        {"xiUMa", " xi Ursae Majoris "},
    };
    for (const Case &c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(showcname(c.name), 0);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "\n              " + std::string(c.text) + "\n") << c.name;
    }
}

// A name longer than the text buffer is cut, not overrun.
TEST(Showcname, LongNameIsCut)
{
    std::string name = "12alCen" + std::string(100, 'x');
    testing::internal::CaptureStdout();
    showcname(name.c_str());
    std::string out = testing::internal::GetCapturedStdout();
    std::string text = out.substr(15, out.size() - 16);
    EXPECT_EQ(text.size(), 79u);
    EXPECT_EQ(text.substr(0, 18), "12 alpha Centauri ");
}

// The constellation that the planet report prints, for 40 dates of each
// planet, against skyfield's lookup of its own apparent place
// (tests/oracle/constel_oracle.py runs).
TEST(Whatconstel, PlanetReportsAgreeWithSkyfield)
{
    std::ifstream in(source_dir() + "/tests/constellations/constel_runs.txt");
    ASSERT_TRUE(in.good());
    std::map<int, std::vector<std::string>> mean, sky;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream ss(line);
        int obj;
        double jd;
        std::string m, s;
        ASSERT_TRUE(ss >> obj >> jd >> m >> s) << line;
        mean[obj].push_back(m);
        sky[obj].push_back(s);
    }
    ASSERT_EQ(mean.size(), 8u);
    int n = 0, nmean = 0, nsky = 0;
    for (const auto &kv : mean) {
        int obj = kv.first;
        RunSetup s;
        s.ini = default_ini();
        char input[128];
        // 1960 January 1.5 + 3 obj days, 0h; 913 days apart; 40 dates.
        snprintf(input, sizeof input, "1960\n1\n%.1f\n0\n0\n0\n913\n40\n%d\n", 1.5 + 3 * obj, obj);
        s.input = input;
        RunResult r = run_orl430(s);
        std::vector<std::string> got;
        std::istringstream out(r.out);
        while (std::getline(out, line)) {
            size_t at = line.find(".    Apparent:");
            if (at != std::string::npos && at >= 3)
                got.push_back(line.substr(0, 3));
        }
        ASSERT_EQ(got.size(), kv.second.size()) << "object " << obj;
        for (size_t k = 0; k < got.size(); k++) {
            n++;
            nmean += got[k] == kv.second[k];
            nsky += got[k] == sky[obj][k];
            EXPECT_EQ(got[k], kv.second[k]) << "object " << obj << " date " << k;
        }
    }
    printf("%d planet reports: %d agree with the mean-B1875 lookup, %d with skyfield's own\n",
           n, nmean, nsky);
    EXPECT_GE(nsky, n - 3);
}
