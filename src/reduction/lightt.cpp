// Light-time correction of a body that kepler() positions.
#include "reduction/lightt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/angles.h"
#include "core/printing.h"
#include "core/state.h"
#include "ephemeris/kepjpl.h"

static const double RSUN_AU = 696000.0 / 149597870.7;  // the Sun's radius

static double length3(const double a[3], const double b[3]) {
    long double s = 0.0L;
    for (int i = 0; i < 3; i++) {
        long double d = (long double)a[i] - b[i];
        s += d * d;
    }
    return std::sqrt((double)s);
}

// q: heliocentric body at TDT on entry, at the retarded time on return;
// e: heliocentric Earth at TDT. pobjb and pearthb hold the barycentric
// body and Earth at TDT, vearth the Earth's velocity.
double lightt(struct orbit *elemnt, double q[], double e[], double *dradt,
              double *ddecdt) {
    static const double zero[3] = {0.0, 0.0, 0.0};
    double p0[3], ve[3], p[3], ptemp[3], dp[3];

    for (int i = 0; i < 3; i++) {
        p0[i] = q[i] - e[i];
        ve[i] = vearth[i];
    }
    double E = length3(e, zero);

    double t = 0.0;
    for (int k = 0; k < 2; k++) {
        double P = length3(pobjb, pearthb);
        double Q = length3(q, zero);
        // Geometric distance plus the Sun's relativistic delay.  A ray
        // passes no nearer the Sun's centre than its limb: for a body behind
        // the disc E - P + Q nearly vanishes, and rounding and the Sun's
        // motion during the light time can make it negative; the ray
        // grazing the limb stands in there.
        const double graze = 0.5 * RSUN_AU * RSUN_AU * (1.0 / E + 1.0 / Q);
        t = (P + 1.97e-8 * std::log((E + P + Q) / std::max(E - P + Q, graze))) / Clightaud;
        kepler(TDT - t, elemnt, q, ptemp);
    }
    if (prtflg) printf("light time %.4fm,  ", 1440.0 * t);

    for (int i = 0; i < 3; i++) {
        p[i] = q[i] - e[i];
        dp[i] = p[i] - p0[i];
    }
    showcor("aberration", p0, dp);

    // The rates of the geocentric place: the difference over the light
    // time between the body now and the body as seen from the Earth at
    // the retarded time.
    for (int i = 0; i < 3; i++) p[i] += t * ve[i];
    deltap(p, p0, dradt, ddecdt);
    *dradt /= t;
    *ddecdt /= t;
    return t;
}
