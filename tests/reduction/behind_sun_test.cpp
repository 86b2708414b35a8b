// A planet behind the Sun's disc: its place is still a place (the light
// time's solar delay once took the logarithm of a negative number there and
// the run ended with a false "boundary violation").
#include <gtest/gtest.h>

#include <cmath>

#include "console/orl200.h"
#include "reduction/context.h"
#include "core/place.h"
#include "core/state.h"
#include "reduction/evaluate.h"
#include "support/harness.h"

namespace {

TEST(BehindTheSun, SaturnInLineWithTheSunHasAPlace) {
    quiet_reductions();
    // 1975 July 15: Saturn 2.4 arcminutes from the Sun's centre, as seen
    // from the Earth (Skyfield, at TDT 2442609.1158).
    struct target tg = {TARGET_ORBIT, planet_of(6), nullptr};
    struct place a, b, c;
    const double t = 2442609.1158037581, h = 1.0 / 24.0;
    a = observe_at(tg, t - h);
    b = observe_at(tg, t);
    c = observe_at(tg, t + h);
    ASSERT_TRUE(placeok(&b));
    // Saturn moves smoothly: its astrometric place (light time, no
    // deflection) lies midway between the hour's neighbours within 0.1".
    EXPECT_NEAR(b.astrom[0], 0.5 * (a.astrom[0] + c.astrom[0]), 5e-7);
    EXPECT_NEAR(b.astrom[1], 0.5 * (a.astrom[1] + c.astrom[1]), 5e-7);
    EXPECT_NEAR(b.lightdist, 0.5 * (a.lightdist + c.lightdist), 1e-6);
    EXPECT_LT(b.elongation, 0.1);
}

}  // namespace
