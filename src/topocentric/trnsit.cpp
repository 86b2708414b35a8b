// Rise, set and transit: the closed-form first estimates from one
// evaluation, and the search that refines them by evaluating the object
// again at the estimated instants.
#include "topocentric/trnsit.h"

#include <cmath>
#include <cstdio>

#include "console/dms.h"
#include "console/kfiles.h"
#include "console/orl200.h"
#include "ephemeris/kepjpl.h"
#include "reduction/lightt.h"
#include "reduction/rplanet.h"
#include "time/deltat.h"
#include "topocentric/altaz.h"

double r_trnsit, r_rise, r_set;
int f_trnsit, southern_hemisphere;
double semidiameter, elevation_threshold;
double t_trnsit, t_rise, t_set, elevation_trnsit;

static const double TPI = 2.0 * PI;

// Hour angle (-pi to pi) and its rate (turns per day) of the latest
// estimate; the walk south of the equator steers by them.
static double est_lha, est_rate;

// J: instant (UT); lha: local hour angle and dec: declination, radians.
int trnsit(double J, double lha, double dec) {
    f_trnsit = 0;
    r_rise = -10.0;
    r_set = -10.0;

    double phi = glat * DTR;
    double sinphi = std::sin(phi), cosphi = std::cos(phi);
    southern_hemisphere = (sinphi < 0.0) ? 1 : 0;

    // UT time of day of J, radians.
    double x = (J - (std::floor(J - 0.5) + 0.5)) * TPI;

    double H = lha;
    if (std::fabs(H) > 4.0 * PI) H = std::fmod(H, TPI);
    while (H < -PI) H += TPI;
    while (H > PI) H -= TPI;

    // Rate of the hour angle, turns per day.
    double k = 1.00273790934 - dradt / TPI;
    r_trnsit = x - H / k;
    est_lha = H;
    est_rate = k;

    if (prtflg > 1) {
        printf("approx local meridian transit");
        hms(r_trnsit);
        printf("UT  (date + %.5f)\n", r_trnsit / TPI);
    }

    double sind = std::sin(dec), cosd = std::cos(dec);

    // Horizon of the object: the topocentric altitude, before refraction,
    // at which it counts as rising or setting.
    double s0;
    if (objnum == 0) {
        semidiameter = 0.2666666666666667;
        elevation_threshold = -0.8333333333333333;
        s0 = -0.014543897651582658;
    } else if (objnum == 3) {
        double p = std::asin(1.0 / (23454.78 * obpolar[2]));  // horizontal parallax
        double s = 0.2725076 * p + 3.874e-7;                   // semidiameter
        semidiameter = s * RTD;
        elevation_threshold = -0.5666666666666667 - semidiameter;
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

    f_trnsit = 1;
    double H0 = std::acos(c);
    // First-order allowance for the motion in declination.
    double D = -ddecdt * (sinphi - 0.009890037858741148 * sind) /
               (TPI * cosphi * cosd * cosd * std::sqrt(1.0 - c * c));
    r_rise = x - (H + H0) * (1.0 + D) / k;
    r_set = x - (H - H0) * (1.0 - D) / k;

    if (prtflg > 1) {
        printf("rises approx ");
        hms(r_rise);
        printf("UT,  sets approx ");
        hms(r_set);
        printf("UT\n");
    }
    return 0;
}

// One silent evaluation of the object at the instant t.
static void iter_func(int (*func)(void), double t) {
    int prtsave = prtflg;
    prtflg = 0;
    JD = t;
    update();
    kepler(TDT, &earth, rearth, eapolar);
    func();
    prtflg = prtsave;
}

// Julian date of 0h UT of t's date.
static double day_base(double t) { return std::floor(t - 0.5) + 0.5; }

// Bisection for the crossing of the horizon between t1 and t2; e2 is the
// elevation at t2 (e1, at t1, is not needed).
double search_halve(double t1, double e1, double t2, double e2, int (*func)(void)) {
    (void)e1;
    double a = t1, b = t2;
    double g = e2 - elevation_threshold;
    double m = 0.5 * (a + b);
    while (std::fabs(b - a) > 0.00001) {
        m = 0.5 * (a + b);
        iter_func(func, m);
        double e = elevation - elevation_threshold;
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

static void walk_north(double T, double E, int (*func)(void)) {
    double t = T - 0.25, q = T, eq = E;
    t_rise = -1.0;
    for (int n = 0; n < MAXWALK; n++) {
        iter_func(func, t);
        if (elevation <= elevation_threshold) {
            t_rise = search_halve(t, elevation, q, eq, func);
            f_trnsit = 1;
            break;
        }
        if (north_fraction(azimuth) <= 0.005) break;
        q = t;
        eq = elevation;
        t += north_step(azimuth);
    }

    t = T + 0.25;
    t_set = -1.0;
    for (int n = 0; n < MAXWALK; n++) {
        iter_func(func, t);
        if (elevation <= elevation_threshold) {
            t_set = search_halve(t, elevation, T, E, func);
            f_trnsit = 1;
            return;
        }
        if (north_fraction(azimuth) <= 0.005) return;
        t += north_step(azimuth);
    }
}

// Days from the latest evaluation to the nearest lower culmination
// (hour angle pi), negative when it lies in the past.
static double to_lower_culmination(void) {
    double dH = PI - est_lha;
    while (dH > PI) dH -= TPI;
    while (dH <= -PI) dH += TPI;
    return dH / (TPI * est_rate);
}

// South of the equator an object that circles the south celestial pole
// culminates below it at the azimuth of south, so the azimuth of north
// cannot stop the walk.  Walk by the hour angle instead: from a quarter
// day before (after) the transit jump to the lower culmination, where the
// altitude is least; an object still above its horizon there neither rises
// nor sets, otherwise the crossing is bracketed.
static void walk_south(double T, double E, int (*func)(void)) {
    double t = T - 0.25, q = T, eq = E;
    t_rise = -1.0;
    for (int n = 0; n < 12; n++) {
        iter_func(func, t);
        if (elevation <= elevation_threshold) {
            t_rise = search_halve(t, elevation, q, eq, func);
            f_trnsit = 1;
            break;
        }
        double dt = to_lower_culmination();
        if (std::fabs(dt) <= 0.0001) break;
        q = t;
        eq = elevation;
        t += dt;
    }

    t = T + 0.25;
    t_set = -1.0;
    for (int n = 0; n < 12; n++) {
        iter_func(func, t);
        if (elevation <= elevation_threshold) {
            t_set = search_halve(t, elevation, T, E, func);
            f_trnsit = 1;
            return;
        }
        double dt = to_lower_culmination();
        if (std::fabs(dt) <= 0.0001) return;
        t += dt;
    }
}

// The walk for an object whose estimate finds no rising or setting while
// it stands above its horizon at the transit t.
int no_rise_set(double t, int (*func)(void)) {
    double E = elevation_trnsit;
    if (southern_hemisphere)
        walk_south(t, E, func);
    else
        walk_north(t, E, func);
    return 0;
}

int iter_trnsit(int (*func)(void)) {
    int prtsave = prtflg;
    double J0 = JD, TDT0 = TDT, UT0 = UT;

    // Transit: iterate on the estimate until it settles.
    double d = day_base(UT0);
    iter_func(func, UT0);
    double rho = r_trnsit;
    double t = d + rho / TPI;
    double p = UT0;
    int n = 1;
    bool found = true;
    while (std::fabs(t - p) > 0.0001) {
        iter_func(func, t);
        rho = r_trnsit;
        if (++n > 10) {
            printf("? Transit time did not converge.\n");
            found = false;
            break;
        }
        d = day_base(t);
        p = t;
        t = d + rho / TPI;
    }

    if (found) {
        double d0 = d;
        t_trnsit = t;
        elevation_trnsit = elevation;
        double sigma = r_set;

        if (f_trnsit == 0) {
            t_rise = t_set = -1.0;
            if (elevation_trnsit > elevation_threshold) no_rise_set(t_trnsit, func);
            goto report;
        }

        // Rise: the one before the transit.
        {
            double b = d0;
            double tau = d0 + r_rise / TPI;
            if (tau >= t_trnsit) {
                b = d0 - 1.0;
                tau -= 1.0;
            }
            for (int m = 0;;) {
                iter_func(func, tau);
                if (f_trnsit == 0) {
                    t_rise = t_set = -1.0;
                    no_rise_set(t_trnsit, func);
                    goto report;
                }
                if (++m > 10) {
                    printf("? Rise time did not converge.\n");
                    t_rise = t_set = -1.0;
                    goto report;
                }
                double tn = b + r_rise / TPI;
                if (tn > t_trnsit) {
                    b -= 1.0;
                    tn -= 1.0;
                }
                if (std::fabs(tn - tau) <= 0.0001) {
                    t_rise = tn;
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
                iter_func(func, ups);
                if (f_trnsit == 0) {
                    t_rise = t_set = -1.0;
                    no_rise_set(t_trnsit, func);
                    goto report;
                }
                if (++k > 10) {
                    printf("? Set time did not converge.\n");
                    t_set = -1.0;
                    goto report;
                }
                double un = c + r_set / TPI;
                if (t_trnsit > un) {
                    c += 1.0;
                    un += 1.0;
                }
                if (std::fabs(un - ups) <= 0.0001) {
                    t_set = un;
                    break;
                }
                ups = un;
            }
        }

    report:
        prtflg = 1;
        printf("local meridian transit ");
        UT = t_trnsit;
        jtocal(t_trnsit);
        if (t_rise != -1.0) {
            printf("rises ");
            UT = t_rise;
            jtocal(t_rise);
        }
        if (t_set != -1.0) {
            printf("sets ");
            UT = t_set;
            jtocal(t_set);
            if (t_rise != -1.0 && t_set - t_rise > 0.0 && t_set - t_rise < 1.0)
                printf("Visible hours %.4f\n", (t_set - t_rise) * 24.0);
        }
        // An absent event (-1) is always far from the date.
        if (std::fabs(J0 - t_rise) > 0.5 && std::fabs(J0 - t_trnsit) > 0.5 &&
            std::fabs(J0 - t_set) > 0.5)
            printf("? wrong event date.\n");
    }

    // Restore the date being tabulated.
    JD = J0;
    TDT = TDT0;
    UT = UT0;
    prtflg = 0;
    update();
    prtflg = prtsave;
    f_trnsit = 1;
    return 0;
}
