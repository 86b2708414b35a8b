// Keplerian orbits: elliptic (Kepler's equation), parabolic (Barker's
// equation) and hyperbolic (e sinh H - H = M).
//
// Each equation is monotonic in its unknown, so the root is kept inside a
// bracket; a Newton step that leaves the bracket, or fails to shrink it, is
// replaced by bisection.  Every iteration is therefore bounded and
// converges for every eccentricity and mean anomaly.
#include "ephemeris/kepj.h"

#include <cmath>

#include "core/angles.h"
#include "core/constants.h"
#include "ephemeris/kepjpl.h"
#include "frames/epsiln.h"
#include "frames/precess.h"

static const double GAUSSDM = 0.985607828;   // degrees per day at 1 AU
static const double BARKER = 0.0364911624;   // 3 k / sqrt 2, radians per day

// Root of the increasing function f on [lo, hi] (f(lo) <= 0 <= f(hi)),
// from the first guess x, by Newton's method guarded by bisection.
template <class F>
static double solve(F f, double lo, double hi, double x) {
    if (!(x > lo && x < hi)) x = 0.5 * (lo + hi);
    double dxold = hi - lo;
    for (int it = 0; it < 200; it++) {
        double fp;
        const double fx = f(x, &fp);
        if (fx == 0.0) break;
        if (fx < 0.0)
            lo = x;
        else
            hi = x;
        double xn = x - fx / fp;
        // Bisect when Newton leaves the bracket or does not halve the step.
        if (!(fp > 0.0) || !(xn > lo && xn < hi) || std::fabs(2.0 * fx) > std::fabs(dxold * fp))
            xn = 0.5 * (lo + hi);
        dxold = xn - x;
        x = xn;
        if (std::fabs(dxold) <= 1e-15 * std::fabs(x) || !(hi - lo > 0.0)) break;
    }
    return x;
}

int kepler0(double J, const struct orbit *o, double rect[], double polar[]) {
    const double inc = o->i * DTR, node = o->W * DTR, peri = o->w * DTR;
    const double e = o->ecc;
    double r, v;

    if (e == 1.0) {
        // Parabola: a is the perihelion distance q, epoch the perihelion date.
        const double q = o->a;
        const double wp = BARKER * (J - o->epoch) / (q * std::sqrt(q));
        // s^3 + 3 s = wp, with s = tan(v/2); the root lies between 0 and wp/3.
        const double aw = std::fabs(wp);
        const double s0 = std::cbrt(aw);
        double s = solve(
            [aw](double x, double *fp) {
                *fp = 3.0 * (x * x + 1.0);
                return x * (x * x + 3.0) - aw;
            },
            0.0, aw / 3.0, aw < 1.0 ? aw / 3.0 : s0);
        if (wp < 0.0) s = -s;
        r = q * (1.0 + s * s);
        v = 2.0 * std::atan(s);
    } else if (e > 1.0) {
        // Hyperbola: a is the perihelion distance q, epoch the perihelion
        // date; the mean motion follows from the semi-axis q / (e - 1).
        const double q = o->a;
        const double ah = q / (e - 1.0);
        const double n = GAUSSDM / (ah * std::sqrt(ah));
        const double m = n * (J - o->epoch) * DTR;
        const double am = std::fabs(m);
        // e sinh H - H = |m| has its root between asinh(|m|/e) and
        // asinh(|m|/(e-1)).
        const double lo = std::asinh(am / e), hi = std::asinh(am / (e - 1.0));
        double h = solve(
            [e, am](double x, double *fp) {
                *fp = e * std::cosh(x) - 1.0;
                return e * std::sinh(x) - x - am;
            },
            lo, hi, lo);
        if (m < 0.0) h = -h;
        const double sh = std::sinh(0.5 * h);
        r = q * (1.0 + 2.0 * e * sh * sh / (e - 1.0));
        v = 2.0 * std::atan(std::sqrt((e + 1.0) / (e - 1.0)) * std::tanh(0.5 * h));
    } else {
        // Ellipse.
        double n = o->dm;
        if (n == 0.0) n = GAUSSDM / (o->a * std::sqrt(o->a));
        const double m = modtp((o->M + n * (J - o->epoch)) * DTR);
        // E - e sin E = m; E - m lies within +-e.
        double E = solve(
            [e, m](double x, double *fp) {
                *fp = 1.0 - e * std::cos(x);
                return x - e * std::sin(x) - m;
            },
            m - e, m + e, m);
        v = modtp(2.0 * std::atan2(std::sqrt(1.0 + e) * std::sin(0.5 * E),
                                   std::sqrt(1.0 - e) * std::cos(0.5 * E)));
        r = o->a * (1.0 - e * std::cos(E));
    }

    const double u = v + peri;
    const double l = node + zatan2(std::cos(u), std::cos(inc) * std::sin(u));
    const double sinb = std::sin(inc) * std::sin(u);
    const double b = std::asin(sinb);
    polar[0] = l;
    polar[1] = b;
    polar[2] = r;

    const double x = r * std::cos(b) * std::cos(l);
    const double y = r * std::cos(b) * std::sin(l);
    const double z = r * sinb;
    // The ecliptic the elements name, else that of their equinox; the
    // equinox's obliquity made only when it is used (here or to precess).
    const bool ofequinox = !(o->eclobl > 0.0);
    double eps, c = 0.0, s = 0.0;
    if (ofequinox || o->equinox != J2000) obliquity(o->equinox, &eps, &c, &s);
    const double coseps = ofequinox ? c : std::cos(o->eclobl);
    const double sineps = ofequinox ? s : std::sin(o->eclobl);
    rect[0] = x;
    rect[1] = coseps * y - sineps * z;
    rect[2] = sineps * y + coseps * z;
    // To J2000.
    if (o->equinox != J2000) precess_by(make_precession(o->equinox, 1, c, s), rect);
    return 0;
}
