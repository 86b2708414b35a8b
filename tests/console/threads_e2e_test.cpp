// The tables whose dates are shared among threads give the same bytes for
// every number of threads: the events table (runs of successive dates, each
// thread with its own reader and interpolation) and the report (dates
// computed ahead, printed in order), across the end of the ephemeris too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace {

RunResult run_args(std::vector<std::string> args) {
    RunSetup s;
    s.ini = default_ini(13.4, 52.5, 40.0, 2, 69.0);
    s.args = std::move(args);
    s.timeout_s = 120;
    return run_orl430(s);
}

TEST(TableThreads, SameBytesForEveryNumberOfThreads) {
    const std::vector<std::vector<std::string>> cases = {
        {"--object", "moon", "--events", "--start", "2026-01-01", "--count", "300", "--tz",
         "Europe/Berlin", "--format", "csv"},
        {"--object", "sun", "--events", "--start", "2026-01-01", "--count", "200", "--format",
         "json"},
        {"--object", "mars", "--start", "2026-01-01", "--step", "3", "--count", "40"},
        {"--object", "moon", "--start", "2059-11-01", "--count", "120"},  // past the file's end
    };
    for (const auto &c : cases) {
        std::string first;
        int status = -1;
        for (const char *n : {"1", "2", "5"}) {
            std::vector<std::string> a = c;
            a.push_back("--threads");
            a.push_back(n);
            RunResult r = run_args(a);
            if (first.empty()) {
                first = r.out + "\n--\n" + r.err;
                status = r.status;
                // A date the file cannot serve fails the table (nothing of it printed).
                if (r.status == 0) {
                    EXPECT_GT(r.out.size(), 1000u) << c[1];
                } else {
                    EXPECT_EQ(r.status, 1);
                    EXPECT_NE(r.err.find("cannot serve"), std::string::npos) << r.err;
                }
            } else {
                EXPECT_EQ(r.out + "\n--\n" + r.err, first) << c[1] << " --threads " << n;
                EXPECT_EQ(r.status, status);
            }
        }
    }
}

}  // namespace
