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

// The crossing of the state "f > 0" in (lo, hi], whose ends differ in that
// state: a bracketing secant with the Illinois rule, bisecting when the
// secant stalls.  Returns the upper end of the final bracket, the first
// instant found in the new state.
double refine_root(const scalarfn &f, double lo, double flo, double hi, double fhi, double tol) {
    const bool up = fhi > 0;  // the state at hi
    int side = 0;
    for (int it = 0; it < MAXITER && hi - lo > tol; it++) {
        double t;
        if (std::isfinite(flo) && std::isfinite(fhi) && flo != fhi)
            t = hi - fhi * (hi - lo) / (fhi - flo);
        else
            t = 0.5 * (lo + hi);
        // Keep the candidate well inside the bracket, so that each step
        // shrinks it; the last steps close it to tol.
        double margin = 0.25 * tol;
        if (!(t > lo + margin && t < hi - margin)) t = 0.5 * (lo + hi);
        if (it % 4 == 3) t = 0.5 * (lo + hi);  // a bisection now and then bounds the count
        double ft = f(t);
        if ((ft > 0) == up) {
            hi = t;
            fhi = ft;
            if (side == 1) flo *= 0.5;
            side = 1;
        } else {
            lo = t;
            flo = ft;
            if (side == -1) fhi *= 0.5;
            side = -1;
        }
    }
    return hi;
}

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
            double gmin;
            double x0 = 0.5 * (trun + tc);
            scalarfn g = [&](double t) { return kind > 0 ? -f(t) : f(t); };
            double t = refine_min(g, tp, tn, x0, g(x0), tol, &gmin);
            if (t >= t0 && t < t1) out.push_back(extremum{t, kind > 0 ? -gmin : gmin, kind});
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
