// Apparent place of the Moon from the DE ephemeris, with its report:
// distance, parallax, semidiameter, elongation, illumination and phase.
#include "reduction/moonjpl.h"

#include <cmath>
#include <cstdio>

#include "core/angles.h"
#include "core/answer.h"
#include "core/constants.h"
#include "core/printing.h"
#include "core/state.h"
#include "ephemeris/kepjpl.h"
#include "frames/epsiln.h"
#include "frames/nutate.h"
#include "frames/precess.h"
#include "reduction/angles.h"
#include "reduction/annuab.h"
#include "reduction/lonlat.h"
#include "topocentric/altaz.h"

static const char *const quarter_names[4] = {
    "Full Moon", "Third Quarter", "New Moon", "First Quarter"};

static double vlen(const double v[])
{
    long double s = 0.0L;
    for (int i = 0; i < 3; i++)
        s += (long double)v[i] * v[i];
    return std::sqrt((double)s);
}

int moonll(double J, double rect[], struct moonplace *m)
{
    double g[3], pol[3], t;
    double *obpolar = m->obpolar;
    struct triangle tr;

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
    m->lighttime = t;
    if (prtflg)
        printf("Light time = %.5f sec\n", t * 86400.0);

    // Rates of right ascension and declination for the event search.
    deltap(rect, g, &m->dradt, &m->ddecdt);
    m->dradt /= t;
    m->ddecdt /= t;

    double h[3];
    for (int i = 0; i < 3; i++)
        h[i] = rearth[i] + rect[i];
    angles(rect, h, rearth, &tr);

    // To the true equator and equinox of date.
    double r = tr.EO;
    for (int i = 0; i < 3; i++)
        rect[i] /= r;
    precess(rect, TDT, -1);
    nutate(TDT, rect);
    for (int i = 0; i < 3; i++)
        rect[i] *= r;

    double te = eps + nuto;
    double ce = std::cos(te), se = std::sin(te);
    m->l = zatan2(rect[0], ce * rect[1] + se * rect[2]);
    m->B = std::asin((ce * rect[2] - se * rect[1]) / r);

    m->Rem = pol[2];
    m->p = std::asin(Rearthau / m->Rem);
    m->ra = zatan2(rect[0], rect[1]);
    m->dec = std::asin(rect[2] / m->Rem);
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

int domoon(struct place *pl)
{
    double s[3], a[3], v[3], h[3], pol[3];
    struct moonplace mp;
    struct triangle tr;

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

    moonll(TDT, v, &mp);
    const double l = mp.l, B = mp.B, p = mp.p, ra = mp.ra, dec = mp.dec;
    const double Rem = mp.Rem;
    if (prtflg)
        printf("Geometric lon %.5f, lat %.5f, rad %.7e\n", mp.obpolar[0] * RTD,
               mp.obpolar[1] * RTD, mp.obpolar[2]);

    for (int i = 0; i < 3; i++)
        h[i] = s[i] + v[i];
    angles(v, h, s, &tr);
    const double ep = tr.ep, pq = tr.pq;
    pl->ecl_lon = l * RTD;
    pl->ecl_lat = B * RTD;
    pl->elongation = std::acos(-ep) * RTD;
    pl->illuminated = (1.0 + pq) / 2.0;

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
        ansfield(Clightaud * mp.lighttime);
        ansfield(ra);
        ansfield(dec);
        printf("    Apparent:  R.A.");
        hms(ra);
        printf("Declination");
        dms(dec);
        printf("\n");
        printf("RA = %.6f deg, Dec = %.6f deg, pi = %.7f deg\n", ra * RTD,
               dec * RTD, p * RTD);
    }

    pl->lightdist = Clightaud * mp.lighttime;
    pl->dradt = mp.dradt;
    pl->ddecdt = mp.ddecdt;
    pl->geodist = mp.obpolar[2];
    pol[0] = ra;
    pol[1] = dec;
    pol[2] = Rem;
    for (int i = 0; i < 3; i++) pl->apparent[i] = pol[i];
    altaz(pol, UT, &pl->topo);
    return 0;
}
