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

// The dialogue's dates, over several passes: the same report and answer
// file for every number of threads (the threads format the places; this one
// prints them in order, with their events).
TEST(TableThreads, DialogueSameForEveryNumberOfThreads) {
    const std::vector<std::string> inputs = {
        // The Moon daily for 200 days, then 40 dates of Mars 3 days apart.
        "2026\n1\n1\n0\n0\n0\n1\n200\n3\n2026\n3\n1\n0\n0\n0\n3\n40\n4\n-1\n",
        // Jupiter every 2 days, then the Sun every 10 hours.
        "2030\n6\n1\n12\n0\n0\n2\n60\n5\n2030\n1\n1\n0\n0\n0\n0.41666\n50\n0\n-1\n",
        // The Moon back towards the file's first day: the last date's place
        // is printed, then its events search fails at the file's edge.
        "1959\n12\n20\n0\n0\n0\n-0.1\n100\n3\n-1\n",
    };
    for (const std::string &in : inputs) {
        std::string first_out, first_ans;
        for (const char *n : {"1", "2", "7"}) {
            RunSetup s;
            s.ini = default_ini(13.4, 52.5, 40.0, 0, 69.0);
            s.input = in;
            s.args = {"--threads", n};
            RunResult r = run_orl430(s);
            EXPECT_EQ(r.status, 0) << r.err;
            if (first_out.empty()) {
                first_out = r.out;
                first_ans = r.ans;
                EXPECT_GT(r.out.size(), 10000u);
                EXPECT_GT(r.ans.size(), 1000u);
            } else {
                EXPECT_EQ(r.out, first_out) << "--threads " << n;
                EXPECT_EQ(r.ans, first_ans) << "--threads " << n;
            }
        }
    }
}

}  // namespace
