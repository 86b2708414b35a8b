#include <gtest/gtest.h>
#include "support/harness.h"

// The program starts and ends cleanly on an empty standard input.
TEST(Smoke, EmptyInputEndsCleanly) {
    RunSetup s;
    s.input = "";
    RunResult r = run_orl430(s);
    EXPECT_EQ(r.status, 0);
}
