// Whole runs of the program on SPK files of other layouts: the 2000-2030
// excerpt of the test ephemeris against the file of DE430's layout, and
// small files written from the test ephemeris's records (a body missing,
// what every reduction needs missing, a damaged record, a gap).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "ephemeris/fixedlayout.h"
#include "ephemeris/spkfixture.h"
#include "support/harness.h"

namespace {

std::string excerpt() { return shared_dir() + "/ephemeris/de405-excerpt-2000-2030.bsp"; }

// The output with the "First date in file" line left out, and the
// "Opened" line too when opened is false.
std::string without_first_date(const std::string &out, bool opened = true) {
    std::istringstream in(out);
    std::string line, kept;
    while (std::getline(in, line))
        if (line.rfind("First date in file = ", 0) != 0 &&
            (opened || line.rfind("Opened ", 0) != 0))
            kept += line + "\n";
    return kept;
}

RunResult run_with(const std::string &bsp, const std::string &input, int jdflag = 2) {
    RunSetup s;
    s.ini = default_ini(151.21, -33.87, 40.0, jdflag, 69.184);
    s.input = input;
    s.links = {{"de430.bsp", bsp},
               {"star.cat", shared_dir() + "/catalogues/star.cat"},
               {"orbit.cat", shared_dir() + "/catalogues/orbit.cat"},
               {"moon_pa_de430_1550_2650.bpc",
                shared_dir() + "/ephemeris/moon-pa-de405-1960-2060.bpc"}};
    s.timeout_s = 60;
    return run_orl430(s);
}

// Answers to the date prompts, then the interval and the count.
std::string date(const char *ymd_hms, double interval, int count) {
    std::string s(ymd_hms);
    for (char &c : s)
        if (c == ' ') c = '\n';
    return s + "\n" + std::to_string(interval) + "\n" + std::to_string(count) + "\n";
}

const char *const DATES[] = {"2000 1 3 6 30 0", "2012 6 5 17 0 0", "2029 12 24 23 59 30"};

// Every object of the dialogue, for dates inside 2000-2030: the same report
// and the same eph.ans from the excerpt as from the file of DE430's layout.
TEST(SpkE2E, ExcerptGivesTheSameRunsAsTheLayoutFile) {
    struct Object {
        std::string name, answers;  // the object number and what follows it
        bool last;                  // the star loop ends only with the input
    };
    std::vector<Object> objects;
    for (int k = 0; k <= 10; k++) objects.push_back({std::to_string(k), std::to_string(k) + "\n", false});
    objects.push_back({"librations", "11\n", false});
    objects.push_back({"orbit", "99\n\n4\n", false});
    objects.push_back({"stars", "88\n\n1\n\n3\n\n56\n", true});
    int records = 0;
    for (const Object &o : objects) {
        std::string in;
        for (const char *d : DATES) {
            in += date(d, 1.37, 3) + o.answers;
            if (o.last) break;
        }
        if (!o.last) in += "2000\n1\n1\n0\n0\n0\n1\n1\n-1\n";
        RunResult a = run_with(test_bsp(), in), b = run_with(excerpt(), in);
        ASSERT_EQ(a.status, 0) << o.name;
        ASSERT_EQ(b.status, 0) << o.name;
        EXPECT_EQ(a.out.find("boundary"), std::string::npos) << o.name << "\n" << a.out;
        EXPECT_EQ(a.out.find("Error"), std::string::npos) << o.name << "\n" << a.out;
        EXPECT_EQ(without_first_date(a.out), without_first_date(b.out)) << o.name;
        EXPECT_EQ(a.ans, b.ans) << o.name;
        if (o.name != "librations") {
            EXPECT_NE(a.out.find("Opened de430.bsp\n"), std::string::npos) << o.name;
        } else {
            EXPECT_EQ(count_of(a.out, "Equatorial J2000 lunar libration angles"), 3) << a.out;
        }
        records += static_cast<int>(parse_ans(a.ans).size());
    }
    EXPECT_GE(records, 11 * 9 + 3 * 3);
}

// Small files from the test ephemeris's records around S (1999 December
// 23), on every record grid.
const double S = 2451536.5;

fixseg cut(int row, int target, int centre, double J0 = S - 64, double J1 = S + 64) {
    return fixcut(test_bsp(), fixobjs[row - 1][0], fixobjs[row - 1][1], target, centre, J0, J1);
}

// What every reduction needs: the Earth-Moon barycentre, the Sun, the Moon
// and the Earth.
std::vector<fixseg> essentials() {
    return {cut(3, 3, 0), cut(10, 10, 0), cut(11, 301, 3), cut(12, 399, 3)};
}

std::string file_of(const std::vector<fixseg> &segs, const fixlayout &l = fixlayout()) {
    char tmpl[] = "/tmp/orl-spke2e-XXXXXX";
    const int fd = mkstemp(tmpl);
    if (fd < 0) return "";
    close(fd);
    fixwrite(tmpl, segs, l);
    std::ifstream f(tmpl, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    unlink(tmpl);
    return ss.str();
}

RunResult run_on(const std::string &bsp, const std::string &input,
                 std::vector<std::pair<std::string, std::string>> links = {}) {
    RunSetup s;
    s.ini = default_ini();
    s.input = input;
    s.files = {{"de430.bsp", bsp}};
    s.links = links;
    s.timeout_s = 60;
    return run_orl430(s);
}

// The lines from the first "JD " line of a pass to the next date prompt.
std::string pass_of(const std::string &out, size_t from) {
    const size_t a = out.find("\nJD ", from);
    const size_t b = out.find("Enter starting date", a);
    return a == std::string::npos ? "" : out.substr(a, b - a);
}

// A table run of a body the file lacks: the same line, status 1, no table.
TEST(SpkE2E, TableOfABodyTheFileLacksFails) {
    std::vector<fixseg> segs = essentials();
    RunSetup s;
    s.ini = default_ini();
    s.files = {{"de430.bsp", file_of(segs)}};
    s.args = {"--object", "mars", "--start", "1999-12-24", "--format", "csv"};
    RunResult r = run_orl430(s);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("orl430: DE file <de430.bsp> lacks Mars: no segment of target 4"),
              std::string::npos)
        << r.err;
}

// Mars missing from a big-endian file with its summaries over several
// records: only Mars fails, with one line; the Sun after it is tabulated
// as from the full file.
TEST(SpkE2E, BodyTheFileLacksFailsOnlyThatObject) {
    std::vector<fixseg> segs = essentials();
    segs.push_back(cut(2, 2, 0));
    fixlayout l;
    l.big = true;
    l.persum = 2;
    const std::string in = "1999\n12\n24\n0\n0\n0\n1\n2\n4\n1999\n12\n24\n0\n0\n0\n1\n2\n0\n-1\n";
    RunResult r = run_on(file_of(segs, l), in);
    RunResult full = run_on(file_of(essentials()), "1999\n12\n24\n0\n0\n0\n1\n2\n0\n-1\n");
    EXPECT_EQ(r.status, 0);
    const std::string line =
        "DE file <de430.bsp> lacks Mars: no segment of target 4 (Mars barycentre) relative to "
        "centre 0 (solar-system barycentre)\nEnter starting date of tabulation\n";
    const size_t at = r.out.find(line);
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(count_of(r.out, "lacks"), 1);
    EXPECT_EQ(r.out.find("Topocentric"), r.out.find("Topocentric", at)) << "Mars was reduced";
    const std::string sun = pass_of(without_first_date(full.out, false), 0);
    EXPECT_EQ(pass_of(r.out, at), sun);
    EXPECT_NE(sun, "");
    // eph.ans holds the Sun's two records, whole.
    EXPECT_EQ(r.ans, full.ans);
    EXPECT_EQ(parse_ans(r.ans).size(), 2u);
}

// A file without the Earth is refused when it is opened, and the name is
// asked again.
TEST(SpkE2E, FileLackingWhatEveryReductionNeedsIsRefused) {
    std::vector<fixseg> segs = essentials();
    segs.pop_back();
    const std::string in = "1999\n12\n24\n0\n0\n0\n1\n1\n0\nfull.bsp\n-1\n";
    RunResult r = run_on(file_of(segs), in, {{"full.bsp", test_bsp()}});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("DE file <de430.bsp> lacks the Earth: no segment of target 399 (Earth) "
                         "relative to centre 3 (Earth-Moon barycentre)\nEnter DE file name ? "
                         "Opened full.bsp\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(count_of(r.out, "Opened"), 1);
    EXPECT_EQ(parse_ans(r.ans).size(), 1u);
}

// A record whose own midpoint is off its segment's grid is a damaged file:
// the program says so and stops, printing no place from it.
TEST(SpkE2E, DamagedRecordIsNamedAndNoPlacePrinted) {
    std::vector<fixseg> segs = essentials();
    segs[1].words[3 * segs[1].rsize] += 86400.0;  // the Sun's record 4 of 8
    const std::string in = "1999\n12\n24\n0\n0\n0\n1\n1\n0\n-1\n";
    RunResult r = run_on(file_of(segs), in);
    EXPECT_EQ(r.status, 0);
    const std::string want = "Error, DE file <de430.bsp>: segment 2 (body 10 relative to 0), "
                             "record 4 of 8: midpoint ";
    const size_t at = r.out.find(want);
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("(corrupt file)\n", at), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Topocentric"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("boundary"), std::string::npos) << r.out;
    // Another date of the same file is served.
    RunResult ok = run_on(file_of(segs), "1999\n12\n2\n0\n0\n0\n1\n1\n0\n-1\n");
    EXPECT_NE(ok.out.find("Topocentric"), std::string::npos) << ok.out;
}

// A date between two segments of a body is outside the file; the second
// line gives the body's span and says that the date falls in a gap.
TEST(SpkE2E, DateBetweenSegmentsIsABoundaryViolation) {
    std::vector<fixseg> segs = essentials();
    segs.push_back(cut(4, 4, 0, S - 64, S - 32));
    segs.push_back(cut(4, 4, 0, S + 32, S + 64));
    const std::string in = "1999\n12\n23\n0\n0\n0\n1\n1\n4\n-1\n";
    RunResult r = run_on(file_of(segs), in);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Error, DE file boundary violation\nDE file <de430.bsp> holds Mars from "
                         "1999 October 21 to 2000 February 26 (JD 2451472.5 to 2451600.5), "
                         "with a gap at this date\n"),
              std::string::npos)
        << r.out;
    // Inside either segment Mars is served.
    RunResult ok = run_on(file_of(segs), "2000\n2\n1\n0\n0\n0\n1\n1\n4\n-1\n");
    EXPECT_NE(ok.out.find("Topocentric"), std::string::npos) << ok.out;
    EXPECT_EQ(ok.out.find("Error"), std::string::npos) << ok.out;
}

// A file that also holds Mars relative to its barycentre (as de421.bsp
// does) gives the same Mars: the reduction keeps the barycentre.
TEST(SpkE2E, MarsStaysTheBarycentreWhereTheFileHoldsMore) {
    std::vector<fixseg> segs = essentials();
    segs.push_back(cut(4, 4, 0));
    const std::string in = "1999\n12\n24\n0\n0\n0\n1\n3\n4\n-1\n";
    RunResult plain = run_on(file_of(segs), in);
    segs.push_back(cut(2, 499, 4));  // other records, labelled Mars about its barycentre
    RunResult more = run_on(file_of(segs), in);
    EXPECT_EQ(plain.status, 0);
    EXPECT_NE(plain.out.find("Topocentric"), std::string::npos) << plain.out;
    EXPECT_EQ(more.out, plain.out);
    EXPECT_EQ(more.ans, plain.ans);
    EXPECT_EQ(parse_ans(more.ans).size(), 3u);
}

}  // namespace
