// The IAU 2006/2000A reduction through liberfa.
#include "reduction/iau2006.h"

#ifndef ORL_HAVE_ERFA

bool iau2006_built() { return false; }
const char *iau2006_version() { return ""; }

#else

#include <erfa.h>
#include <erfaextra.h>
#include <erfam.h>

#include <cmath>

#include "core/constants.h"

bool iau2006_built() { return true; }
const char *iau2006_version() { return eraVersion(); }

namespace {

// Speed of light, AU per day.
const double CAUD = ERFA_DAYSEC / ERFA_AULT;

// The deflecting bodies: NAIF id, mass (solar masses; the reciprocals of
// DE405's masses, as NOVAS and Skyfield take them) and the limiter of eraLd
// (as eraLdn's notes give).
struct deflector {
    int id;
    double bm, dl;
};
const deflector DEFLECTORS[3] = {
    {10, 1.0, 6e-6},
    {5, 1.0 / 1047.3486, 3e-9},
    {6, 1.0 / 3497.898, 3e-10},
};

double len(const double v[3]) { return eraPm(const_cast<double *>(v)); }

// Right ascension (0 to 2 pi), declination and the distance r.
void polar(double v[3], double r, double pol[3]) {
    eraC2s(v, &pol[0], &pol[1]);
    pol[0] = eraAnp(pol[0]);
    pol[2] = r;
}

// Rates of right ascension and declination (rad/day) of the direction p moving at v.
void rates(const double p[3], const double v[3], double *dra, double *ddec) {
    const double rho2 = p[0] * p[0] + p[1] * p[1];
    const double r2 = rho2 + p[2] * p[2];
    if (rho2 <= 0.0 || r2 <= 0.0) {
        *dra = *ddec = 0.0;
        return;
    }
    *dra = (p[0] * v[1] - p[1] * v[0]) / rho2;
    *ddec = (v[2] * rho2 - p[2] * (p[0] * v[0] + p[1] * v[1])) / (r2 * std::sqrt(rho2));
}

// From the direction p (unit, ICRS, after deflection) to the place of date: aberration, then the
// rotation to date and the ecliptic; dist is the distance written with the places.
void finish(const chainframe &f, double p[3], double dist, chainplace *out) {
    double v[3], h[3], pa[3], pd[3], pl[3];
    for (int i = 0; i < 3; i++) {
        v[i] = f.ve[i] / CAUD;
        h[i] = f.pe[i] - f.ps[i];
    }
    eraAb(p, v, len(h), std::sqrt(1.0 - eraPdp(v, v)), pa);
    polar(pa, dist, out->gcrs);
    eraRxp(const_cast<double (*)[3]>(f.rnpb), pa, pd);
    polar(pd, dist, out->apparent);
    double rx[3][3];
    eraIr(rx);
    eraRx(f.eps, rx);
    eraRxp(rx, pd, pl);
    eraC2s(pl, &out->ecl_lon, &out->ecl_lat);
    out->ecl_lon = eraAnp(out->ecl_lon);
    out->gast = f.gast;
    out->era = f.era;
    out->eo = f.eo;
}

}  // namespace

int iau2006_frame(const chaintimes *t, chainstates fn, void *ctx, chainframe *f) {
    f->t = *t;
    int rc = fn(ctx, 399, t->tdb, f->pe, f->ve);
    if (rc == 0) rc = fn(ctx, 10, t->tdb, f->ps, nullptr);
    if (rc != 0) return rc;
    // One evaluation of the nutation series for the matrix and the obliquity.
    double dpsi, deps, epsa, rb[3][3], rp[3][3], rbp[3][3], rn[3][3];
    eraNut06a(t->tt, 0.0, &dpsi, &deps);
    eraPn06(t->tt, 0.0, dpsi, deps, &epsa, rb, rp, rbp, rn, f->rnpb);
    f->eps = epsa + deps;
    double x, y;
    eraBpn2xy(f->rnpb, &x, &y);
    f->eo = eraEors(f->rnpb, eraS06(t->tt, 0.0, x, y));
    f->era = eraEra00(t->ut1, 0.0);
    f->gast = eraAnp(f->era - f->eo);
    return 0;
}

double iau2006_tdb(double tt, double ut1) {
    const double fd = ut1 - std::floor(ut1 - 0.5) - 0.5;
    return tt + eraDtdb(tt, 0.0, fd, 0.0, 0.0, 0.0) / ERFA_DAYSEC;
}

int iau2006_body(int body, const chainframe *fr, chainstates fn, void *ctx, chainplace *out) {
    const chainframe &f = *fr;
    const chaintimes *t = &f.t;
    int rc;

    // Light time, iterated to convergence: the body at tdb - tau seen from the Earth at tdb.
    double pb[3], vb[3], p[3], tau = 0.0;
    rc = fn(ctx, body, t->tdb, pb, vb);
    if (rc != 0) return rc;
    for (int i = 0; i < 3; i++) p[i] = pb[i] - f.pe[i];
    out->geodist = len(p);
    for (int k = 0; k < 10; k++) {
        const double tau1 = len(p) / CAUD;
        const bool done = std::fabs(tau1 - tau) < 1e-12;
        tau = tau1;
        if (done && k > 0) break;
        rc = fn(ctx, body, t->tdb - tau, pb, vb);
        if (rc != 0) return rc;
        for (int i = 0; i < 3; i++) p[i] = pb[i] - f.pe[i];
    }
    const double dist = len(p);
    polar(p, dist, out->astrom);
    out->lighttime = tau;

    double dv[3];
    for (int i = 0; i < 3; i++) dv[i] = vb[i] - f.ve[i];
    rates(p, dv, &out->dradt, &out->ddecdt);

    double s[3], q[3];
    for (int i = 0; i < 3; i++) {
        s[i] = f.ps[i] - f.pe[i];
        q[i] = pb[i] - f.ps[i];
    }
    out->elongation = eraSepp(s, p);
    out->sundist = len(q);
    out->phase = out->sundist > 0.0 ? eraPdp(p, q) / (dist * out->sundist) : 1.0;

    // Deflection by each body the light passes, placed where the light came closest to it
    // (no later than the light left the target); eraLd takes the target's finite distance.
    double u[3];
    eraSxp(1.0 / dist, p, u);
    for (const deflector &d : DEFLECTORS) {
        if (d.id == body) continue;
        double pd[3];
        rc = fn(ctx, d.id, t->tdb, pd, nullptr);
        if (rc != 0) return rc;
        double g[3];
        for (int i = 0; i < 3; i++) g[i] = pd[i] - f.pe[i];
        double dlt = eraPdp(u, g) / CAUD;
        double tclose = dlt > 0.0 ? t->tdb - dlt : t->tdb;
        if (tau < dlt) tclose = t->tdb - tau;
        rc = fn(ctx, d.id, tclose, pd, nullptr);
        if (rc != 0) return rc;
        double qd[3], e[3], qh[3], eh[3], u1[3];
        for (int i = 0; i < 3; i++) {
            qd[i] = pb[i] - pd[i];
            e[i] = f.pe[i] - pd[i];
        }
        const double em = len(e), qm = len(qd);
        if (em <= 0.0 || qm <= 0.0) continue;
        eraSxp(1.0 / em, e, eh);
        eraSxp(1.0 / qm, qd, qh);
        // The body itself, or one on the line of sight: no deflection.
        if (std::fabs(eraPdp(eh, u)) > 0.99999999999) continue;
        double m;
        eraLd(d.bm, u, qh, eh, em, d.dl, u1);
        eraPn(u1, &m, u);
    }
    finish(f, u, dist, out);
    return 0;
}

int iau2006_star(const struct star *s, const chainframe *fr, chainstates fn, void *ctx,
                 chainplace *out) {
    const chainframe &f = *fr;
    const chaintimes *t = &f.t;
    int rc;

    // The catalogue place as ICRS at its epoch: rad, rad/year, arcsec, km/s.
    double ra = s->ra, dec = s->dec, pr = s->mura / 100.0, pd = s->mudec / 100.0;
    double px = s->px * ERFA_DR2AS, rv = s->v, epoch = s->epoch;
    if (epoch == B1950) {  // B1950.0: FK4, then FK5 to the ICRS
        double r5, d5, pr5, pd5, px5, rv5;
        eraFk425(ra, dec, pr, pd, px, rv, &r5, &d5, &pr5, &pd5, &px5, &rv5);
        eraFk52h(r5, d5, pr5, pd5, px5, rv5, &ra, &dec, &pr, &pd, &px, &rv);
        epoch = ERFA_DJ00;
    } else if (epoch != ERFA_DJ00) {
        // Mean equator and equinox of the epoch: the place and its place a year on, to the ICRS.
        double rbp[3][3], a[3], b[3], a1[3], b1[3], r1, d1;
        eraPmat06(epoch, 0.0, rbp);
        eraS2c(ra, dec, a);
        eraS2c(ra + pr, dec + pd, b);
        eraTrxp(rbp, a, a1);
        eraTrxp(rbp, b, b1);
        eraC2s(a1, &ra, &dec);
        eraC2s(b1, &r1, &d1);
        pr = eraAnpm(r1 - ra);
        pd = d1 - dec;
    }

    double pco[3], pob[3];
    for (int i = 0; i < 3; i++) pob[i] = f.pe[i];
    eraPmpx(ra, dec, pr, pd, px, rv, (t->tdb - epoch) / ERFA_DJY, pob, pco);
    polar(pco, 1.0, out->astrom);

    eraLDBODY b[3];
    for (int k = 0; k < 3; k++) {
        b[k].bm = DEFLECTORS[2 - k].bm;  // in the order the light passes them
        b[k].dl = DEFLECTORS[2 - k].dl;
        rc = fn(ctx, DEFLECTORS[2 - k].id, t->tdb, b[k].pv[0], b[k].pv[1]);
        if (rc != 0) return rc;
    }
    double sn[3], u[3], r;
    eraLdn(3, b, pob, pco, sn);
    eraPn(sn, &r, u);

    double sv[3];
    for (int i = 0; i < 3; i++) sv[i] = f.ps[i] - f.pe[i];
    out->elongation = eraSepp(sv, u);
    out->geodist = 0.0;
    out->lighttime = 0.0;
    out->sundist = 0.0;
    out->phase = 1.0;
    out->dradt = out->ddecdt = 0.0;
    finish(f, u, 1.0e38, out);
    out->gcrs[2] = 1.0;
    return 0;
}

#endif
