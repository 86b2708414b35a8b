// Apparent place of the Sun, from the Earth's ephemeris.
#include "reduction/sun.h"

#include <cmath>

#include "core/angles.h"
#include "core/constants.h"
#include "core/state.h"
#include "reduction/stages.h"

int reduce_sun(const context &c, struct place *pl) {
    double g[3], h[3], pe[3], ps[3], p[3], p0[3], m[3];
    double polar[3];
    const double TDT = c.t.tdt;

    for (int i = 0; i < 3; i++) g[i] = -c.earth.rect[i];
    double r = c.earth.polar[2];
    if (!c.lean) lonlat_of_date(c, g, pl->ecl_date);

    for (int i = 0; i < 3; i++) {
        pe[i] = c.earth.pb[i];
        ps[i] = c.earth.sunb[i];
    }

    // Two light-time passes on the Earth's ephemeris.
    double t = 0.0;
    bodystate b = c.earth;
    for (int k = 0; k < 2; k++) {
        t = r / Clightaud;
        earthstate(*c.eph, TDT - t, &b, false);
        for (int i = 0; i < 3; i++) h[i] = b.rect[i];
        r = b.polar[2];
    }

    pl->lighttime = t;
    pl->lightdist = t * Clightaud;
    pl->geodist = 0.0;

    for (int i = 0; i < 3; i++) {
        h[i] = -h[i];
        p[i] = b.sunb[i] - pe[i];
        p0[i] = ps[i] - pe[i];
        pl->lt_from[i] = p0[i];
        pl->lt_to[i] = p[i];
        pl->geo[i] = p[i];
        pl->helio[i] = 0.0;
    }

    deltap(h, g, &pl->dradt, &pl->ddecdt);
    pl->dradt /= t;
    pl->ddecdt /= t;

    // r is the Sun-Earth distance at the retarded time; p / r is a unit
    // vector to about 1e-8.
    for (int i = 0; i < 3; i++) p[i] /= r;
    topolar(p, pl->astrom);
    pl->astrom[2] = r;
    for (int i = 0; i < 3; i++) pl->astrom_u[i] = pl->aberr_from[i] = p[i];

    aberrate(c.earth.vb, p);
    for (int i = 0; i < 3; i++) pl->aberr_to[i] = p[i];
    topolar(p, pl->appj2000);
    pl->appj2000[2] = r;

    precess_by(c.prec, p);
    for (int i = 0; i < 3; i++) pl->nut_from[i] = m[i] = p[i];
    nutate_by(c.nut, p);
    for (int i = 0; i < 3; i++) pl->nut_to[i] = p[i];

    topolar(p, polar);

    polar[2] = r;
    for (int i = 0; i < 3; i++) pl->apparent[i] = polar[i];
    if (c.lean) return 0;

    // Mean longitude of date plus the nutation in longitude; the report
    // does not bring it back into one turn.
    double lambda = zatan2(m[0], c.nut.coseps * m[1] + c.nut.sineps * m[2]) + c.nut.nutl;
    pl->lambda_deg = lambda * RTD;
    pl->ecl_lon = mod360(lambda * RTD);
    // The latitude, of the true ecliptic of date.
    const double ce = c.nut.ce, se = c.nut.se;
    pl->ecl_lat = std::asin((ce * p[2] - se * p[1]) / vlen(p)) * RTD;
    return 0;
}
