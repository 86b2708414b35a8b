// One evaluation of the object being tabulated.
#include "reduction/evaluate.h"

#include <cmath>

#include "core/state.h"
#include "ephemeris/kepjpl.h"
#include "reduction/iau2006target.h"
#include "reduction/moonjpl.h"
#include "reduction/rplanet.h"
#include "reduction/rstar.h"
#include "reduction/sun.h"
#include "time/deltat.h"
#include "topocentric/trnsit.h"

int reduce_target(const struct target *tg, struct place *pl) {
    *pl = place{};
    pl->ecl_lon = pl->ecl_lat = pl->elongation = pl->magnitude = pl->illuminated = NAN;
    if (redchain == CHAIN_IAU2006) return reduce_iau2006(tg, pl);
    switch (tg->kind) {
    case TARGET_SUN:
        return dosun(pl);
    case TARGET_MOON:
        return domoon(pl);
    case TARGET_STAR:
        return dostar(tg->star, pl);
    default:
        return doplanet(tg->orbit, pl);
    }
}

int placeok(const struct place *pl) {
    const struct topoplace &tp = pl->topo;
    const double v[] = {pl->astrom[0], pl->astrom[1], pl->astrom[2],
                        pl->appj2000[0], pl->appj2000[1], pl->appj2000[2],
                        pl->apparent[0], pl->apparent[1], pl->apparent[2],
                        pl->lightdist, pl->dradt, pl->ddecdt, pl->geodist,
                        tp.ut, tp.last, tp.lha, tp.dec, tp.azimuth, tp.elevation,
                        tp.refracted_elevation, tp.ra, tp.decl};
    for (double x : v)
        if (!std::isfinite(x)) return 0;
    return pl->apparent[2] > 0.0;
}

int horizon_of(const struct target *tg) {
    if (tg->kind == TARGET_SUN) return HORIZON_SUN;
    if (tg->kind == TARGET_MOON) return HORIZON_MOON;
    return HORIZON_POINT;
}

int evalat(void *ctx, double t, struct place *pl) {
    // An instant that is not a date (the search led astray by a place that
    // was not one) has no place: asking the ephemeris for it would pass for
    // a date outside the file.
    if (!std::isfinite(t)) {
        JD = TDT = UT = t;
        const double nan = std::nan("");
        *pl = place{};
        for (int i = 0; i < 3; i++) pl->astrom[i] = pl->appj2000[i] = pl->apparent[i] = nan;
        pl->lightdist = pl->dradt = pl->ddecdt = pl->geodist = nan;
        pl->ecl_lon = pl->ecl_lat = pl->elongation = pl->magnitude = pl->illuminated = nan;
        pl->topo = topoplace{t, nan, nan, nan, nan, nan, nan, nan, nan};
        return 0;
    }
    int prtsave = prtflg;
    prtflg = 0;
    JD = t;
    update();
    kepler(TDT, &earth, rearth, eapolar);
    reduce_target(static_cast<const struct target *>(ctx), pl);
    prtflg = prtsave;
    return 0;
}

int evalat_kept(void *ctx, double t, struct place *pl) {
    struct evalkept *k = static_cast<struct evalkept *>(ctx);
    if (t != k->J) return evalat(k->tg, t, pl);
    const int prtsave = prtflg;
    prtflg = 0;
    JD = t;
    update();
    *pl = k->pl;
    prtflg = prtsave;
    return 0;
}
