// Apparent place of a catalogue star: space motion, parallax, light
// deflection, annual aberration, precession and nutation.
#include "reduction/rstar.h"

#include <cmath>

#include "core/angles.h"
#include "core/constants.h"
#include "frames/precess.h"
#include "reduction/angles.h"
#include "reduction/stages.h"

// One km/s in AU per Julian century.
static const double KMS_AUCY = 21.094952663;

// E-terms of aberration (radians) and their rate (arcseconds per century).
static const double A[3] = {-1.62557e-06, -3.1919e-07, -1.3843e-07};
static const double Ad[3] = {0.001244, -0.001579, -0.00066};

// FK4 B1950 to FK5 J2000: position (0-2) and velocity in arcseconds per
// century (3-5).
static const double Mat[6][6] = {
    {0.9999256782, -0.0111820611, -0.0048579477, 2.42395018e-06,
     -2.710663e-08, -1.177656e-08},
    {0.011182061, 0.9999374784, -2.71765e-05, 2.710663e-08, 2.42397878e-06,
     -6.587e-11},
    {0.0048579479, -2.71474e-05, 0.9999881997, 1.177656e-08, -6.582e-11,
     2.42410173e-06},
    {-0.000551, -0.238565, 0.435739, 0.99994704, -0.01118251, -0.00485767},
    {0.238514, -0.002667, -0.008541, 0.01118251, 0.99995883, -2.718e-05},
    {-0.435623, 0.012254, 0.002117, 0.00485767, -2.714e-05, 1.00000956}};

// Direction and space motion (radians per Julian century) of the record el.
static void motion(const struct star &el, double p[3], double m[3]) {
    double c = std::cos(el.dec), s = std::sin(el.dec);
    double ca = std::cos(el.ra), sa = std::sin(el.ra);
    p[0] = ca * c;
    p[1] = sa * c;
    p[2] = s;
    // Space motion per Julian century; the radial part scaled by the
    // parallax.
    double sv = KMS_AUCY * el.v * el.px;
    m[0] = -el.mura * c * sa - el.mudec * s * ca + sv * p[0];
    m[1] = el.mura * c * ca - el.mudec * s * sa + sv * p[1];
    m[2] = el.mudec * c + sv * p[2];
}

bool star_fk5(const struct star &el, struct star *out) {
    *out = el;
    if (el.epoch != B1950) return false;
    double p[3], m[3];
    motion(el, p, m);
    fk4fk5(p, m, out);
    return true;
}

int reduce_star(const context &c, const struct star &el0, struct place *pl) {
    double p[3], m[3], q[3], e[3], polar[3];
    struct triangle tr;
    const double TDT = c.t.tdt;

    struct star el;
    pl->fk5 = star_fk5(el0, &el) ? 1 : 0;
    motion(el, p, m);

    for (int i = 0; i < 3; i++)
        e[i] = c.earth.rect[i];
    precess(e, el.epoch, -1);
    double T = (TDT - el.epoch) / 36525.0;
    for (int i = 0; i < 3; i++)
        q[i] = p[i] + T * m[i] - el.px * e[i];
    precess(q, el.epoch, 1);

    for (int i = 0; i < 3; i++)
        e[i] = c.earth.rect[i];
    angles(q, q, e, &tr);
    double r = tr.EO;
    pl->magnitude = el.mag;
    pl->elongation = std::acos(-tr.ep) / DTR;
    for (int i = 0; i < 3; i++)
        q[i] /= r;

    topolar(q, pl->astrom);
    for (int i = 0; i < 3; i++) {
        pl->astrom_u[i] = q[i];
        pl->geo[i] = q[i];
        pl->helio[i] = NAN;
    }

    // The star's heliocentric direction is its geocentric one.
    double h[3];
    for (int i = 0; i < 3; i++) h[i] = q[i];
    deflect(q, h, e, tr, pl->defl_dp);
    for (int i = 0; i < 3; i++) pl->defl[i] = pl->aberr_from[i] = q[i];
    aberrate(c.earth.vb, q);
    for (int i = 0; i < 3; i++) pl->aberr_to[i] = q[i];
    topolar(q, pl->appj2000);
    precess_by(c.prec, q);
    for (int i = 0; i < 3; i++) pl->nut_from[i] = q[i];
    nutate_by(c.nut, q);
    for (int i = 0; i < 3; i++) pl->nut_to[i] = q[i];

    topolar(q, polar);
    double ecl[3];  // of the true ecliptic and equinox of date
    eclpolar(q, vlen(q), c.nut.ce, c.nut.se, ecl);
    pl->ecl_lon = ecl[0] * RTD;
    pl->ecl_lat = ecl[1] * RTD;

    // A star does not move during the rise and set search.
    pl->dradt = 0.0;
    pl->ddecdt = 0.0;
    pl->lightdist = 0.0;
    pl->lighttime = 0.0;
    pl->geodist = 0.0;
    polar[2] = 1.0e38;
    for (int i = 0; i < 3; i++) pl->apparent[i] = polar[i];
    return 0;
}

int fk4fk5(double p[], double m[], struct star *el)
{

    for (int i = 0; i < 3; i++)
        m[i] *= RTS;

    // Remove the E-terms of aberration.
    double a = 0.0, ad = 0.0;
    for (int i = 0; i < 3; i++) {
        a += A[i] * p[i];
        ad += Ad[i] * p[i];
    }
    double R[6];
    for (int i = 0; i < 3; i++) {
        R[i] = p[i] - A[i] + a * p[i];
        R[i + 3] = m[i] - Ad[i] + ad * p[i];
    }

    for (int k = 0; k < 6; k++) {
        long double sum = 0.0L;
        for (int j = 0; j < 6; j++)
            sum += (long double)Mat[k][j] * R[j];
        if (k < 3)
            p[k] = (double)sum;
        else
            m[k - 3] = (double)sum;
    }

    double rho2 = p[0] * p[0] + p[1] * p[1];
    double r2 = rho2 + p[2] * p[2];
    double rho = std::sqrt(rho2), r = std::sqrt(r2);
    el->ra = zatan2(p[0], p[1]);
    el->dec = std::asin(p[2] / r);
    el->mura = (p[0] * m[1] - p[1] * m[0]) / (RTS * rho2);
    el->mudec = (rho2 * m[2] - (p[0] * m[0] + p[1] * m[1]) * p[2]) /
                (RTS * r2 * rho);
    if (el->px > 0.0)
        el->v = (p[0] * m[0] + p[1] * m[1] + p[2] * m[2]) /
                (KMS_AUCY * RTS * el->px * r);
    el->px = el->px / r;
    el->epoch = J2000;
    return 0;
}
