// The ephemeris file seen from the console: the opening lines, refused and
// missing files, dates outside the file, and the test orbit.
#include <gtest/gtest.h>

#include <string>

#include "core/angles.h"
#include "console/answer.h"
#include "core/constants.h"
#include "core/place.h"
#include "console/printing.h"
#include "core/records.h"
#include "core/state.h"
#include "time/calendar.h"
#include "support/harness.h"

namespace {

// Configuration naming another ephemeris file.
std::string ini_with(const std::string &defile) {
    std::string ini = default_ini();
    size_t p = ini.rfind("de430.bsp");
    return ini.substr(0, p) + defile + "\n";
}

// Answers for one tabulation of an object at a date (TDT = UT).
std::string one(const std::string &year, int obj) {
    return year + "\n1\n1.5\n0\n0\n0\n1\n1\n" + std::to_string(obj) + "\n-1\n";
}

RunResult run(const std::string &ini, const std::string &input,
              std::vector<std::pair<std::string, std::string>> files = {}) {
    RunSetup s;
    s.ini = ini;
    s.input = input;
    s.files = files;
    s.timeout_s = 60;
    return run_orl430(s);
}

const std::string kOpened = "Opened de430.bsp\nFirst date in file = 2.43691250E+06\n";

// Outside DE430's span, and outside the test file's 1959-12-10 to 2060-01-30
// inside it, where its records hold zeros: the program stops at the date,
// before any place is printed, saying what the file holds.
TEST(EphemE2E, DatesOutsideTheFileEndTheProgram) {
    for (const char *year : {"1000", "1959", "2061", "3000"}) {
        RunResult r = run(default_ini(), one(year, 4));
        EXPECT_EQ(r.status, 0) << year;
        const std::string msg = kOpened + "Error, DE file boundary violation\n"
                                "DE file <de430.bsp> holds the Sun from 1959 December 10 to "
                                "2060 January 30 (JD 2436912.5 to 2473488.5)\n";
        ASSERT_GE(r.out.size(), msg.size()) << year;
        EXPECT_EQ(r.out.substr(r.out.size() - msg.size()), msg) << year << "\n" << r.out;
        EXPECT_EQ(count_of(r.out, "Planet number"), 1) << year;  // nothing after it
    }
}

TEST(EphemE2E, RefusedFileThenTheNameAsked) {
    std::string bad(2048, '\0');
    bad.replace(0, 8, "DAF/PCK ");
    std::string in = one("2000", 4);
    in.insert(in.size() - 3, "de430.bsp\n");  // answers the file-name prompt
    RunResult r = run(ini_with("bad.bsp"), in, {{"bad.bsp", bad}});
    EXPECT_EQ(r.status, 0);
    const size_t at = r.out.find("DE file <bad.bsp> rejected: binary format \"????????\" is neither");
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nEnter DE file name ? " + kOpened, at), std::string::npos) << r.out;
    EXPECT_EQ(count_of(r.out, "Opened"), 1);
    EXPECT_EQ(parse_ans(r.ans).size(), 1u);
}

TEST(EphemE2E, MissingFileAndEndOfInput) {
    std::string in = one("2000", 4);
    in.resize(in.size() - 3);  // input ends at the file-name prompt
    RunResult r = run(ini_with("nofile.bsp"), in);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Can't find DE file <nofile.bsp>\nEnter DE file name ? "),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("End of input"), std::string::npos) << r.out;
    EXPECT_EQ(count_of(r.out, "Opened"), 0);
}

TEST(EphemE2E, TestOrbitIsSolvedFromItsElements) {
    // 1987 January 1, the epoch of the test orbit's (Mars's) elements: its
    // light-time distance is Mars's to within the elements' accuracy, not
    // the Moon's.
    const std::string date = "1987\n1\n1.5\n0\n0\n0\n1\n1\n";
    RunResult t = run(default_ini(), date + "10\n-1\n");
    RunResult m = run(default_ini(), date + "4\n-1\n");
    auto tr = parse_ans(t.ans), mr = parse_ans(m.ans);
    ASSERT_EQ(tr.size(), 1u);
    ASSERT_EQ(mr.size(), 1u);
    ASSERT_GE(tr[0].size(), 4u) << t.ans;
    ASSERT_GE(mr[0].size(), 4u) << m.ans;
    EXPECT_GT(mr[0][1], 1.0);
    EXPECT_NEAR(tr[0][1], mr[0][1], 1e-5);
    EXPECT_NE(t.out.find("Test orbit"), std::string::npos);
}

}  // namespace
