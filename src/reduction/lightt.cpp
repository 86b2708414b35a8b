// Light-time correction of a body of the ephemeris or of its elements.
#include "reduction/lightt.h"

#include <algorithm>
#include <cmath>

#include "core/angles.h"
#include "core/constants.h"
#include "core/state.h"

static const double RSUN_AU = 696000.0 / au;  // the Sun's radius

static double length3(const double a[3], const double b[3]) {
    long double s = 0.0L;
    for (int i = 0; i < 3; i++) {
        long double d = (long double)a[i] - b[i];
        s += d * d;
    }
    return std::sqrt((double)s);
}

double light_time(const context &c, const struct orbit &o, bodystate &b, const double eb[3],
                  struct place *pl) {
    static const double zero[3] = {0.0, 0.0, 0.0};
    double p0[3], p[3];
    const double *e = c.earth.rect, *ve = c.earth.vb;

    for (int i = 0; i < 3; i++) p0[i] = b.rect[i] - e[i];
    double E = length3(e, zero);

    double t = 0.0;
    for (int k = 0; k < 2; k++) {
        double P = length3(b.pb, eb);
        double Q = length3(b.rect, zero);
        // Geometric distance plus the Sun's relativistic delay.  A ray
        // passes no nearer the Sun's centre than its limb: for a body behind
        // the disc E - P + Q nearly vanishes, and rounding and the Sun's
        // motion during the light time can make it negative; the ray
        // grazing the limb stands in there.
        const double graze = 0.5 * RSUN_AU * RSUN_AU * (1.0 / E + 1.0 / Q);
        t = (P + 1.97e-8 * std::log((E + P + Q) / std::max(E - P + Q, graze))) / Clightaud;
        orbitstate(*c.eph, c.t.tdt - t, o, &b, false);
    }

    for (int i = 0; i < 3; i++) {
        p[i] = b.rect[i] - e[i];
        pl->lt_from[i] = p0[i];
        pl->lt_to[i] = p[i];
    }

    // The rates of the geocentric place: the difference over the light
    // time between the body now and the body as seen from the Earth at
    // the retarded time.
    for (int i = 0; i < 3; i++) p[i] += t * ve[i];
    deltap(p, p0, &pl->dradt, &pl->ddecdt);
    pl->dradt /= t;
    pl->ddecdt /= t;
    return t;
}
