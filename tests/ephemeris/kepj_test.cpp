// The Keplerian solver against an independent two-body solution (universal
// variables, tests/oracle/kepler_orbits.py) and against the inverse of each
// orbit equation, over the whole range of eccentricity and mean anomaly.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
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
#include "ephemeris/kepj.h"
#include "ephemeris/kepjpl.h"
#include "frames/epsiln.h"
#include "support/harness.h"

namespace {

struct orbit make(double a, double ecc, double M, double i = 0, double W = 0, double w = 0,
                  double dm = 0, double epoch = J2000, double equinox = J2000) {
    struct orbit o = {"orbit", epoch, i, W, w, a, dm, ecc, M, equinox, 0, 0, 0};
    return o;
}

// Ecliptic coordinates of J2000 from equatorial ones.
void toecl(const double r[3], double e[3]) {
    const double ce = std::cos(84381.412 * STR), se = std::sin(84381.412 * STR);
    e[0] = r[0];
    e[1] = ce * r[1] + se * r[2];
    e[2] = ce * r[2] - se * r[1];
}

TEST(Kepler0, AgreesWithAnIndependentTwoBodySolution) {
    int n = 0;
    double worst = 0;
    for (const auto &row : read_table(source_dir() + "/tests/oracle/kepler_orbits.txt")) {
        ASSERT_EQ(row.size(), 14u);
        struct orbit o = make(0, 0, 0);
        o.epoch = row[0], o.i = row[1], o.W = row[2], o.w = row[3], o.a = row[4];
        o.dm = row[5], o.ecc = row[6], o.M = row[7], o.equinox = row[8];
        const double J = row[9], x[3] = {row[10], row[11], row[12]}, r = row[13];
        double rect[3], polar[3];
        ASSERT_EQ(kepler0(J, &o, rect, polar), 0);
        double d = 0;
        for (int k = 0; k < 3; k++) d = std::fmax(d, std::fabs(rect[k] - x[k]));
        // Near perihelion with e close to 1, dE/dM is about 1 / (1 - e):
        // the last bit of the mean anomaly (reduced to 0..2 pi) sets the
        // precision there.
        EXPECT_LE(d, 5e-12 * r) << "e " << o.ecc << " J " << J;
        EXPECT_NEAR(polar[2], r, 5e-12 * r) << "e " << o.ecc << " J " << J;
        // Elements on the J2000 ecliptic: the polar triple is the same point.
        double e[3];
        toecl(x, e);
        EXPECT_NEAR(polar[1], std::asin(e[2] / r), 1e-12);
        EXPECT_NEAR(std::remainder(polar[0] - std::atan2(e[1], e[0]), 2 * PI), 0.0, 1e-12);
        // The single-threaded request keeps the vector for its callers.
        double rk[3], pk[3];
        kepler(J, &o, rk, pk);
        for (int k = 0; k < 3; k++) {
            EXPECT_EQ(rk[k], rect[k]);
            EXPECT_EQ(pobjb[k], rect[k]);
            EXPECT_EQ(pobjh[k], rect[k]);
        }
        worst = std::fmax(worst, d / r);
        n++;
    }
    EXPECT_EQ(n, 18);
    printf("Keplerian orbits: %d cases, largest difference %.2e of the distance\n", n, worst);
}

// Mean anomaly (radians; Barker's W for the parabola) back from the
// position of an orbit in the ecliptic plane with perihelion on the x axis.
double mean_anomaly(const struct orbit &o, const double rect[3]) {
    double e3[3];
    toecl(rect, e3);
    const double v = std::atan2(e3[1], e3[0]);
    const double e = o.ecc;
    if (e == 1.0) {
        const double s = std::tan(v / 2);
        return s * s * s + 3 * s;
    }
    if (e > 1.0) {
        const double H = 2 * std::atanh(std::sqrt((e - 1) / (e + 1)) * std::tan(v / 2));
        return e * std::sinh(H) - H;
    }
    const double E = 2 * std::atan(std::sqrt((1 - e) / (1 + e)) * std::tan(v / 2));
    return E - e * std::sin(E);
}

TEST(Kepler0, SolvesEveryEccentricityAndMeanAnomaly) {
    // Elliptic: the mean anomaly recovered from the position matches the
    // one asked for, across the whole orbit.
    for (double e : {0.0, 0.3, 0.9, 0.99, 0.9999, 0.999999, 1.0 - 1e-9}) {
        for (double M = 0; M < 360; M += 7.5) {
            for (double dM : {0.0, 1e-7, 0.01}) {
                struct orbit o = make(1.0, e, M + dM);
                double rect[3], polar[3];
                kepler0(J2000, &o, rect, polar);
                double m = (M + dM) * DTR;
                double got = mean_anomaly(o, rect);
                ASSERT_TRUE(std::isfinite(got)) << e << " " << M;
                const double r = polar[2];
                EXPECT_NEAR(r, std::sqrt(rect[0] * rect[0] + rect[1] * rect[1] + rect[2] * rect[2]),
                            1e-15);
                EXPECT_GE(r, 1 - e - 1e-15);
                EXPECT_LE(r, 1 + e + 1e-15);
                // The inverse loses precision where dE/dM is large (e near 1
                // at perihelion); compare in the eccentric anomaly's scale.
                EXPECT_NEAR(std::remainder(got - m, 2 * PI), 0.0, 2e-12 / std::fmax(1 - e, 1e-6))
                    << "e " << e << " M " << M + dM;
            }
        }
    }
    // Parabolic and hyperbolic, before and after perihelion, near and far.
    for (double e : {1.0, 1.0 + 1e-9, 1.0001, 1.5, 3.0, 30.0}) {
        for (double dt : {-3e5, -365.25, -1.0, -1e-6, 0.0, 1e-6, 0.25, 40.0, 1e4, 3e5}) {
            struct orbit o = make(0.7, e, 0.0);
            double rect[3], polar[3];
            const double J = J2000 + dt;
            kepler0(J, &o, rect, polar);
            dt = J - J2000;  // as the date holds it
            ASSERT_TRUE(std::isfinite(polar[2]) && std::isfinite(rect[0])) << e << " " << dt;
            EXPECT_GE(polar[2], 0.7 * (1 - 1e-15));
            const double q = 0.7;
            const double want = e == 1.0 ? 0.0364911624 * dt / (q * std::sqrt(q))
                                         : 0.985607828 * DTR * dt *
                                               std::pow((e - 1) / q, 1.5);
            const double got = mean_anomaly(o, rect);
            EXPECT_NEAR(got, want, 1e-9 * std::fmax(1.0, std::fabs(want))) << e << " " << dt;
        }
    }
}

TEST(Kepler0, EdgeCasesOfTheElements) {
    double rect[3], polar[3];
    // At the epoch with M = 0 the body is at perihelion.
    struct orbit o = make(2.5, 0.3, 0.0, 5, 10, 20);
    kepler0(J2000, &o, rect, polar);
    EXPECT_NEAR(polar[2], 2.5 * 0.7, 1e-15);
    // dm = 0 with a = 1: one turn in 360 / 0.985607828 days (to the
    // 5e-10 day that the date holds).
    o = make(1.0, 0.0, 0.0);
    kepler0(J2000 + 360.0 / 0.985607828, &o, rect, polar);
    EXPECT_NEAR(rect[0], 1.0, 1e-13);
    EXPECT_NEAR(rect[1], 0.0, 1e-11);
    // A given daily motion is used as it stands: a quarter turn.
    o = make(1.0, 0.0, 0.0, 0, 0, 0, 1.0);
    kepler0(J2000 + 90.0, &o, rect, polar);
    EXPECT_NEAR(polar[0], PI / 2, 1e-13);
    // A parabola at its perihelion date is at q.
    o = make(0.4, 1.0, 0.0, 30, 40, 50);
    kepler0(J2000, &o, rect, polar);
    EXPECT_NEAR(polar[2], 0.4, 1e-16);
    // Elements of another equinox: the distance is unchanged by precession.
    o = make(3.0, 0.1, 45.0, 12, 34, 56, 0, J2000, B1950);
    kepler0(2440000.5, &o, rect, polar);
    EXPECT_NEAR(std::sqrt(rect[0] * rect[0] + rect[1] * rect[1] + rect[2] * rect[2]), polar[2],
                1e-14);
}

}  // namespace
