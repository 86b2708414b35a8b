// The context of an instant: the site's place and motion of date.
#include <gtest/gtest.h>

#include <cmath>

#include "core/constants.h"
#include "core/site.h"
#include "ephemeris/kepjpl.h"
#include "reduction/context.h"
#include "support/harness.h"

// The Earth's rotation carries a site on the equator at 465.10 m/s, one at
// 60 degrees at half that; the site lies 6378.137 km (times rho) from the
// centre, at the sidereal time's right ascension and its geocentric latitude.
TEST(Context, SiteOfDateAndItsRotation) {
    quiet_reductions();
    dereader &r = deopen(2451545.0);
    const double aupd_ms = au * 1000.0 / 86400.0;  // 1 AU/day in m/s
    const struct {
        double lat, rho, speed;  // geocentric latitude, distance, m/s
    } cases[] = {{0.0, 1.0, 465.10}, {60.0, 1.0, 232.55}, {-33.7, 0.99867, 386.45}};
    for (const auto &k : cases) {
        const site s = make_site(13.4, k.lat, k.lat, k.rho, 10.0, 1010.0);
        const double jd = 2460000.25;
        const context c = make_context(instant{jd, jd, jd, 0.0}, s, r);
        const double *p = c.site_geo, *v = c.site_vel;
        const double R = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        EXPECT_NEAR(R * au, 6378.137 * k.rho, 1e-6) << k.lat;
        EXPECT_NEAR(std::asin(p[2] / R) * RTD, k.lat, 1e-12);
        EXPECT_NEAR(std::remainder(std::atan2(p[1], p[0]) - c.last, 2 * PI), 0.0, 1e-12);
        const double V = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) * aupd_ms;
        EXPECT_NEAR(V, k.speed, 0.05) << k.lat;
        // Eastward: along the increasing right ascension.
        EXPECT_GT(p[0] * v[1] - p[1] * v[0], 0.0);
    }
}
