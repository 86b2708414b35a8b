// Obliquity, precession and nutation: against published values, ERFA's
// IAU 2006 precession (tests/oracle/precess_erfa.py) and JPL's DE405
// nutation test points, and the round-trip identities.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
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
#include "frames/epsiln.h"
#include "frames/nutate.h"
#include "frames/precess.h"
#include "support/harness.h"

namespace {

double norm(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

double angle(const double a[3], const double b[3]) {
    const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                         a[0] * b[1] - a[1] * b[0]};
    return std::atan2(norm(c), a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
}

TEST(Epsiln, MeanObliquity) {
    jdeps = -1.0;
    epsiln(J2000);
    EXPECT_EQ(eps, 84381.412 * STR);
    EXPECT_EQ(coseps, std::cos(eps));
    EXPECT_EQ(sineps, std::sin(eps));
    EXPECT_EQ(jdeps, J2000);
    // The published linear term, -46.80927" per century, dominates.
    epsiln(J2000 - 36525.0);
    EXPECT_NEAR(eps / STR, 84381.412 + 46.80927, 0.01);
    epsiln(J2000 + 36525.0);
    EXPECT_NEAR(eps / STR, 84381.412 - 46.80927, 0.01);
    // Same date again: nothing is recomputed.
    eps = 1.0;
    epsiln(J2000 + 36525.0);
    EXPECT_EQ(eps, 1.0);
    jdeps = -1.0;
}

TEST(Precess, AgreesWithErfaIau2006) {
    int n = 0;
    double worst = 0;
    for (const auto &row : read_table(source_dir() + "/tests/oracle/precess_erfa.txt")) {
        ASSERT_EQ(row.size(), 7u);
        const double J = row[0], u[3] = {row[1], row[2], row[3]}, w[3] = {row[4], row[5], row[6]};
        double v[3] = {u[0], u[1], u[2]};
        precess(v, J, -1);
        // The two models part by some 0.03" per century (their rates of
        // general precession and the obliquity at J2000 differ).
        const double T = std::fabs(J - J2000) / 36525.0;
        const double d = angle(v, w) / STR;
        EXPECT_LE(d, 0.01 + 0.05 * T * T + 0.05 * T) << "JD " << J;
        worst = std::fmax(worst, d / std::fmax(T, 1e-3));
        // And back.
        double b[3] = {w[0], w[1], w[2]};
        precess(b, J, 1);
        EXPECT_LE(angle(b, u) / STR, 0.01 + 0.05 * T * T + 0.05 * T) << "JD " << J;
        n++;
    }
    EXPECT_EQ(n, 45);
    printf("precession vs ERFA bp06: %d vectors, largest %.4f\" per century from J2000\n", n,
           worst);
}

TEST(Precess, RoundTripsAndLength) {
    const double dates[] = {2305447.5, B1950, 2440000.5, 2451545.0001, 2460000.5, 2524594.5};
    const double vecs[][3] = {{1, 0, 0}, {0, 0, 1}, {0.3, -0.5, 0.8}, {-120.0, 45.0, 3.5e3}};
    for (double J : dates) {
        for (const auto &v0 : vecs) {
            for (int dir : {-1, 1}) {
                double v[3] = {v0[0], v0[1], v0[2]};
                precess(v, J, dir);
                EXPECT_NEAR(norm(v), norm(v0), 1e-15 * norm(v0));
                precess(v, J, dir == 1 ? -1 : 1);
                for (int k = 0; k < 3; k++) EXPECT_NEAR(v[k], v0[k], 1e-14 * norm(v0)) << J;
            }
        }
    }
}

TEST(Precess, DirectionsEpochsAndObliquityCache) {
    // The J2000 equinox seen from a later date lies east of the new
    // equinox and north of the equator.
    epsiln(J1900);
    const double eps1900 = eps;
    double v[3] = {1, 0, 0};
    precess(v, J2000 + 36525.0, -1);
    EXPECT_GT(v[1], 0.0);
    EXPECT_GT(v[2], 0.0);
    // The obliquity cache is left as it was, in both directions.
    EXPECT_EQ(jdeps, J1900);
    double w[3] = {1, 0, 0};
    precess(w, J2000 + 36525.0, 1);
    EXPECT_EQ(jdeps, J1900);
    EXPECT_EQ(eps, eps1900);
    // Any direction other than 1 goes from J2000 to the date.
    for (int dir : {0, 2}) {
        double x[3] = {1, 0, 0};
        precess(x, J2000 + 36525.0, dir);
        for (int k = 0; k < 3; k++) EXPECT_EQ(x[k], v[k]);
    }
    // J2000 itself: nothing changes, the cache included.
    epsiln(B1950);
    double y[3] = {0.1, 0.2, 0.3};
    precess(y, J2000, -1);
    precess(y, J2000, 1);
    EXPECT_EQ(y[0], 0.1);
    EXPECT_EQ(y[1], 0.2);
    EXPECT_EQ(y[2], 0.3);
    EXPECT_EQ(jdeps, B1950);
}

TEST(Nutlo, AgreesWithDE405NutationTestPoints) {
    std::ifstream f(shared_dir() + "/ephemeris/testpo.405");
    ASSERT_TRUE(f);
    std::string line;
    while (std::getline(f, line) && line.rfind("EOT", 0) != 0) {
    }
    int n = 0;
    double worst = 0;
    while (std::getline(f, line)) {
        std::istringstream ls(line);
        int de, t, c, x;
        std::string date;
        double J, value;
        if (!(ls >> de >> date >> J >> t >> c >> x >> value) || t != 14 || x > 2) continue;
        nutlo(J);
        const double got = x == 1 ? nutl : nuto;
        EXPECT_NEAR(got, value, 2e-10) << "JD " << J << " coordinate " << x;
        worst = std::fmax(worst, std::fabs(got - value));
        n++;
    }
    EXPECT_GT(n, 150);
    printf("nutation vs testpo.405: %d points, largest difference %.2e rad\n", n, worst);
}

TEST(Nutlo, PublishedValueAtJ2000AndCache) {
    jdnut = -1.0;
    nutlo(J2000);
    // IAU 1980 at 2000 January 1.5 TT (ERFA nut80): -13.92339", -5.77381".
    EXPECT_NEAR(nutl / STR, -13.92339, 1e-4);
    EXPECT_NEAR(nuto / STR, -5.77381, 1e-4);
    EXPECT_EQ(jdnut, J2000);
    nutl = 1.0;
    nutlo(J2000);
    EXPECT_EQ(nutl, 1.0);
    jdnut = -1.0;
}

TEST(NutationOf, AgreesWithErfaNut80) {
    // The same series by ERFA (tests/oracle/nut80_erfa.py), 1800 to 2200:
    // only the fundamental arguments' reduction and the sums' rounding
    // differ, so the two agree far below a microarcsecond.
    int n = 0;
    for (const auto &row : read_table(source_dir() + "/tests/oracle/nut80_erfa.txt")) {
        ASSERT_EQ(row.size(), 3u);
        double dpsi, deps;
        nutation_of(row[0], &dpsi, &deps);
        EXPECT_NEAR(dpsi, row[1], 1e-15) << "JD " << row[0];
        EXPECT_NEAR(deps, row[2], 1e-15) << "JD " << row[0];
        const nutation w = make_nutation(row[0]);
        EXPECT_EQ(w.nutl, dpsi);
        EXPECT_EQ(w.nuto, deps);
        n++;
    }
    EXPECT_EQ(n, 20);
}

TEST(Sscc, MultipleAngles) {
    sscc(2, 0.7, 8);
    for (int j = 0; j < 8; j++) {
        EXPECT_NEAR(ss[2][j], std::sin((j + 1) * 0.7), 1e-15);
        EXPECT_NEAR(cc[2][j], std::cos((j + 1) * 0.7), 1e-15);
    }
}

// Frame rotation about axis k by angle a.
void rot(double v[3], int k, double a) {
    const int i = (k + 1) % 3, j = (k + 2) % 3;
    const double c = std::cos(a), s = std::sin(a);
    const double u = c * v[i] + s * v[j];
    v[j] = c * v[j] - s * v[i];
    v[i] = u;
}

TEST(Nutate, IsTheRotationThroughTheTrueEquator) {
    prtflg = 0;
    const double J = 2455000.5;
    const double v0[3] = {0.3, -0.5, 0.8};
    double p[3] = {v0[0], v0[1], v0[2]};
    nutate(J, p);
    EXPECT_EQ(jdnut, J);
    EXPECT_EQ(jdeps, J);
    EXPECT_NEAR(norm(p), norm(v0), 1e-15);
    // Mean equator to ecliptic of date, by -delta psi, back to the true
    // equator.
    double q[3] = {v0[0], v0[1], v0[2]};
    rot(q, 0, eps);
    rot(q, 2, -nutl);
    rot(q, 0, -(eps + nuto));
    for (int k = 0; k < 3; k++) EXPECT_NEAR(p[k], q[k], 1e-15);
    prtflg = 1;
}

}  // namespace
