// One evaluation of an object.
#include "reduction/evaluate.h"

#include <cmath>

#include "core/state.h"
#include "reduction/iau2006target.h"
#include "reduction/moonjpl.h"
#include "reduction/rplanet.h"
#include "reduction/rstar.h"
#include "reduction/sun.h"
#include "topocentric/altaz.h"
#include "topocentric/trnsit.h"

// Evaluates one target at one instant, from the time argument to a filled place. evalat() builds a
// context through eval_context() and hands it to observe(), which calls reduce_target() for the
// geocentric place and then derives the topocentric one from its apparent position. evalat_kept()
// puts a single stored result in front of that path. placeok() tells whether a place can be used,
// since failures show up as NAN or zero values in it.
int reduce_target(const context &c, const struct target &tg, struct place *pl) {
    *pl = place{};
    const double nan = std::nan("");
    pl->tdt = c.t.tdt;
    pl->ut = c.t.ut;
    // Quantities that a reduction may not supply start as NAN rather than the zero left by the
    // reset, so they cannot pass for real values.
    pl->ecl_lon = pl->ecl_lat = pl->elongation = pl->magnitude = pl->illuminated = nan;
    pl->truedist = pl->diameter = pl->semidiameter = pl->parallax = pl->phase_deg = nan;
    pl->lambda_deg = nan;
    for (int i = 0; i < 3; i++) {
        pl->earth_helio[i] = c.earth.rect[i];
        pl->earth_bary[i] = c.earth.pb[i];
    }
    pl->kind = tg.kind == TARGET_SUN    ? PLACE_SUN
               : tg.kind == TARGET_MOON ? PLACE_MOON
               : tg.kind == TARGET_STAR ? PLACE_STAR
                                        : PLACE_ORBIT;
    // The chain is chosen before the kind of target, so with IAU 2006 selected none of the
    // reductions below runs.
    if (redchain == CHAIN_IAU2006) return reduce_iau2006(c, tg, pl);
    switch (tg.kind) {
    case TARGET_SUN: return reduce_sun(c, pl);
    case TARGET_MOON: return reduce_moon(c, pl);
    case TARGET_STAR: return reduce_star(c, *tg.star, pl);
    default: return reduce_orbit(c, *tg.orbit, pl);
    }
}

int observe(const context &c, const struct target &tg, struct place *pl) {
    reduce_target(c, tg, pl);
    // Both variants read pl->apparent, so the reduction has to come first.
    if (c.lean) return topocentric_lean(pl->apparent, c.t.ut, c.last, c.where, &pl->topo);
    return topocentric(pl->apparent, c.t.ut, c.last, c.where, &pl->topo);
}

int placeok(const struct place *pl) {
    const struct topoplace &tp = pl->topo;
    // The fields that reduce_target() presets to NAN are not tested, as they may rightly be
    // missing.
    const double v[] = {pl->astrom[0], pl->astrom[1], pl->astrom[2],
                        pl->appj2000[0], pl->appj2000[1], pl->appj2000[2],
                        pl->apparent[0], pl->apparent[1], pl->apparent[2],
                        pl->lightdist, pl->dradt, pl->ddecdt, pl->geodist,
                        tp.ut, tp.last, tp.lha, tp.dec, tp.azimuth, tp.elevation,
                        tp.refracted_elevation, tp.ra, tp.decl};
    for (double x : v)
        if (!std::isfinite(x)) return 0;
    // A place still all zero passes the finite test but fails here.
    return pl->apparent[2] > 0.0;
}

int horizon_of(const struct target *tg) {
    if (tg->kind == TARGET_SUN) return HORIZON_SUN;
    if (tg->kind == TARGET_MOON) return HORIZON_MOON;
    return HORIZON_POINT;
}

int evalat(void *ctx, double t, struct place *pl) {
    const struct evalsetup *es = static_cast<const struct evalsetup *>(ctx);
    // An instant that is not a date (the search led astray by a place that
    // was not one) has no place: asking the ephemeris for it would pass for
    // a date outside the file.
    if (!std::isfinite(t)) {
        const double nan = std::nan("");
        *pl = place{};
        pl->tdt = pl->ut = t;
        for (int i = 0; i < 3; i++) pl->astrom[i] = pl->appj2000[i] = pl->apparent[i] = nan;
        pl->lightdist = pl->dradt = pl->ddecdt = pl->geodist = nan;
        pl->ecl_lon = pl->ecl_lat = pl->elongation = pl->magnitude = pl->illuminated = nan;
        pl->topo = topoplace{};
        pl->topo.ut = t;
        pl->topo.last = pl->topo.lha = pl->topo.dec = pl->topo.azimuth = nan;
        pl->topo.elevation = pl->topo.refracted_elevation = pl->topo.ra = pl->topo.decl = nan;
        // Returns 0 as for an ordinary evaluation; the NANs are what make placeok() refuse the
        // place.
        return 0;
    }
    return observe(eval_context(*es, make_instant(t, es->ts), es->lean), *es->tg, pl);
}

context eval_context(const struct evalsetup &es, const instant &t, bool lean) {
    // Only a lean Moon evaluation goes without the Earth's state; its earth_helio and earth_bary
    // may then be NAN.
    context c = make_context(t, es.where, *es.eph, !(lean && es.tg->kind == TARGET_MOON));
    // Set after make_context(), which clears the flag; observe() reads it to choose the
    // topocentric variant.
    c.lean = lean;
    return c;
}

int evalat_kept(void *ctx, double t, struct place *pl) {
    const struct evalkept *k = static_cast<const struct evalkept *>(ctx);
    // The comparison is exact, so the stored place serves only the very instant it was made for. A
    // NAN t never equals J and goes on to evalat(), which handles it.
    if (t != k->J) return evalat(const_cast<struct evalsetup *>(k->setup), t, pl);
    *pl = k->pl;
    return 0;
}
