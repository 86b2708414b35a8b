// The object being tabulated reduced by the IAU 2006/2000A chain.
#include "reduction/iau2006target.h"

#include <cmath>

#include "core/constants.h"
#include "core/records.h"
#include "ephemeris/kepj.h"
#include "ephemeris/kepjpl.h"
#include "reduction/evaluate.h"
#include "reduction/iau2006.h"
#include "reduction/magnitude.h"

#ifndef ORL_HAVE_ERFA

void iau2006_setup(context *) {}
int reduce_iau2006(const context &, const struct target &, struct place *) { return -1; }

#else

namespace {

// Where the chain's states come from: the reader, and the Keplerian orbit
// of CHAIN_ORBIT.
struct source {
    dereader *r;
    const struct orbit *o;
};

// The DE file's states as the chain asks for them; CHAIN_ORBIT is heliocentric from its
// elements, whose J2000 ecliptic is taken as referred to the ICRS (as today's elements are).
int destates(void *ctx, int body, double tdb, double p[3], double v[3]) {
    const source &s = *static_cast<const source *>(ctx);
    double a[3], av[3], b[3], bv[3];
    switch (body) {
    case 399:
    case 301:
        jplchk(*s.r, tdb, 3, a, av);
        jplchk(*s.r, tdb, body == 399 ? 12 : 11, b, bv);
        for (int i = 0; i < 3; i++) {
            p[i] = a[i] + b[i];
            if (v) v[i] = av[i] + bv[i];
        }
        return 0;
    case CHAIN_ORBIT: {
        if (s.o->derow == DEROW_KERNEL) {
            // A body of the further kernels: barycentric from its chain.
            kernelchk(*s.r, s.o->naif, tdb, a, av);
            for (int i = 0; i < 3; i++) {
                p[i] = a[i];
                if (v) v[i] = av[i];
            }
            return 0;
        }
        jplchk(*s.r, tdb, 10, b, bv);
        // Its velocity from positions a hundredth of a day apart.
        const double h = 0.005;
        double pol[3], m[3];
        kepler0(tdb, s.o, a, pol);
        if (v) {
            kepler0(tdb - h, s.o, m, pol);
            kepler0(tdb + h, s.o, av, pol);
        }
        for (int i = 0; i < 3; i++) {
            p[i] = a[i] + b[i];
            if (v) v[i] = (av[i] - m[i]) / (2.0 * h) + bv[i];
        }
        return 0;
    }
    default:
        jplchk(*s.r, tdb, body, a, av);
        for (int i = 0; i < 3; i++) {
            p[i] = a[i];
            if (v) v[i] = av[i];
        }
        return 0;
    }
}

}  // namespace

void iau2006_setup(context *c) {
    struct chaintimes t;
    t.tt = c->t.tdt;
    t.ut1 = c->t.ut;
    t.tdb = iau2006_tdb(t.tt, t.ut1);
    source s = {c->eph, nullptr};
    iau2006_frame(&t, destates, &s, &c->iau);
    double last = std::fmod(c->iau.gast + c->where.tlong * DTR, 2.0 * PI);
    if (last < 0.0) last += 2.0 * PI;
    c->last = last;
}

int reduce_iau2006(const context &c, const struct target &tg, struct place *pl) {
    struct chainplace cp;
    source s = {c.eph, nullptr};
    if (tg.kind == TARGET_STAR) {
        iau2006_star(tg.star, &c.iau, destates, &s, &cp);
    } else {
        int body = 10;
        if (tg.kind == TARGET_MOON) body = 301;
        if (tg.kind == TARGET_ORBIT) {
            body = tg.orbit->derow >= 1 && tg.orbit->derow <= 9 ? tg.orbit->derow : CHAIN_ORBIT;
            s.o = tg.orbit;
        }
        iau2006_body(body, &c.iau, destates, &s, &cp);
    }

    for (int i = 0; i < 3; i++) {
        pl->astrom[i] = cp.astrom[i];
        pl->appj2000[i] = cp.gcrs[i];
        pl->apparent[i] = cp.apparent[i];
    }
    pl->dradt = cp.dradt;
    pl->ddecdt = cp.ddecdt;
    pl->ecl_lon = cp.ecl_lon * RTD;
    pl->ecl_lat = cp.ecl_lat * RTD;
    if (tg.kind != TARGET_STAR) {
        pl->lightdist = cp.astrom[2];
        pl->lighttime = cp.lighttime;
    }
    if (tg.kind != TARGET_SUN) pl->elongation = cp.elongation * RTD;
    switch (tg.kind) {
    case TARGET_MOON:
        pl->geodist = cp.geodist;
        pl->illuminated = 0.5 * (1.0 + cp.phase);
        break;
    case TARGET_STAR:
        pl->magnitude = tg.star->mag;
        break;
    case TARGET_ORBIT:
        pl->truedist = cp.geodist;
        pl->illuminated = 0.5 * (1.0 + cp.phase);
        // The magnitude model of the original reduction, or the record's H, G or g, k.
        pl->magnitude = orbitmag(tg.orbit, cp.astrom[2], cp.sundist, cp.phase);
        break;
    default:
        break;
    }
    return 0;
}

#endif
