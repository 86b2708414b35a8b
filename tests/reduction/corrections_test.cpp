// The Sun-Earth-body triangle, ecliptic coordinates, annual aberration,
// light deflection and light time, against geometric identities and
// published values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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
#include "reduction/angles.h"
#include "frames/nutate.h"
#include "frames/precess.h"
#include "reduction/context.h"
#include "reduction/lightt.h"
#include "reduction/stages.h"
#include "support/harness.h"
#include "time/deltat.h"

namespace {

double norm(const double v[3]) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

double angle_between(const double a[3], const double b[3]) {
    double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                   a[0] * b[1] - a[1] * b[0]};
    double d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    return std::atan2(norm(c), d);
}

// The context of the TDT date J for the stages that need only the frames;
// no ephemeris (an orbit of elements needs none).
context bare_context(double J) {
    static dereader none;
    context c{};
    c.t = instant{J, J, J, 0.0};
    c.prec = make_precession(J, -1);
    c.nut = make_nutation(J);
    double e0;
    obliquity(J2000, &e0, &c.coseps0, &c.sineps0);
    c.eph = &none;
    return c;
}

// lonlat of the old interface: of date (ofdate) or of J2000.
void lonlat(double v[3], double J, double pol[3], int ofdate) {
    const context c = bare_context(J);
    if (ofdate)
        lonlat_of_date(c, v, pol);
    else
        lonlat_j2000(c, v, pol);
}

std::string capture(void (*fn)()) {
    testing::internal::CaptureStdout();
    fn();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

}  // namespace

// ---- angles ----

TEST(Angles, RightTriangle) {
    // Sun at the origin, Earth at (1,0,0), body at (1,1,0).
    double e[3] = {1, 0, 0}, q[3] = {1, 1, 0}, p[3] = {0, 1, 0};
    triangle tr;
    angles(p, q, e, &tr);
    const double EO = tr.EO, SE = tr.SE, SO = tr.SO, pq = tr.pq, ep = tr.ep, qe = tr.qe;
    EXPECT_DOUBLE_EQ(EO, 1.0);
    EXPECT_DOUBLE_EQ(SE, 1.0);
    EXPECT_DOUBLE_EQ(SO, std::sqrt(2.0));
    EXPECT_NEAR(pq, std::sqrt(0.5), 1e-15);  // phase angle 45 degrees
    EXPECT_NEAR(ep, 0.0, 1e-15);             // elongation 90 degrees
    EXPECT_NEAR(qe, std::sqrt(0.5), 1e-15);
}

TEST(Angles, BodyAtTheSunKeepsPlainDotProducts) {
    double e[3] = {0.6, 0.8, 0}, q[3] = {0, 0, 0}, p[3] = {-0.6, -0.8, 0};
    triangle tr;
    angles(p, q, e, &tr);
    const double SO = tr.SO, pq = tr.pq, ep = tr.ep, qe = tr.qe;
    EXPECT_EQ(SO, 0.0);
    EXPECT_EQ(pq, 0.0);
    EXPECT_EQ(qe, 0.0);
    EXPECT_NEAR(ep, -1.0, 1e-15);
}

TEST(Angles, StarLikeSameVectorForBodyAndHeliocentre) {
    double e[3] = {0.3, -0.9, 0.2}, p[3] = {0.48, 0.6, 0.64};
    triangle tr;
    angles(p, p, e, &tr);
    EXPECT_NEAR(tr.pq, 1.0, 1e-15);
    EXPECT_DOUBLE_EQ(tr.qe, tr.ep);
}

// ---- lonlat ----

TEST(Lonlat, UnitYAtJ2000) {
    quiet_reductions();
    double v[3] = {0, 1, 0}, pol[3];
    lonlat(v, J2000, pol, 0);
    EXPECT_NEAR(pol[0] * RTD, 90.0, 1e-12);
    // Obliquity of J2000: 84381.406" (IAU 2006).
    EXPECT_NEAR(pol[1] * RTS, -84381.406, 0.05);
    EXPECT_DOUBLE_EQ(pol[2], 1.0);
}

TEST(Lonlat, EclipticCoordinatesRoundTrip) {
    quiet_reductions();
    epsiln(J2000);
    double ce = coseps, se = sineps;
    const double cases[][3] = {{10, 5, 1.5}, {200, -30, 0.01}, {359.9, 80, 40}};
    for (auto &c : cases) {
        double l = c[0] * DTR, b = c[1] * DTR, r = c[2];
        double x = r * std::cos(b) * std::cos(l);
        double y = r * std::cos(b) * std::sin(l);
        double z = r * std::sin(b);
        double v[3] = {x, ce * y - se * z, se * y + ce * z}, pol[3];
        lonlat(v, 2460000.5, pol, 0);
        EXPECT_NEAR(pol[0], l, 1e-13);
        EXPECT_NEAR(pol[1], b, 1e-13);
        EXPECT_NEAR(pol[2], r, 1e-13 * r);
    }
}

TEST(Lonlat, OfDateLongitudeGrowsByGeneralPrecession) {
    quiet_reductions();
    // A point of the J2000 ecliptic, a century later: IAU 2006 gives
    // p_A = 5028.796195 T + 1.1054348 T^2 = 5029.9016" for T = 1.
    epsiln(J2000);
    double v[3] = {0.5, std::sqrt(0.75) * coseps, std::sqrt(0.75) * sineps};
    double p0[3], p1[3];
    lonlat(v, J2000, p0, 0);
    lonlat(v, J2000 + 36525.0, p1, 1);
    EXPECT_NEAR((p1[0] - p0[0]) * RTS, 5029.9016, 0.1);
    EXPECT_LT(std::fabs(p1[1] * RTS), 50.0);  // the ecliptic moves 47"/cy
}

static double lonlat_v[3] = {0.0, 0.0, 2.5};
static double lonlat_pol[3];
static void lonlat_call() { lonlat(lonlat_v, J2000, lonlat_pol, 0); }

TEST(Lonlat, ComputesWithoutPrinting) {
    quiet_reductions();
    prtflg = 1;
    EXPECT_EQ(capture(lonlat_call), "");
    prtflg = 0;
    EXPECT_DOUBLE_EQ(lonlat_pol[2], 2.5);
    // The pole of the equator lies at longitude 90, latitude 90 - eps.
    EXPECT_NEAR(lonlat_pol[0] * RTD, 90.0, 1e-9);
    EXPECT_NEAR(lonlat_pol[1] * RTD, 90.0 - 84381.406 / 3600.0, 1e-4);
}

// ---- annuab ----

namespace {
// Puts the Earth's velocity (AU/day) in place for TDT without an ephemeris
// request.
double velocity[3];
void set_velocity(double vx, double vy, double vz) {
    velocity[0] = vx;
    velocity[1] = vy;
    velocity[2] = vz;
}
void annuab(double p[3]) { aberrate(velocity, p); }
void relativity(double p[3], double q[3], double e[3], const triangle *tr) {
    double dp[3];
    deflect(p, q, e, *tr, dp);
}
}  // namespace

TEST(Annuab, ZeroVelocityLeavesDirection) {
    quiet_reductions();
    set_velocity(0, 0, 0);
    double p[3] = {0.48, 0.6, 0.64};
    annuab(p);
    EXPECT_EQ(p[0], 0.48);
    EXPECT_EQ(p[1], 0.6);
    EXPECT_EQ(p[2], 0.64);
}

TEST(Annuab, RelativisticAberrationFormula) {
    quiet_reductions();
    // cos t' = (cos t + b) / (1 + b cos t), t the angle from the velocity.
    const double betas[] = {1e-4, 0.01};
    const double thetas[] = {0.0, 1.0, 30.0, 90.0, 150.0, 179.0};
    for (double b : betas) {
        set_velocity(0, b * Clightaud, 0);
        double V[3] = {0, 1, 0};
        for (double t : thetas) {
            double th = t * DTR;
            double p[3] = {std::sin(th) * 0.6, std::cos(th), std::sin(th) * 0.8};
            annuab(p);
            double want = std::acos((std::cos(th) + b) / (1 + b * std::cos(th)));
            EXPECT_NEAR(angle_between(p, V), want, 1e-13) << b << " " << t;
            EXPECT_NEAR(norm(p), 1.0, 1e-14);
        }
    }
}

TEST(Annuab, EarthOrbitalSpeedGivesTheConstantOfAberration) {
    quiet_reductions();
    // 29.78 km/s across the line of sight: 20.49".
    set_velocity(29.78 * 86400.0 / au, 0, 0);
    double p[3] = {0, 0, 1}, p0[3] = {0, 0, 1};
    annuab(p);
    EXPECT_NEAR(angle_between(p, p0) * RTS, 20.49, 0.01);
    EXPECT_GT(p[0], 0.0);  // towards the apex of the motion
}

// ---- relativity ----

TEST(Relativity, StarDeflectionAtTheLimbAndAtQuadrature) {
    quiet_reductions();
    // Light grazing the Sun is bent by 1.75"; at 90 degrees by 4.07 mas;
    // the image moves away from the Sun.
    const double cases[][3] = {{959.63 / 3600.0, 1.7505, 0.001},
                               {90.0, 0.00407, 0.00001},
                               {45.0, 0.00407 * (1 + std::sqrt(0.5)) / std::sqrt(0.5), 0.00002}};
    for (auto &c : cases) {
        double el = c[0] * DTR;
        double e[3] = {-1, 0, 0};  // the Sun is in +x as seen from the Earth
        double p[3] = {std::cos(el), std::sin(el), 0};
        double q[3] = {p[0], p[1], p[2]};
        double p0[3] = {p[0], p[1], p[2]};
        triangle tr;
        angles(p, q, e, &tr);
        relativity(p, q, e, &tr);
        EXPECT_NEAR(angle_between(p, p0) * RTS, c[1], c[2]) << c[0];
        EXPECT_LT(p[0] - p0[0], 0.0);
    }
}

TEST(Relativity, PlanetBeyondTheSunFollowsTheTwoDistanceFormula) {
    quiet_reductions();
    // p' - p = (2GM/c^2)/(E (1 + q.e)) ((p.q) e - (e.p) q), unit vectors.
    double e[3] = {0.2, -0.98, 0.05};
    double q[3] = {-3.0, 4.2, 0.3};
    double p[3] = {q[0] - e[0], q[1] - e[1], q[2] - e[2]};
    double pl = norm(p), ql = norm(q), el = norm(e);
    double pu[3], qu[3], eu[3];
    for (int i = 0; i < 3; i++) {
        pu[i] = p[i] / pl;
        qu[i] = q[i] / ql;
        eu[i] = e[i] / el;
    }
    auto dot = [](const double a[3], const double b[3]) {
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    };
    double f = 1.974e-8 / (el * (1 + dot(qu, eu)));
    double want[3];
    for (int i = 0; i < 3; i++)
        want[i] = pu[i] + f * (dot(pu, qu) * eu[i] - dot(eu, pu) * qu[i]);
    triangle tr;
    angles(p, q, e, &tr);
    relativity(pu, q, e, &tr);
    for (int i = 0; i < 3; i++) EXPECT_NEAR(pu[i], want[i], 1e-17);
}

// ---- lightt ----

namespace {
struct orbit circ = {"Circle", J2000, 0, 0, 0, 1.0, 0, 0, 0, J2000, 0, 0, 0};
double lt_q[3], lt_e[3];
double lighttime, dradt, ddecdt;  // what light_time returned
context lt_c;
bodystate lt_b;
place lt_pl;
void lightt_call() {
    lt_pl = place{};
    lighttime = light_time(lt_c, circ, lt_b, lt_e, &lt_pl);
    dradt = lt_pl.dradt;
    ddecdt = lt_pl.ddecdt;
    for (int i = 0; i < 3; i++) lt_q[i] = lt_b.rect[i];
}
// A body on a circle of 1 AU at longitude 0, the Earth 60 degrees away
// on the same circle: all three sides of the triangle are 1 AU.
void lightt_setup() {
    quiet_reductions();
    TDT = J2000;
    lt_c = bare_context(J2000);
    orbitstate(*lt_c.eph, TDT, circ, &lt_b);
    for (int i = 0; i < 3; i++) lt_q[i] = lt_b.rect[i];
    lt_e[0] = 0.5;
    lt_e[1] = std::sqrt(0.75);
    lt_e[2] = 0;
    for (int i = 0; i < 3; i++) {
        lt_c.earth.rect[i] = lt_e[i];
        lt_c.earth.vb[i] = 0.0;
    }
}
}  // namespace

TEST(Lightt, OneAstronomicalUnitTakesAbout8Point32Minutes) {
    lightt_setup();
    double q0[3] = {lt_q[0], lt_q[1], lt_q[2]};
    lightt_call();
    // 1 AU / c = 499.00478 s.
    EXPECT_NEAR(lighttime * 86400.0, 499.005, 0.05);
    double P = std::hypot(std::hypot(lt_b.pb[0] - lt_e[0], lt_b.pb[1] - lt_e[1]),
                          lt_b.pb[2] - lt_e[2]);
    EXPECT_LT(std::fabs(lighttime - P / Clightaud), 1e-9);
    // The body is moved back along its orbit by its daily motion times tau.
    double back = angle_between(q0, lt_q);
    EXPECT_NEAR(back * RTD, 0.985607828 * lighttime, 1e-9);
}

TEST(Lightt, PrintsNothingAndKeepsTheVectorsBeforeAndAfter) {
    lightt_setup();
    const double q0[3] = {lt_q[0], lt_q[1], lt_q[2]};
    prtflg = 1;
    std::string out = capture(lightt_call);
    prtflg = 0;
    EXPECT_EQ(out, "");
    double q1[3] = {lt_q[0], lt_q[1], lt_q[2]};
    double t1 = lighttime, r1 = dradt, d1 = ddecdt;
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(lt_pl.lt_from[i], q0[i] - lt_e[i]);
        EXPECT_EQ(lt_pl.lt_to[i], q1[i] - lt_e[i]);
    }

    lightt_setup();
    EXPECT_EQ(capture(lightt_call), "");
    EXPECT_EQ(lighttime, t1);
    EXPECT_EQ(dradt, r1);
    EXPECT_EQ(ddecdt, d1);
    for (int i = 0; i < 3; i++) EXPECT_EQ(lt_q[i], q1[i]);
}

TEST(Lightt, RatesAreThoseOfTheGeocentricPlace) {
    lightt_setup();
    lightt_call();
    // With the Earth at rest the geocentric place of the circling body
    // moves as the body does; the rates are those of the middle of the
    // light-time interval, to the first order in the change of place that
    // deltap's differential form keeps (here 5e-5 rad).
    auto ra_dec = [](double J, double *ra, double *dec) {
        double q[3], pol[3];
        kepler(J, &circ, q, pol);
        double p[3] = {q[0] - lt_e[0], q[1] - lt_e[1], q[2] - lt_e[2]};
        *ra = std::atan2(p[1], p[0]);
        *dec = std::asin(p[2] / norm(p));
    };
    double h = 0.01, mid = TDT - 0.5 * lighttime, ra1, dec1, ra2, dec2;
    ra_dec(mid - h, &ra1, &dec1);
    ra_dec(mid + h, &ra2, &dec2);
    EXPECT_NEAR(dradt, (ra2 - ra1) / (2 * h), 2e-4 * std::fabs(dradt));
    EXPECT_NEAR(ddecdt, (dec2 - dec1) / (2 * h), 2e-4 * std::fabs(ddecdt));
}
