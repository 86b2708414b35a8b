// Crossings of the horizon and of fixed altitudes, and upper transits, within
// one interval of UT.  The altitude is sampled in equal steps of at most two
// hours, one step beyond each end as well (its extrema, the culminations, come
// about half a day apart, so six steps lie between them); between neighbouring samples it is
// taken to be monotonic, except around a sample that stands above (below) both
// neighbours, where a culmination lies.  Such a culmination is located only when
// a level lies so close beyond it that the true extremum might reach the level
// (a graze: the Sun touching the horizon near the poles), so that both crossings
// are bracketed.  Every bracket is then refined by the search over time.
#include "search/dayevents.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "search/search.h"

namespace {

const double STEP = 2.0 / 24.0;             // longest scan step, days
const double ROOT_TOL = 0.1 / 86400.0;      // crossings and transits, days
const double PEAK_TOL = 1.0 / 86400.0;      // culminations, days
const int MAXSTEPS = 48;                    // two days of steps
const int MAXGRID = MAXSTEPS + 3;           // a step beyond either end
const int MAXPTS = 3 * MAXGRID;             // grid and located culminations

// What a point's value measures: a level (0 the horizon, k the fixed altitude
// extra[k-1]), the hour angle, or the bare altitude.
const int HOURANGLE = -1;
const int ALTITUDE = -2;

struct point {
    double t;
    evsample s;
};

struct scan {
    evfunc f;
    void *ctx;
    const double *extra;
    int nevals;
};

point eval(scan *S, double t) {
    point p;
    p.t = t;
    S->f(S->ctx, t, &p.s);
    S->nevals++;
    return p;
}

// Hour angle brought into -180 to 180 degrees.
double hour_angle(double ha) {
    double r = std::fmod(ha, 360.0);
    if (r > 180.0) r -= 360.0;
    if (r <= -180.0) r += 360.0;
    return r;
}

double value(const scan *S, const point &p, int k) {
    if (k == HOURANGLE) return hour_angle(p.s.ha);
    if (k == ALTITUDE) return p.s.alt;
    if (k == 0) return p.s.alt - p.s.hzn;
    return p.s.alt - S->extra[k - 1];
}

// The crossing of value k between a and b, whose values differ in sign (or
// one of which is zero), refined by the search module to ROOT_TOL.  Returns
// the evaluated point it ends on: the first instant found beyond the root.
point zeroin(scan *S, int k, point a, point b) {
    // The answer is one of the points evaluated, most often among the last.
    const int KEPT = 8;
    point seen[KEPT];
    int n = 0;
    search::scalarfn f = [&](double t) {
        point p = eval(S, t);
        seen[n++ % KEPT] = p;
        return value(S, p, k);
    };
    // The sense of a root is that of the sign at b; a zero at b is below.
    double t = search::refine_root(f, a.t, value(S, a, k), b.t, value(S, b, k), ROOT_TOL);
    for (int i = 0; i < KEPT && i < n; i++)
        if (seen[(n - 1 - i) % KEPT].t == t) return seen[(n - 1 - i) % KEPT];
    if (t == b.t) return b;
    if (t == a.t) return a;
    return eval(S, t);  // the same sample again: the function gives the same value for the same t
}

// The culmination of value k (sign -1 a maximum, +1 a minimum) between lo
// and hi around the sampled x, refined by the search module to PEAK_TOL.
point peak(scan *S, int k, double sign, const point &lo, const point &x, const point &hi) {
    point best = x;
    search::scalarfn f = [&](double t) {
        point p = eval(S, t);
        if (sign * value(S, p, k) <= sign * value(S, best, k)) best = p;
        return value(S, p, k);
    };
    search::refine_extremum(f, lo.t, hi.t, x.t, sign < 0 ? 1 : -1, PEAK_TOL);
    return best;
}

// Whether the level at offset L (value = altitude - L) may be reached by a
// culmination around b that the samples a, b, c do not show: b is a maximum
// (kind 1) or minimum (kind -1) at or below (above) the level, and the level lies
// within the samples' own curvature of it.  For a parabola the true extremum
// exceeds the sample by at most an eighth of that curvature.
bool graze(int kind, double ga, double gb, double gc) {
    if (kind > 0) return gb <= 0.0 && -gb <= 2.0 * gb - ga - gc;
    return gb > 0.0 && gb <= ga + gc - 2.0 * gb;
}

void add_crossing(evlevel *lv, double t, int rising) {
    if (lv->ncross < EV_MAXCROSS) {
        lv->ut[lv->ncross] = t;
        lv->rising[lv->ncross] = rising;
        lv->ncross++;
    } else {
        lv->lost++;
    }
}

}  // namespace

// "Above" a level means strictly above. Since an event belongs to [t0, t1), successive days share
// none. Assumes at most one extremum of the altitude within two steps; a graze above a level that
// lasts less than about two seconds may go unseen.
int dayevents(evfunc f, void *ctx, double t0, double t1, const double *extra, int nextra,
              evday *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (!f || !std::isfinite(t0) || !std::isfinite(t1) || !(t1 > t0) || t1 - t0 > 2.0) return -1;
    if (nextra < 0 || nextra > EV_MAXLEVELS - 1 || (nextra > 0 && !extra)) return -1;
    for (int k = 0; k < nextra; k++)
        if (!std::isfinite(extra[k])) return -1;

    scan S = {f, ctx, extra, 0};
    int n = (int)std::ceil((t1 - t0) / STEP - 1e-9);
    if (n < 1) n = 1;
    if (n > MAXSTEPS) n = MAXSTEPS;  // rounding at exactly two days
    double h = (t1 - t0) / n;
    int nlev = 1 + nextra;

    // The grid: t0 and t1 exactly, so that the day before and the day after
    // see the same values there.
    point grid[MAXGRID];
    int ng = n + 3;
    for (int i = 0; i < ng; i++) {
        double t = (i == 1) ? t0 : (i == n + 1) ? t1 : t0 + (i - 1) * h;
        grid[i] = eval(&S, t);
    }

    point pts[MAXPTS];
    int np = 0;
    for (int i = 0; i < ng; i++) pts[np++] = grid[i];

    // Culminations that might hide a pair of crossings, for the horizon
    // (whose level may move) and for the fixed altitudes.
    for (int i = 1; i + 1 < ng; i++) {
        const point &a = grid[i - 1], &b = grid[i], &c = grid[i + 1];
        if (!(a.t < t1 && c.t > t0)) continue;
        for (int cls = 0; cls < 2; cls++) {
            int k = cls == 0 ? 0 : ALTITUDE;
            if (cls == 1 && nextra == 0) continue;
            double ga = value(&S, a, k), gb = value(&S, b, k), gc = value(&S, c, k);
            int kind = 0;
            if ((gb >= ga && gb > gc) || (gb > ga && gb >= gc)) kind = 1;
            else if ((gb <= ga && gb < gc) || (gb < ga && gb <= gc)) kind = -1;
            if (kind == 0) continue;
            bool need = false;
            if (cls == 0) {
                need = graze(kind, ga, gb, gc);
            } else {
                for (int j = 0; j < nextra && !need; j++)
                    need = graze(kind, ga - extra[j], gb - extra[j], gc - extra[j]);
            }
            if (need && np < MAXPTS) pts[np++] = peak(&S, k, kind > 0 ? -1.0 : 1.0, a, b, c);
        }
    }

    // Into time order, without repeated instants.
    for (int i = 1; i < np; i++) {
        point p = pts[i];
        int j = i - 1;
        for (; j >= 0 && pts[j].t > p.t; j--) pts[j + 1] = pts[j];
        pts[j + 1] = p;
    }
    int m = 0;
    for (int i = 0; i < np; i++)
        if (m == 0 || pts[i].t != pts[m - 1].t) pts[m++] = pts[i];
    np = m;

    out->nlevels = nlev;
    for (int k = 0; k < nlev; k++) {
        evlevel *lv = &out->level[k];
        lv->deg = (k == 0) ? grid[1].s.hzn : extra[k - 1];
        lv->up0 = value(&S, grid[1], k) > 0.0 ? 1 : 0;
    }

    // Brackets.  t0 and t1 are points, so no interval straddles them; a root
    // in the interval that ends at t0 belongs to the day only if it is t0.
    for (int i = 0; i + 1 < np; i++) {
        const point &p = pts[i], &q = pts[i + 1];
        if (q.t < t0) continue;
        if (p.t >= t1) break;
        for (int k = 0; k < nlev; k++) {
            double gp = value(&S, p, k), gq = value(&S, q, k);
            if ((gp > 0.0) == (gq > 0.0)) continue;
            int rising = gq > 0.0 ? 1 : 0;
            if (q.t == t0) {
                if (gq == 0.0) add_crossing(&out->level[k], t0, rising);
                continue;
            }
            point r = zeroin(&S, k, p, q);
            if (r.t >= t0 && r.t < t1) add_crossing(&out->level[k], r.t, rising);
        }
        double hp = value(&S, p, HOURANGLE), hq = value(&S, q, HOURANGLE);
        if (hp < 0.0 && hq >= 0.0 && hq - hp < 180.0) {
            point r = q;
            if (q.t != t0)
                r = zeroin(&S, HOURANGLE, p, q);
            else if (hq != 0.0)
                continue;
            if (r.t < t0 || r.t >= t1) continue;
            if (out->ntransit < EV_MAXTRANSITS) {
                out->transit[out->ntransit] = r.t;
                out->transit_alt[out->ntransit] = r.s.alt;
                out->ntransit++;
            } else {
                out->lost_transits++;
            }
        }
    }
    out->nevals = S.nevals;
    return 0;
}
