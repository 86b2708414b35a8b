// The stages the reductions share.
#include "reduction/stages.h"

#include <cmath>

#include "core/angles.h"
#include "core/constants.h"
#include "core/state.h"

// Turns vectors into ecliptic angles and corrects directions on their way to the apparent place.
// The reductions chain the in-place stages, deflection before aberration before precession and
// nutation, each reading what the last one left; nothing is kept between calls.
void eclpolar(const double s[3], double r, double coseps, double sineps, double polar[3]) {
    polar[0] = zatan2(s[0], coseps * s[1] + sineps * s[2]);
    polar[1] = std::asin((coseps * s[2] - sineps * s[1]) / r);
    polar[2] = r;
}

void lonlat_of_date(const context &c, const double pp[3], double polar[3]) {
    double s[3];
    for (int i = 0; i < 3; i++) s[i] = pp[i];
    double r = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    precess_by(c.prec, s);
    // Only precession has been applied, so the mean obliquity belongs here, not ce and se.
    eclpolar(s, r, c.nut.coseps, c.nut.sineps, polar);
}

void lonlat_j2000(const context &c, const double pp[3], double polar[3]) {
    double r = std::sqrt(pp[0] * pp[0] + pp[1] * pp[1] + pp[2] * pp[2]);
    eclpolar(pp, r, c.coseps0, c.sineps0, polar);
}

void aberrate(const double ve[3], double p[3]) {
    double V[3];
    long double vv = 0.0L, pv = 0.0L;
    for (int i = 0; i < 3; i++) {
        V[i] = ve[i] / Clightaud;
        vv += (long double)V[i] * V[i];
        pv += (long double)p[i] * V[i];
    }
    double B = std::sqrt(1.0 - (double)vv);
    double pV = (double)pv;
    double f = 1.0 + pV / (1.0 + B);
    double x[3];
    // Keeps a unit p at unit length: for p perpendicular to V, pV is 0 and f is 1, giving B * p +
    // V, whose squared length is (1 - vv) + vv = 1.
    for (int i = 0; i < 3; i++) x[i] = (B * p[i] + f * V[i]) / (1.0 + pV);
    for (int i = 0; i < 3; i++) p[i] = x[i];
}

void deflect(double p[3], const double q[3], const double e[3], const struct triangle &tr,
             double dp[3]) {
    const double SE = tr.SE, SO = tr.SO, pq = tr.pq, ep = tr.ep, qe = tr.qe;
    // 1.974e-8 AU is the Sun's 2GM/c^2.
    double C = 1.974e-8 / (SE * (1.0 + qe));
    for (int i = 0; i < 3; i++) {
        dp[i] = C * (pq * e[i] / SE - ep * q[i] / SO);
        // Not rescaled, so p may differ slightly from unit length afterwards.
        p[i] += dp[i];
    }
}

void to_date(const context &c, double p[3]) {
    // Nutation starts from the mean equator of date, so precession must come first.
    precess_by(c.prec, p);
    nutate_by(c.nut, p);
}

double vlen(const double v[3]) {
    long double s = 0.0L;
    for (int i = 0; i < 3; i++) s += (long double)v[i] * v[i];
    return std::sqrt((double)s);
}
