// FK4 B1950 to FK5 J2000 conversion of catalogue stars against ERFA's
// eraFk425 (tests/oracle/star_fk425.py), and the star reduction's handling
// of the converted record.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <cstring>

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
#include "reduction/rplanet.h"
#include "reduction/evaluate.h"
#include "reduction/rstar.h"
#include "support/harness.h"
#include "time/deltat.h"

namespace {

std::vector<std::vector<double>> fixture() {
    std::vector<std::vector<double>> rows;
    std::ifstream f(source_dir() + "/tests/oracle/star_fk425.txt");
    std::string line;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ss(line);
        std::vector<double> row(12);
        for (double &x : row) ss >> x;
        rows.push_back(row);
    }
    return rows;
}

star make_star(double epoch, const double *f) {
    star s{};
    snprintf(s.name, sizeof s.name, "test");
    s.epoch = epoch;
    s.ra = f[0];
    s.dec = f[1];
    s.mura = f[2];
    s.mudec = f[3];
    s.px = f[4];
    s.v = f[5];
    s.mag = 1.0;
    return s;
}

class StarTest : public testing::Test {
protected:
    void SetUp() override {
        quiet_reductions();
        JD = TDT = UT = J2000;
        kepler(TDT, &earth, rearth, eapolar);
    }
    void TearDown() override { prtflg = 1; }
    // The place of s at TDT; returns what the report prints of it (nothing
    // unless print is set).
    static std::string reduce_star(star *s, int print, place *pl = nullptr) {
        place scratch = observe_at(target{TARGET_STAR, nullptr, s}, TDT);
        if (pl) *pl = scratch;
        return print ? printed(scratch) : std::string();
    }
};

}  // namespace

TEST_F(StarTest, Fk4ToFk5AgreesWithErfa) {
    std::vector<std::vector<double>> rows = fixture();
    ASSERT_GE(rows.size(), 5u);
    for (const std::vector<double> &r : rows) {
        const star b = make_star(B1950, r.data());
        star s;
        EXPECT_TRUE(star_fk5(b, &s));
        const double *want = r.data() + 6;
        EXPECT_EQ(s.epoch, J2000);
        double dra = std::remainder(s.ra - want[0], 2.0 * PI);
        // The conversion matrix takes its motions per tropical century, the
        // record holds them per Julian century: 2e-5 of fifty years of
        // motion, 2 mas for Arcturus.
        EXPECT_LT(RTS * std::fabs(dra * std::cos(want[1])), 5e-3);
        EXPECT_LT(RTS * std::fabs(s.dec - want[1]), 5e-3);
        // Proper motions to 0.01 arcsecond per century.
        EXPECT_LT(RTS * std::fabs((s.mura - want[2]) * std::cos(want[1])), 0.01);
        EXPECT_LT(RTS * std::fabs(s.mudec - want[3]), 0.01);
        EXPECT_NEAR(s.px, want[4], 1e-5 * want[4] + 1e-15);
        EXPECT_NEAR(s.v, want[5], 0.01);
        // The reduction of the B1950 record is that of its conversion, and
        // the record is left as it was.
        star kept = b;
        place pb, ps;
        reduce_star(&kept, 0, &pb);
        reduce_star(&s, 0, &ps);
        EXPECT_EQ(memcmp(&kept, &b, sizeof b), 0);
        EXPECT_EQ(pb.fk5, 1);
        EXPECT_EQ(ps.fk5, 0);
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(pb.apparent[i], ps.apparent[i]);
            EXPECT_EQ(pb.astrom[i], ps.astrom[i]);
        }
        EXPECT_EQ(pb.topo.azimuth, ps.topo.azimuth);
        // Converting an FK5 record changes nothing.
        star again;
        EXPECT_FALSE(star_fk5(s, &again));
        EXPECT_EQ(memcmp(&again, &s, sizeof s), 0);
    }
}

TEST_F(StarTest, NoParallaxLeavesRadialVelocity) {
    const double f[] = {5.5, 0.2, -1.0e-05, 2.0e-05, 0.0, 12.5};
    star s;
    star_fk5(make_star(B1950, f), &s);
    EXPECT_EQ(s.v, 12.5);
    EXPECT_EQ(s.px, 0.0);
}

// A J2000 star without motion reduced at J2000: its astrometric J2000
// place is its catalogue place.
TEST_F(StarTest, AstrometricPlaceOfStillStarIsCataloguePlace) {
    const double f[] = {1.234, -0.456, 0.0, 0.0, 0.0, 0.0};
    star s = make_star(J2000, f);
    place pl;
    std::string out = reduce_star(&s, 1, &pl);

    double p[3] = {std::cos(f[0]) * std::cos(f[1]),
                   std::sin(f[0]) * std::cos(f[1]), std::sin(f[1])};
    double pol[3];
    topolar(p, pol);
    prtflg = 1;
    testing::internal::CaptureStdout();
    showrd("Astrometric J2000.0:", pol);
    fflush(stdout);
    std::string want = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(want), std::string::npos) << want << "\nin\n" << out;
    EXPECT_EQ(pl.dradt, 0.0);
    EXPECT_EQ(pl.ddecdt, 0.0);
}

// Without a parallax the radial velocity moves nothing.
TEST_F(StarTest, RadialVelocityWithoutParallaxHasNoEffect) {
    TDT = UT = JD = 2461041.5;
    kepler(TDT, &earth, rearth, eapolar);
    const double f[] = {4.0, 0.7, 1.0e-4, -2.0e-4, 0.0, 0.0};
    star still = make_star(J2000, f), moving = make_star(J2000, f);
    moving.v = 300.0;
    std::string a = reduce_star(&still, 1), b = reduce_star(&moving, 1);
    EXPECT_EQ(a, b);
    EXPECT_NE(a.find("    Apparent:"), std::string::npos);
}
