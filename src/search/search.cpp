// Sampling and refinement.  Every search samples the same grid: one step
// before t0 (so that an event at t0 itself is bracketed), then t0, t0 + step,
// ... up to the first sample at or past t1 (plus one more for the extrema, so
// that an extremum just before t1 has a neighbour on either side).  Samples
// are t0 + i * step, never accumulated, so a long span does not drift.
#include "search/search.h"

#include <cmath>

namespace search {

namespace {

const int MAXITER = 200;  // bound on a refinement; they converge long before

// Number of steps from t0 to the first sample at or past t1.
long steps_to(double t0, double t1, double step) {
    double n = std::ceil((t1 - t0) / step);
    return n < 0 ? 0 : static_cast<long>(n);
}

bool valid(double t0, double t1, double step, double tol) {
    return std::isfinite(t0) && std::isfinite(t1) && t1 > t0 && step > 0 && std::isfinite(step) &&
           tol > 0;
}

}  // namespace

// Brent's method (inverse quadratic interpolation, secant and bisection),
// which keeps the root bracketed between b and c; once the bracket is within
// tol, its end that lies in hi's state is the answer.
double refine_root(const scalarfn &f, double lo, double flo, double hi, double fhi, double tol) {
    const bool up = fhi > 0;  // the state at hi
    if (!(hi - lo > tol)) return hi;
    double a = lo, fa = flo, b = hi, fb = fhi;
    double c = a, fc = fa;
    double d = b - a, e = d;
    for (int it = 0; it < MAXITER; it++) {
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b; b = c; c = a;
            fa = fb; fb = fc; fc = fa;
        }
        double tol1 = 2.2e-16 * std::fabs(b) + 0.5 * tol;
        double xm = 0.5 * (c - b);
        // A zero of f is not yet the change of state (f > 0): go on until
        // the bracket is closed.
        if (std::fabs(xm) <= tol1) break;
        if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
            double s = fb / fa, p, q;
            if (a == c) {
                p = 2.0 * xm * s;
                q = 1.0 - s;
            } else {
                double qq = fa / fc, r = fb / fc;
                p = s * (2.0 * xm * qq * (qq - r) - (b - a) * (r - 1.0));
                q = (qq - 1.0) * (r - 1.0) * (s - 1.0);
            }
            if (p > 0.0) q = -q;
            p = std::fabs(p);
            if (2.0 * p < 3.0 * xm * q - std::fabs(tol1 * q) && p < std::fabs(0.5 * e * q)) {
                e = d;
                d = p / q;
            } else {
                d = xm;
                e = d;
            }
        } else {
            d = xm;
            e = d;
        }
        a = b;
        fa = fb;
        b += std::fabs(d) > tol1 ? d : (xm > 0.0 ? tol1 : -tol1);
        fb = f(b);
        if ((fb > 0.0) == (fc > 0.0)) {
            c = a;
            fc = fa;
            d = b - a;
            e = d;
        }
    }
    // b and c bracket the change of state: the end in hi's state lies after it.
    return (fb > 0) == up ? b : c;
}

namespace {

// Brent's minimiser of g over [a, b] from the interior point x (g(x) = gx).
double refine_min(const scalarfn &g, double a, double b, double x, double gx, double tol,
                  double *gmin) {
    const double CG = 0.3819660112501051;  // (3 - sqrt 5) / 2
    double w = x, v = x, fw = gx, fv = gx, fx = gx;
    double d = 0.0, e = 0.0;
    for (int it = 0; it < MAXITER; it++) {
        double xm = 0.5 * (a + b);
        double tol1 = 2.2e-16 * std::fabs(x) + tol / 3.0, tol2 = 2.0 * tol1;
        if (std::fabs(x - xm) <= tol2 - 0.5 * (b - a)) break;
        bool golden = true;
        if (std::fabs(e) > tol1) {
            double r = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double p = (x - v) * q - (x - w) * r;
            q = 2.0 * (q - r);
            if (q > 0.0) p = -p;
            q = std::fabs(q);
            double etemp = e;
            e = d;
            if (!(std::fabs(p) >= std::fabs(0.5 * q * etemp) || p <= q * (a - x) ||
                  p >= q * (b - x))) {
                d = p / q;
                double u = x + d;
                if (u - a < tol2 || b - u < tol2) d = (xm - x >= 0.0) ? tol1 : -tol1;
                golden = false;
            }
        }
        if (golden) {
            e = (x >= xm) ? a - x : b - x;
            d = CG * e;
        }
        double u = x + (std::fabs(d) >= tol1 ? d : (d >= 0.0 ? tol1 : -tol1));
        double fu = g(u);
        if (fu <= fx) {
            if (u >= x) a = x; else b = x;
            v = w; fv = fw;
            w = x; fw = fx;
            x = u; fx = fu;
        } else {
            if (u < x) a = u; else b = u;
            if (fu <= fw || w == x) {
                v = w; fv = fw;
                w = u; fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u; fv = fu;
            }
        }
    }
    *gmin = fx;
    return x;
}

}  // namespace

extremum refine_extremum(const scalarfn &f, double a, double b, double x, int kind, double tol) {
    scalarfn g = [&](double t) { return kind > 0 ? -f(t) : f(t); };
    double gmin;
    double t = refine_min(g, a, b, x, g(x), tol, &gmin);
    return extremum{t, kind > 0 ? -gmin : gmin, kind};
}

std::vector<root> find_roots(const scalarfn &f, double t0, double t1, double step, double tol,
                             double max_jump) {
    std::vector<root> out;
    if (!valid(t0, t1, step, tol)) return out;
    long n = steps_to(t0, t1, step);
    double ta = t0 - step, fa = f(ta);
    for (long i = 0; i <= n; i++) {
        double tb = t0 + static_cast<double>(i) * step, fb = f(tb);
        if ((fa > 0) != (fb > 0) && !std::isnan(fa) && !std::isnan(fb) &&
            !(std::fabs(fb - fa) > max_jump)) {
            double t = refine_root(f, ta, fa, tb, fb, tol);
            if (t >= t0 && t < t1) out.push_back(root{t, fb > 0 ? 1 : -1});
        }
        ta = tb;
        fa = fb;
    }
    return out;
}

std::vector<extremum> find_extrema(const scalarfn &f, double t0, double t1, double step,
                                   double tol) {
    std::vector<extremum> out;
    if (!valid(t0, t1, step, tol)) return out;
    long n = steps_to(t0, t1, step) + 1;
    // A flat run counts as one sample: its first instant stands for it, and
    // its neighbours are the samples on either side of the run.
    double tp = t0 - step, fp = f(tp);
    double tc = t0, fc = f(tc);
    double trun = tc;  // first sample of the run of values equal to fc
    for (long i = 1; i <= n; i++) {
        double tn = t0 + static_cast<double>(i) * step, fn = f(tn);
        if (fn == fc) continue;
        int kind = 0;
        if (fc > fp && fc > fn) kind = 1;
        if (fc < fp && fc < fn) kind = -1;
        if (kind != 0) {
            extremum e = refine_extremum(f, tp, tn, 0.5 * (trun + tc), kind, tol);
            if (e.t >= t0 && e.t < t1) out.push_back(e);
        }
        tp = tc;
        fp = fc;
        tc = tn;
        fc = fn;
        trun = tn;
    }
    return out;
}

std::vector<change> find_changes(const statefn &s, double t0, double t1, double step, double tol) {
    std::vector<change> out;
    if (!valid(t0, t1, step, tol)) return out;
    long n = steps_to(t0, t1, step);
    double ta = t0 - step;
    int sa = s(ta);
    for (long i = 0; i <= n; i++) {
        double tb = t0 + static_cast<double>(i) * step;
        int sb = s(tb);
        if (sa != sb) {
            double lo = ta, hi = tb;
            int shi = sb;
            for (int it = 0; it < MAXITER && hi - lo > tol; it++) {
                double m = 0.5 * (lo + hi);
                int sm = s(m);
                if (sm == sa) {
                    lo = m;
                } else {
                    hi = m;
                    shi = sm;
                }
            }
            if (hi >= t0 && hi < t1) out.push_back(change{hi, sa, shi});
        }
        ta = tb;
        sa = sb;
    }
    return out;
}

}  // namespace search
