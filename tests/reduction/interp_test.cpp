// The interpolated place against exact reductions at random instants of a
// decade, for the Sun, the Moon, a planet and a star: the altitude, azimuth
// and hour angle must lie far within what the day's search resolves (0.1 s of
// time, about 1.5" of altitude for the fastest object).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "core/constants.h"
#include "core/records.h"
#include "core/site.h"
#include "ephemeris/kepjpl.h"
#include "reduction/evaluate.h"
#include "reduction/interp.h"
#include "support/harness.h"

namespace {

TEST(Interp, FarWithinTheSearchTolerance) {
    quiet_reductions();
    dereader &rd = deopen(2451545.0);
    // Berlin, and a site near the pole where the hour angle turns fastest in azimuth.
    const site sites[] = {make_site(13.4, 52.5, 52.31, 0.99834, 10.0, 1010.0),
                          make_site(-7.5, 72.5, 72.39, 0.99723, -5.0, 1000.0)};
    struct star sirius = {};
    sirius.epoch = J2000;
    sirius.ra = 1.767791946;
    sirius.dec = -0.291751259;
    struct target tgs[] = {{TARGET_SUN, nullptr, nullptr},
                           {TARGET_MOON, nullptr, nullptr},
                           {TARGET_ORBIT, &mars, nullptr},
                           {TARGET_STAR, nullptr, &sirius}};
    const char *names[] = {"Sun", "Moon", "Mars", "Sirius"};
    const timescale ts = {2, 69.0};
    std::mt19937_64 rnd(430);
    std::uniform_real_distribution<double> when(2451545.0, 2455197.5);
    for (const site &s : sites) {
        for (int b = 0; b < 4; b++) {
            struct evalsetup es = {&tgs[b], s, ts, &rd, false};
            placeinterp pi(es, placeinterp::step_for(tgs[b]), [](double ut) { return ut; });
            double worst_alt = 0, worst_az = 0, worst_ha = 0;
            for (int i = 0; i < 400; i++) {
                const double ut = when(rnd);
                struct topoplace tp;
                double gd;
                pi.at(ut, &tp, &gd);
                struct place pl;
                evalat(&es, ut, &pl);
                worst_alt = std::max(worst_alt, std::fabs(tp.elevation - pl.topo.elevation) * 3600);
                double daz = std::remainder(tp.azimuth - pl.topo.azimuth, 360.0) *
                             std::cos(pl.topo.elevation * DTR) * 3600;
                worst_az = std::max(worst_az, std::fabs(daz));
                worst_ha = std::max(worst_ha,
                                    std::fabs(std::remainder(tp.lha - pl.topo.lha, 2 * PI)) * RTS);
                if (b == 1) {
                    EXPECT_NEAR(gd, pl.geodist, 1e-12);
                }
            }
            std::printf("%-6s at %5.1f: worst altitude %.2e\", azimuth %.2e\", hour angle %.2e\"\n",
                        names[b], s.glat, worst_alt, worst_az, worst_ha);
            EXPECT_LT(worst_alt, 0.01) << names[b];
            EXPECT_LT(worst_az, 0.01) << names[b];
            EXPECT_LT(worst_ha, 0.01) << names[b];
        }
    }
}

}  // namespace
