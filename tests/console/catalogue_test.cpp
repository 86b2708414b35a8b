// Reading the star and orbit catalogues: the field conversions, the
// dialogue, the failures, lines that do not hold an entry, and the sample
// catalogues.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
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
#include "console/kfiles.h"
#include "ephemeris/kepj.h"
#include "reduction/context.h"
#include "reduction/stages.h"
#include "support/harness.h"

namespace {

// A complete star entry of thirteen fields: year, right ascension in hours, minutes and seconds,
// declination in degrees, minutes and seconds, two proper motions, velocity, parallax, magnitude
// and name. Tests put it beside a faulty or distant line to show that the reader still finds its
// way to the right entry.
const char *GOOD = "2000 6 0 0 10 0 0 0 0 0 0 1.5 goodstar\n";

// The reader keeps its file names, last line number and records in globals and opens files by
// relative name, so each test gets its own empty working directory and freshly set globals. The
// helpers write catalogues there and feed the prompts through standard input.
class Catalogue : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so the template has to be a
        // writable array and not a pointer to a literal.
        char tmpl[] = "/tmp/orl430-catalogue-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        // The old directory has to be noted before the chdir, because TearDown returns to it by
        // this path.
        ASSERT_NE(getcwd(old_, sizeof old_), nullptr);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        // These names and linenum are the answers the prompts offer in brackets. A successful read
        // changes the line number offered next, so they are set again for each test.
        snprintf(starnam, sizeof starnam, "star.cat");
        snprintf(orbnam, sizeof orbnam, "orbit.cat");
        linenum = 1;
        memset(&fstar, 0, sizeof fstar);
        // A marker that no test catalogue contains: if a failed read wrote to the record, the name
        // would no longer be this one.
        snprintf(fstar.name, sizeof fstar.name, "untouched");
        fstar.epoch = -7.0;
    }
    void TearDown() override {
        // The process leaves the temporary directory before it is deleted; otherwise the next test
        // would start in a directory that no longer exists.
        if (chdir(old_) != 0) ADD_FAILURE() << "chdir back";
        std::string cmd = "rm -rf '" + dir_ + "'";
        if (system(cmd.c_str()) != 0) ADD_FAILURE() << cmd;
    }
    static void file(const std::string &name, const std::string &text) {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file, so the reader can open it at once. Binary mode keeps the line ends exactly as
        // given.
        std::ofstream(name, std::ios::binary) << text;
    }
    // Runs fn with the given answers on standard input; returns what it
    // printed.  Every test gives all the answers its reads ask for.
    static std::string dialogue(const std::function<int()> &fn,
                                const std::string &answers, int *rc) {
        // One answer per line, an empty line standing for Enter. The file is rewritten for each
        // dialogue, so a test can hold several in a row.
        file("answers.txt", answers);
        // Reopening stdin drops whatever an earlier dialogue left unread and starts at the first
        // answer. It stays redirected after the call.
        EXPECT_NE(freopen("answers.txt", "r", stdin), nullptr);
        testing::internal::CaptureStdout();
        *rc = fn();
        // The prompts go through C stdio, so text still in its buffer must be pushed out before
        // the capture is read back.
        fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
    static std::string readstar(const std::string &answers, int *rc) {
        // fstar is a global, so the lambda needs no capture; the same holds for forbit below.
        return dialogue([] { return getstar(&fstar); }, answers, rc);
    }
    static std::string readorbit(const std::string &answers, int *rc) {
        return dialogue([] { return getorbit(&forbit); }, answers, rc);
    }
    // Reads line 1 of a one-line star catalogue.
    static int star_from(const std::string &line, std::string *out = nullptr) {
        // The caller's line must bring its own newline; the -1 line added here is the end marker
        // of a catalogue.
        file("one.cat", line + "-1\n");
        int rc;
        std::string o = readstar("one.cat\n1\n", &rc);
        if (out) *out = o;
        return rc;
    }
    std::string dir_;
    // Should the path not fit, getcwd returns null and the assertion in SetUp stops the test
    // before any chdir.
    char old_[4096];
};

// RTS is the number of arcseconds in a radian. Comparing in arcseconds lets the expected values
// below be written as in the catalogue.
double arcsec(double rad) { return rad * RTS; }

}  // namespace

TEST_F(Catalogue, StarFieldConversions) {
    struct Case {
        const char *line;
        double epoch, ra, dec_arcsec, px_arcsec;
    };
    // The minus sign must survive on a zero: -0 30 0 is -1800 arcseconds, and so is 0 -30 0. With
    // -12 30 0 the sign covers the minutes too: -(43200 + 1800) = -45000. In e, 36 seconds of
    // right ascension are 36/86400 = 1/2400 of a turn. In the parallax field 0.5 stays 0.5, while
    // 2.0 becomes its reciprocal 0.5 and -1 becomes 0.
    const Case cases[] = {
        {"2000 6 0 0 -0 30 0 0 0 0 0 1.0 a\n", J2000, PI / 2, -1800, 0},
        {"2000 0 0 0 0 -30 0 0 0 0 0 1.0 b\n", J2000, 0, -1800, 0},
        {"2000 12 0 0 -12 30 0 0 0 0 0 1.0 c\n", J2000, PI, -45000, 0},
        {"2000 18 0 0 0 30 0 0 0 0 0 1.0 d\n", J2000, 1.5 * PI, 1800, 0},
        {"2000 0 0 36 0 0 -3.6 0 0 0 0.5 1.0 e\n", J2000, 2 * PI / 2400, -3.6, 0.5},
        {"1950 0 0 0 1 0 0 0 0 0 2.0 1.0 f\n", B1950, 0, 3600, 0.5},
        {"1975 0 0 0 0 0 0 0 0 0 0 1.0 g\n", J2000 - 25 * 365.25, 0, 0, 0},
        {"1900 0 0 0 0 0 0 0 0 0 -1 1.0 h\n", J1900, 0, 0, 0},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(star_from(c.line), 0) << c.line;
        // The epoch is compared exactly: 1950 must give the constant B1950 and 1900 J1900, while
        // 1975 counts back 25 Julian years of 365.25 days from J2000. The angles pass through a
        // conversion to radians and get a small tolerance.
        EXPECT_EQ(fstar.epoch, c.epoch) << c.line;
        EXPECT_NEAR(fstar.ra, c.ra, 1e-15) << c.line;
        EXPECT_NEAR(arcsec(fstar.dec), c.dec_arcsec, 1e-9) << c.line;
        EXPECT_NEAR(arcsec(fstar.px), c.px_arcsec, 1e-12) << c.line;
    }
    // Motions, velocity, magnitude and name.
    ASSERT_EQ(star_from("2000 1 2 3 4 5 6 -2.5 30.25 -12.5 0.1 3.25 alCMa\n"), 0);
    // The motion in right ascension is given in seconds of time, hence the factor 15: -2.5 becomes
    // -37.5 arcseconds, then radians. The motion in declination is already in arcseconds.
    EXPECT_NEAR(fstar.mura, -2.5 * 15.0 / RTS, 1e-18);
    EXPECT_NEAR(fstar.mudec, 30.25 / RTS, 1e-18);
    EXPECT_EQ(fstar.v, -12.5);
    EXPECT_EQ(fstar.mag, 3.25);
    EXPECT_STREQ(fstar.name, "alCMa");
}

TEST_F(Catalogue, StarLineIsShownAndPromptsOfferLastAnswers) {
    // Two entries with different names, so that the name in the record tells which line was read.
    file("star.cat", std::string("2000 0 0 0 0 0 0 0 0 0 0 1 first\n") + GOOD + "-1\n");
    int rc;
    std::string out = readstar("\n2\n", &rc);
    EXPECT_EQ(rc, 0);
    // The answers come from a file and are not echoed, so the two prompts run together on one
    // line. GOOD ends in a newline already; the one added here is the blank line printed after the
    // entry.
    EXPECT_EQ(out, std::string("Name of star catalogue file:  (star.cat) ? "
                               "Line number (1) ? ") + GOOD + "\n");
    // Enter at both prompts: the same entry again.
    memset(&fstar, 0, sizeof fstar);
    // The record was cleared, so the name can only come from this second read. The line number
    // offered is now 2, the one answered last time.
    out = readstar("\n\n", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_STREQ(fstar.name, "goodstar");
    EXPECT_NE(out.find("Line number (2) ? "), std::string::npos) << out;
}

TEST_F(Catalogue, BadStarLinesAreRejectedByLine) {
    struct Case {
        const char *line;
        const char *message;
    };
    // Too few fields are reported by count, a faulty field by its position and text. A number must
    // use up its whole field, so 0.1q fails, and nan is refused although the C library's
    // conversion functions accept it.
    const Case cases[] = {
        {"2000 6 0 0 10 0 0\n", "Line 2 of bad.cat has 7 fields, 13 needed.\n"},
        {"\n", "Line 2 of bad.cat has 0 fields, 13 needed.\n"},
        {"2000 6 0 x 10 0 0 0 0 0 0 1.5 s\n",
         "Line 2 of bad.cat: field 4 (x) is not a number.\n"},
        {"2000 6 0 0 10 0 0 0 0 0 0.1q 1.5 s\n",
         "Line 2 of bad.cat: field 11 (0.1q) is not a number.\n"},
        {"2000 6 0 0 10 0 0 0 0 nan 0 1.5 s\n",
         "Line 2 of bad.cat: field 10 (nan) is not a number.\n"},
    };
    for (const Case &c : cases) {
        file("bad.cat", std::string(GOOD) + c.line + "-1\n");
        int rc;
        // Entry 1 first, so that a failed read could only show old fields.
        readstar("bad.cat\n1\n", &rc);
        ASSERT_EQ(rc, 0);
        std::string out = readstar("bad.cat\n2\n", &rc);
        EXPECT_EQ(rc, -1) << c.line;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        // The record keeps the last good entry whole.
        EXPECT_STREQ(fstar.name, "goodstar");
        EXPECT_EQ(fstar.mag, 1.5);
    }
}

// The name has 40 characters and the first 31 are kept. Too long a name shortens the name but does
// not reject the entry.
TEST_F(Catalogue, StarNameIsCutToFit) {
    std::string name(40, 'n');
    ASSERT_EQ(star_from(std::string("2000 0 0 0 0 0 0 0 0 0 0 1 ") + name + "\n"), 0);
    EXPECT_EQ(std::string(fstar.name), name.substr(0, 31));
}

TEST_F(Catalogue, LongLinesStayOneEntry) {
    // Entry 1 is 180 characters long (its name is cut); entry 2 follows.
    std::string longname(150, 'L');
    // The numbers take 27 characters, so 98 x's fill the line to exactly 125, the longest that
    // fits without a cut.
    std::string exact = "2000 0 0 0 0 0 0 0 0 0 0 1 ";
    exact += std::string(125 - exact.size(), 'x');  // exactly 125 characters
    ASSERT_EQ(exact.size(), 125u);
    // Entries 2 and 3 show that neither the rest of an overlong line nor the newline after exactly
    // 125 characters is counted as a line of its own.
    file("long.cat", "2000 0 0 0 0 0 0 0 0 0 0 1 " + longname + "\n" + exact +
                         "\n" + GOOD + "-1\n");
    int rc;
    readstar("long.cat\n1\n", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(std::string(fstar.name), longname.substr(0, 31));
    readstar("long.cat\n2\n", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(std::string(fstar.name), std::string(31, 'x'));
    readstar("long.cat\n3\n", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_STREQ(fstar.name, "goodstar");

    // A line whose fields lie beyond the cut is rejected, not misread.
    std::string out;
    // With 120 blanks in front, only 2000 and the blank after it lie within the first 125
    // characters. The reader has to report the length and not a missing field. The long line of
    // entry 1 above passed because its thirteen fields all begin before the cut.
    EXPECT_EQ(star_from(std::string(120, ' ') + GOOD, &out), -1);
    EXPECT_NE(out.find("Line 1 of one.cat is longer than 125 characters.\n"),
              std::string::npos) << out;
}

TEST_F(Catalogue, FailedReads) {
    // The two files tell apart the two ways a catalogue ends: at the physical end of the file, or
    // at a -1 line that hides whatever follows it.
    file("two.cat", std::string(GOOD) + GOOD);  // no end marker
    file("marked.cat", std::string(GOOD) + "-1\n" + GOOD);
    struct Case {
        const char *answers;
        const char *tail;  // the output after the prompts
    };
    // In marked.cat the second star stands after the marker and cannot be reached. Line numbers 0
    // and -3 fail without a message. The missing file needs one answer, since the dialogue stops
    // before the second prompt.
    const Case cases[] = {
        {"nofile.cat\n", "Can't find file nofile.cat\n"},
        {"two.cat\n0\n", ""},
        {"two.cat\n-3\n", ""},
        {"marked.cat\n2\n", "End of file reached.\n"},
        {"two.cat\n3\n", "End of file reached.\n"},
    };
    for (const Case &c : cases) {
        int rc;
        std::string out = readstar(c.answers, &rc);
        EXPECT_EQ(rc, -1) << c.answers;
        // Both prompts end in a question mark and a blank, so the last such pair marks where the
        // prompts stop and the message begins.
        size_t q = out.rfind("? ");
        ASSERT_NE(q, std::string::npos) << out;
        EXPECT_EQ(out.substr(q + 2), c.tail) << c.answers;
        // SetUp runs once for the whole table, so the marker name must outlast all the failures in
        // turn.
        EXPECT_STREQ(fstar.name, "untouched");
    }
    // A missing file is reported before any line number is asked for.
    int rc;
    EXPECT_EQ(readstar("nofile.cat\n", &rc).find("Line number"), std::string::npos);
}

TEST_F(Catalogue, OrbitEntriesAreLinePairs) {
    file("orbit.cat",
         "1 2 3 4 5 6\n7 8 9 10 11 one\n"
         "21 22 23 24 25 26\n27 28 29 30 31 two\n"
         "41 42 43 44 45 46\n0.5 48 49 50 51 three\n-1\n");
    int rc;
    std::string out = readorbit("\n3\n", &rc);
    ASSERT_EQ(rc, 0) << out;
    // Both lines of the pair are shown, each followed by a blank line.
    EXPECT_EQ(out, "Name of orbit catalogue file:  (orbit.cat) ? Line number (1) ? "
                   "41 42 43 44 45 46\n\n0.5 48 49 50 51 three\n\n");
    const double want[] = {41, 42, 43, 44, 45, 46, 0.5, 48, 49, 50, 51};
    // The order of the fields in the file: epoch to dm on the first line, ecc to sdiam on the
    // second. The eccentricity is 0.5 where the run of numbers would have 47.
    const double got[] = {forbit.epoch, forbit.i, forbit.W, forbit.w,
                          forbit.a, forbit.dm, forbit.ecc, forbit.M,
                          forbit.equinox, forbit.mag, forbit.sdiam};
    for (int k = 0; k < 11; k++) EXPECT_EQ(got[k], want[k]) << k;
    EXPECT_STREQ(forbit.name, "three");

    out = readorbit("\n4\n", &rc);
    EXPECT_EQ(rc, -1);
    EXPECT_NE(out.find("End of file reached.\n"), std::string::npos);
}

// The reader returns 1, not 0, for the entry named Earth. The second entry has the same elements
// and a name that merely begins with Earth, so the whole name must be compared.
TEST_F(Catalogue, OrbitNamedEarth) {
    file("orbit.cat",
         "2451545 0 0 102.9 1.00000011 0.98560912\n0.0167 357.5 2451545 -3.86 0 Earth\n"
         "2451545 0 0 102.9 1.00000011 0.98560912\n0.0167 357.5 2451545 -3.86 0 Earthling\n"
         "-1\n");
    // A copy of the global record, compared byte by byte after each read.
    struct orbit saved = earth;
    int rc;
    std::string out = readorbit("\n1\n", &rc);
    EXPECT_EQ(rc, 1);
    EXPECT_NE(out.find("Read in earth orbit\n"), std::string::npos) << out;
    // The Earth's own record is not replaced by the entry's elements.
    EXPECT_EQ(memcmp(&earth, &saved, sizeof earth), 0);

    out = readorbit("\n2\n", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(out.find("Read in earth orbit"), std::string::npos);
    EXPECT_STREQ(forbit.name, "Earthling");
    EXPECT_EQ(memcmp(&earth, &saved, sizeof earth), 0);
}

// Only the name Earth, exactly, is the Earth's orbit: not other spellings,
// and not a longer name that a line longer than the reader's 125 characters
// cut to "Earth" (that line is refused as too long); blanks after the name
// are not part of it.
TEST_F(Catalogue, OnlyTheNameEarthIsTheEarth) {
    const std::string l1 = "2451545 0 0 102.9 1.00000011 0.98560912\n";
    const std::string l2 = "0.0167 357.5 2451545 -3.86 0";
    // The padding puts the name at character 121. The first 125 characters then end in exactly
    // "Earth", so a reader that used the cut line would take this entry for the Earth.
    std::string cut = l2 + std::string(120 - l2.size(), ' ') + "Earthling";
    ASSERT_EQ(cut.find("Earth"), 120u);  // characters 121 to 125
    // A null message means an ordinary orbit, and a null name an entry that is refused. The row
    // with 200 trailing blanks is also longer than 125 characters, yet it must read, since nothing
    // but blanks lies beyond the cut.
    struct {
        std::string line2;
        int rc;
        const char *name, *message;
    } cases[] = {
        {l2 + " Earth", 1, "Earth", "Read in earth orbit\n"},
        {l2 + " Earth" + std::string(200, ' '), 1, "Earth", "Read in earth orbit\n"},
        {l2 + " earth", 0, "earth", nullptr},
        {l2 + " EARTH", 0, "EARTH", nullptr},
        {l2 + " Earth-2", 0, "Earth-2", nullptr},
        {cut, -1, nullptr, "Line 2 of o.cat is longer than 125 characters.\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line2);
        file("o.cat", l1 + c.line2 + "\n-1\n");
        struct orbit saved = earth;
        int rc;
        std::string out = readorbit("o.cat\n1\n", &rc);
        EXPECT_EQ(rc, c.rc);
        if (c.message) {
            EXPECT_NE(out.find(c.message), std::string::npos) << out;
        } else {
            EXPECT_EQ(out.find("Read in earth orbit"), std::string::npos) << out;
        }
        // The Earth's own record is never replaced by an entry's elements.
        EXPECT_EQ(memcmp(&earth, &saved, sizeof earth), 0);
        if (c.rc == 0) {
            EXPECT_STREQ(forbit.name, c.name);
        }
        // Puts the record back so that a failure in one case cannot spread to the next.
        earth = saved;
    }
}

TEST_F(Catalogue, BadOrbitLines) {
    struct Case {
        const char *pair;
        const char *message;
    };
    // 114 blanks and the ten characters of the first five fields make 124, so the 6 of 678 is
    // character 125. Cut there, the field would still be a number, but 6 in place of 678.
    std::string cut1 = std::string(114, ' ') + "1 2 3 4 5 678\n";  // cut inside field 6
    const Case cases[] = {
        {"1 2 3 4 5\n7 8 9 10 11 one\n", "Line 3 of o.cat has 5 fields, 6 needed.\n"},
        {"1 2 3 4 5 6\n7 8 9 10 one\n", "Line 4 of o.cat has 5 fields, 6 needed.\n"},
        {"1 2 3 4 5 6\n7 8 9 ten 11 one\n",
         "Line 4 of o.cat: field 4 (ten) is not a number.\n"},
        {cut1.c_str(), "Line 3 of o.cat is longer than 125 characters.\n"},
        {"1 2 3 4 -2.7 6\n7 8 9 10 11 one\n",
         "Line 3 of o.cat: distance -2.7 AU is not positive.\n"},
        {"1 2 3 4 0 6\n7 8 9 10 11 one\n", "Line 3 of o.cat: distance 0 AU is not positive.\n"},
    };
    for (const Case &c : cases) {
        // cut1 holds just the first line of its pair, so the second is added here to keep the file
        // in pairs.
        file("o.cat", std::string("1 2 3 4 5 6\n7 8 9 10 11 good\n") + c.pair +
                          (cut1 == c.pair ? "7 8 9 10 11 one\n" : "") + "-1\n");
        int rc;
        readorbit("o.cat\n1\n", &rc);
        ASSERT_EQ(rc, 0);
        std::string out = readorbit("o.cat\n2\n", &rc);
        EXPECT_EQ(rc, -1) << c.pair;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        // The elements of entry 1 were read just before, so its name must still be there after the
        // refusal.
        EXPECT_STREQ(forbit.name, "good");
    }
    // An orbit name longer than 15 characters is cut.
    file("o.cat", "1 2 3 4 5 6\n7 8 9 10 11 ABCDEFGHIJKLMNOPQRSTUVWXYZ\n-1\n");
    int rc;
    readorbit("o.cat\n1\n", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_STREQ(forbit.name, "ABCDEFGHIJKLMNO");
}

// Every entry of the sample catalogues reads, and together they hold what
// the program needs to show: a B1950 star, a southern star written -0, and
// elliptic, parabolic and hyperbolic orbits.
TEST_F(Catalogue, SampleCataloguesReadCompletely) {
    std::string dirname = shared_dir() + "/catalogues/";
    // The links carry the names the prompts offer, so Enter at the file prompt opens the samples.
    // Removing the temporary directory deletes the links and not the files they point to.
    ASSERT_EQ(symlink((dirname + "star.cat").c_str(), "star.cat"), 0);
    ASSERT_EQ(symlink((dirname + "orbit.cat").c_str(), "orbit.cat"), 0);

    int stars = 0, b1950 = 0, minus0 = 0;
    // The loop normally ends at the end of the catalogue; the bound of 200 stops it if the reader
    // never reports one.
    for (int n = 1; n <= 200; n++) {
        int rc;
        std::string out = readstar("\n" + std::to_string(n) + "\n", &rc);
        if (rc != 0) {
            // Only the end of the catalogue may stop the count. An entry refused for any other
            // reason would otherwise pass for the end.
            EXPECT_NE(out.find("End of file reached.\n"), std::string::npos) << out;
            break;
        }
        stars++;
        if (fstar.epoch == B1950) b1950++;
        // A declination between -1 degree and 0 can only come from a degrees field of zero with a
        // minus sign, the case where the sign is easily lost.
        if (fstar.dec < 0 && fstar.dec > -DTR) minus0++;
        EXPECT_GT(strlen(fstar.name), 0u);
    }
    // The exact count fails if an entry is skipped or refused; it must be changed together with
    // the sample file.
    EXPECT_EQ(stars, 57);
    EXPECT_GE(b1950, 1);
    EXPECT_GE(minus0, 1);

    int orbits = 0, elliptic = 0, parabolic = 0, hyperbolic = 0;
    for (int n = 1; n <= 200; n++) {
        int rc;
        std::string out = readorbit("\n" + std::to_string(n) + "\n", &rc);
        if (rc != 0) {
            // An entry named Earth would return 1 and end the loop too, so the result is checked
            // to be -1.
            EXPECT_EQ(rc, -1);
            EXPECT_NE(out.find("End of file reached.\n"), std::string::npos) << out;
            break;
        }
        orbits++;
        if (forbit.ecc < 1.0) elliptic++;
        // An exact comparison is right here: 1.0 has an exact binary value, and the parabola is
        // that one value between the two other kinds.
        if (forbit.ecc == 1.0) parabolic++;
        if (forbit.ecc > 1.0) hyperbolic++;
    }
    EXPECT_EQ(orbits, 10);
    EXPECT_GE(elliptic, 1);
    EXPECT_GE(parabolic, 1);
    EXPECT_GE(hyperbolic, 1);
}

// The entries of the sample orbit catalogue reach the Keplerian solver as
// they stand in the file: the heliocentric line of each report equals that
// of the solver run here on the entry's numbers.
TEST(CatalogueOrbits, SampleOrbitsReachTheSolver) {
    std::ifstream f(shared_dir() + "/catalogues/orbit.cat");
    std::stringstream text;
    text << f.rdbuf();
    std::vector<orbit> entries;
    std::istringstream in(text.str());
    std::string l1, l2;
    // A plain parser of its own, independent of the reader under test. It takes lines in pairs and
    // stops at a line beginning with a minus sign.
    while (std::getline(in, l1) && l1[0] != '-' && std::getline(in, l2)) {
        orbit o{};
        std::istringstream a(l1), b(l2);
        std::string name;
        a >> o.epoch >> o.i >> o.W >> o.w >> o.a >> o.dm;
        b >> o.ecc >> o.M >> o.equinox >> o.mag >> o.sdiam >> name;
        snprintf(o.name, sizeof o.name, "%s", name.c_str());
        entries.push_back(o);
    }
    ASSERT_EQ(entries.size(), 10u);

    // The same instant as the answers 2026, 1, 1, 0, 0, 0 given to the program below; the two must
    // be changed together.
    const double tdt = 2461041.5;  // 2026 January 1, 0h
    RunSetup setup;
    setup.ini = default_ini();
    setup.files.push_back({"orbit.cat", text.str()});
    std::ostringstream answers;
    // One round of answers for each orbit: 99 leads to the orbit catalogue, whose file name and
    // line number follow. The closing round gives -1 in that place and names no catalogue.
    for (size_t n = 1; n <= entries.size(); n++)
        answers << "2026\n1\n1\n0\n0\n0\n1\n1\n99\norbit.cat\n" << n << "\n";
    answers << "2026\n1\n1\n0\n0\n0\n1\n1\n-1\n";
    setup.input = answers.str();
    RunResult r = run_orl430(setup);
    EXPECT_EQ(r.status, 0);

    std::vector<std::string> printed;
    std::istringstream out(r.out);
    std::string line;
    // rfind with position 0 matches only at the start of the line. getline removed the newline,
    // which is put back because the expected text ends in one.
    while (std::getline(out, line))
        if (line.rfind("ecliptic long", 0) == 0) printed.push_back(line + "\n");
    // One line per entry, in the order asked; without this check the loop below could index past
    // the end of printed.
    ASSERT_EQ(printed.size(), entries.size()) << r.out;

    quiet_reductions();
    // One context serves all the orbits, since they were asked for at the same date.
    const context c = context_at(tdt);
    for (size_t k = 0; k < entries.size(); k++) {
        double q[3], pol[3], e[3];
        // The solver's vector q is turned into longitude, latitude and distance of the date in e,
        // the three numbers of the report line.
        kepler0(tdt, &entries[k], q, pol);
        lonlat_of_date(c, q, e);
        // The expected line is printed with the program's own dms and captured, so the comparison
        // covers each printed digit. Each pass must end its capture before the next begins, which
        // the call in the comparison does.
        testing::internal::CaptureStdout();
        printf("ecliptic long");
        dms(e[0]);
        printf(" lat");
        dms(e[1]);
        printf(" rad %.9E\n", e[2]);
        fflush(stdout);
        EXPECT_EQ(printed[k], testing::internal::GetCapturedStdout())
            << entries[k].name;
    }
}

// The end of the input at a catalogue prompt ends the program.
TEST(CatalogueInput, EndOfInputAtCataloguePromptsEndsTheProgram) {
    // The input stops at three places: before the star file name, before the star line number and
    // before the orbit line number. 88 leads to the star catalogue, 99 to the orbits.
    const char *inputs[] = {"2026\n1\n1\n0\n0\n0\n1\n1\n88\n",
                            "2026\n1\n1\n0\n0\n0\n1\n1\n88\nstar.cat\n",
                            "2026\n1\n1\n0\n0\n0\n1\n1\n99\norbit.cat\n"};
    const char *last[] = {"Name of star catalogue file:  (star.cat) ? ",
                          "Line number (1) ? ", "Line number (1) ? "};
    for (int k = 0; k < 3; k++) {
        RunSetup setup;
        setup.ini = default_ini();
        // Both files must exist, because the line number is not asked for when the catalogue
        // cannot be found.
        setup.files.push_back({"star.cat", GOOD + std::string("-1\n")});
        setup.files.push_back({"orbit.cat", "1 2 3 4 5 6\n7 8 9 10 11 one\n-1\n"});
        setup.input = inputs[k];
        // A program that kept asking at the end of the input would never finish by itself.
        setup.timeout_s = 20;
        RunResult r = run_orl430(setup);
        EXPECT_EQ(r.status, 0) << inputs[k];
        // Nothing is asked after the prompt that met the end of the input.
        size_t at = r.out.rfind(last[k]);
        // Also guards the next line: at must be a real position before the length of the prompt is
        // added to it.
        ASSERT_NE(at, std::string::npos) << r.out;
        std::string after = r.out.substr(at + strlen(last[k]));
        EXPECT_EQ(after.find("? "), std::string::npos) << r.out;
        EXPECT_EQ(after.find("Operator error."), std::string::npos) << r.out;
    }
}

namespace {

// The reader's messages for entry `entry` of the catalogue text, read
// without the dialogue; *rc gets its result.
std::string load_messages(bool star, const std::string &text, int entry, int *rc) {
    std::ofstream("range.cat", std::ios::binary) << text;
    // The messages go to a temporary file instead of the screen; it disappears when it is closed.
    FILE *msg = tmpfile();
    // Local records, so the globals fstar and forbit take no part in these reads.
    struct star st;
    struct orbit ob;
    // The global record is put back after the read, so one row of the table cannot affect the
    // next.
    struct orbit saved = earth;
    *rc = star ? loadstar("range.cat", entry, &st, msg) : loadorbit("range.cat", entry, &ob, msg);
    earth = saved;
    std::string out;
    // The stream was being written; it must be repositioned before it can be read.
    rewind(msg);
    // c is an int because EOF has to differ from every character value.
    for (int c; (c = fgetc(msg)) != EOF;) out.push_back((char)c);
    fclose(msg);
    return out;
}

}  // namespace

// Fields that read as numbers but would overflow or mean nothing later are
// refused, each by its line and field; values at the ends of the ranges
// still read.
TEST_F(Catalogue, FieldsOutOfRangeAreRejected) {
    struct Case {
        bool star;
        const char *text;  // the entry (an orbit: its two lines)
        const char *message;
    };
    // Several rows lie just past a limit that the accepted lines below reach: hour 24.5 against
    // 24, year 53995 against 53994, velocity 300000 against 299792. 1e999 has the form of a number
    // and is out of range, whereas 0x6, inf and 1.5e are not numbers at all. For orbits the fifth
    // field has a lower limit too: 1e-308 is positive but still refused.
    const Case bad[] = {
        {true, "2000 1e308 0 0 10 0 0 0 0 0 0 1.5 s\n", "field 2 (1e308) is out of range"},
        {true, "2000 24.5 0 0 10 0 0 0 0 0 0 1.5 s\n", "field 2 (24.5) is out of range"},
        {true, "2000 -1 0 0 10 0 0 0 0 0 0 1.5 s\n", "field 2 (-1) is out of range"},
        {true, "2000 6 61 0 10 0 0 0 0 0 0 1.5 s\n", "field 3 (61) is out of range"},
        {true, "2000 6 0 60.5 10 0 0 0 0 0 0 1.5 s\n", "field 4 (60.5) is out of range"},
        {true, "2000 6 0 0 -91 0 0 0 0 0 0 1.5 s\n", "field 5 (-91) is out of range"},
        {true, "2000 6 0 0 10 -61 0 0 0 0 0 1.5 s\n", "field 6 (-61) is out of range"},
        {true, "2000 6 0 0 10 0 1e9 0 0 0 0 1.5 s\n", "field 7 (1e9) is out of range"},
        {true, "2000 6 0 0 10 0 0 1e190 0 0 0 1.5 s\n", "field 8 (1e190) is out of range"},
        {true, "2000 6 0 0 10 0 0 0 -1e190 0 0 1.5 s\n", "field 9 (-1e190) is out of range"},
        {true, "2000 6 0 0 10 0 0 0 0 1e190 0 1.5 s\n", "field 10 (1e190) is out of range"},
        {true, "2000 6 0 0 10 0 0 0 0 300000 0 1.5 s\n", "field 10 (300000) is out of range"},
        {true, "2000 6 0 0 10 0 0 0 0 0 1e300 1.5 s\n", "field 11 (1e300) is out of range"},
        {true, "2000 6 0 0 10 0 0 0 0 0 0 1e308 s\n", "field 12 (1e308) is out of range"},
        {true, "2001e190 6 0 0 10 0 0 0 0 0 0 1.5 s\n", "field 1 (2001e190) is out of range"},
        {true, " -4713 6 0 0 10 0 0 0 0 0 0 1.5 s\n", "field 1 (-4713) is out of range"},
        {true, "53995 6 0 0 10 0 0 0 0 0 0 1.5 s\n", "field 1 (53995) is out of range"},
        {true, "2000 6 0 0 10 0 0 1e999 0 0 0 1.5 s\n", "field 8 (1e999) is out of range"},
        {true, "2000 0x6 0 0 10 0 0 0 0 0 0 1.5 s\n", "field 2 (0x6) is not a number"},
        {true, "2000 6 0 0 10 0 0 0 0 0 0 inf s\n", "field 12 (inf) is not a number"},
        {true, "2000 6 0 0 10 0 0 0 0 0 0 1.5e s\n", "field 12 (1.5e) is not a number"},
        {true, "2000 6 0 0 10 0 0 0 0 0 . 1.5 s\n", "field 11 (.) is not a number"},
        {false, "2451545 2 3 4 1e308 0\n0.1 8 2451545 10 11 o\n", "Line 1 of range.cat: field 5 (1e308) is out of range"},
        {false, "2451545 2 3 4 1e-308 0\n0.1 8 2451545 10 11 o\n", "Line 1 of range.cat: field 5 (1e-308) is out of range"},
        {false, "2451545 2 3 4 5e13 0\n0.1 8 2451545 10 11 o\n", "Line 1 of range.cat: field 5 (5e13) is out of range"},
        {false, "2451545 2 3 4 5 0x1p1023\n0.1 8 2451545 10 11 o\n", "Line 1 of range.cat: field 6 (0x1p1023) is not a number"},
        {false, "2451545 2 3 4 5 1e300\n0.1 8 2451545 10 11 o\n", "Line 1 of range.cat: field 6 (1e300) is out of range"},
        {false, "1e300 2 3 4 5 0\n0.1 8 2451545 10 11 o\n", "Line 1 of range.cat: field 1 (1e300) is out of range"},
        {false, "2451545 181 3 4 5 0\n0.1 8 2451545 10 11 o\n", "Line 1 of range.cat: field 2 (181) is out of range"},
        {false, "2451545 2 1e200 4 5 0\n0.1 8 2451545 10 11 o\n", "Line 1 of range.cat: field 3 (1e200) is out of range"},
        {false, "2451545 2 3 -1e200 5 0\n0.1 8 2451545 10 11 o\n", "Line 1 of range.cat: field 4 (-1e200) is out of range"},
        {false, "2451545 2 3 4 5 0\n1e308 8 2451545 10 11 o\n", "Line 2 of range.cat: field 1 (1e308) is out of range"},
        {false, "2451545 2 3 4 5 0\n -2 8 2451545 10 11 o\n", "Line 2 of range.cat: field 1 (-2) is out of range"},
        {false, "2451545 2 3 4 5 0\n0.1 1e200 2451545 10 11 o\n", "Line 2 of range.cat: field 2 (1e200) is out of range"},
        {false, "2451545 2 3 4 5 0\n0.1 8 1e300 10 11 o\n", "Line 2 of range.cat: field 3 (1e300) is out of range"},
        {false, "2451545 2 3 4 5 0\n0.1 8 2451545 -1e300 11 o\n", "Line 2 of range.cat: field 4 (-1e300) is out of range"},
        {false, "2451545 2 3 4 5 0\n0.1 8 2451545 10 1e308 o\n", "Line 2 of range.cat: field 5 (1e308) is out of range"},
        {false, "2451545 2 3 4 5 0\n0.1 8 2451545 10 -1 o\n", "Line 2 of range.cat: field 5 (-1) is out of range"},
    };
    for (const Case &c : bad) {
        int rc;
        std::string out = load_messages(c.star, c.text, 1, &rc);
        EXPECT_EQ(rc, -1) << c.text;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.text << "gave: " << out;
        // One message per refused entry: reading stops at the first bad field.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }

    // The ends of the ranges, and the sample catalogues' kind of values (a
    // line that begins with a minus sign ends the catalogue: a blank first).
    const char *good[] = {
        "2000 24 60 60 90 60 60 1e4 -1e5 -299792 1e10 -100 s\n",
        " -4712 0 0 0 -90 -60 -60 -1e4 1e5 299792 -1e10 100 s\n",
        "53994 23 59 59.999 -0 30 0 -3.8007 -122.310 -21.5 0.37900 -1.44 s\n",
        "1950.0 6 0 0 10 0 0 0 0 0 1E1 +1.5 s\n",
    };
    for (const char *g : good) {
        int rc;
        std::string out = load_messages(true, g, 1, &rc);
        EXPECT_EQ(rc, 0) << g << out;
        EXPECT_EQ(out, "") << g;
    }
    // The first two entries go to the limits: an inclination of 0 and 180, angles of 360 either
    // way, a distance of 1e-6 and 1e5, an eccentricity of 0 and 100. The second begins with a
    // blank because its epoch is negative.
    const char *goodorbit[] = {
        "2451545 180 360 -360 1e5 360\n100 -360 21442328.5 -100 3600 o\n",
        " -0.5 0 -360 360 1e-6 0\n0 360 -0.5 100 0 o\n",
        "2449400.5 162.26 58.42 111.33 17.83 0\n0.967 38.38 2451545.0 5.5 0.0075833729 Halley\n",
    };
    for (const char *g : goodorbit) {
        int rc;
        std::string out = load_messages(false, g, 1, &rc);
        EXPECT_EQ(rc, 0) << g << out;
        // An accepted entry must also be silent; a warning would fail here even with a result of
        // 0.
        EXPECT_EQ(out, "") << g;
    }
}
