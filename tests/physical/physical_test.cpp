// The physical ephemeris against Skyfield and jplephem on the same files
// (tests/oracle/physical_oracle.py) and against the worked examples of
// Meeus, Astronomical Algorithms (2nd ed.).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/orl200.h"
#include "console/session.h"
#include "console/physgeom.h"
#include "core/constants.h"
#include "core/records.h"
#include "core/state.h"
#include "ephemeris/kepjpl.h"
#include "ephemeris/lunpck.h"
#include "physical/physical.h"
#include "physical/rotation.h"
#include "reduction/evaluate.h"
#include "support/harness.h"

namespace {

// The physical ephemeris of object obj (the dialogue's number) at TDT = UT = tdt.
physout physical_at(int obj, double tdt, bool lunar_file = true, int *libsrc = nullptr) {
    quiet_reductions();
    snprintf(lpfile, sizeof lpfile, "%s",
             lunar_file ? (shared_dir() + "/ephemeris/moon-pa-de405-1960-2060.bpc").c_str()
                        : "no-such-lunar-file.bpc");
    JD = TDT = UT = tdt;
    objnum = obj;
    elobject = planet_of(obj);
    const struct target tg = target_of(obj);
    const context c = context_at(tdt);
    struct place pl;
    observe(c, tg, &pl);
    physin in;
    double e[3];
    int src;
    EXPECT_EQ(physgeom(c, tg, pl, 0, &in, e, &src), 0);
    if (libsrc) *libsrc = src;
    physout o;
    physical(&in, &o);
    return o;
}

// Difference of two angles in degrees, -180 to 180.
double adiff(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d < -180.0) d += 360.0;
    return d;
}

// Planetocentric latitude from a planetographic one on a spheroid of flattening f.
double centric(double graphic, double f) {
    return std::atan((1.0 - f) * (1.0 - f) * std::tan(graphic * DTR)) * RTD;
}

double flattening(int body) {
    const bodyshape *s = bodyshape_of(body);
    return 1.0 - s->rpol / s->req;
}

std::vector<std::vector<double>> oracle_rows(char kind) {
    std::vector<std::vector<double>> rows;
    std::ifstream f(source_dir() + "/tests/physical/physical_oracle.txt");
    std::string line;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] != kind) continue;
        std::istringstream ss(line.substr(1));
        std::vector<double> v;
        double x;
        while (ss >> x) v.push_back(x);
        rows.push_back(v);
    }
    return rows;
}

TEST(PhysicalOracle, PlanetsMagnitudePhaseLimb) {
    const auto rows = oracle_rows('P');
    ASSERT_GT(rows.size(), 250u);
    double worst_mag = 0.0, worst_pa = 0.0;
    for (const auto &r : rows) {
        const int obj = (int)r[0];
        const physout o = physical_at(obj, r[1]);
        SCOPED_TRACE("object " + std::to_string(obj) + " JD " + std::to_string(r[1]));
        EXPECT_NEAR(o.magnitude, r[2], 0.01);
        EXPECT_NEAR(o.phase, r[3], 2e-4);
        EXPECT_NEAR(o.illuminated, r[4], 2e-6);
        EXPECT_NEAR(adiff(o.limb_pa, r[5]), 0.0, 0.02);
        worst_mag = std::fmax(worst_mag, std::fabs(o.magnitude - r[2]));
        worst_pa = std::fmax(worst_pa, std::fabs(adiff(o.limb_pa, r[5])));
    }
    printf("largest differences: magnitude %.5f, bright limb %.5f deg\n", worst_mag, worst_pa);
}

TEST(PhysicalOracle, MoonLibrationsFromTheOrientationFile) {
    const auto rows = oracle_rows('M');
    ASSERT_GT(rows.size(), 30u);
    double worst_lib = 0.0, worst_col = 0.0;
    for (const auto &r : rows) {
        int src = 0;
        const physout o = physical_at(3, r[0], true, &src);
        worst_lib = std::fmax(worst_lib, std::fmax(std::fabs(o.lib_lon - r[4]), std::fabs(o.lib_lat - r[5])));
        worst_col = std::fmax(worst_col, std::fabs(adiff(o.colongitude, r[6])));
        SCOPED_TRACE("JD " + std::to_string(r[0]));
        EXPECT_EQ(src, LIBSRC_FILE);
        EXPECT_NEAR(o.phase, r[1], 2e-4);
        EXPECT_NEAR(o.illuminated, r[2], 2e-6);
        EXPECT_NEAR(adiff(o.limb_pa, r[3]), 0.0, 0.02);
        EXPECT_NEAR(o.lib_lon, r[4], 1e-4);
        EXPECT_NEAR(o.lib_lat, r[5], 1e-4);
        EXPECT_NEAR(adiff(o.colongitude, r[6]), 0.0, 1e-4);
        EXPECT_NEAR(adiff(o.pole_pa, r[7]), 0.0, 0.005);
    }
    printf("largest differences: librations %.2e deg, colongitude %.2e deg\n", worst_lib, worst_col);
}

// The IAU lunar model is the mean-Earth frame, which lies about 0.03 deg from
// the principal axes of the orientation file.
TEST(PhysicalOracle, MoonIauModelNearTheFile) {
    for (const auto &r : oracle_rows('M')) {
        int src = 0;
        const physout o = physical_at(3, r[0], false, &src);
        EXPECT_EQ(src, LIBSRC_IAU);
        EXPECT_NEAR(o.lib_lon, r[4], 0.05) << r[0];
        EXPECT_NEAR(o.lib_lat, r[5], 0.05) << r[0];
        EXPECT_NEAR(adiff(o.colongitude, r[6]), 0.0, 0.05) << r[0];
    }
}

// Published results of Meeus's worked examples, to their printed precision
// (a larger tolerance only where the rotation model of the example differs
// from the IAU 2015 one, said at the case).
TEST(PhysicalMeeus, WorkedExamples) {
    // Example 41.a, Venus 1992 December 20, 0h TD: k = 0.647, i = 72.96.
    physout v = physical_at(2, 2448976.5);
    EXPECT_NEAR(v.illuminated, 0.647, 0.0005);
    EXPECT_NEAR(v.phase, 72.96, 0.005);

    // Example 42.a, Mars 1992 November 9, 0h TD: DE = +12.44, DS = -2.76 (planetocentric),
    // P = 347.64, k = 0.9012, d = 10.75".  omega = 111.55 comes from an older rotation
    // model whose prime meridian lies 0.24 deg from the 2015 one.
    physout m = physical_at(4, 2448935.5);
    const double fm = flattening(BODY_MARS);
    EXPECT_NEAR(centric(m.obs_lat, fm), 12.44, 0.005);
    EXPECT_NEAR(centric(m.sun_lat, fm), -2.76, 0.005);
    EXPECT_NEAR(m.pole_pa, 347.64, 0.005);
    EXPECT_NEAR(m.illuminated, 0.9012, 0.00005);
    EXPECT_NEAR(m.diameter, 10.75, 0.01);
    EXPECT_NEAR(adiff(m.obs_lon, 111.55), 0.0, 0.3);

    // Example 43.a, Jupiter 1992 December 16, 0h UT (JDE 2448972.50068): DE = -2.48,
    // DS = -2.20, P = 24.80; omega1 = 268.06, omega2 = 72.74 by Meeus's own expressions
    // of the two systems (the IAU ones, whose constants are given to 0.1 deg, differ
    // from them by under half a degree, and by 0.06 in their difference).
    physout j = physical_at(5, 2448972.50068);
    const double fj = flattening(BODY_JUPITER);
    EXPECT_NEAR(centric(j.obs_lat, fj), -2.48, 0.005);
    EXPECT_NEAR(centric(j.sun_lat, fj), -2.20, 0.005);
    EXPECT_NEAR(j.pole_pa, 24.80, 0.005);
    EXPECT_NEAR(adiff(j.cm1, 268.06), 0.0, 0.5);
    EXPECT_NEAR(adiff(j.cm2, 72.74), 0.0, 0.5);
    EXPECT_NEAR(adiff(j.cm1 - j.cm2, 268.06 - 72.74), 0.0, 0.07);

    // Example 45.a, Saturn 1992 December 16, 0h TD: B = 16.442, B' = 14.679, P = 6.741,
    // from ring-plane elements whose pole lies about 0.03 deg from the IAU 2015 pole.
    physout s = physical_at(6, 2448972.5);
    EXPECT_NEAR(s.ring_earth, 16.442, 0.006);
    EXPECT_NEAR(s.ring_sun, 14.679, 0.006);
    EXPECT_NEAR(s.pole_pa, 6.741, 0.03);

    // Example 29.a, the Sun 1992 October 13, 0h TD: P = 26.27, B0 = +5.99, L0 = 238.63.
    physout sun = physical_at(0, 2448908.5);
    EXPECT_NEAR(sun.pole_pa, 26.27, 0.005);
    EXPECT_NEAR(sun.obs_lat, 5.99, 0.005);
    EXPECT_NEAR(sun.obs_lon, 238.63, 0.01);
    EXPECT_TRUE(std::isnan(sun.phase));

    // Example 53.a, the Moon 1992 April 12, 0h TD: l = -1.23, b = +4.20 (total
    // librations), P = 15.08; the Sun's selenographic longitude 67.89 and latitude
    // +1.46, colongitude 22.11.  Meeus's longitude is the mean-Earth one and his
    // latitude the principal axes' one, so each frame is held to 0.03 in the other.
    for (int file = 1; file >= 0; file--) {
        physout mo = physical_at(3, 2448724.5, file);
        SCOPED_TRACE(file ? "orientation file" : "IAU model");
        EXPECT_NEAR(mo.lib_lon, -1.23, file ? 0.03 : 0.005);
        EXPECT_NEAR(mo.lib_lat, 4.20, file ? 0.005 : 0.03);
        EXPECT_NEAR(mo.pole_pa, 15.08, 0.01);
        EXPECT_NEAR(mo.sun_lat, 1.46, 0.01);
        EXPECT_NEAR(adiff(mo.colongitude, 22.11), 0.0, 0.015);
    }
}

TEST(PhysicalLaws, MoonAndSunBrightness) {
    // Full Moon at the mean distance: about -12.7.
    EXPECT_NEAR(moon_magnitude(1.0, 384400.0 / au, 0.0), -12.74, 0.01);
    // The phase law: 0.026 |alpha| + 4e-9 alpha^4 on top of the distance term.
    EXPECT_NEAR(moon_magnitude(1.0, 1.0, 90.0) - moon_magnitude(1.0, 1.0, 0.0),
                0.026 * 90.0 + 4.0e-9 * std::pow(90.0, 4), 1e-12);
    EXPECT_NEAR(moon_magnitude(1.0, 1.0, -40.0), moon_magnitude(1.0, 1.0, 40.0), 1e-12);
    // The Sun at 1 AU: -26.74.
    const physout sun = physical_at(0, 2451545.0);
    EXPECT_NEAR(sun.magnitude, -26.74, 0.04);
    EXPECT_NEAR(sun.diameter, 1919.3 / 0.9833, 2.0);  // perihelion, early January
}

TEST(PhysicalLaws, BeyondThePaperNoNumber) {
    // Saturn's formula with the rings holds to 6.5 deg of phase; Neptune's phase term
    // only after 2000.
    EXPECT_TRUE(std::isnan(planet_magnitude(BODY_SATURN, 9.5, 9.0, 7.0, 10.0, 10.0, 2020.0)));
    EXPECT_TRUE(std::isnan(planet_magnitude(BODY_NEPTUNE, 30.0, 29.0, 2.0, 0.0, 0.0, 1990.0)));
    EXPECT_TRUE(std::isfinite(planet_magnitude(BODY_NEPTUNE, 30.0, 29.0, 1.0, 0.0, 0.0, 1990.0)));
    // Opposite faces of the rings lit and seen: the globe alone.
    EXPECT_NEAR(planet_magnitude(BODY_SATURN, 1.0, 1.0, 0.0, 5.0, -5.0, 2020.0), -8.914, 1e-12);
    EXPECT_TRUE(std::isnan(planet_magnitude(BODY_NONE, 1.0, 1.0, 0.0, 0.0, 0.0, 2020.0)));
}

TEST(PhysicalLaws, NoRotationModelNoOrientation) {
    // The built-in test orbit (object 10) has Mars's elements but no rotation model.
    const physout o = physical_at(10, 2448935.5);
    EXPECT_TRUE(std::isfinite(o.phase));
    EXPECT_TRUE(std::isfinite(o.limb_pa));
    for (double x : {o.pole_pa, o.obs_lon, o.obs_lat, o.sun_lon, o.sun_lat, o.cm1, o.cm2,
                     o.ring_earth, o.ring_sun, o.lib_lon, o.lib_lat, o.colongitude, o.magnitude})
        EXPECT_TRUE(std::isnan(x));
    // Jupiter's systems and Saturn's rings belong to them alone.
    const physout m = physical_at(4, 2448935.5);
    for (double x : {m.cm1, m.cm2, m.ring_earth, m.ring_sun, m.lib_lon, m.colongitude})
        EXPECT_TRUE(std::isnan(x));
}

TEST(PhysicalLaws, PositionAngleAxes) {
    // From a point on the equator at RA 0: north is 0, east (increasing RA) 90.
    const double los[3] = {1.0, 0.0, 0.0};
    const double n[3] = {0.0, 0.0, 1.0}, e[3] = {0.0, 1.0, 0.0}, w[3] = {0.0, -1.0, 0.0};
    EXPECT_NEAR(position_angle(los, n), 0.0, 1e-12);
    EXPECT_NEAR(position_angle(los, e), 90.0, 1e-12);
    EXPECT_NEAR(position_angle(los, w), 270.0, 1e-12);
    const double pole[3] = {0.0, 0.0, 1.0};
    EXPECT_TRUE(std::isnan(position_angle(pole, e)));
}

}  // namespace
