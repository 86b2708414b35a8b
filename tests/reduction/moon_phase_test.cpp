// The Moon's phase line: the quarter rules.
#include <string>

#include <gtest/gtest.h>

#include "core/angles.h"
#include "console/answer.h"
#include "core/constants.h"
#include "core/place.h"
#include "console/printing.h"
#include "core/records.h"
#include "core/state.h"
#include "time/calendar.h"
#include "console/report.h"
#include "reduction/moonjpl.h"

namespace {

// The distance at which one degree of elongation counts as one day, so
// that the printed days equal the degrees from the quarter.
const double ONE_DAY_PER_DEGREE = 0.031831200544999994;

std::string phase(double d, double dist = ONE_DAY_PER_DEGREE) {
    testing::internal::CaptureStdout();
    moonphase(d, dist);
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

struct Case {
    double d;  // degrees east of the anti-solar point
    const char *line;
};

}  // namespace

TEST(MoonPhase, QuarterRules) {
    const Case cases[] = {
        {0.0, "Phase 0.0 days past Full Moon\n"},
        {30.0, "Phase 30.0 days past Full Moon\n"},
        {45.0, "Phase 45.0 days past Full Moon\n"},  // 45 is still past
        {45.1, "Phase 44.9 days before Third Quarter\n"},
        {90.0, "Phase 0.0 days past Third Quarter\n"},
        {135.0, "Phase 45.0 days past Third Quarter\n"},
        {135.5, "Phase 44.5 days before New Moon\n"},
        {180.0, "Phase 0.0 days past New Moon\n"},
        {225.0, "Phase 45.0 days past New Moon\n"},
        {250.0, "Phase 20.0 days before First Quarter\n"},
        {270.0, "Phase 0.0 days past First Quarter\n"},
        {315.0, "Phase 45.0 days past First Quarter\n"},
        {315.1, "Phase 44.9 days before Full Moon\n"},  // wraps to Full Moon
        {359.5, "Phase 0.5 days before Full Moon\n"},
        // An elongation rounded up to a whole turn ends the last quarter.
        {360.0, "Phase 0.0 days before Full Moon\n"},
    };
    for (const Case &c : cases) EXPECT_EQ(phase(c.d), c.line) << "d = " << c.d;
}

TEST(MoonPhase, DaysScaleWithDistance) {
    EXPECT_EQ(phase(10.0, 2.0 * ONE_DAY_PER_DEGREE),
              "Phase 20.0 days past Full Moon\n");
    // At the mean distance of the Moon a degree is about two hours.
    EXPECT_EQ(phase(192.0, 0.00257), "Phase 1.0 days past New Moon\n");
}
