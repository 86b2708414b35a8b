// The geometry of the physical ephemeris, from the ephemeris files.
#include "console/physgeom.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "core/constants.h"
#include "core/records.h"
#include "core/state.h"
#include "ephemeris/kepj.h"
#include "ephemeris/kepjpl.h"
#include "ephemeris/lunpck.h"
#include "frames/epsiln.h"
#include "frames/nutate.h"
#include "frames/precess.h"
#include "physical/rotation.h"

namespace {

// Position of row at J (the DE file's failures thrown as the reduction's are).
void row(double J, int r, double p[3]) {
    double v[3];
    const int rc = jpl(J, r, p, v);
    if (rc != 0) {
        deerror e{};
        e.J = J;
        e.row = r;
        e.kind = rc == -2 ? DE_ABSENT : rc == -3 ? DE_CORRUPT : DE_OUTSIDE;
        snprintf(e.line, sizeof e.line, "DE file <%s>: cannot serve %s", defile, debody(r));
        throw e;
    }
}

// Barycentric Earth (which 0), Moon (1) at J.
void earthmoon(double J, int which, double p[3]) {
    double b[3], m[3];
    row(J, 3, b);
    row(J, which ? 11 : 12, m);
    for (int i = 0; i < 3; i++) p[i] = b[i] + m[i];
}

// Barycentric body of tg at J, and the Sun's.
void bodyat(const struct target *tg, double J, double p[3], double s[3]) {
    row(J, 10, s);
    if (tg->kind == TARGET_SUN) {
        for (int i = 0; i < 3; i++) p[i] = s[i];
    } else if (tg->kind == TARGET_MOON) {
        earthmoon(J, 1, p);
    } else if (tg->orbit->derow >= 1 && tg->orbit->derow <= 9) {
        row(J, tg->orbit->derow, p);
    } else {
        // kepler0 leaves its result in pobjb and pobjh, which the reduction owns.
        double sb[3], sh[3], pol[3], h[3];
        for (int i = 0; i < 3; i++) sb[i] = pobjb[i], sh[i] = pobjh[i];
        kepler0(J, tg->orbit, h, pol);
        for (int i = 0; i < 3; i++) {
            pobjb[i] = sb[i];
            pobjh[i] = sh[i];
            p[i] = h[i] + s[i];
        }
    }
}

void setfinite(struct tabnum *n, double x) {
    if (std::isfinite(x)) setnum(n, x);
}

int body_of(const struct target *tg) {
    if (tg->kind == TARGET_SUN) return BODY_SUN;
    if (tg->kind == TARGET_MOON) return BODY_MOON;
    struct orbit *const planets[] = {&mercury, &venus, nullptr, &mars, &jupiter,
                                     &saturn,  &uranus, &neptune, &pluto};
    for (int k = 0; k < 9; k++)
        if (planets[k] && tg->orbit == planets[k]) return k + 1;
    return BODY_NONE;
}

}  // namespace

int physgeom(const struct target *tg, const struct place *pl, int topo, struct physin *in,
             double euler[3], int *libsrc) {
    *libsrc = LIBSRC_NONE;
    if (tg->kind == TARGET_STAR) return -1;
    *in = physin{};
    in->body = body_of(tg);
    in->radius_km = NAN;
    if (in->body == BODY_NONE && tg->orbit->sdiam > 0.0)
        in->radius_km = tg->orbit->sdiam * STR * au;
    in->year = 2000.0 + (TDT - J2000) / 365.25;

    // J2000 -> true equator and equinox of date, column by column.
    epsiln(TDT);
    for (int j = 0; j < 3; j++) {
        double c[3] = {0.0, 0.0, 0.0};
        c[j] = 1.0;
        precess(c, TDT, -1);
        nutate(TDT, c);
        for (int i = 0; i < 3; i++) in->npb[i][j] = c[i];
    }

    // The observer: the Earth's centre, or the site at the local sidereal time.
    double obs[3];
    earthmoon(TDT, 0, obs);
    if (topo) {
        const double rho = trho * aearth / 1000.0 / au, c = std::cos(tlat * DTR);
        const double d[3] = {rho * c * std::cos(pl->topo.last), rho * c * std::sin(pl->topo.last),
                             rho * std::sin(tlat * DTR)};
        for (int i = 0; i < 3; i++)
            obs[i] += in->npb[0][i] * d[0] + in->npb[1][i] * d[1] + in->npb[2][i] * d[2];
    }

    // Light time: three passes from the geometric distance.
    double p[3], s[3], tau = 0.0;
    for (int k = 0; k < 3; k++) {
        bodyat(tg, TDT - tau, p, s);
        const double g[3] = {p[0] - obs[0], p[1] - obs[1], p[2] - obs[2]};
        tau = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]) / Clightaud;
    }
    bodyat(tg, TDT - tau, p, s);
    for (int i = 0; i < 3; i++) {
        in->geo[i] = p[i] - obs[i];
        in->helio[i] = tg->kind == TARGET_SUN ? 0.0 : p[i] - s[i];
    }
    in->tdb = TDT - tau;

    // The line of sight: the apparent place; from the site, the geometric direction of date.
    if (topo) {
        double n = 0.0;
        for (int i = 0; i < 3; i++) {
            in->los[i] = in->npb[i][0] * in->geo[0] + in->npb[i][1] * in->geo[1] +
                         in->npb[i][2] * in->geo[2];
            n += in->los[i] * in->los[i];
        }
        for (double &x : in->los) x /= std::sqrt(n);
    } else {
        const double ra = pl->apparent[0], dec = pl->apparent[1];
        in->los[0] = std::cos(dec) * std::cos(ra);
        in->los[1] = std::cos(dec) * std::sin(ra);
        in->los[2] = std::sin(dec);
    }

    if (in->body == BODY_MOON) {
        double v[3];
        // A file that is not there is the IAU model's case, not an error to be told.
        if (access(lpfile, R_OK) == 0 && lunpck(in->tdb, euler, v) == 0 && std::isfinite(euler[0]) &&
            std::isfinite(euler[1]) && std::isfinite(euler[2])) {
            in->euler = euler;
            *libsrc = LIBSRC_FILE;
        } else {
            *libsrc = LIBSRC_IAU;
        }
    }
    return 0;
}

void physcompute(const struct target *tg, const struct place *pl, struct physrow *ph) {
    struct physin in;
    double e[3];
    ph->ok = physgeom(tg, pl, 0, &in, e, &ph->libsrc) == 0;
    if (!ph->ok) return;
    physical(&in, &ph->geo);
    int src;
    physgeom(tg, pl, 1, &in, e, &src);
    physical(&in, &ph->topo);
}

void fillphys(struct tabrow *r, const struct target *tg, const struct physrow *ph) {
    if (!ph->ok) return;
    const struct physout &g = ph->geo, &t = ph->topo;
    // Bodies with a brightness law of their own; for the others the row keeps the
    // magnitude of their record.
    const bool modelled =
        tg->kind != TARGET_ORBIT || (tg->orbit->derow >= 1 && tg->orbit->derow <= 8);
    if (modelled) {
        r->magnitude.has = 0;
        setfinite(&r->magnitude, g.magnitude);
    }
    if (std::isfinite(g.illuminated)) setnum(&r->illuminated, g.illuminated);
    setfinite(&r->diameter, g.diameter);
    setfinite(&r->phase, g.phase);
    setfinite(&r->limb_pa, g.limb_pa);
    setfinite(&r->pole_pa, g.pole_pa);
    setfinite(&r->obs_lon, g.obs_lon);
    setfinite(&r->obs_lat, g.obs_lat);
    setfinite(&r->sun_lon, g.sun_lon);
    setfinite(&r->sun_lat, g.sun_lat);
    setfinite(&r->cm1, g.cm1);
    setfinite(&r->cm2, g.cm2);
    setfinite(&r->ring_earth, g.ring_earth);
    setfinite(&r->ring_sun, g.ring_sun);
    setfinite(&r->lib_lon, g.lib_lon);
    setfinite(&r->lib_lat, g.lib_lat);
    setfinite(&r->colongitude, g.colongitude);
    if (ph->libsrc != LIBSRC_NONE)
        setstr(r->libsrc, sizeof r->libsrc, ph->libsrc == LIBSRC_FILE ? "file" : "iau");
    setfinite(&r->topo_lib_lon, t.lib_lon);
    setfinite(&r->topo_lib_lat, t.lib_lat);
    setfinite(&r->topo_pole_pa, t.pole_pa);
}
