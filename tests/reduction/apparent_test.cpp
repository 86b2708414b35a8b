// Apparent and astrometric places of the Sun and the planets against
// Skyfield on the same ephemeris file (tests/oracle/apparent_places.py).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/angles.h"
#include "console/answer.h"
#include "core/constants.h"
#include "core/place.h"
#include "console/printing.h"
#include "core/records.h"
#include "core/state.h"
#include "time/calendar.h"
#include "console/kfiles.h"
#include "ephemeris/kepjpl.h"
#include "reduction/angles.h"
#include "reduction/lightt.h"
#include "reduction/evaluate.h"
#include "reduction/rplanet.h"
#include "reduction/sun.h"
#include "support/harness.h"
#include "time/deltat.h"

namespace {

struct Row {
    int obj;
    double tdt;
    double astrom[2], gcrs[2], app[2];
    double lightdist;
};

std::vector<Row> load_rows() {
    std::vector<Row> rows;
    std::ifstream f(source_dir() + "/tests/reduction/data/apparent_places.txt");
    std::string line;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ss(line);
        Row r;
        ss >> r.obj >> r.tdt >> r.astrom[0] >> r.astrom[1] >> r.gcrs[0] >>
            r.gcrs[1] >> r.app[0] >> r.app[1] >> r.lightdist;
        if (ss) rows.push_back(r);
    }
    return rows;
}

// The record of each planet of the fixture, by its DE row.
struct orbit *const planets[10] = {nullptr, &mercury, &venus, nullptr, &mars,
                                   &jupiter, &saturn, &uranus, &neptune, &pluto};

// Reduces one object (0 the Sun, else a planet) silently at tdt.
place reduce_at(int obj, double tdt) {
    quiet_reductions();
    JD = TDT = UT = tdt;
    kepler(TDT, &earth, rearth, eapolar);
    if (obj == 0) return observe_at(target{TARGET_SUN, nullptr, nullptr}, tdt);
    return observe_at(target{TARGET_ORBIT, planets[obj], nullptr}, tdt);
}

// Differences in arcseconds: RA (as an angle on the sky, times cos Dec)
// and Dec.
void diff(const double got[2], const double want[2], double *dra,
          double *ddec) {
    double d = got[0] - want[0];
    while (d > PI) d -= 2 * PI;
    while (d < -PI) d += 2 * PI;
    *dra = d * std::cos(want[1]) * RTS;
    *ddec = (got[1] - want[1]) * RTS;
}

struct Worst {
    double astrom = 0, gcrs = 0, app_ra = 0, app_dec = 0, light = 0;
};

}  // namespace

TEST(Apparent, PlacesAgreeWithSkyfield) {
    std::vector<Row> rows = load_rows();
    ASSERT_EQ(rows.size(), 9u * 24u);
    std::map<int, Worst> worst;
    for (const Row &r : rows) {
        SCOPED_TRACE("object " + std::to_string(r.obj) + " TDT " +
                     std::to_string(r.tdt));
        const place pl = reduce_at(r.obj, r.tdt);
        const double *astrompol = pl.astrom, *appj2000 = pl.appj2000, *apparent = pl.apparent;
        double dra, ddec;
        Worst &w = worst[r.obj];

        // Astrometric J2000: light time only, no frame model involved.
        diff(astrompol, r.astrom, &dra, &ddec);
        EXPECT_LT(std::hypot(dra, ddec), 0.01);
        w.astrom = std::max(w.astrom, std::hypot(dra, ddec));

        // After deflection and aberration, still on the J2000 axes: the
        // physics of the two programs, without their frame models.
        diff(appj2000, r.gcrs, &dra, &ddec);
        EXPECT_LT(std::hypot(dra, ddec), 0.001);
        w.gcrs = std::max(w.gcrs, std::hypot(dra, ddec));

        // Apparent place of date: 1980 nutation and no frame bias here,
        // IAU 2006/2000A with frame bias in the oracle.
        diff(apparent, r.app, &dra, &ddec);
        double rawra = (apparent[0] - r.app[0]) * RTS;
        if (rawra > 648000.0) rawra -= 1296000.0;
        if (rawra < -648000.0) rawra += 1296000.0;
        EXPECT_LT(std::fabs(rawra), 0.05);
        EXPECT_LT(std::fabs(ddec), 0.05);
        w.app_ra = std::max(w.app_ra, std::fabs(rawra));
        w.app_dec = std::max(w.app_dec, std::fabs(ddec));

        // The program's light time carries the Sun's relativistic delay,
        // which the oracle's does not; its two passes stop short of the
        // converged value by about (radial velocity / c)^2 of the
        // distance, up to a few 1e-8 au for Mercury.
        if (r.obj != 0) {
            // The triangle of the body at the retarded time, as the
            // reduction forms it.
            double q[3], pol[3], e[3], p[3];
            kepler(TDT - pl.lightdist / Clightaud, planets[r.obj], q, pol);
            for (int i = 0; i < 3; i++) {
                e[i] = rearth[i];
                p[i] = pobjb[i] - pearthb[i];
            }
            triangle tr;
            angles(p, q, e, &tr);
            const double SE = tr.SE, EO = tr.EO, SO = tr.SO;
            double shapiro =
                1.97e-8 * std::log((SE + EO + SO) / (SE - EO + SO));
            double dl =
                std::fabs(pl.lightdist - shapiro - r.lightdist);
            EXPECT_LT(dl, 1e-7);
            w.light = std::max(w.light, dl);
        }
    }
    for (auto &kv : worst)
        printf("object %d: astrometric %.2e\", J2000 apparent %.2e\", "
               "of date dRA %.4f\" dDec %.4f\", light distance %.1e au\n",
               kv.first, kv.second.astrom, kv.second.gcrs, kv.second.app_ra,
               kv.second.app_dec, kv.second.light);
}
