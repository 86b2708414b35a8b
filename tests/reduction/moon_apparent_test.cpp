// The Moon's apparent place and report, against skyfield and ERFA
// (tests/oracle/moon_apparent.py) and against dated lunar events.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/angles.h"
#include "console/session.h"
#include "console/answer.h"
#include "core/constants.h"
#include "core/place.h"
#include "console/printing.h"
#include "core/records.h"
#include "core/state.h"
#include "time/calendar.h"
#include "console/dms.h"
#include "console/kfiles.h"
#include "ephemeris/kepjpl.h"
#include "reduction/lightt.h"
#include "reduction/moonjpl.h"
#include "reduction/rplanet.h"
#include "reduction/evaluate.h"
#include "support/harness.h"
#include "time/deltat.h"
#include "topocentric/altaz.h"

namespace {

// Right ascension and declination are in radians and the light time is in days, since the tests
// scale them by RTS and by 86400 respectively. The distance is compared with the program's own
// value without conversion.
struct Expected {
    double tdt, ra, dec, geometric, light_time;
};

// Columns are read in the order of the fields of Expected. A file that cannot be opened gives an
// empty vector rather than an error here, so a caller has to check the row count before relying on
// the loop over rows.
std::vector<Expected> fixture() {
    std::vector<Expected> rows;
    std::ifstream f(source_dir() + "/tests/oracle/moon_apparent.txt");
    std::string line;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ss(line);
        Expected e;
        ss >> e.tdt >> e.ra >> e.dec >> e.geometric >> e.light_time;
        rows.push_back(e);
    }
    return rows;
}

class MoonTest : public testing::Test {
protected:
    void SetUp() override {
        quiet_reductions();
        objnum = 3;
        elobject = nullptr;
    }
    // Closing the stream also deletes the temporary file made by tmpfile(). Clearing the pointer
    // matters because report() writes to ephfile whenever it is not null. The printing flag is
    // global, so it is set back for whatever runs next.
    void TearDown() override {
        if (ephfile) fclose(ephfile);
        ephfile = nullptr;
        prtflg = 1;
    }
    // The driver's steps for one date, in TDT = UT.
    static void at(double tdt) {
        // All three times get the same value, so the difference TDT - UT is zero here. The Earth's
        // position is then computed for that TDT and left in the globals rearth and eapolar.
        JD = TDT = UT = tdt;
        kepler(TDT, &earth, rearth, eapolar);
    }
    // domoon with printing on, its answer-file fields ended as the driver
    // ends the record; returns what it printed.
    static std::string report(double tdt, place *pl = nullptr) {
        at(tdt);
        const place p = observe_at(target{TARGET_MOON, nullptr, nullptr}, tdt);
        if (pl) *pl = p;
        std::string ans;
        std::string out = printed(p, &ans);
        // The answer text comes back without its newline, which is added here to end the record.
        // With no answer file open, only the printed text is produced.
        if (ephfile) fprintf(ephfile, "%s\n", ans.c_str());
        return out;
    }
};

double sep_arcsec(double ra1, double dec1, double ra2, double dec2) {
    // The remainder keeps a pair on either side of 0h close: 0.001 and 2 PI - 0.001 differ by
    // 0.002, not by nearly a full turn. The flat formula holds only for small separations away
    // from the poles.
    double dra = std::remainder(ra1 - ra2, 2.0 * PI);
    return RTS * std::hypot(dra * std::cos(dec2), dec1 - dec2);
}

}  // namespace

TEST_F(MoonTest, ApparentPlaceAgreesWithSkyfield) {
    std::vector<Expected> rows = fixture();
    ASSERT_GE(rows.size(), 5u);
    double worst = 0.0;
    for (const Expected &e : rows) {
        at(e.tdt);
        prtflg = 0;
        double v[3];
        moonplace mp;
        moonll(context_at(TDT), v, &mp);
        double r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        // zatan2 takes x before y, the reverse of std::atan2.
        double sep = sep_arcsec(zatan2(v[0], v[1]), std::asin(v[2] / r),
                                e.ra, e.dec);
        EXPECT_LT(sep, 0.05) << "TDT " << e.tdt;
        worst = std::max(worst, sep);
        // obpolar carries the geometric distance at TDT.
        EXPECT_NEAR(mp.obpolar[2], e.geometric, 1e-12) << "TDT " << e.tdt;
    }
    printf("largest difference from skyfield %.4f arcsec\n", worst);
}

TEST_F(MoonTest, ReportOrderLightTimeAndAnswerRow) {
    const Expected e = fixture().at(0);
    ephfile = tmpfile();
    ASSERT_NE(ephfile, nullptr);
    std::string out = report(e.tdt);

    const char *labels[] = {"Light time = ", "nutation", "Geometric lon ",
                            "Apparent geocentric longitude ", "\n   Latitude ",
                            "\nDistance ", " Earth-radii\n",
                            "Horizontal parallax", "Semidiameter",
                            "\nElongation from sun ", "  Illuminated fraction ",
                            "Phase ", "    Apparent:  R.A.", "Declination",
                            "RA = "};
    size_t pos = 0;
    for (const char *label : labels) {
        // Each search starts where the previous label was found, so the test fails if a label is
        // missing or appears only earlier in the report.
        size_t at = out.find(label, pos);
        ASSERT_NE(at, std::string::npos) << label << " in\n" << out;
        pos = at;
    }

    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex("Light time = ([0-9.]+) sec\n")));
    EXPECT_NEAR(std::stod(m[1]), e.light_time * 86400.0, 3e-4);

    // Answer row: light-time distance, right ascension, declination.
    fflush(ephfile);
    // A stream that was just written must be flushed or repositioned before it can be read.
    rewind(ephfile);
    double f[4];
    // Four numbers are requested but three expected: the fourth conversion fails at the end of the
    // file, which shows that the row holds no further number.
    int n = fscanf(ephfile, "%lf %lf %lf %lf", &f[0], &f[1], &f[2], &f[3]);
    ASSERT_EQ(n, 3);
    EXPECT_NEAR(f[0], e.light_time * Clightaud, 1e-6);
    EXPECT_LT(sep_arcsec(f[1], f[2], e.ra, e.dec), 0.05);
}

TEST_F(MoonTest, PrintingOffChangesNothingButThePrinting) {
    const double tdt = 2461043.2175;
    ephfile = tmpfile();
    ASSERT_NE(ephfile, nullptr);
    place a, b;
    report(tdt, &a);
    double on[] = {a.geodist, a.apparent[0], a.apparent[1], a.dradt, a.ddecdt,
                   a.topo.azimuth, a.topo.elevation};
    long written = ftell(ephfile);
    EXPECT_GT(written, 0);

    at(tdt);
    prtflg = 0;
    testing::internal::CaptureStdout();
    b = observe_at(target{TARGET_MOON, nullptr, nullptr}, tdt);
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(ftell(ephfile), written);
    double off[] = {b.geodist, b.apparent[0], b.apparent[1], b.dradt, b.ddecdt,
                    b.topo.azimuth, b.topo.elevation};
    // Equality is exact, with no tolerance, because both runs do the same arithmetic on the same
    // date.
    for (int i = 0; i < 7; i++) EXPECT_EQ(on[i], off[i]) << i;
    // The Moon moves east by roughly half a degree an hour.
    EXPECT_GT(b.dradt, 0.15);
    // The rate is in radians per day: half a degree an hour is 12 degrees, or about 0.209 radians,
    // a day.
    EXPECT_LT(b.dradt, 0.35);
}

// Dated events: the total lunar eclipse of 2000 January 21 (greatest at
// 04:44 UT) and the total solar eclipse of 1999 August 11 (11:03 UT), both
// within minutes of the syzygy; TDT is about a minute later than UT.
TEST_F(MoonTest, PhaseAtEclipses) {
    // The fraction is 4h 45m of the day, one minute after the 04:44 UT maximum to allow for TDT.
    // Either "past" or "before" is accepted, as the syzygy may fall on either side of this
    // instant.
    std::string full = report(2451564.5 + (4.0 + 45.0 / 60.0) / 24.0);
    EXPECT_TRUE(std::regex_search(full, std::regex("Phase 0\\.0 days (past|before) Full Moon\n")))
        << full;
    EXPECT_NE(full.find("Illuminated fraction 1.00\n"), std::string::npos) << full;

    std::string nw = report(2451401.5 + (11.0 + 4.0 / 60.0) / 24.0);
    EXPECT_TRUE(std::regex_search(nw, std::regex("Phase 0\\.0 days (past|before) New Moon\n")))
        << nw;
    EXPECT_NE(nw.find("Illuminated fraction 0.00\n"), std::string::npos) << nw;

    // A week after the new moon of 1999 August 11: near First Quarter.
    std::string fq = report(2451401.5 + 7.4);
    // The 7.4 days count from 0h, so this is about 6.94 days after the 11:04 instant above. The
    // pattern accepts any distance printed as 0.0 to 0.9 days from the quarter.
    EXPECT_TRUE(std::regex_search(fq, std::regex("Phase 0\\.[0-9] days (past|before) First Quarter\n")))
        << fq;
}
