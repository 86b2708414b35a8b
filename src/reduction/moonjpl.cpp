// Apparent place of the Moon from the DE ephemeris: distance, parallax,
// semidiameter, elongation, illumination and phase.
#include "reduction/moonjpl.h"

#include <cmath>

#include "core/angles.h"
#include "core/constants.h"
#include "core/state.h"
#include "reduction/angles.h"
#include "reduction/stages.h"

int moonll(const context &c, double rect[], struct moonplace *m)
{
    double g[3], t;
    const double J = c.t.tdt;
    bodystate b;

    // Geometric geocentric Moon at J.
    moonstate(*c.eph, J, &b, false);
    for (int i = 0; i < 3; i++)
        rect[i] = g[i] = b.rect[i];
    if (c.lean) {
        m->obpolar[0] = m->obpolar[1] = NAN;
        m->obpolar[2] = std::sqrt(rect[0] * rect[0] + rect[1] * rect[1] + rect[2] * rect[2]);
    } else {
        lonlat_of_date(c, rect, m->obpolar);
    }

    // Light time: three passes, each from the distance of the previous one.
    t = 0.0;
    for (int k = 0; k < 3; k++) {
        t = vlen(rect) / Clightaud;
        moonstate(*c.eph, J - t, &b, false);
        for (int i = 0; i < 3; i++)
            rect[i] = b.rect[i];
    }
    m->lighttime = t;
    for (int i = 0; i < 3; i++)
        m->retarded[i] = rect[i];

    // Rates of right ascension and declination for the event search.
    deltap(rect, g, &m->dradt, &m->ddecdt);
    m->dradt /= t;
    m->ddecdt /= t;

    const double r = vlen(rect);

    // To the true equator and equinox of date.
    for (int i = 0; i < 3; i++)
        rect[i] /= r;
    precess_by(c.prec, rect);
    for (int i = 0; i < 3; i++)
        m->nut_from[i] = rect[i];
    nutate_by(c.nut, rect);
    for (int i = 0; i < 3; i++) {
        m->nut_to[i] = rect[i];
        rect[i] *= r;
    }

    m->Rem = b.polar[2];
    if (c.lean) {
        // The search reads the equatorial place alone.
        m->l = m->B = m->p = NAN;
    } else {
        // The true ecliptic of date: obliquity eps + nuto, whose cosine and
        // sine the nutation holds.
        double ecl[3];
        eclpolar(rect, r, c.nut.ce, c.nut.se, ecl);
        m->l = ecl[0];
        m->B = ecl[1];
        m->p = std::asin(Rearthau / m->Rem);
    }
    m->ra = zatan2(rect[0], rect[1]);
    m->dec = std::asin(rect[2] / m->Rem);
    return 0;
}

// The fields of *pl that the event search reads, from the Moon's places.
static void searched(const struct moonplace &mp, struct place *pl)
{
    pl->lighttime = mp.lighttime;
    pl->lightdist = Clightaud * mp.lighttime;
    pl->dradt = mp.dradt;
    pl->ddecdt = mp.ddecdt;
    pl->geodist = mp.obpolar[2];
    pl->apparent[0] = mp.ra;
    pl->apparent[1] = mp.dec;
    pl->apparent[2] = mp.Rem;
}

int reduce_moon(const context &c, struct place *pl)
{
    double s[3], a[3], v[3], h[3];
    struct moonplace mp;
    struct triangle tr;

    if (c.lean) {
        moonll(c, v, &mp);
        searched(mp, pl);
        return 0;
    }

    // Anti-solar direction of date, for the phase.
    for (int i = 0; i < 3; i++)
        s[i] = c.earth.rect[i];
    double r = vlen(s);
    for (int i = 0; i < 3; i++)
        s[i] /= r;
    aberrate(c.earth.vb, s);
    to_date(c, s);
    for (int i = 0; i < 3; i++)
        s[i] *= r;
    lonlat_j2000(c, s, a);

    moonll(c, v, &mp);
    const double l = mp.l, B = mp.B, p = mp.p;

    for (int i = 0; i < 3; i++)
        h[i] = s[i] + v[i];
    angles(v, h, s, &tr);
    const double ep = tr.ep, pq = tr.pq;
    pl->ecl_lon = l * RTD;
    pl->ecl_lat = B * RTD;
    pl->ecl_rad[0] = l;
    pl->ecl_rad[1] = B;
    pl->elongation = std::acos(-ep) * RTD;
    pl->illuminated = (1.0 + pq) / 2.0;
    pl->parallax = p;
    pl->semidiameter = 0.272453 * p + 0.0799 / RTS;
    pl->phase_deg = modtp(l - a[0]) * RTD;
    for (int i = 0; i < 3; i++) {
        pl->ecl_date[i] = mp.obpolar[i];
        pl->nut_from[i] = mp.nut_from[i];
        pl->nut_to[i] = mp.nut_to[i];
        pl->geo[i] = mp.retarded[i];
        pl->helio[i] = c.earth.rect[i] + mp.retarded[i];
    }
    searched(mp, pl);
    return 0;
}
