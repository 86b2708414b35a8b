// The IAU 2006/2000A chain against Skyfield on the same DE file
// (tests/oracle/iau2006_places.py) and against liberfa's own routines
// driven by the same DE vectors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/constants.h"
#include "core/records.h"
#include "ephemeris/kepjpl.h"
#include "reduction/iau2006.h"
#include "support/harness.h"

#ifdef ORL_HAVE_ERFA
#include <erfa.h>

namespace {

const double MAS = 1.0 / 3600000.0;  // degrees

// Barycentric states from the program's DE reader (rows as kepjpl.h
// numbers them): the Earth and the Moon from the Earth-Moon barycentre.
int states(void *, int body, double tdb, double p[3], double v[3]) {
    double a[3], av[3], b[3], bv[3];
    int rc;
    if (body == 399 || body == 301) {
        rc = jpl(tdb, 3, a, av);
        if (rc == 0) rc = jpl(tdb, body == 399 ? 12 : 11, b, bv);
    } else {
        rc = jpl(tdb, body, a, av);
        for (int i = 0; i < 3; i++) b[i] = bv[i] = 0.0;
    }
    for (int i = 0; i < 3; i++) {
        p[i] = a[i] + b[i];
        if (v) v[i] = av[i] + bv[i];
    }
    return rc;
}

struct Row {
    bool star;
    int id;
    double tt, ut1, ra, dec, gast, ra0, dec0, dist;
    double cat[6];  // a star's ra, dec (deg), pmra cos dec, pmdec (mas/yr), px (mas), rv (km/s)
};

// A star's catalogue record at another epoch and equinox (M rows): its
// number, then the epoch (JD), ra, dec (deg), dRA/dt, dDec/dt (mas/yr),
// px (mas), rv (km/s).
std::vector<std::vector<double>> epoch_records() {
    std::vector<std::vector<double>> out;
    FILE *f = fopen((source_dir() + "/tests/oracle/iau2006_places.txt").c_str(), "r");
    if (!f) return out;
    char line[512];
    while (fgets(line, sizeof line, f)) {
        std::vector<double> v(8);
        if (sscanf(line, "M %lf %lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4],
                   &v[5], &v[6], &v[7]) == 8)
            out.push_back(v);
    }
    fclose(f);
    return out;
}

std::vector<Row> rows() {
    std::vector<Row> out;
    FILE *f = fopen((source_dir() + "/tests/oracle/iau2006_places.txt").c_str(), "r");
    if (!f) return out;
    char line[512];
    while (fgets(line, sizeof line, f)) {
        Row r{};
        char kind;
        int n = sscanf(line, "%c %d %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &kind,
                       &r.id, &r.tt, &r.ut1, &r.ra, &r.dec, &r.gast, &r.ra0, &r.dec0, &r.dist,
                       &r.cat[0], &r.cat[1], &r.cat[2], &r.cat[3], &r.cat[4], &r.cat[5]);
        if (kind == 'B' && n == 10) out.push_back(r);
        if (kind == 'S' && n == 16) {
            r.star = true;
            out.push_back(r);
        }
    }
    fclose(f);
    return out;
}

// The catalogue record of a star row (rates per Julian century, as the
// catalogue reader leaves them).
struct star star_of(const Row &r) {
    struct star s{};
    snprintf(s.name, sizeof s.name, "star %d", r.id);
    s.epoch = J2000;
    s.ra = r.cat[0] * DTR;
    s.dec = r.cat[1] * DTR;
    s.mura = r.cat[2] / 3.6e6 * DTR / std::cos(s.dec) * 100.0;
    s.mudec = r.cat[3] / 3.6e6 * DTR * 100.0;
    s.px = r.cat[4] / 3.6e6 * DTR;
    s.v = r.cat[5];
    return s;
}

chaintimes times_of(const Row &r) { return {r.tt, iau2006_tdb(r.tt, r.ut1), r.ut1}; }

chainframe frame_of(const Row &r) {
    chaintimes t = times_of(r);
    chainframe f{};
    EXPECT_EQ(iau2006_frame(&t, states, nullptr, &f), 0);
    return f;
}

chainplace place_of(const Row &r) {
    chainframe f = frame_of(r);
    chainplace c{};
    int rc;
    if (r.star) {
        struct star s = star_of(r);
        rc = iau2006_star(&s, &f, states, nullptr, &c);
    } else {
        rc = iau2006_body(r.id, &f, states, nullptr, &c);
    }
    EXPECT_EQ(rc, 0);
    return c;
}

// Separation of two places (degrees) on the sky.
double sep(double ra1, double dec1, double ra2, double dec2) {
    return eraSeps(ra1 * DTR, dec1 * DTR, ra2 * DTR, dec2 * DTR) * RTD;
}

class Iau2006 : public ::testing::Test {
  protected:
    void SetUp() override {
        quiet_reductions();
        declose();
        all = rows();
        ASSERT_EQ(all.size(), 9u * 13u) << "tests/oracle/iau2006_places.txt";
    }
    std::vector<Row> all;
};

TEST_F(Iau2006, ApparentPlacesWithinAMilliarcsecondOfSkyfield) {
    double worst = 0.0, worst_astrom = 0.0, worst_body = 0.0, worst_star = 0.0;
    for (const Row &r : all) {
        SCOPED_TRACE((r.star ? "star " : "body ") + std::to_string(r.id) + " TT " +
                     std::to_string(r.tt));
        chainplace c = place_of(r);
        const double d = sep(c.apparent[0] * RTD, c.apparent[1] * RTD, r.ra, r.dec);
        const double d0 = sep(c.astrom[0] * RTD, c.astrom[1] * RTD, r.ra0, r.dec0);
        EXPECT_LT(d, 1.0 * MAS);
        EXPECT_LT(d0, 1.0 * MAS);
        if (!r.star) {
            EXPECT_NEAR(c.astrom[2], r.dist, 1e-9);
        }
        worst = std::max(worst, d);
        if (r.star)
            worst_star = std::max(worst_star, d);
        else
            worst_body = std::max(worst_body, d);
        worst_astrom = std::max(worst_astrom, d0);
        // Greenwich apparent sidereal time within 0.1 ms.
        double dg = c.gast * RTD / 15.0 - r.gast;
        dg -= 24.0 * std::round(dg / 24.0);
        EXPECT_LT(std::fabs(dg) * 3600.0, 1e-4);
    }
    printf("largest difference from skyfield: apparent %.3f mas (Sun, Moon and planets %.3f, "
           "stars %.3f), astrometric %.3f mas\n", worst / MAS, worst_body / MAS, worst_star / MAS,
           worst_astrom / MAS);
}

// liberfa's CIO-based route from the GCRS to the CIRS (X, Y, s series, the
// equation of the origins of its own) gives the same right ascension and
// declination of date as the chain's equinox-based matrix; its sidereal
// time routine the same GAST.
TEST_F(Iau2006, PlaceOfDateAndSiderealTimeAsLiberfasOwnRoutines) {
    double worst = 0.0, worst_gast = 0.0;
    for (const Row &r : all) {
        SCOPED_TRACE((r.star ? "star " : "body ") + std::to_string(r.id) + " TT " +
                     std::to_string(r.tt));
        chaintimes t = times_of(r);
        chainplace c = place_of(r);
        double x, y, s, rc2i[3][3], u[3], w[3], ri, di;
        eraXys06a(t.tt, 0.0, &x, &y, &s);
        eraC2ixys(x, y, s, rc2i);
        eraS2c(c.gcrs[0], c.gcrs[1], u);
        eraRxp(rc2i, u, w);
        eraC2s(w, &ri, &di);
        const double ra = eraAnp(ri - eraEo06a(t.tt, 0.0));
        const double d = sep(c.apparent[0] * RTD, c.apparent[1] * RTD, ra * RTD, di * RTD);
        EXPECT_LT(d, 0.1 * MAS);
        worst = std::max(worst, d);
        const double dg = eraAnpm(c.gast - eraGst06a(t.ut1, 0.0, t.tt, 0.0)) * RTD * 240.0;
        EXPECT_LT(std::fabs(dg), 1e-4);  // seconds of time
        worst_gast = std::max(worst_gast, std::fabs(dg));
    }
    printf("largest difference from liberfa's CIO route: %.4f mas; GAST %.2e s\n", worst / MAS,
           worst_gast);
}

// A star through liberfa's own apparent place routines (eraApci, then
// eraAtciqn with the Sun, Jupiter and Saturn), on the DE file's Earth.
TEST_F(Iau2006, StarsAsLiberfasAtciqn) {
    double worst = 0.0;
    for (const Row &r : all) {
        if (!r.star) continue;
        SCOPED_TRACE("star " + std::to_string(r.id) + " TT " + std::to_string(r.tt));
        chaintimes t = times_of(r);
        chainplace c = place_of(r);
        double pv[2][3], sun[3], ehp[3], x, y;
        ASSERT_EQ(states(nullptr, 399, t.tdb, pv[0], pv[1]), 0);
        ASSERT_EQ(states(nullptr, 10, t.tdb, sun, nullptr), 0);
        for (int i = 0; i < 3; i++) ehp[i] = pv[0][i] - sun[i];
        eraXy06(t.tt, 0.0, &x, &y);
        eraASTROM astrom;
        eraApci(t.tdb, 0.0, pv, ehp, x, y, eraS06(t.tt, 0.0, x, y), &astrom);
        eraLDBODY b[3];
        const int ids[3] = {6, 5, 10};
        const double bm[3] = {1.0 / 3497.898, 1.0 / 1047.3486, 1.0};
        const double dl[3] = {3e-10, 3e-9, 6e-6};
        for (int k = 0; k < 3; k++) {
            b[k].bm = bm[k];
            b[k].dl = dl[k];
            ASSERT_EQ(states(nullptr, ids[k], t.tdb, b[k].pv[0], b[k].pv[1]), 0);
        }
        struct star s = star_of(r);
        double ri, di;
        eraAtciqn(s.ra, s.dec, s.mura / 100.0, s.mudec / 100.0, s.px * RTD * 3600.0, s.v, &astrom,
                  3, b, &ri, &di);
        const double ra = eraAnp(ri - eraEo06a(t.tt, 0.0));
        const double d = sep(c.apparent[0] * RTD, c.apparent[1] * RTD, ra * RTD, di * RTD);
        EXPECT_LT(d, 1.0 * MAS);
        worst = std::max(worst, d);
    }
    printf("largest difference of the stars from liberfa's eraAtciqn: %.4f mas\n", worst / MAS);
}

// A star given at the mean equator and equinox of another epoch (its
// place and motion at that epoch): the same apparent places as Skyfield
// gives for it from its ICRS place at J2000.
TEST_F(Iau2006, StarsOfAnotherEquinoxAsSkyfield) {
    const std::vector<std::vector<double>> recs = epoch_records();
    ASSERT_EQ(recs.size(), 2u);
    double worst = 0.0;
    int n = 0;
    for (const std::vector<double> &m : recs) {
        struct star s{};
        s.epoch = m[1];
        s.ra = m[2] * DTR;
        s.dec = m[3] * DTR;
        s.mura = m[4] / 3.6e6 * DTR * 100.0;
        s.mudec = m[5] / 3.6e6 * DTR * 100.0;
        s.px = m[6] / 3.6e6 * DTR;
        s.v = m[7];
        for (const Row &r : all) {
            if (!r.star || r.id != (int)m[0]) continue;
            SCOPED_TRACE("star " + std::to_string(r.id) + " of epoch " + std::to_string(m[1]) +
                         " TT " + std::to_string(r.tt));
            chainframe f = frame_of(r);
            chainplace c{};
            ASSERT_EQ(iau2006_star(&s, &f, states, nullptr, &c), 0);
            const double d = sep(c.apparent[0] * RTD, c.apparent[1] * RTD, r.ra, r.dec);
            EXPECT_LT(d, 1.0 * MAS);
            worst = std::max(worst, d);
            n++;
        }
    }
    EXPECT_EQ(n, 18);
    printf("largest difference of stars of another equinox from skyfield: %.3f mas\n",
           worst / MAS);
}

// A date the file does not cover is the reader's failure, returned as such.
TEST_F(Iau2006, AFailedStateIsReturned) {
    chaintimes t{2400000.5, 2400000.5, 2400000.5};
    chainframe f{};
    EXPECT_NE(iau2006_frame(&t, states, nullptr, &f), 0);
    // A frame of a date the file serves, a body asked beyond it.
    f = frame_of(all.front());
    chainplace c{};
    EXPECT_NE(iau2006_body(4, &f, [](void *, int body, double tdb, double p[3], double v[3]) {
        return body == 4 ? -1 : states(nullptr, body, tdb, p, v);
    }, nullptr, &c), 0);
}

}  // namespace

#else

TEST(Iau2006, NotBuilt) {
    EXPECT_FALSE(iau2006_built());
    GTEST_SKIP() << "this build lacks liberfa";
}

#endif
