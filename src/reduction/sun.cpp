// Apparent place of the Sun, from the Earth's ephemeris.
#include "reduction/sun.h"

#include <cmath>
#include <cstdio>

#include "console/dms.h"
#include "console/kfiles.h"
#include "console/orl200.h"
#include "ephemeris/kepjpl.h"
#include "frames/epsiln.h"
#include "frames/nutate.h"
#include "frames/precess.h"
#include "reduction/annuab.h"
#include "reduction/lightt.h"
#include "reduction/lonlat.h"
#include "reduction/rplanet.h"
#include "time/deltat.h"
#include "topocentric/altaz.h"

// Polar triple of a vector without printing.
static void topolar(const double p[3], double pol[3]) {
    double len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    pol[0] = zatan2(p[0], p[1]);
    pol[1] = std::asin(p[2] / len);
    pol[2] = len;
}

// Requires kepler() for the Earth at TDT just before the call.
int dosun(void) {
    double g[3], h[3], pe[3], ps[3], p[3], p0[3], m[3], d[3];
    double polar[3], temp[3];

    for (int i = 0; i < 3; i++) g[i] = -rearth[i];
    double r = eapolar[2];

    if (prtflg) lonlat(g, TDT, temp, 1);

    for (int i = 0; i < 3; i++) {
        pe[i] = pearthb[i];
        ps[i] = psunb[i];
    }

    // Two light-time passes on the Earth's ephemeris: the Sun at the
    // retarded time is in psunb afterwards.
    double t = 0.0;
    for (int k = 0; k < 2; k++) {
        t = r / Clightaud;
        kepler(TDT - t, &earth, h, temp);
        r = temp[2];
    }

    if (prtflg && ephfile) fprintf(ephfile, " %.10e", t * Clightaud);

    for (int i = 0; i < 3; i++) {
        h[i] = -h[i];
        p[i] = psunb[i] - pe[i];
        p0[i] = ps[i] - pe[i];
        d[i] = p[i] - p0[i];
    }
    if (prtflg) {
        printf("light time %.4fm,  ", t * 1440.0);
        showcor("aberration", p0, d);
    }

    deltap(h, g, &dradt, &ddecdt);
    dradt /= t;
    ddecdt /= t;

    // r is the Sun-Earth distance at the retarded time; p / r is a unit
    // vector to about 1e-8.
    for (int i = 0; i < 3; i++) p[i] /= r;
    topolar(p, astrompol);
    astrompol[2] = r;

    // annuab's velearth() brings the Earth's vectors back to TDT.
    annuab(p);
    topolar(p, appj2000);
    appj2000[2] = r;

    precess(p, TDT, -1);
    for (int i = 0; i < 3; i++) m[i] = p[i];

    epsiln(TDT);
    nutate(TDT, p);

    ephprint = 1;
    showrd("    Apparent:", p, polar);
    ephprint = 0;

    if (prtflg) {
        // Mean longitude of date plus the nutation in longitude; not
        // brought back into one turn.
        double lambda = zatan2(m[0], coseps * m[1] + sineps * m[2]) + nutl;
        printf("Apparent longitude %.6f deg\n", lambda * RTD);
    }

    polar[2] = r;
    for (int i = 0; i < 3; i++) apparent[i] = polar[i];
    altaz(polar, UT);
    return 0;
}
