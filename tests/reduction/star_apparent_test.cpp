// Apparent places of catalogue stars, read through the star dialogue of the
// program, against ERFA (tests/oracle/star_apparent.py): the sample
// catalogue, and a small catalogue of stars with large motions, radial
// velocities, a distance in parsecs and B1950 entries.
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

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

const double RTS = 206264.80624709636;

struct Expected {
    int entry;
    double tdt, ra, dec;
};

std::vector<Expected> read_fixture(const std::string &path) {
    std::vector<Expected> rows;
    std::ifstream f(path);
    std::string line;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ss(line);
        Expected e;
        ss >> e.entry >> e.tdt >> e.ra >> e.dec;
        rows.push_back(e);
    }
    return rows;
}

std::string read_text(const std::string &path) {
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Dialogue: a date at 0h TDT (TDT = UT), then every entry of the catalogue
// in turn through the star loop, then entry 0 to leave it.
std::string dialogue(long year, int month, int day, int entries) {
    std::ostringstream in;
    in << year << "\n" << month << "\n" << day << "\n0\n0\n0\n1\n1\n88\n";
    for (int n = 1; n <= entries; n++) in << "cat.cat\n" << n << "\n";
    in << "cat.cat\n0\n";
    return in.str();
}

// Largest separation (arcseconds) between the places in eph.ans and the
// expected ones for one date.
void check_catalogue(const std::string &catalogue, const std::string &fixture,
                     double tdt, long year, int month, int day,
                     double tolerance) {
    std::vector<Expected> expected;
    for (const Expected &e : read_fixture(fixture))
        if (e.tdt == tdt) expected.push_back(e);
    ASSERT_FALSE(expected.empty());

    RunSetup setup;
    setup.ini = default_ini();
    setup.files.push_back({"cat.cat", read_text(catalogue)});
    setup.input = dialogue(year, month, day, (int)expected.size());
    RunResult r = run_orl430(setup);
    ASSERT_TRUE(r.ans_exists) << r.out;

    std::vector<std::vector<double>> rows = parse_ans(r.ans);
    ASSERT_EQ(rows.size(), expected.size()) << r.out;
    double worst = 0.0;
    for (size_t k = 0; k < rows.size(); k++) {
        const Expected &e = expected[k];
        ASSERT_EQ(rows[k].size(), 3u) << "entry " << e.entry;
        EXPECT_DOUBLE_EQ(rows[k][0], tdt);
        double dra = std::remainder(rows[k][1] - e.ra, 2.0 * M_PI);
        double ddec = rows[k][2] - e.dec;
        double sep = RTS * std::hypot(dra * std::cos(e.dec), ddec);
        EXPECT_LT(sep, tolerance) << "entry " << e.entry << " at " << tdt;
        if (sep > worst) worst = sep;
    }
    printf("%s at %.1f: largest difference %.4f arcsec over %zu stars\n",
           catalogue.c_str(), tdt, worst, rows.size());
}

}  // namespace

TEST(StarApparent, SampleCatalogueAgreesWithErfa2026) {
    check_catalogue(shared_dir() + "/catalogues/star.cat",
                    source_dir() + "/tests/oracle/star_apparent.txt",
                    2461041.5, 2026, 1, 1, 0.1);
}

TEST(StarApparent, SampleCatalogueAgreesWithErfa1984) {
    check_catalogue(shared_dir() + "/catalogues/star.cat",
                    source_dir() + "/tests/oracle/star_apparent.txt",
                    2446000.5, 1984, 10, 27, 0.1);
}

TEST(StarApparent, FastStarsAndB1950EntriesAgreeWithErfa) {
    for (auto [tdt, y, m, d] : {std::tuple{2461041.5, 2026L, 1, 1},
                                std::tuple{2446000.5, 1984L, 10, 27}})
        check_catalogue(source_dir() + "/tests/oracle/star_motion.cat",
                        source_dir() + "/tests/oracle/star_motion.txt", tdt,
                        y, m, d, 0.1);
}

// A B1950 star is converted once, at its first reduction; the rise and
// set search and the next reading of the same star do not repeat it
// visibly, and the reading of a new B1950 entry converts that one.
TEST(StarApparent, B1950ConvertedOncePerReading) {
    RunSetup setup;
    setup.ini = default_ini();
    setup.files.push_back(
        {"cat.cat", read_text(source_dir() + "/tests/oracle/star_motion.cat")});
    setup.input = "2026\n1\n1\n0\n0\n0\n1\n1\n88\ncat.cat\n2\ncat.cat\n1\n"
                  "cat.cat\n4\ncat.cat\n0\n";
    RunResult r = run_orl430(setup);
    EXPECT_EQ(count_of(r.out, "Converting to FK5 system\n"), 2) << r.out;
}
