// Apparent place of the Sun, from the Earth's ephemeris.
#include "reduction/sun.h"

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
#include "reduction/annuab.h"
#include "reduction/lonlat.h"
#include "topocentric/altaz.h"

int dosun(struct place *pl) {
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

    pl->lightdist = t * Clightaud;
    pl->geodist = 0.0;
    if (prtflg) ansfield(t * Clightaud);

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

    deltap(h, g, &pl->dradt, &pl->ddecdt);
    pl->dradt /= t;
    pl->ddecdt /= t;

    // r is the Sun-Earth distance at the retarded time; p / r is a unit
    // vector to about 1e-8.
    for (int i = 0; i < 3; i++) p[i] /= r;
    topolar(p, pl->astrom);
    pl->astrom[2] = r;

    // annuab's velearth() brings the Earth's vectors back to TDT.
    annuab(p);
    topolar(p, pl->appj2000);
    pl->appj2000[2] = r;

    precess(p, TDT, -1);
    for (int i = 0; i < 3; i++) m[i] = p[i];

    epsiln(TDT);
    nutate(TDT, p);

    topolar(p, polar);
    if (prtflg) {
        ansfield(polar[0]);
        ansfield(polar[1]);
    }
    showrd("    Apparent:", polar);

    // Mean longitude of date plus the nutation in longitude; the report
    // does not bring it back into one turn.
    double lambda = zatan2(m[0], coseps * m[1] + sineps * m[2]) + nutl;
    if (prtflg) printf("Apparent longitude %.6f deg\n", lambda * RTD);
    pl->ecl_lon = mod360(lambda * RTD);

    polar[2] = r;
    for (int i = 0; i < 3; i++) pl->apparent[i] = polar[i];
    altaz(polar, UT, &pl->topo);
    return 0;
}
