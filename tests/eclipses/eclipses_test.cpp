// The eclipse module on a sky of its own: a fixed Sun and a Moon moving
// uniformly in right ascension at a fixed declination, whose lunar eclipse
// has contacts in closed form (cos sep = cos b cos wt).
#include <gtest/gtest.h>

#include <cmath>

#include "eclipses/eclipses.h"

namespace {

const double PI = 3.14159265358979323846;
const double ARCSEC = PI / 648000.0;
const double EARTH_AU = 6378.137 / 149597870.7;
const double MOON_ER = 60.0;                  // the Moon's distance, Earth radii
const double W = 2.0 * PI / 29.530589;        // its motion from the Sun, radians a day
const double T0 = 2451545.0;                  // full moon

eclipses::sky toy(double b) {
    eclipses::sky s;
    s.places = [b](double t, eclipses::body *sun, eclipses::body *moon) {
        *sun = {0.0, 0.0, 1.0};
        *moon = {PI + W * (t - T0), b, MOON_ER * EARTH_AU};
    };
    s.gast = [](double) { return 0.0; };
    s.earth_au = EARTH_AU;
    return s;
}

}  // namespace

TEST(EclipseGeometry, LunarContactsInClosedForm) {
    const double pim = std::asin(1.0 / MOON_ER), pis = std::asin(EARTH_AU);
    const double ss = std::asin(std::tan(959.63 * ARCSEC) / EARTH_AU * EARTH_AU);
    const double sm = std::asin(0.2725076 / MOON_ER);
    struct rule {
        int id;
        double umbra, penumbra;
    };
    const rule rules[] = {
        {eclipses::SHADOW_DANJON, 1.01 * pim + pis - ss, 1.01 * pim + pis + ss},
        {eclipses::SHADOW_CHAUVENET, 1.02 * (0.998340 * pim + pis - ss), 1.02 * (0.998340 * pim + pis + ss)},
    };
    // Gamma 0.2 (total), -0.7 (partial), 1.2 (penumbral), 1.8 (none).
    const eclipses::site w = eclipses::site_of(0.0, 0.0, 0.0, 6378137.0, 1.0 / 298.257223563);
    for (const rule &r : rules) {
        for (double gamma : {0.2, -0.7, 1.2, 1.8}) {
            const double b = std::asin(gamma / MOON_ER);
            std::vector<eclipses::lunar> got = eclipses::lunar_eclipses(toy(b), w, r.id, T0 - 3.0, T0 + 3.0);
            if (std::fabs(b) >= r.penumbra + sm) {
                EXPECT_TRUE(got.empty()) << gamma;
                continue;
            }
            ASSERT_EQ(got.size(), 1u) << gamma;
            const eclipses::lunar &e = got[0];
            EXPECT_NEAR(e.greatest, T0, 0.1 / 86400.0) << gamma;
            EXPECT_NEAR(e.gamma, gamma, 1e-9);
            const double umag = (r.umbra + sm - std::fabs(b)) / (2.0 * sm);
            EXPECT_NEAR(e.magnitude, umag, 1e-6) << gamma;
            EXPECT_NEAR(e.penumbral_magnitude, (r.penumbra + sm - std::fabs(b)) / (2.0 * sm), 1e-6);
            EXPECT_EQ(e.type, umag >= 1.0   ? eclipses::LUNAR_TOTAL
                              : umag > 0.0 ? eclipses::LUNAR_PARTIAL
                                           : eclipses::LUNAR_PENUMBRAL);
            // Half the duration of the phase within radius R.
            auto half = [&](double R) {
                const double c = std::cos(R) / std::cos(b);
                return c < 1.0 ? std::acos(c) / W : NAN;
            };
            const double expect[6] = {-half(r.penumbra + sm), -half(r.umbra + sm), -half(r.umbra - sm),
                                      half(r.umbra - sm),     half(r.umbra + sm),  half(r.penumbra + sm)};
            const double have[6] = {e.p1, e.u1, e.u2, e.u3, e.u4, e.p4};
            for (int k = 0; k < 6; k++) {
                if (std::isnan(expect[k])) {
                    EXPECT_TRUE(std::isnan(have[k])) << gamma << " contact " << k;
                    continue;
                }
                EXPECT_NEAR((have[k] - T0) * 86400.0, expect[k] * 86400.0, 0.1) << gamma << " contact " << k;
            }
        }
    }
}
