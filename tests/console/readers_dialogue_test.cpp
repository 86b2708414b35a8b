// The driver's handling of catalogue objects: the star loop, an orbit read
// and the Earth entry that sends the user back to the object prompt.
#include <gtest/gtest.h>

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
#include "support/harness.h"

namespace {

// Printed at the start of each round of the dialogue, so counting it tells how often the dialogue
// began again from the dates.
const char *const kDate = "Enter starting date of tabulation\n";
const char *const kObject = "Planet number 0-9 or 88 to read star, 99 to read orbit";

// Plays a whole dialogue: `input` holds the answers in order, one a line, so a test must supply
// exactly the lines its path asks for. `files` adds catalogues by name and content beside the two
// linked ones.
RunResult run(const std::string &input,
              std::vector<std::pair<std::string, std::string>> files = {}) {
    RunSetup s;
    s.ini = default_ini();
    s.input = input;
    s.files = files;
    s.links = {{"star.cat", shared_dir() + "/catalogues/star.cat"},
               {"orbit.cat", shared_dir() + "/catalogues/orbit.cat"}};
    s.timeout_s = 60;
    return run_orl430(s);
}

// Eight answers: day 1.5 of January 2000 is noon, JD 2451545.0; the last two are a step of 1 day
// and a count of 3, giving 2451545, 2451546 and 2451547.
std::string j2000() { return "2000\n1\n1.5\n0\n0\n0\n1\n3\n"; }
// One empty line for each answer of j2000(), which keeps the earlier values when the dialogue
// restarts at the date.
const std::string kAgain(8, '\n');

// Splits the answer file at white space, one row a line; a blank line gives an empty row and still
// counts in size().
std::vector<std::vector<std::string>> ans_fields(const std::string &ans) {
    std::vector<std::vector<std::string>> v;
    std::istringstream in(ans);
    std::string line, w;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::vector<std::string> row;
        while (ls >> w) row.push_back(w);
        v.push_back(row);
    }
    return v;
}

}  // namespace

// Each star is tabulated once, at the starting date, whatever the count;
// the reader is asked again at once until a read fails.
TEST(StarLoop, OneTabulationPerStarUntilAReadFails) {
    // Line numbers 1 and 2 are read and 0 fails; the empty line before 2 and before 0 keeps the
    // file name.
    RunResult r = run(j2000() + "88\nstar.cat\n1\n\n2\n\n0\n" + kAgain + "-1\n");
    EXPECT_EQ(r.status, 0);
    auto rows = ans_fields(r.ans);
    ASSERT_EQ(rows.size(), 2u);
    for (auto &row : rows) EXPECT_EQ(row.at(0), "2451545.0000000");
    EXPECT_EQ(count_of(r.out, "\nJD 2451545.00,  "), 2);
    // The count of 3 would have reached this date.
    EXPECT_EQ(r.out.find("\nJD 2451546.00"), std::string::npos);
    EXPECT_EQ(count_of(r.out, "Line number (2) ? Operator error.\n" + std::string(kDate)), 1);
    EXPECT_EQ(count_of(r.out, kDate), 2);
}

TEST(OrbitRead, TabulatedLikeAPlanet) {
    RunResult r = run(j2000() + "99\norbit.cat\n1\n" + kAgain + "-1\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\n                  Ceres\n\nJD 2451545.00,  "), std::string::npos)
        << r.out;
    auto rows = ans_fields(r.ans);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2][0], "2451547.0000000");
    // The date is the fourth field.
    EXPECT_EQ(rows[0].size(), 4u);  // distance, right ascension, declination
}

TEST(OrbitRead, EarthEntryAsksForTheObjectAgain) {
    // No kAgain before the -1: the object prompt comes back directly, with the dates kept.
    RunResult r = run(j2000() + "99\nearth.cat\n1\n-1\n",
                      {{"earth.cat",
                        "2451545.0 0.0 0.0 102.9 1.0 0.9856\n"
                        "0.0167 357.5 2451545.0 -3.86 0.0 Earth\n-\n"}});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Read in earth orbit\n" + std::string(kObject) + " (99) ? "),
              std::string::npos)
        << r.out;
    EXPECT_EQ(count_of(r.out, kDate), 1);
    EXPECT_EQ(r.out.find("\nJD "), std::string::npos);
}

TEST(OrbitRead, FailedReadsRestartTheDialogue) {
    // The missing file fails before a line number is asked for, so none follows none.cat; 999 runs
    // past the end of orbit.cat.
    RunResult r = run(j2000() + "99\nnone.cat\n" + kAgain + "99\norbit.cat\n999\n" + kAgain +
                      "-1\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Can't find file none.cat"), std::string::npos);
    EXPECT_NE(r.out.find("End of file reached."), std::string::npos);
    EXPECT_EQ(count_of(r.out, "Operator error.\n" + std::string(kDate)), 2);
    EXPECT_EQ(r.ans, "");
}
