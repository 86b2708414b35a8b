// Apparent place of the Moon from the DE ephemeris, with its report:
// distance, parallax, semidiameter, elongation, illumination and phase.
#include "reduction/moonjpl.h"

#include <cmath>
#include <cstdio>

#include "console/dms.h"
#include "console/kfiles.h"
#include "console/orl200.h"
#include "ephemeris/kepjpl.h"
#include "frames/epsiln.h"
#include "frames/nutate.h"
#include "frames/precess.h"
#include "reduction/angles.h"
#include "reduction/annuab.h"
#include "reduction/lightt.h"
#include "reduction/lonlat.h"
#include "reduction/rplanet.h"
#include "time/deltat.h"
#include "topocentric/altaz.h"

// State of the latest moonll call.
static double l;                // apparent ecliptic longitude of date, radians
static double B;                // apparent ecliptic latitude, radians
static double p;                // horizontal parallax, radians
static double ra;               // apparent right ascension, radians
static double dec;              // apparent declination, radians
static double Rem;              // geocentric distance at the retarded time, AU
static double moon_light_time;  // days

static const char *const quarter_names[4] = {
    "Full Moon", "Third Quarter", "New Moon", "First Quarter"};

static double vlen(const double v[])
{
    long double s = 0.0L;
    for (int i = 0; i < 3; i++)
        s += (long double)v[i] * v[i];
    return std::sqrt((double)s);
}

int moonll(double J, double rect[])
{
    double g[3], pol[3], t;

    // Geometric geocentric Moon at J (kepler serves the Moon for objnum 3).
    kepler(J, nullptr, rect, pol);
    for (int i = 0; i < 3; i++)
        g[i] = rect[i];

    int prtsave = prtflg;
    prtflg = 0;
    lonlat(rect, TDT, obpolar, 1);
    prtflg = prtsave;

    // Light time: three passes, each from the distance of the previous one.
    t = 0.0;
    for (int k = 0; k < 3; k++) {
        t = vlen(rect) / Clightaud;
        kepler(J - t, nullptr, rect, pol);
    }
    moon_light_time = t;
    if (prtflg)
        printf("Light time = %.5f sec\n", t * 86400.0);

    // Rates of right ascension and declination for the event search.
    deltap(rect, g, &dradt, &ddecdt);
    dradt /= t;
    ddecdt /= t;

    double h[3];
    for (int i = 0; i < 3; i++)
        h[i] = rearth[i] + rect[i];
    angles(rect, h, rearth);

    // To the true equator and equinox of date.
    double r = EO;
    for (int i = 0; i < 3; i++)
        rect[i] /= r;
    precess(rect, TDT, -1);
    nutate(TDT, rect);
    for (int i = 0; i < 3; i++)
        rect[i] *= r;

    double te = eps + nuto;
    double ce = std::cos(te), se = std::sin(te);
    l = zatan2(rect[0], ce * rect[1] + se * rect[2]);
    B = std::asin((ce * rect[2] - se * rect[1]) / r);

    Rem = pol[2];
    p = std::asin(Rearthau / Rem);
    ra = zatan2(rect[0], rect[1]);
    dec = std::asin(rect[2] / Rem);
    return 0;
}

int moonphase(double d, double dist)
{
    int k = (int)(d / 90.0);
    // d is below 360 in exact arithmetic; a value rounded up to 360 is the
    // end of the last quarter, not a fifth one.
    if (k < 0)
        k = 0;
    if (k > 3)
        k = 3;
    double f = d - 90.0 * k;
    double w = dist / 0.031831200544999994;  // days per degree
    if (f > 45.0) {
        printf("Phase %.1f days before ", (90.0 - f) * w);
        k = (k + 1) % 4;
    } else {
        printf("Phase %.1f days past ", f * w);
    }
    printf("%s\n", quarter_names[k]);
    return 0;
}

int domoon(void)
{
    double s[3], a[3], v[3], h[3], pol[3];

    // Anti-solar direction of date, for the phase.
    int prtsave = prtflg;
    prtflg = 0;
    for (int i = 0; i < 3; i++)
        s[i] = rearth[i];
    double r = vlen(s);
    for (int i = 0; i < 3; i++)
        s[i] /= r;
    annuab(s);
    precess(s, TDT, -1);
    nutate(TDT, s);
    for (int i = 0; i < 3; i++)
        s[i] *= r;
    lonlat(s, TDT, a, 0);
    prtflg = prtsave;

    moonll(TDT, v);
    if (prtflg)
        printf("Geometric lon %.5f, lat %.5f, rad %.7e\n", obpolar[0] * RTD,
               obpolar[1] * RTD, obpolar[2]);

    for (int i = 0; i < 3; i++)
        h[i] = s[i] + v[i];
    angles(v, h, s);

    if (prtflg) {
        printf("Apparent geocentric longitude %.7f deg", l * RTD);
        dms(l);
        printf("\n   Latitude %.7f deg", B * RTD);
        dms(B);
        printf("\nDistance %.8f Earth-radii\n", Rem / Rearthau);
        printf("Horizontal parallax");
        dms(p);
        printf("Semidiameter");
        dms(0.272453 * p + 0.0799 / RTS);
        printf("\nElongation from sun %.2f deg,", std::acos(-ep) * RTD);
        printf("  Illuminated fraction %.2f\n", (1.0 + pq) / 2.0);
        moonphase(modtp(l - a[0]) * RTD, Rem);

        // The answer-file row of the Moon has the layout of the Sun's and
        // the planets': light-time distance, right ascension, declination.
        if (ephfile)
            fprintf(ephfile, " %.10e", Clightaud * moon_light_time);
        ephprint = 1;
        printf("    Apparent:  R.A.");
        hms(ra);
        printf("Declination");
        dms(dec);
        ephprint = 0;
        printf("\n");
        printf("RA = %.6f deg, Dec = %.6f deg, pi = %.7f deg\n", ra * RTD,
               dec * RTD, p * RTD);
    }

    pol[0] = ra;
    pol[1] = dec;
    pol[2] = Rem;
    altaz(pol, UT);
    return 0;
}
