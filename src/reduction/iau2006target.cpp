// The object being tabulated reduced by the IAU 2006/2000A chain.
#include "reduction/iau2006target.h"

#include <cmath>

#include "core/constants.h"
#include "core/records.h"
#include "core/state.h"
#include "ephemeris/kepj.h"
#include "ephemeris/kepjpl.h"
#include "reduction/evaluate.h"
#include "reduction/iau2006.h"
#include "topocentric/altaz.h"

#ifndef ORL_HAVE_ERFA

int reduce_iau2006(const struct target *, struct place *) { return -1; }

#else

namespace {

// The DE file's states as the chain asks for them; CHAIN_ORBIT is the
// Keplerian orbit ctx points to, heliocentric from its elements, whose
// J2000 ecliptic is taken as referred to the ICRS (as today's elements are).
int destates(void *ctx, int body, double tdb, double p[3], double v[3]) {
    double a[3], av[3], b[3], bv[3];
    switch (body) {
    case 399:
    case 301:
        jplchk(tdb, 3, a, av);
        jplchk(tdb, body == 399 ? 12 : 11, b, bv);
        for (int i = 0; i < 3; i++) {
            p[i] = a[i] + b[i];
            if (v) v[i] = av[i] + bv[i];
        }
        return 0;
    case CHAIN_ORBIT: {
        struct orbit *o = static_cast<struct orbit *>(ctx);
        jplchk(tdb, 10, b, bv);
        // Its velocity from positions a hundredth of a day apart.
        const double h = 0.005;
        double pol[3], m[3];
        kepler0(tdb, o, a, pol);
        if (v) {
            kepler0(tdb - h, o, m, pol);
            kepler0(tdb + h, o, av, pol);
        }
        for (int i = 0; i < 3; i++) {
            p[i] = a[i] + b[i];
            if (v) v[i] = (av[i] - m[i]) / (2.0 * h) + bv[i];
        }
        return 0;
    }
    default:
        jplchk(tdb, body, a, av);
        for (int i = 0; i < 3; i++) {
            p[i] = a[i];
            if (v) v[i] = av[i];
        }
        return 0;
    }
}

}  // namespace

int reduce_iau2006(const struct target *tg, struct place *pl) {
    struct chaintimes t;
    t.tt = TDT;
    t.ut1 = UT;
    t.tdb = iau2006_tdb(TDT, UT);
    struct chainplace c;
    void *ctx = nullptr;
    if (tg->kind == TARGET_STAR) {
        iau2006_star(tg->star, &t, destates, ctx, &c);
    } else {
        int body = 10;
        if (tg->kind == TARGET_MOON) body = 301;
        if (tg->kind == TARGET_ORBIT) {
            body = tg->orbit->derow >= 1 && tg->orbit->derow <= 9 ? tg->orbit->derow : CHAIN_ORBIT;
            ctx = tg->orbit;
        }
        iau2006_body(body, &t, destates, ctx, &c);
    }

    *pl = place{};
    pl->ecl_lon = pl->ecl_lat = pl->elongation = pl->magnitude = pl->illuminated = NAN;
    for (int i = 0; i < 3; i++) {
        pl->astrom[i] = c.astrom[i];
        pl->appj2000[i] = c.gcrs[i];
        pl->apparent[i] = c.apparent[i];
    }
    pl->dradt = c.dradt;
    pl->ddecdt = c.ddecdt;
    switch (tg->kind) {
    case TARGET_SUN:
        pl->lightdist = c.astrom[2];
        pl->ecl_lon = c.ecl_lon * RTD;
        break;
    case TARGET_MOON:
        pl->lightdist = c.astrom[2];
        pl->geodist = c.geodist;
        pl->ecl_lon = c.ecl_lon * RTD;
        pl->ecl_lat = c.ecl_lat * RTD;
        pl->elongation = c.elongation * RTD;
        pl->illuminated = 0.5 * (1.0 + c.phase);
        break;
    case TARGET_STAR:
        pl->elongation = c.elongation * RTD;
        pl->magnitude = tg->star->mag;
        break;
    default:
        pl->lightdist = c.astrom[2];
        pl->elongation = c.elongation * RTD;
        pl->illuminated = 0.5 * (1.0 + c.phase);
        // The magnitude model of the original reduction.
        pl->magnitude = tg->orbit->mag + 2.1715 * std::log(c.astrom[2] * c.sundist) -
                        1.085 * std::log((1.01 + 0.99 * c.phase) / 2.0);
        break;
    }

    double last = std::fmod(c.gast + tlong * DTR, 2.0 * PI);
    if (last < 0.0) last += 2.0 * PI;
    altaz_last(pl->apparent, UT, last, &pl->topo);
    return 0;
}

#endif
