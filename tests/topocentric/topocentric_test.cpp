// Sidereal time against ERFA, refraction, the diurnal corrections, the
// topocentric place against skyfield and the first estimates of the events.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
#include "frames/epsiln.h"
#include "frames/nutate.h"
#include "reduction/lightt.h"
#include "reduction/rplanet.h"
#include "console/report.h"
#include "support/harness.h"
#include "time/deltat.h"
#include "topocentric/altaz.h"
#include "topocentric/diurab.h"
#include "topocentric/diurpx.h"
#include "topocentric/refrac.h"
#include "topocentric/sidrlt.h"
#include "topocentric/trnsit.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

const double TWOPI = 2.0 * PI;

std::vector<std::vector<double>> read_rows(const std::string &name) {
    auto rows = read_table(source_dir() + "/tests/topocentric/" + name);
    EXPECT_FALSE(rows.empty()) << name;
    return rows;
}

double wrap_pi(double a) {
    while (a > PI) a -= TWOPI;
    while (a <= -PI) a += TWOPI;
    return a;
}

// The built-in site and weather; no printing, no answer file.
void quiet_site(double lon = -71.13, double lat = 42.17) {
    tlong = lon;
    glat = lat;
    tlat = lat;
    trho = 1.0;
    attemp = 20.0;
    atpress = 1013.0;
    prtflg = 0;
}

// The topocentric place of the latest altaz call.
topoplace tp;
// First estimates of the latest trnsit call, for an object at rest.
estimate est;
const place at_rest = {};
void trn(int horizon, double lha, double dec, double geodist = 0.0) {
    place pl = at_rest;
    pl.geodist = geodist;
    trnsit(UT, lha, dec, horizon, glat, &pl, &est);
}

std::string stop_capture() {
    fflush(stdout);
    return GetCapturedStdout();
}

}  // namespace

// ---- sidereal time ----

TEST(Sidrlt, MeanSiderealTimeMatchesErfaGmst82) {
    auto rows = read_rows("gmst_erfa.txt");
    ASSERT_GT(rows.size(), 100u);
    double worst = 0.0;
    for (auto &r : rows) {
        TDT = r[1];
        double s = sidrlt(r[0], 0.0);
        // Take the equation of the equinoxes, as sidrlt left it, back out.
        double gmst = (s - 240.0 * RTD * nutl * coseps) * TWOPI / 86400.0;
        double d = wrap_pi(gmst - r[2]);
        worst = std::fmax(worst, std::fabs(d));
        EXPECT_LT(std::fabs(d), 1e-9) << "UT " << r[0];
    }
    printf("largest |GMST - eraGmst82| %.2e rad\n", worst);
}

TEST(Sidrlt, EquationOfTheEquinoxesIsDpsiCosEps) {
    // Against ERFA's IAU 1980 nutation with the mean obliquity; eraEqeq94
    // adds the complementary terms (a few milliarcseconds) that it lacks.
    auto rows = read_rows("gmst_erfa.txt");
    double worst80 = 0.0, worst94 = 0.0;
    for (auto &r : rows) {
        TDT = r[1];
        double s = sidrlt(r[0], 0.0);
        double gmst = (s - 240.0 * RTD * nutl * coseps) * TWOPI / 86400.0;
        double ee = wrap_pi(s * TWOPI / 86400.0 - gmst);
        worst80 = std::fmax(worst80, std::fabs(ee - r[4]) * RTS);
        worst94 = std::fmax(worst94, std::fabs(ee - r[3]) * RTS);
        EXPECT_LT(std::fabs(ee - r[4]) * RTS, 0.0005) << "UT " << r[0];
        EXPECT_LT(std::fabs(ee - r[3]) * RTS, 0.004) << "UT " << r[0];
    }
    printf("equation of the equinoxes: largest difference %.5f\" from "
           "dpsi cos eps0, %.5f\" from eraEqeq94\n", worst80, worst94);
}

TEST(Sidrlt, LongitudeAndRange) {
    TDT = 2451545.3;
    double e = sidrlt(2451545.3, 0.0);
    double w = sidrlt(2451545.3, -71.13);
    double d = e - 240.0 * 71.13;
    if (d < 0) d += 86400.0;
    EXPECT_NEAR(w, d, 1e-6);
    for (double lon : {-179.9, -90.0, 0.0, 45.0, 179.9}) {
        double s = sidrlt(2460000.77, lon);
        EXPECT_GE(s, 0.0);
        EXPECT_LT(s, 86400.0);
    }
}

TEST(Sidrlt, SameInstantOtherTdtChangesOnlyTheEquationOfEquinoxes) {
    TDT = 2451545.0;
    double s1 = sidrlt(2451545.0, 0.0);
    double ee1 = 240.0 * RTD * nutl * coseps;
    TDT = 2451545.0 + 20.0;
    double s2 = sidrlt(2451545.0, 0.0);
    double ee2 = 240.0 * RTD * nutl * coseps;
    EXPECT_NE(ee1, ee2);
    EXPECT_NEAR(s2 - s1, ee2 - ee1, 1e-7);
}

// ---- refraction ----

TEST(Refrac, EdgeCasesWithTheBuiltInWeather) {
    quiet_site();
    double r0 = refrac(0.0);
    EXPECT_GT(r0, 0.44);
    EXPECT_LT(r0, 0.52);
    EXPECT_EQ(refrac(90.0), 0.0);
    EXPECT_EQ(refrac(-2.0001), 0.0);
    EXPECT_EQ(refrac(-30.0), 0.0);
    EXPECT_GT(refrac(-2.0), 0.0);
    // Falls steeply with altitude.
    double prev = r0;
    for (double h : {0.5, 1.0, 2.0, 5.0, 10.0, 15.0, 20.0, 45.0, 80.0, 89.9}) {
        double r = refrac(h);
        EXPECT_LT(r, prev) << h;
        prev = r;
    }
    // The two branches meet at 15 degrees within about an arcsecond.
    double gap = std::fabs(refrac(15.0) - refrac(15.0 + 1e-9)) * 3600.0;
    EXPECT_GT(gap, 0.2);
    EXPECT_LT(gap, 3.0);
    printf("refraction at 0 deg %.4f deg; branches at 15 deg differ by %.2f\"\n", r0, gap);
}

TEST(Refrac, AgreesWithStandardValues) {
    quiet_site();
    // Saemundsson's refraction for a true altitude, scaled to the weather,
    // (Meeus, Astronomical Algorithms, 16.4): an independent formula.
    auto saemundsson = [](double h) {
        double R = 1.02 / std::tan(DTR * (h + 10.3 / (h + 5.11)));  // arcmin
        return R / 60.0 * (1013.0 / 1010.0) * (283.0 / 293.0);
    };
    for (double h : {0.0, 1.0, 3.0, 7.0, 12.0, 20.0, 30.0, 45.0, 70.0})
        EXPECT_NEAR(refrac(h) * 3600.0, saemundsson(h) * 3600.0, 0.04 * saemundsson(h) * 3600.0 + 2.0) << h;
    // Higher pressure or lower temperature refracts more.
    for (double h : {0.0, 10.0, 30.0}) {
        double base = refrac(h);
        atpress = 1040.0;
        EXPECT_GT(refrac(h), base);
        atpress = 1013.0;
        attemp = -10.0;
        EXPECT_GT(refrac(h), base);
        attemp = 20.0;
    }
}

// Below 15 degrees the refraction R of a true altitude h is the root of
// Bennett's cotangent formula for the apparent altitude, R = B(h + R), with
// its pressure and temperature correction.
TEST(Refrac, SolvesBennettsRelationNearTheHorizon) {
    auto bennett = [](double y) {  // degrees
        double N = 1.0 / std::tan(DTR * (y + 7.31 / (y + 4.4)));  // minutes of arc
        return N * (atpress - 80.0) / 930.0 / (60.0 + 0.0048 * (attemp - 10.0) * (N + 39.0));
    };
    struct {
        double press, temp;
    } weather[] = {{1013.0, 20.0}, {1013.0, 0.0}, {800.0, -5.0}, {1013.0, 35.0}};
    for (auto &w : weather) {
        quiet_site();
        atpress = w.press;
        attemp = w.temp;
        for (int i = 0; i <= 66; i++) {
            double h = -1.5 + 0.25 * i;
            double R = refrac(h);
            EXPECT_NEAR(R * 3600.0, bennett(h + R) * 3600.0, 0.1)
                << "h " << h << " at " << w.press << " mb, " << w.temp << " C";
        }
    }
    quiet_site();
    EXPECT_NEAR(refrac(0.0), 0.46203, 1.0 / 3600.0);
}

// Without air there is no refraction: at 0 mb, and below the pressures the
// formula serves, nothing at any altitude (no negative low branch, no jump
// at 15 degrees); just above them, a little and never less than nothing.
TEST(Refrac, NoAtmosphereNoRefraction) {
    for (double p : {0.0, 10.0, 79.9, 80.0}) {
        quiet_site();
        atpress = p;
        for (double h : {-2.0, -1.0, 0.0, 4.0, 14.999, 15.0, 15.001, 30.0, 89.0})
            EXPECT_EQ(refrac(h), 0.0) << p << " mb, " << h << " deg";
    }
    quiet_site();
    atpress = 81.0;
    for (double h : {-1.0, 0.0, 4.0, 14.999, 15.001, 30.0}) EXPECT_GE(refrac(h), 0.0) << h;
    quiet_site();
}

// ---- diurnal corrections ----

TEST(Diurnal, AberrationLeavesRightAscensionAtThePole) {
    quiet_site();
    double ra = 1.0, dec = PI / 2;
    diurab(0.3, &ra, &dec);
    EXPECT_EQ(ra, 1.0);
    // On the equator at the meridian the shift is the rotation speed over
    // the speed of light, 0.32" at the equator (0.021 s of time).
    tlat = 0.0;
    ra = 0.3;
    dec = 0.0;
    diurab(0.3, &ra, &dec);
    EXPECT_NEAR((ra - 0.3) * RTS, 0.319, 0.002);
    EXPECT_NEAR(dec, 0.0, 1e-15);
}

// The standard formulae: d(ra) = k rho cos(phi') cos H / cos(dec) and
// d(dec) = k rho cos(phi') sin H sin(dec), H the hour angle, with the
// rotation speed over the speed of light k = 0.3191".
TEST(Diurnal, AberrationFollowsTheStandardFormula) {
    struct {
        double H, dec, phi, rho;  // degrees, degrees, degrees, Earth radii
        double dra, ddec;         // arcseconds
    } cases[] = {
        {90.0, 45.0, 0.0, 1.0, 0.0, 0.22566},
        {0.0, 45.0, 0.0, 1.0, 0.45132, 0.0},
        {-90.0, -30.0, 0.0, 1.0, 0.0, 0.15957},
        {30.0, 20.0, 40.0, 0.9966, 0.22454, 0.04166},
        {200.0, -60.0, -60.0, 1.0, -0.29989, 0.04726},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "H " << c.H << " dec " << c.dec << " phi' " << c.phi);
        quiet_site();
        tlat = c.phi;
        trho = c.rho;
        const double ra0 = 1.0, dec0 = c.dec * DTR;
        double ra = ra0, dec = dec0;
        diurab(ra0 + c.H * DTR, &ra, &dec);
        EXPECT_NEAR((ra - ra0) * RTS, c.dra, 0.0002);
        EXPECT_NEAR((dec - dec0) * RTS, c.ddec, 0.0002);
    }
}

TEST(Diurnal, ParallaxBeyondTheLimitChangesNothing) {
    quiet_site();
    prtflg = 1;
    double ra = 1.0, dec = 0.5;
    CaptureStdout();
    int r = diurpx(0.3, &ra, &dec, 1e38);
    std::string out = stop_capture();
    EXPECT_EQ(r, -1);
    EXPECT_EQ(ra, 1.0);
    EXPECT_EQ(dec, 0.5);
    EXPECT_EQ(out, "");
    // Seen at right angles to the site's radius, a body at 60 Earth radii
    // is displaced by atan(1/60), about 57'.
    prtflg = 0;
    tlat = 0.0;
    double dist = 60.0 * 6378.137 / 149597870.7;
    ra = 0.3 + PI / 2;  // due east, on the equator
    dec = 0.0;
    EXPECT_EQ(diurpx(0.3, &ra, &dec, dist), 0);
    EXPECT_NEAR((ra - 0.3 - PI / 2), std::atan(1.0 / 60.0), 1e-12);
}

// ---- topocentric place against skyfield ----

TEST(Altaz, AltitudeAndAzimuthMatchSkyfieldWithoutRefraction) {
    auto rows = read_rows("altaz_skyfield.txt");
    ASSERT_GT(rows.size(), 100u);
    // Largest differences for the Moon and for everything else.
    double worst_alt[2] = {0, 0}, worst_az[2] = {0, 0};
    for (auto &r : rows) {
        int moon = r[8] < 0.01;
        quiet_site(r[0], r[1]);
        tlat = r[2];
        trho = r[3];
        UT = r[4];
        TDT = r[5];
        double pol[3] = {r[6], r[7], r[8]};
        altaz(pol, UT, &tp);
        double dalt = (tp.elevation - r[9]) * 3600.0;
        double daz = wrap_pi((tp.azimuth - r[10]) * DTR) * RTS * std::cos(r[9] * DTR);
        worst_alt[moon] = std::fmax(worst_alt[moon], std::fabs(dalt));
        worst_az[moon] = std::fmax(worst_az[moon], std::fabs(daz));
        EXPECT_LT(std::fabs(dalt), 1.0) << "site " << r[0] << " " << r[1] << " UT " << r[4];
        EXPECT_LT(std::fabs(daz), 1.0) << "site " << r[0] << " " << r[1] << " UT " << r[4];
    }
    printf("altaz vs skyfield: largest |d alt| %.3f\", |d az| cos alt %.3f\" "
           "(Moon %.3f\", %.3f\")\n", worst_alt[0], worst_az[0], worst_alt[1], worst_az[1]);
}

TEST(Altaz, LeavesThePlaceAndPrintsTheReport) {
    quiet_site();
    prtflg = 1;
    UT = 2460482.7;
    TDT = UT + 69.0 / 86400.0;
    double pol[3] = {1.6, 0.4, 1.2};
    altaz(pol, UT, &tp);
    CaptureStdout();
    print_topo(tp);
    std::string out = stop_capture();
    EXPECT_EQ(pol[0], 1.6);
    EXPECT_EQ(pol[1], 0.4);
    EXPECT_EQ(pol[2], 1.2);
    const char *order[] = {"Local apparent sidereal time ", "diurnal aberration dRA ",
                           "diurnal parallax dRA ", "atmospheric refraction ",
                           "Topocentric:  Altitude ", "Topocentric: R.A."};
    size_t at = 0;
    for (const char *s : order) {
        size_t p = out.find(s, at);
        ASSERT_NE(p, std::string::npos) << s << "\n" << out;
        at = p;
    }
    EXPECT_EQ(count_of(out, "\n"), 6);
    EXPECT_NE(out.find(" deg, Azimuth "), std::string::npos);
    // A star: no parallax line, and the topocentric place differs from the
    // geocentric one only by diurnal aberration and refraction.
    double star[3] = {1.6, 0.4, 1e38};
    altaz(star, UT, &tp);
    CaptureStdout();
    print_topo(tp);
    out = stop_capture();
    EXPECT_EQ(out.find("diurnal parallax"), std::string::npos);
    EXPECT_EQ(count_of(out, "\n"), 5);
}

// A star exactly in the zenith (on the meridian at the site's latitude, the
// site at the Earth's centre so that no diurnal aberration moves it): at
// these latitudes sin^2 + cos^2 rounds above 1, which must not turn the
// altitude into a NaN.
TEST(Altaz, StarInTheZenithHasAltitude90) {
    UT = TDT = 2451545.25;
    for (double lat : {-82.0, -12.0, -8.0, 8.0, 12.0, 82.0, 42.17}) {
        quiet_site(0.0, lat);
        trho = 0.0;
        double theta = sidrlt(UT, tlong) * DTR / 240.0;
        double pol[3] = {theta, lat * DTR, 1e38};
        prtflg = 1;
        altaz(pol, UT, &tp);
        CaptureStdout();
        print_topo(tp);
        std::string out = stop_capture();
        prtflg = 0;
        EXPECT_NEAR(tp.elevation, 90.0, 1e-6) << lat;
        EXPECT_EQ(tp.refracted_elevation, tp.elevation) << lat;
        EXPECT_NE(out.find("Topocentric:  Altitude 90.000 deg, "), std::string::npos) << out;
        EXPECT_EQ(out.find("nan"), std::string::npos) << out;
    }
}

TEST(Altaz, RefractionAcrossZeroHoursPrintsTheShortDifference) {
    UT = 2451545.25;
    TDT = UT;
    for (double ra : {1e-7, TWOPI - 1e-7}) {
        for (double H : {-1.45, 1.45}) {  // low in the east, low in the west
            quiet_site(0.0, 42.17);
            double theta = sidrlt(UT, 0.0) * DTR / 240.0;
            tlong = std::fmod((ra + H - theta) * RTD + 720.0, 360.0);
            prtflg = 1;
            double pol[3] = {ra, 0.0, 1e38};
            altaz(pol, UT, &tp);
            CaptureStdout();
            print_topo(tp);
            std::string out = stop_capture();
            size_t p = out.find("atmospheric refraction ");
            ASSERT_NE(p, std::string::npos);
            double R, dra, ddec;
            ASSERT_EQ(sscanf(out.c_str() + p, "atmospheric refraction %lf deg  dRA %lfs dDec %lf",
                             &R, &dra, &ddec), 3);
            EXPECT_GT(R, 0.1) << out;
            EXPECT_GT(std::fabs(dra), 1.0) << out;
            EXPECT_LT(std::fabs(dra), 200.0) << out;
        }
    }
}

// ---- first estimates ----

TEST(Trnsit, HorizonOfEachObject) {
    quiet_site();
    UT = TDT = 2451545.1;
    trn(HORIZON_SUN, 0.3, 0.2);
    EXPECT_DOUBLE_EQ(est.elevation_threshold, -50.0 / 60.0);
    EXPECT_DOUBLE_EQ(est.semidiameter, 16.0 / 60.0);
    trn(HORIZON_MOON, 0.3, 0.2, 384400.0 / 149597870.7);
    // The Moon's radius, 1737.4 km, seen from 384400 km.
    EXPECT_NEAR(est.semidiameter, std::asin(1737.4 / 384400.0) * RTD, 0.0003);
    EXPECT_DOUBLE_EQ(est.elevation_threshold, -34.0 / 60.0 - est.semidiameter);
    EXPECT_EQ(est.f_trnsit, 1);
    trn(HORIZON_POINT, 0.3, 0.2);
    EXPECT_DOUBLE_EQ(est.elevation_threshold, -34.0 / 60.0);
    EXPECT_EQ(est.semidiameter, 0.0);
    EXPECT_EQ(est.southern_hemisphere, 0);
    glat = -33.87;
    trn(HORIZON_POINT, 0.3, 0.2);
    EXPECT_EQ(est.southern_hemisphere, 1);
}

TEST(Trnsit, StarEstimatesLandOnTheMeridianAndTheHorizon) {
    // For a fixed direction the estimates are exact up to diurnal
    // aberration: evaluate again at each estimate and look.
    quiet_site();
    const double ra = 2.0, dec = 0.35;
    double J = 2460000.6;
    UT = TDT = J;
    double pol[3] = {ra, dec, 1e38};
    altaz(pol, UT, &tp);
    trn(HORIZON_POINT, tp.lha, tp.dec);
    ASSERT_EQ(est.f_trnsit, 1);
    double base = std::floor(J - 0.5) + 0.5;
    double tr = est.r_trnsit, ri = est.r_rise, se = est.r_set;
    EXPECT_NEAR((ri + se) / 2.0, tr, 1e-12);  // symmetric for a star
    struct {
        double r;
        double want_alt;
    } cases[] = {{tr, -1.0}, {ri, -34.0 / 60.0}, {se, -34.0 / 60.0}};
    for (auto &c : cases) {
        UT = TDT = base + c.r / TWOPI;
        altaz(pol, UT, &tp);
        if (c.want_alt < -0.9) {
            EXPECT_NEAR(std::fabs(wrap_pi(tp.azimuth * DTR)), PI, 2e-5);  // due south
            EXPECT_NEAR(tp.elevation, 90.0 - 42.17 + dec * RTD, 1e-3);
        } else {
            EXPECT_NEAR(tp.elevation, c.want_alt, 1.0 / 3600.0);
        }
    }
}

TEST(Trnsit, CircumpolarAndNeverRisingKeepOnlyTheTransit) {
    quiet_site();
    UT = TDT = 2460000.6;
    for (double dec : {80.0, -80.0}) {
        trn(HORIZON_POINT, 0.5, dec * DTR);
        EXPECT_EQ(est.f_trnsit, 0);
        EXPECT_EQ(est.r_rise, -10.0);
        EXPECT_EQ(est.r_set, -10.0);
        double x = (UT - (std::floor(UT - 0.5) + 0.5)) * TWOPI;
        EXPECT_NEAR(est.r_trnsit, x - 0.5 / 1.00273790934, 1e-12);
    }
}

TEST(Trnsit, EstimatesPrintNothing) {
    quiet_site();
    UT = TDT = 2460000.6;
    for (int level : {1, 2}) {
        prtflg = level;
        CaptureStdout();
        trn(HORIZON_POINT, 0.5, 0.2);
        EXPECT_EQ(stop_capture(), "") << level;
    }
    prtflg = 0;
    EXPECT_EQ(est.f_trnsit, 1);
}

TEST(Trnsit, PolesGiveNoRiseOrSetEstimateButTheObjectsHorizon) {
    // A star exactly at the celestial pole: the right ascension is left
    // alone and the evaluation ends at once.
    quiet_site();
    UT = TDT = 2460000.6;
    double pole[3] = {1.0, PI / 2, 1e38};
    altaz(pole, UT, &tp);
    trn(HORIZON_POINT, tp.lha, tp.dec);
    EXPECT_EQ(est.f_trnsit, 0);
    EXPECT_NEAR(tp.elevation, 42.17, 1e-3);
    EXPECT_NEAR(std::fabs(wrap_pi(tp.azimuth * DTR)), 0.0, 1e-5);  // 0.3" off by aberration
    // A site at the geographic pole: the Sun keeps its own horizon.
    quiet_site(0.0, 90.0);
    trn(HORIZON_POINT, 0.5, 0.2);
    trn(HORIZON_SUN, 0.5, 0.2);
    EXPECT_EQ(est.f_trnsit, 0);
    EXPECT_DOUBLE_EQ(est.elevation_threshold, -50.0 / 60.0);
}

// ---- the walk, with a fixed place as the object ----

namespace {

double fixed_ra, fixed_dec;
int evaluations;

// The test ephemeris, and TDT from UT with a fixed Delta T of 69 s.
void walk_clock() {
    quiet_reductions();
    jdflag = 2;
    dtgiven = 69.0;
}

// The fixed place as the search's evaluation: the date set to t, then
// the place, silently.
int fixed_object(void *, double t, place *pl) {
    evaluations++;
    *pl = place{};  // at rest
    int prtsave = prtflg;
    prtflg = 0;
    JD = t;
    update();
    pl->tdt = TDT;
    pl->ut = UT;
    double pol[3] = {fixed_ra, fixed_dec, 1e38};
    altaz(pol, UT, &pl->topo);
    tp = pl->topo;
    prtflg = prtsave;
    return 0;
}

// Evaluates the fixed place at the date JD.
void fixed_at_JD() {
    place pl;
    fixed_object(nullptr, JD, &pl);
}

// The search from the date JD and its report, as the driver runs them.
events search_from_JD(evalfunc f) {
    const double J0 = JD;  // UT set for it by the caller's update()
    evaluator ev = {f, nullptr, HORIZON_POINT, glat};
    events evs;
    iter_trnsit(&ev, UT, &evs);
    showevents(&evs, J0);
    return evs;
}

}  // namespace

TEST(Walk, CircumpolarObjectsEndWithOnlyTheTransit) {
    walk_clock();
    struct {
        double glat, dec;
    } cases[] = {
        {-33.87, -70.0},  // circles the south pole, seen from the south
        {-33.87, -57.0},  // just circumpolar there
        {-77.85, -20.0},
        {-90.0, -10.0},   // at the south pole
        {42.17, 80.0},    // circles the north pole, seen from the north
        {69.65, 25.0},
        {90.0, 10.0},     // at the north pole
        {0.2, -89.8},     // the south pole's object seen just north of the equator
        {-0.2, 89.8},     // and the north pole's seen just south of it
    };
    for (auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "glat " << c.glat << " dec " << c.dec);
        quiet_site(15.0, c.glat);
        fixed_ra = 1.3;
        fixed_dec = c.dec * DTR;
        prtflg = 0;
        JD = 2460482.3;
        update();
        fixed_at_JD();
        evaluations = 0;
        prtflg = 1;
        CaptureStdout();
        events evs = search_from_JD(fixed_object);
        std::string out = stop_capture();
        EXPECT_EQ(evs.t_rise, -1.0);
        EXPECT_EQ(evs.t_set, -1.0);
        EXPECT_EQ(out.find("? "), std::string::npos) << out;
        EXPECT_EQ(out.rfind("local meridian transit ", 0), 0u) << out;
        EXPECT_EQ(count_of(out, "\n"), 1) << out;
        EXPECT_LT(evaluations, 500);
        EXPECT_EQ(prtflg, 1);
    }
    prtflg = 0;
}

TEST(Walk, RisingAndSettingObjectsAreFoundOnTheHorizon) {
    // Places that rise and set: the events sit on the horizon, rising
    // before and setting after the transit, which is on the meridian.
    walk_clock();
    struct {
        double glat, dec;
    } cases[] = {{-33.87, -55.0}, {-33.87, 20.0}, {42.17, 47.0}, {42.17, -40.0}, {69.65, -15.0}};
    for (auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "glat " << c.glat << " dec " << c.dec);
        quiet_site(15.0, c.glat);
        fixed_ra = 4.1;
        fixed_dec = c.dec * DTR;
        prtflg = 0;
        JD = 2460482.3;
        update();
        fixed_at_JD();
        events evs = search_from_JD(fixed_object);
        double tr = evs.t_trnsit, ri = evs.t_rise, se = evs.t_set;
        ASSERT_GT(ri, 0.0);
        ASSERT_GT(se, 0.0);
        EXPECT_LT(ri, tr);
        EXPECT_GT(se, tr);
        EXPECT_NEAR((ri + se) / 2.0, tr, 2e-5);
        for (double t : {ri, se}) {
            JD = t;
            fixed_at_JD();
            EXPECT_NEAR(tp.elevation, -34.0 / 60.0, 2.0 / 3600.0);
        }
        JD = tr;
        fixed_at_JD();
        EXPECT_NEAR(std::fabs(wrap_pi(tp.azimuth * DTR)), c.dec < c.glat ? PI : 0.0, 1e-4);
    }
}

// ---- searches that do not settle ----

namespace {

// A place that jumps by a large step at every evaluation from the n-th on,
// so that the estimates made from it never settle.
int jumps_from;

int jumping_object(void *, double t, place *pl) {
    evaluations++;
    *pl = place{};  // at rest
    int prtsave = prtflg;
    prtflg = 0;
    JD = t;
    update();
    double step = evaluations >= jumps_from ? 2.3 * evaluations : 0.0;
    double pol[3] = {fixed_ra + step, fixed_dec, 1e38};
    altaz(pol, UT, &pl->topo);
    prtflg = prtsave;
    return 0;
}

}  // namespace

// The transit search gives up after ten re-evaluations, the rise and set
// searches at their eleventh evaluation; each prints its warning and the
// events it did find.
TEST(Walk, SearchesThatDoNotSettleWarn) {
    walk_clock();
    struct {
        int jumps_from;  // first evaluation of iter_trnsit that jumps
        const char *warning;
        int lines;       // lines printed
        int evaluations;
    } cases[] = {
        {1, "? Transit time did not converge.\n", 1, 11},
        // A star settles at the second evaluation; the rise loop starts
        // at the third and the set loop at the fourth at the earliest.
        {3, "? Rise time did not converge.\n", 2, 13},
        {4, "? Set time did not converge.\n", 3, 14},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.warning);
        quiet_site(15.0, 42.17);
        fixed_ra = 4.1;
        fixed_dec = 20.0 * DTR;
        JD = 2460482.3;
        update();
        evaluations = 0;
        jumps_from = c.jumps_from;
        prtflg = 1;
        CaptureStdout();
        events evs = search_from_JD(jumping_object);
        std::string out = stop_capture();
        EXPECT_EQ(count_of(out, "\n"), c.lines) << out;
        EXPECT_EQ(count_of(out, "? "), 1) << out;
        EXPECT_NE(out.find(c.warning), std::string::npos) << out;
        EXPECT_EQ(evaluations, c.evaluations);
        if (c.jumps_from == 1) {
            // Nothing was found, and nothing is reported.
            EXPECT_EQ(evs.found, 0);
        } else {
            // The warning, then the transit, and the rising if it was found.
            EXPECT_EQ(out.find("local meridian transit "), strlen(c.warning)) << out;
            EXPECT_EQ(count_of(out, "\nrises "), c.lines - 2) << out;
            EXPECT_EQ(evs.t_rise > 0.0, c.lines == 3);
            EXPECT_EQ(evs.t_set, -1.0);
        }
        EXPECT_EQ(prtflg, 1);
    }
    prtflg = 0;
}
