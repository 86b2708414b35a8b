// Reduction of a planet or Keplerian orbit to its apparent place.
#include "reduction/rplanet.h"

#include <cmath>
#include <cstdio>

#include "console/dms.h"
#include "console/kfiles.h"
#include "constellations/constel.h"
#include "ephemeris/kepjpl.h"
#include "frames/epsiln.h"
#include "frames/nutate.h"
#include "frames/precess.h"
#include "reduction/angles.h"
#include "reduction/annuab.h"
#include "reduction/lightt.h"
#include "reduction/lonlat.h"
#include "reduction/relativity.h"
#include "time/deltat.h"
#include "topocentric/altaz.h"

double robject[3], obpolar[3], rearth[3], eapolar[3];
double astrompol[3], appj2000[3], apparent[3];

// Polar triple of a vector without printing.
static void topolar(const double p[3], double pol[3]) {
    double r = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    pol[0] = zatan2(p[0], p[1]);
    pol[1] = std::asin(p[2] / r);
    pol[2] = r;
}

int doplanet(void) {
    struct orbit *o = (struct orbit *)elobject;
    kepler(TDT, o, robject, obpolar);
    reduce(o, robject, rearth);
    return 0;
}

// q: heliocentric body at TDT (left at the retarded time);
// e: heliocentric Earth at TDT.
int reduce(struct orbit *elemnt, double q[], double e[]) {
    double q0[3], p[3], u[3], polar[3], temp[3];

    for (int i = 0; i < 3; i++) q0[i] = q[i];

    if (prtflg) lonlat(q, TDT, temp, 1);

    // Keplerian orbits (the catalogue and the test orbit) are heliocentric:
    // form the light-time distance and the geocentric vector from the
    // heliocentric Earth.
    if (objnum == 99 || objnum == 10)
        for (int i = 0; i < 3; i++) pearthb[i] = e[i];

    lightt(elemnt, q, e);

    if (prtflg && ephfile) fprintf(ephfile, " %.10e", Clightaud * lighttime);

    for (int i = 0; i < 3; i++) p[i] = pobjb[i] - pearthb[i];
    angles(p, q, e);

    if (prtflg) {
        long double s = 0.0L;
        for (int i = 0; i < 3; i++) {
            long double d = (long double)q0[i] - e[i];
            s += d * d;
        }
        printf("true geocentric distance %.7f au    ", std::sqrt((double)s));
        printf("equatorial diameter %.2f\"\n", 2.0 * elemnt->sdiam / EO);
        // pq is the cosine of the phase angle.
        double k = 0.5 * (1.0 + pq);
        double V = elemnt->mag + 2.1715 * std::log(EO * SO)
                   - 1.085 * std::log((1.01 + 0.99 * pq) / 2.0);
        printf("approx. visual magnitude %.1f, phase %.3f\n", V, k);
    }

    for (int i = 0; i < 3; i++) {
        p[i] /= EO;
        u[i] = p[i];
    }
    topolar(p, astrompol);
    astrompol[2] = EO;

    if (prtflg) {
        showrd("Astrometric J2000.0:", p, polar);
        precess(u, B1950, -1);
        showrd("Astrometric B1950.0:", u, polar);
    }

    relativity(p, q, e);
    annuab(p);
    topolar(p, appj2000);
    appj2000[2] = EO;

    precess(p, TDT, -1);
    epsiln(TDT);
    nutate(TDT, p);

    if (prtflg) printf("%s.", whatconstel(p, TDT));

    ephprint = 1;
    showrd("    Apparent:", p, polar);
    ephprint = 0;

    polar[2] = EO;
    for (int i = 0; i < 3; i++) apparent[i] = polar[i];
    altaz(polar, UT);
    return 0;
}
