// Rise, set and transit: the closed-form first estimates from one
// evaluation, and the search that refines them by evaluating the object
// again at the estimated instants.
#include "topocentric/trnsit.h"

#include <cmath>

#include "core/constants.h"

static const double TPI = 2.0 * PI;

double horizon_elevation(int horizon, double geodist) {
    if (horizon == HORIZON_SUN) return -0.8333333333333333;
    if (horizon == HORIZON_MOON) {
        double p = std::asin(1.0 / (23454.78 * geodist));  // horizontal parallax
        double s = 0.2725076 * p + 3.874e-7;                // semidiameter
        return -0.5666666666666667 - s * RTD;
    }
    return -0.5666666666666667;
}

int trnsit(double J, double lha, double dec, int horizon, double glat,
           const struct place *pl, struct estimate *est) {
    double &r_trnsit = est->r_trnsit, &r_rise = est->r_rise, &r_set = est->r_set;
    double &semidiameter = est->semidiameter;
    double &elevation_threshold = est->elevation_threshold;
    const double dradt = pl->dradt, ddecdt = pl->ddecdt;
    est->f_trnsit = 0;
    r_rise = -10.0;
    r_set = -10.0;

    double phi = glat * DTR;
    double sinphi = std::sin(phi), cosphi = std::cos(phi);
    est->southern_hemisphere = (sinphi < 0.0) ? 1 : 0;

    // UT time of day of J, radians.
    double x = (J - (std::floor(J - 0.5) + 0.5)) * TPI;

    double H = lha;
    if (std::fabs(H) > 4.0 * PI) H = std::fmod(H, TPI);
    while (H < -PI) H += TPI;
    while (H > PI) H -= TPI;

    // Rate of the hour angle, turns per day.
    double k = 1.00273790934 - dradt / TPI;
    r_trnsit = x - H / k;
    est->lha = H;
    est->rate = k;


    double sind = std::sin(dec), cosd = std::cos(dec);

    // Horizon of the object: the topocentric altitude, before refraction,
    // at which it counts as rising or setting.
    double s0;
    if (horizon == HORIZON_SUN) {
        semidiameter = 0.2666666666666667;
        elevation_threshold = -0.8333333333333333;
        s0 = -0.014543897651582658;
    } else if (horizon == HORIZON_MOON) {
        double p = std::asin(1.0 / (23454.78 * pl->geodist));  // horizontal parallax
        double s = 0.2725076 * p + 3.874e-7;                   // semidiameter
        semidiameter = s * RTD;
        elevation_threshold = -0.5666666666666667 - semidiameter;  // horizon_elevation's
        s0 = std::sin(p - s - 0.009890199094634533);
    } else {
        semidiameter = 0.0;
        elevation_threshold = -0.5666666666666667;
        s0 = -0.009890037858741148;
    }

    // A site at a geographic pole or an object at a celestial pole (cosine
    // zero up to rounding) has no rising or setting to estimate.  The
    // horizon above is still the object's own, for the walk.
    if (std::fabs(cosphi) < 1e-15 || std::fabs(cosd) < 1e-15) return 0;

    double c = (s0 - sinphi * sind) / (cosphi * cosd);
    if (c >= 1.0 || c <= -1.0) return 0;  // never rises, or never sets

    est->f_trnsit = 1;
    double H0 = std::acos(c);
    // First-order allowance for the motion in declination.
    double D = -ddecdt * (sinphi - 0.009890037858741148 * sind) /
               (TPI * cosphi * cosd * cosd * std::sqrt(1.0 - c * c));
    r_rise = x - (H + H0) * (1.0 + D) / k;
    r_set = x - (H - H0) * (1.0 - D) / k;
    return 0;
}

// The state of one search: the evaluation it repeats, the latest
// evaluation and its estimates, and the events found so far.
struct search {
    const struct evaluator *ev;
    struct place pl;
    struct estimate est;
    double t_rise, t_set;
};

// One silent evaluation of the object at the instant t, with its first
// estimates.
static void iter_func(struct search *S, double t) {
    S->ev->fn(S->ev->ctx, t, &S->pl);
    const struct topoplace &tp = S->pl.topo;
    trnsit(tp.ut, tp.lha, tp.dec, S->ev->horizon, S->ev->glat, &S->pl, &S->est);
}

static double elevation(const struct search *S) { return S->pl.topo.elevation; }
static double azimuth(const struct search *S) { return S->pl.topo.azimuth; }

// Julian date of 0h UT of t's date.
static double day_base(double t) { return std::floor(t - 0.5) + 0.5; }

// Bisection for the crossing of the horizon between t1 and t2; e2 is the
// elevation at t2.  The threshold is that of the latest estimate.
static double search_halve(struct search *S, double t1, double t2, double e2) {
    double a = t1, b = t2;
    double g = e2 - S->est.elevation_threshold;
    double m = 0.5 * (a + b);
    while (std::fabs(b - a) > 0.00001) {
        m = 0.5 * (a + b);
        iter_func(S, m);
        double e = elevation(S) - S->est.elevation_threshold;
        if (g * e > 0.0) {
            b = m;
            g = e;
        } else {
            a = m;
        }
    }
    return m;
}

// Bound on the steps of one walk; the walks end well before it, it only
// guarantees an end for geometry that steers the walk nowhere.
static const int MAXWALK = 200;

// North of the equator: step along the path towards the azimuth of north,
// where the lower culmination of a circumpolar object lies.  f is the
// azimuth's distance from north as a fraction of a turn.
static double north_fraction(double az) { return (az < 180.0) ? az / 360.0 : 1.0 - az / 360.0; }
static double north_step(double az) { return (az < 180.0) ? -0.5 * north_fraction(az) : 0.5 * north_fraction(az); }

static void walk_north(struct search *S, double T, double E) {
    double t = T - 0.25, q = T, eq = E;
    S->t_rise = -1.0;
    for (int n = 0; n < MAXWALK; n++) {
        iter_func(S, t);
        if (elevation(S) <= S->est.elevation_threshold) {
            S->t_rise = search_halve(S, t, q, eq);
            break;
        }
        if (north_fraction(azimuth(S)) <= 0.005) break;
        q = t;
        eq = elevation(S);
        t += north_step(azimuth(S));
    }

    t = T + 0.25;
    S->t_set = -1.0;
    for (int n = 0; n < MAXWALK; n++) {
        iter_func(S, t);
        if (elevation(S) <= S->est.elevation_threshold) {
            S->t_set = search_halve(S, t, T, E);
            return;
        }
        if (north_fraction(azimuth(S)) <= 0.005) return;
        t += north_step(azimuth(S));
    }
}

// Days from the latest evaluation to the nearest lower culmination
// (hour angle pi), negative when it lies in the past.
static double to_lower_culmination(const struct search *S) {
    double dH = PI - S->est.lha;
    while (dH > PI) dH -= TPI;
    while (dH <= -PI) dH += TPI;
    return dH / (TPI * S->est.rate);
}

// South of the equator an object that circles the south celestial pole
// culminates below it at the azimuth of south, so the azimuth of north
// cannot stop the walk.  Walk by the hour angle instead: from a quarter
// day before (after) the transit jump to the lower culmination, where the
// altitude is least; an object still above its horizon there neither rises
// nor sets, otherwise the crossing is bracketed.
static void walk_south(struct search *S, double T, double E) {
    double t = T - 0.25, q = T, eq = E;
    S->t_rise = -1.0;
    for (int n = 0; n < 12; n++) {
        iter_func(S, t);
        if (elevation(S) <= S->est.elevation_threshold) {
            S->t_rise = search_halve(S, t, q, eq);
            break;
        }
        double dt = to_lower_culmination(S);
        if (std::fabs(dt) <= 0.0001) break;
        q = t;
        eq = elevation(S);
        t += dt;
    }

    t = T + 0.25;
    S->t_set = -1.0;
    for (int n = 0; n < 12; n++) {
        iter_func(S, t);
        if (elevation(S) <= S->est.elevation_threshold) {
            S->t_set = search_halve(S, t, T, E);
            return;
        }
        double dt = to_lower_culmination(S);
        if (std::fabs(dt) <= 0.0001) return;
        t += dt;
    }
}

// The walk for an object whose estimate finds no rising or setting while
// it stands above its horizon at the transit t, of altitude E.
static void no_rise_set(struct search *S, double t, double E) {
    if (S->est.southern_hemisphere)
        walk_south(S, t, E);
    else
        walk_north(S, t, E);
}

int iter_trnsit(const struct evaluator *ev, double ut0, struct events *out) {
    struct search S;
    S.ev = ev;
    S.t_rise = S.t_set = -1.0;
    out->found = 0;
    out->t_trnsit = out->t_rise = out->t_set = -1.0;
    out->elevation_trnsit = 0.0;
    out->warning = EVW_NONE;
    out->nocross = EVX_NONE;
    out->tdt_last = NAN;

    // Transit: iterate on the estimate until it settles.
    double d = day_base(ut0);
    iter_func(&S, ut0);
    double rho = S.est.r_trnsit;
    double t = d + rho / TPI;
    double p = ut0;
    int n = 1;
    while (std::fabs(t - p) > 0.0001) {
        iter_func(&S, t);
        rho = S.est.r_trnsit;
        if (++n > 10) {
            out->warning = EVW_TRANSIT;
            out->tdt_last = S.pl.tdt;
            return 0;
        }
        d = day_base(t);
        p = t;
        t = d + rho / TPI;
    }

    out->found = 1;
    double d0 = d;
    const double t_trnsit = t;
    const double elevation_trnsit = elevation(&S);
    out->t_trnsit = t_trnsit;
    out->elevation_trnsit = elevation_trnsit;
    double sigma = S.est.r_set;

    if (S.est.f_trnsit == 0) {
        if (elevation_trnsit > S.est.elevation_threshold) {
            out->nocross = EVX_ABOVE;
            no_rise_set(&S, t_trnsit, elevation_trnsit);
        } else {
            out->nocross = EVX_BELOW;
        }
        goto done;
    }

    // Rise: the one before the transit.
    {
        double b = d0;
        double tau = d0 + S.est.r_rise / TPI;
        if (tau >= t_trnsit) {
            b = d0 - 1.0;
            tau -= 1.0;
        }
        for (int m = 0;;) {
            iter_func(&S, tau);
            if (S.est.f_trnsit == 0) {
                S.t_rise = S.t_set = -1.0;
                out->nocross = elevation_trnsit > S.est.elevation_threshold ? EVX_ABOVE : EVX_BELOW;
                no_rise_set(&S, t_trnsit, elevation_trnsit);
                goto done;
            }
            if (++m > 10) {
                out->warning = EVW_RISE;
                S.t_rise = S.t_set = -1.0;
                goto done;
            }
            double tn = b + S.est.r_rise / TPI;
            if (tn > t_trnsit) {
                b -= 1.0;
                tn -= 1.0;
            }
            if (std::fabs(tn - tau) <= 0.0001) {
                S.t_rise = tn;
                break;
            }
            tau = tn;
        }
    }

    // Set: the one after the transit, from the transit's estimate.
    {
        double c = d0;
        double ups = d0 + sigma / TPI;
        if (t_trnsit >= ups) {
            c = d0 + 1.0;
            ups += 1.0;
        }
        for (int k = 0;;) {
            iter_func(&S, ups);
            if (S.est.f_trnsit == 0) {
                S.t_rise = S.t_set = -1.0;
                out->nocross = elevation_trnsit > S.est.elevation_threshold ? EVX_ABOVE : EVX_BELOW;
                no_rise_set(&S, t_trnsit, elevation_trnsit);
                goto done;
            }
            if (++k > 10) {
                out->warning = EVW_SET;
                S.t_set = -1.0;
                goto done;
            }
            double un = c + S.est.r_set / TPI;
            if (t_trnsit > un) {
                c += 1.0;
                un += 1.0;
            }
            if (std::fabs(un - ups) <= 0.0001) {
                S.t_set = un;
                break;
            }
            ups = un;
        }
    }

done:
    out->t_rise = S.t_rise;
    out->t_set = S.t_set;
    out->tdt_last = S.pl.tdt;
    return 0;
}

