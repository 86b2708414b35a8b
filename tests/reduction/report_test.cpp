// The printed report, the answer-file fields and the silent evaluations of
// doplanet and dosun.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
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
#include "ephemeris/kepjpl.h"
#include "frames/epsiln.h"
#include "frames/nutate.h"
#include "reduction/angles.h"
#include "reduction/lightt.h"
#include "reduction/context.h"
#include "reduction/evaluate.h"
#include "reduction/rplanet.h"
#include "reduction/sun.h"
#include "support/harness.h"
#include "time/deltat.h"

namespace {

// Reduces the target with printing on, the answer file in a temporary
// file; returns what was printed and leaves in *ans the fields that the
// reduction added to the answer-file record (the record ended as the
// driver ends it, its line end left out).
// The Earth's vectors are those the globals hold (earth_at, or a made-up Earth).
std::string run_printing(target tg, place *pl, std::string *ans) {
    context c = context_at(TDT);
    for (int i = 0; i < 3; i++) {
        c.earth.rect[i] = rearth[i];
        c.earth.pb[i] = pearthb[i];
        c.earth.vb[i] = vearth[i];
        c.earth.sunb[i] = psunb[i];
    }
    c.earth.polar[2] = eapolar[2];
    observe(c, tg, pl);
    return printed(*pl, ans);
}

void earth_at(double tdt) {
    JD = TDT = UT = tdt;
    kepler(TDT, &earth, rearth, eapolar);
}

double field(const std::string &out, const std::string &label) {
    size_t k = out.find(label);
    if (k == std::string::npos) return NAN;
    return atof(out.c_str() + k + label.size());
}

// A body on a circle of 2 AU in the ecliptic, seen from an Earth held at
// (1, 0, 0) at rest: at J2000 it stands at opposition.
struct orbit outer = {"Outer", J2000, 0, 0, 0, 2.0, 0, 0, 0, J2000, -9.40, 0, 0};

const target SUN = {TARGET_SUN, nullptr, nullptr};
target body(orbit *o) { return target{TARGET_ORBIT, o, nullptr}; }

void outer_setup() {
    quiet_reductions();
    JD = TDT = UT = J2000;
    rearth[0] = 1;
    rearth[1] = rearth[2] = 0;
    jvearth = TDT;
    vearth[0] = vearth[1] = vearth[2] = 0;
}

}  // namespace

TEST(Planet, FullPhaseAndZeroDiameter) {
    outer_setup();
    std::string ans;
    place pl;
    std::string out = run_printing(body(&outer), &pl, &ans);
    // Magnitude mag + 5 log10(EO SO) with EO = 1, SO = 2: -9.40 + 1.505.
    EXPECT_NE(out.find("approx. visual magnitude -7.9, phase 1.000\n"),
              std::string::npos) << out;
    EXPECT_NE(out.find("true geocentric distance 1.0000000 au    "
                       "equatorial diameter 0.00\"\n"),
              std::string::npos) << out;
    // The orbit is heliocentric: the geocentric vector is formed from the
    // heliocentric Earth, so the distance is 1 AU, not 1 AU off the barycentre.
    EXPECT_NEAR(pl.apparent[2], 1.0, 1e-8);
    EXPECT_NEAR(pl.lightdist, 1.0, 1e-7);
}

TEST(Planet, PrintingOffGivesTheSameResultsAndWritesNothing) {
    quiet_reductions();
    earth_at(2455000.3);
    std::string ans;
    place on, off;
    run_printing(body(&mars), &on, &ans);

    // The answer file gets the light-time distance, then RA and Dec.
    char want[128];
    snprintf(want, sizeof want, " %.10e %.10e %.10e", on.lightdist, on.apparent[0],
             on.apparent[1]);
    EXPECT_EQ(ans, want);

    earth_at(2455000.3);
    FILE *f = tmpfile();
    ephfile = f;
    testing::internal::CaptureStdout();
    off = observe_at(body(&mars), TDT);
    fflush(stdout);
    std::string silent = testing::internal::GetCapturedStdout();
    EXPECT_EQ(silent, "");
    EXPECT_EQ(ftell(f), 0L);
    fclose(f);
    ephfile = nullptr;
    EXPECT_EQ(off.lightdist, on.lightdist);
    EXPECT_EQ(off.dradt, on.dradt);
    EXPECT_EQ(off.ddecdt, on.ddecdt);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(off.apparent[i], on.apparent[i]);
        EXPECT_EQ(off.astrom[i], on.astrom[i]);
        EXPECT_EQ(off.appj2000[i], on.appj2000[i]);
    }
    EXPECT_EQ(off.topo.elevation, on.topo.elevation);
    EXPECT_EQ(off.topo.azimuth, on.topo.azimuth);
}

TEST(Planet, GeometricDistanceIsPrintedAndDiameterUsesRetardedDistance) {
    quiet_reductions();  // Mercury moves fastest along the line of sight
    earth_at(2460000.5);
    double q[3], pol[3];
    kepler(TDT, &mercury, q, pol);
    double geo = std::sqrt(std::pow(q[0] - rearth[0], 2) + std::pow(q[1] - rearth[1], 2) +
                           std::pow(q[2] - rearth[2], 2));
    earth_at(2460000.5);
    std::string ans;
    place pl;
    std::string out = run_printing(body(&mercury), &pl, &ans);
    char want[64];
    snprintf(want, sizeof want, "true geocentric distance %.7f au    ", geo);
    EXPECT_NE(out.find(want), std::string::npos) << out;
    const double EO = pl.apparent[2];  // the distance at the retarded time
    EXPECT_NE(EO, geo);
    EXPECT_NEAR(EO, geo, 1e-4);
    EXPECT_NEAR(field(out, "equatorial diameter "), 2 * mercury.sdiam / EO, 0.006);
}

TEST(Sun, LightTimeFollowsTheEarthsDistance) {
    quiet_reductions();
    // Perihelion 2024 January 3, aphelion 2024 July 5.
    const double cases[][3] = {{2460313.0, 8.175, 8.185}, {2460496.5, 8.45, 8.46}};
    for (auto &c : cases) {
        earth_at(c[0]);
        std::string ans;
        place pl;
        std::string out = run_printing(SUN, &pl, &ans);
        const double *apparent = pl.apparent;
        double m = field(out, "light time ");
        EXPECT_GT(m, c[1]) << out;
        EXPECT_LT(m, c[2]) << out;
        // The Sun's own motion during the light time: hundredths of an
        // arcsecond; the annual aberration: about 20".
        double ra = field(out, "m,  aberration dRA ");
        EXPECT_LT(std::fabs(ra * 15), 0.05) << out;
        size_t k = out.find("annual aberration dRA ");
        ASSERT_NE(k, std::string::npos);
        double ara = atof(out.c_str() + k + 22);
        double adec = field(out.substr(k), "s dDec ");
        double tot = std::hypot(ara * 15 * std::cos(apparent[1]), adec);
        EXPECT_GT(tot, 19.5) << out;
        EXPECT_LT(tot, 21.0) << out;
        // The answer file: light-time distance, RA, Dec.
        char want[128];
        snprintf(want, sizeof want, " %.10e %.10e", apparent[0], apparent[1]);
        ASSERT_GT(ans.size(), strlen(want));
        EXPECT_EQ(ans.substr(ans.size() - strlen(want)), want);
        // The distance is the Sun's a light time ago, within the Earth's
        // radial motion over 8 minutes of its distance at TDT.
        EXPECT_NEAR(atof(ans.c_str()), eapolar[2], 5e-6);
        EXPECT_NEAR(atof(ans.c_str()), m / 1440.0 * Clightaud, 2e-5);
    }
}

TEST(Sun, ApparentLongitudeAgreesWithApparentPlace) {
    quiet_reductions();
    // The March equinox of 2024: 2024-03-20 03:06 UT, TT - UT = 69.2 s.
    earth_at(2460389.5 + 3.1 / 24.0 + 69.2 / 86400.0);
    std::string ans;
    place pl;
    std::string out = run_printing(SUN, &pl, &ans);
    const double *apparent = pl.apparent;
    double lam = field(out, "Apparent longitude ");
    if (lam > 180) lam -= 360;
    EXPECT_NEAR(lam, 0.0, 0.002) << out;
    // Longitude from the apparent RA and Dec on the true ecliptic.
    epsiln(TDT);
    double et = eps + nuto;
    double a = apparent[0], d = apparent[1];
    double l = std::atan2(std::sin(a) * std::cos(et) + std::tan(d) * std::sin(et),
                          std::cos(a)) * RTD;
    EXPECT_NEAR(lam, l, 2e-6);
    EXPECT_NE(out.find(" deg\n"), std::string::npos);
}

TEST(Sun, PrintingOffGivesTheSameResults) {
    quiet_reductions();
    earth_at(2447000.7);
    std::string ans;
    place on, off;
    run_printing(SUN, &on, &ans);
    earth_at(2447000.7);
    testing::internal::CaptureStdout();
    off = observe_at(SUN, TDT);
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(off.dradt, on.dradt);
    EXPECT_EQ(off.ddecdt, on.ddecdt);
    for (int i = 0; i < 3; i++) EXPECT_EQ(off.apparent[i], on.apparent[i]);
    // About a degree a day in longitude, the Earth's vectors back at TDT.
    EXPECT_NEAR(std::hypot(off.dradt * std::cos(off.apparent[1]), off.ddecdt) * RTD, 0.99, 0.04);
    EXPECT_EQ(jvearth, TDT);
}
