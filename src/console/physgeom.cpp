// The geometry of the physical ephemeris, from the place record and the context.
#include "console/physgeom.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "core/constants.h"
#include "core/records.h"
#include "ephemeris/lunpck.h"
#include "frames/nutate.h"
#include "frames/precess.h"
#include "physical/rotation.h"
#include "time/deltat.h"

namespace {

void setfinite(struct tabnum *n, double x) {
    if (std::isfinite(x)) setnum(n, x);
}

int body_of(const struct target &tg) {
    if (tg.kind == TARGET_SUN) return BODY_SUN;
    if (tg.kind == TARGET_MOON) return BODY_MOON;
    const struct orbit *const planets[] = {&mercury, &venus, nullptr, &mars, &jupiter,
                                           &saturn,  &uranus, &neptune, &pluto};
    for (int k = 0; k < 9; k++)
        if (planets[k] && tg.orbit == planets[k]) return k + 1;
    return BODY_NONE;
}

// Moves in's place from the Earth's centre to the site of pl's sidereal
// time: the geocentric vector less the site's, and the line of sight along it.
void to_site(const context &c, const struct place &pl, struct physin *in) {
    // The site at the local sidereal time, of date, brought to J2000 (the transpose).
    const double rho = c.where.trho * aearth / 1000.0 / au;
    const double d[3] = {rho * c.where.costlat * std::cos(pl.topo.last),
                         rho * c.where.costlat * std::sin(pl.topo.last), rho * c.where.sintlat};
    for (int i = 0; i < 3; i++)
        in->geo[i] -= in->npb[0][i] * d[0] + in->npb[1][i] * d[1] + in->npb[2][i] * d[2];
    // The line of sight: the geometric direction of date.
    double n = 0.0;
    for (int i = 0; i < 3; i++) {
        in->los[i] = in->npb[i][0] * in->geo[0] + in->npb[i][1] * in->geo[1] +
                     in->npb[i][2] * in->geo[2];
        n += in->los[i] * in->los[i];
    }
    for (double &x : in->los) x /= std::sqrt(n);
}

}  // namespace

int physgeom(const context &c, const struct target &tg, const struct place &pl, int topo,
             struct physin *in, double euler[3], int *libsrc) {
    *libsrc = LIBSRC_NONE;
    if (tg.kind == TARGET_STAR) return -1;
    *in = physin{};
    in->body = body_of(tg);
    in->radius_km = NAN;
    if (in->body == BODY_NONE && tg.orbit->sdiam > 0.0) in->radius_km = tg.orbit->sdiam * STR * au;
    in->year = julian_year(pl.tdt);

    // J2000 -> true equator and equinox of date, column by column.
    for (int j = 0; j < 3; j++) {
        double v[3] = {0.0, 0.0, 0.0};
        v[j] = 1.0;
        precess_by(c.prec, v);
        nutate_by(c.nut, v);
        for (int i = 0; i < 3; i++) in->npb[i][j] = v[i];
    }

    for (int i = 0; i < 3; i++) {
        in->geo[i] = pl.geo[i];
        in->helio[i] = pl.helio[i];
    }
    // The reduction's Moon is the geocentric Moon of the retarded time; the light that
    // reaches the Earth's centre at the date left it toward where the Earth is at the date.
    if (tg.kind == TARGET_MOON)
        for (int i = 0; i < 3; i++) in->geo[i] -= c.earth.vb[i] * pl.lighttime;
    in->tdb = pl.tdt - pl.lighttime;

    if (topo) {
        to_site(c, pl, in);
    } else {
        // The line of sight: the apparent place.
        const double ra = pl.apparent[0], dec = pl.apparent[1];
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

void physcompute(const context &c, const struct target &tg, const struct place &pl,
                 struct physrow *ph) {
    struct physin in;
    double e[3];
    ph->ok = physgeom(c, tg, pl, 0, &in, e, &ph->libsrc) == 0;
    if (!ph->ok) return;
    physical(&in, &ph->geo);
    // The same input but for the site (the frame, the orientation and the
    // rest do not depend on where the observer stands).
    to_site(c, pl, &in);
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
