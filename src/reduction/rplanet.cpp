// Reduction of a planet or Keplerian orbit to its apparent place.
#include "reduction/rplanet.h"

#include <cmath>
#include <cstdio>

#include "core/angles.h"
#include "core/answer.h"
#include "core/constants.h"
#include "core/printing.h"
#include "core/state.h"
#include "constellations/constel.h"
#include "ephemeris/kepjpl.h"
#include "frames/epsiln.h"
#include "frames/nutate.h"
#include "frames/precess.h"
#include "reduction/angles.h"
#include "reduction/annuab.h"
#include "reduction/lightt.h"
#include "reduction/lonlat.h"
#include "reduction/magnitude.h"
#include "reduction/relativity.h"
#include "topocentric/altaz.h"

int doplanet(struct orbit *o, struct place *pl) {
    double robject[3], obpolar[3];
    kepler(TDT, o, robject, obpolar);
    reduce(o, robject, rearth, pl);
    return 0;
}

int reduce(struct orbit *elemnt, double q[], double e[], struct place *pl) {
    double q0[3], p[3], u[3], polar[3], temp[3];
    struct triangle tr;

    for (int i = 0; i < 3; i++) q0[i] = q[i];

    if (prtflg) lonlat(q, TDT, temp, 1);

    // Keplerian orbits (the catalogue and the test orbit) are heliocentric:
    // form the light-time distance and the geocentric vector from the
    // heliocentric Earth.
    if (elemnt->derow == 0)
        for (int i = 0; i < 3; i++) pearthb[i] = e[i];

    const double lighttime = lightt(elemnt, q, e, &pl->dradt, &pl->ddecdt);
    pl->lightdist = Clightaud * lighttime;
    pl->geodist = 0.0;

    if (prtflg) ansfield(Clightaud * lighttime);

    for (int i = 0; i < 3; i++) p[i] = pobjb[i] - pearthb[i];
    angles(p, q, e, &tr);
    const double EO = tr.EO, SO = tr.SO, pq = tr.pq;
    // pq is the cosine of the phase angle.
    pl->illuminated = 0.5 * (1.0 + pq);
    pl->magnitude = orbitmag(elemnt, EO, SO, pq);
    pl->elongation = std::acos(-tr.ep) / DTR;

    if (prtflg) {
        long double s = 0.0L;
        for (int i = 0; i < 3; i++) {
            long double d = (long double)q0[i] - e[i];
            s += d * d;
        }
        printf("true geocentric distance %.7f au    ", std::sqrt((double)s));
        // A body that nothing gives a magnitude (a body of the kernels, an
        // unknown H) has no magnitude or diameter said.
        if (std::isfinite(pl->magnitude)) {
            printf("equatorial diameter %.2f\"\n", 2.0 * elemnt->sdiam / EO);
            printf("approx. visual magnitude %.1f, phase %.3f\n", pl->magnitude, pl->illuminated);
        } else {
            printf("\nphase %.3f\n", pl->illuminated);
        }
    }

    for (int i = 0; i < 3; i++) {
        p[i] /= EO;
        u[i] = p[i];
    }
    topolar(p, pl->astrom);
    pl->astrom[2] = EO;

    if (prtflg) {
        topolar(p, polar);
        showrd("Astrometric J2000.0:", polar);
        precess(u, B1950, -1);
        topolar(u, polar);
        showrd("Astrometric B1950.0:", polar);
    }

    relativity(p, q, e, &tr);
    annuab(p);
    topolar(p, pl->appj2000);
    pl->appj2000[2] = EO;

    precess(p, TDT, -1);
    epsiln(TDT);
    nutate(TDT, p);

    if (prtflg) printf("%s.", whatconstel(p, TDT));

    topolar(p, polar);
    if (prtflg) {
        ansfield(polar[0]);
        ansfield(polar[1]);
    }
    showrd("    Apparent:", polar);

    polar[2] = EO;
    for (int i = 0; i < 3; i++) pl->apparent[i] = polar[i];
    altaz(polar, UT, &pl->topo);
    return 0;
}
