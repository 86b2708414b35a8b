// Reduction of a planet or Keplerian orbit to its apparent place.
#include "reduction/rplanet.h"

#include <cmath>

#include "core/angles.h"
#include "core/constants.h"
#include "core/state.h"
#include "reduction/angles.h"
#include "reduction/lightt.h"
#include "reduction/magnitude.h"
#include "reduction/stages.h"

int reduce_orbit(const context &c, const struct orbit &o, struct place *pl) {
    double q[3], q0[3], p[3], polar[3];
    struct triangle tr;
    bodystate b;
    orbitstate(*c.eph, c.t.tdt, o, &b, false);
    for (int i = 0; i < 3; i++) q[i] = q0[i] = b.rect[i];
    double e[3] = {c.earth.rect[0], c.earth.rect[1], c.earth.rect[2]};

    if (!c.lean) lonlat_of_date(c, q, pl->ecl_date);

    // Keplerian orbits (the catalogue and the test orbit) are heliocentric:
    // the light-time distance and the geocentric vector come from the
    // heliocentric Earth.
    double eb[3];
    for (int i = 0; i < 3; i++) eb[i] = o.derow == 0 ? e[i] : c.earth.pb[i];

    const double lighttime = light_time(c, o, b, eb, pl);
    for (int i = 0; i < 3; i++) q[i] = b.rect[i];
    pl->lighttime = lighttime;
    pl->lightdist = Clightaud * lighttime;
    pl->geodist = 0.0;

    for (int i = 0; i < 3; i++) {
        p[i] = b.pb[i] - eb[i];
        pl->geo[i] = p[i];
        pl->helio[i] = q[i];
    }
    angles(p, q, e, &tr);
    const double EO = tr.EO, SO = tr.SO, pq = tr.pq;
    // pq is the cosine of the phase angle.
    pl->illuminated = 0.5 * (1.0 + pq);
    pl->magnitude = orbitmag(&o, EO, SO, pq);
    pl->elongation = std::acos(-tr.ep) / DTR;

    long double s = 0.0L;
    for (int i = 0; i < 3; i++) {
        long double d = (long double)q0[i] - e[i];
        s += d * d;
    }
    pl->truedist = std::sqrt((double)s);
    pl->diameter = 2.0 * o.sdiam / EO;

    for (int i = 0; i < 3; i++) p[i] /= EO;
    topolar(p, pl->astrom);
    pl->astrom[2] = EO;
    for (int i = 0; i < 3; i++) pl->astrom_u[i] = p[i];

    deflect(p, q, e, tr, pl->defl_dp);
    for (int i = 0; i < 3; i++) pl->defl[i] = pl->aberr_from[i] = p[i];
    aberrate(c.earth.vb, p);
    for (int i = 0; i < 3; i++) pl->aberr_to[i] = p[i];
    topolar(p, pl->appj2000);
    pl->appj2000[2] = EO;

    precess_by(c.prec, p);
    for (int i = 0; i < 3; i++) pl->nut_from[i] = p[i];
    nutate_by(c.nut, p);
    for (int i = 0; i < 3; i++) pl->nut_to[i] = p[i];

    topolar(p, polar);
    polar[2] = EO;
    for (int i = 0; i < 3; i++) pl->apparent[i] = polar[i];
    if (c.lean) return 0;
    double ecl[3];  // of the true ecliptic and equinox of date
    eclpolar(p, vlen(p), c.nut.ce, c.nut.se, ecl);
    pl->ecl_lon = ecl[0] * RTD;
    pl->ecl_lat = ecl[1] * RTD;
    return 0;
}
