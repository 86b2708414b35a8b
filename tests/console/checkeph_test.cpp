// orl430 --check-ephemeris: the segments of the test files, the objects
// served and the files refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "ephemeris/fixedlayout.h"
#include "ephemeris/spkfixture.h"
#include "support/harness.h"

namespace {

// Runs the program with --check-ephemeris and checks its exit status, the listing on standard
// output and the message on standard error. The check helper starts a run, lines splits its
// output, and expect_segments compares the segment rows with a table of expected values. Usable
// files must give status 0 and a verdict as the last line, refused ones status 1 and usage errors
// status 2. Small ephemerides for the partial and refused cases are cut from the test ephemeris by
// cut and turned into file contents by file_of, so that a run can be handed them by name.
std::string excerpt() { return shared_dir() + "/ephemeris/de405-excerpt-2000-2030.bsp"; }
std::string lunar() { return shared_dir() + "/ephemeris/moon-pa-de405-1960-2060.bpc"; }

// Runs without a configuration file, so the result rests on the named file, on the files placed
// for the run and on env alone.
RunResult check(const std::string &file, std::vector<std::pair<std::string, std::string>> files = {},
                std::vector<std::pair<std::string, std::string>> env = {}) {
    RunSetup s;
    s.has_ini = false;
    s.args = {"--check-ephemeris", file};
    s.files = files;
    s.env = env;
    s.timeout_s = 60;
    return run_orl430(s);
}

// getline drops the newline, and a final newline adds no empty element, so the size of the result
// is the number of lines printed and can be compared exactly.
std::vector<std::string> lines(const std::string &s) {
    std::vector<std::string> v;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

// The blank-separated words of a line.
std::vector<std::string> words(const std::string &l) {
    std::vector<std::string> v;
    std::istringstream in(l);
    for (std::string w; in >> w;) v.push_back(w);
    return v;
}

// Segment k's line: number, target, centre, type, dates, days per record,
// records, as in the file's summaries and trailers.
struct segline {
    int n;
    // Both hold number and name together, as in "301 Moon", and are looked for as one piece of
    // text.
    const char *target, *centre;
    const char *from, *to, *days, *records;
};

void expect_segments(const std::vector<std::string> &out, const std::vector<segline> &want) {
    // The three extra lines are the headline out[0], the line out[1] and the verdict at the end;
    // segment k is therefore at out[k + 2]. A failed ASSERT leaves only this helper, and the
    // calling test goes on.
    ASSERT_GE(out.size(), want.size() + 3);
    for (size_t k = 0; k < want.size(); k++) {
        const segline &w = want[k];
        const std::string &l = out[k + 2];
        SCOPED_TRACE(l);
        // stoi skips leading blanks and stops after the segment number; it throws if the line does
        // not begin with one.
        EXPECT_EQ(std::stoi(l), w.n);
        EXPECT_NE(l.find(w.target), std::string::npos);
        EXPECT_NE(l.find(w.centre), std::string::npos);
        const std::vector<std::string> t = words(l);
        // Keeps m - 5 below from wrapping round, since size_t has no negative values.
        ASSERT_GE(t.size(), 5u);
        const size_t m = t.size();
        // The columns are counted from the end because the names before them have a varying number
        // of words: "10 Sun" is two, "3 Earth-Moon barycentre" three. The type is 2 in all the
        // files listed here.
        EXPECT_EQ(t[m - 5], "2");
        EXPECT_EQ(t[m - 4], w.from);
        EXPECT_EQ(t[m - 3], w.to);
        EXPECT_EQ(t[m - 2], w.days);
        EXPECT_EQ(t[m - 1], w.records);
    }
}

const char *const SSB = "0 solar-system barycentre";
const char *const EMB = "3 Earth-Moon barycentre";

TEST(CheckEphemeris, ListsTheFourteenSegmentsOfTheLayoutFile) {
    RunResult r = check(test_bsp());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> out = lines(r.out);
    ASSERT_EQ(out.size(), 14u + 3u) << r.out;
    EXPECT_EQ(out[0], test_bsp() + ": SPK ephemeris, 14 segments");
    // The dates and the record counts are separate facts in this file. Days times records is
    // 401792 in each row (8 x 50224, 4 x 100448), about 1100 years, while these dates span about a
    // hundred.
    const char *a = "1959-12-10", *b = "2060-01-30";
    expect_segments(out, {
        {1, "1 Mercury barycentre", SSB, a, b, "8", "50224"},
        {2, "2 Venus barycentre", SSB, a, b, "16", "25112"},
        {3, "3 Earth-Moon barycentre", SSB, a, b, "16", "25112"},
        {4, "4 Mars barycentre", SSB, a, b, "32", "12556"},
        {5, "5 Jupiter barycentre", SSB, a, b, "32", "12556"},
        {6, "6 Saturn barycentre", SSB, a, b, "32", "12556"},
        {7, "7 Uranus barycentre", SSB, a, b, "32", "12556"},
        {8, "8 Neptune barycentre", SSB, a, b, "32", "12556"},
        {9, "9 Pluto barycentre", SSB, a, b, "32", "12556"},
        {10, "10 Sun", SSB, a, b, "16", "25112"},
        {11, "301 Moon", EMB, a, b, "4", "100448"},
        {12, "399 Earth", EMB, a, b, "4", "100448"},
        {13, "199 Mercury", "1 Mercury barycentre", a, b, "401792", "1"},
        {14, "299 Venus", "2 Venus barycentre", a, b, "401792", "1"},
    });
    // rfind with position 0 matches only at the start of the line, so this is a prefix test and
    // more text may follow the date.
    EXPECT_EQ(out[16].rfind("Usable: serves every object of the program from 1959-12-10 to "
                            "2060-01-30", 0), 0u) << out[16];
}

// The excerpt's segments begin and end where its summaries say (on the
// records kept), and the program is served where all of them overlap.
TEST(CheckEphemeris, ListsTheExcerptsSpans) {
    RunResult r = check(excerpt());
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> out = lines(r.out);
    ASSERT_EQ(out.size(), 14u + 3u) << r.out;
    // Here the records fill the dates: 16 x 686 and 32 x 343 are both 10976 days, the span from a
    // to b. The rows with dates of their own from 2000-01-01 to 2030-01-03 have 8 x 1370 = 4 x
    // 2740 = 10960 days.
    const char *a = "1999-12-24", *b = "2030-01-11";
    expect_segments(out, {
        {1, "1 Mercury barycentre", SSB, "2000-01-01", "2030-01-03", "8", "1370"},
        {2, "2 Venus barycentre", SSB, a, b, "16", "686"},
        {3, "3 Earth-Moon barycentre", SSB, a, b, "16", "686"},
        {4, "4 Mars barycentre", SSB, a, b, "32", "343"},
        {5, "5 Jupiter barycentre", SSB, a, b, "32", "343"},
        {6, "6 Saturn barycentre", SSB, a, b, "32", "343"},
        {7, "7 Uranus barycentre", SSB, a, b, "32", "343"},
        {8, "8 Neptune barycentre", SSB, a, b, "32", "343"},
        {9, "9 Pluto barycentre", SSB, a, b, "32", "343"},
        {10, "10 Sun", SSB, a, b, "16", "686"},
        {11, "301 Moon", EMB, "2000-01-01", "2030-01-03", "4", "2740"},
        {12, "399 Earth", EMB, "2000-01-01", "2030-01-03", "4", "2740"},
        // JD 2287184.5: 1549 December 21 of the Julian calendar, 1549-12-31 in ISO 8601's.
        {13, "199 Mercury", "1 Mercury barycentre", "1549-12-31", "2650-01-25", "401792", "1"},
        {14, "299 Venus", "2 Venus barycentre", "1549-12-31", "2650-01-25", "401792", "1"},
    });
    // Segments 1, 11 and 12 set both limits: theirs is the latest start and the earliest end of
    // the fourteen.
    EXPECT_EQ(out[16].rfind("Usable: serves every object of the program from 2000-01-01 to "
                            "2030-01-03", 0), 0u) << out[16];
}

TEST(CheckEphemeris, LunarOrientationFile) {
    RunResult r = check(lunar());
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> out = lines(r.out);
    ASSERT_EQ(out.size(), 4u) << r.out;
    EXPECT_EQ(out[0], lunar() + ": binary PCK (lunar orientation) file, 1 segment");
    // 8 x 4572 = 36576 days, the whole span between the two dates.
    expect_segments(out, {{1, "31002 lunar frame", "1 J2000", "1959-12-10", "2060-01-30", "8",
                           "4572"}});
    EXPECT_EQ(out[3].rfind("Usable as the lunar orientation file: serves the librations from "
                           "1959-12-10 to 2060-01-30", 0), 0u) << out[3];
}

// A name without a directory is found where a run finds it: here in the
// user's data directory.
TEST(CheckEphemeris, NameFoundInTheDataDirectory) {
    // mkdtemp writes the name it chose over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/orl-checkeph-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string d = tmpl;
    ASSERT_EQ(system(("mkdir -p " + d + "/orl430").c_str()), 0);
    // The link bears the name asked for and leads to the excerpt. The headline must then show the
    // path in the data directory, not the link's target.
    ASSERT_EQ(symlink(excerpt().c_str(), (d + "/orl430/de440s.bsp").c_str()), 0);
    RunResult r = check("de440s.bsp", {}, {{"XDG_DATA_HOME", d}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind(d + "/orl430/de440s.bsp: SPK ephemeris, 14 segments\n", 0), 0u) << r.out;
    EXPECT_EQ(system(("rm -rf " + d).c_str()), 0);
}

// Small files of the test ephemeris's records around 1999 December 23.
const double S = 2451536.5;

// row counts from 1, so cut(11, 301, 3) takes its source from fixobjs[10]. The window is 128 days,
// 64 on either side of S.
fixseg cut(int row, int target, int centre) {
    return fixcut(test_bsp(), fixobjs[row - 1][0], fixobjs[row - 1][1], target, centre, S - 64,
                  S + 64);
}

// Goes through a temporary file because fixwrite takes a path while a run is given contents.
// mkstemp's descriptor is closed first, since only the name is needed, and the file is removed
// once read. Returns an empty string if no temporary file can be made.
std::string file_of(const std::vector<fixseg> &segs) {
    char tmpl[] = "/tmp/orl-checkeph-XXXXXX";
    const int fd = mkstemp(tmpl);
    if (fd < 0) return "";
    close(fd);
    fixwrite(tmpl, segs);
    std::string s = file_contents(tmpl);
    unlink(tmpl);
    return s;
}

// A file with what every object needs but no planet serves the Sun, the
// Moon and the Earth and names the planets it cannot serve.
TEST(CheckEphemeris, NamesTheObjectsItCannotServe) {
    RunResult r = check("f.bsp", {{"f.bsp", file_of({cut(3, 3, 0), cut(10, 10, 0),
                                                     cut(11, 301, 3), cut(12, 399, 3),
                                                     cut(4, 4, 0)})}});
    // Missing planets do not make the file unusable: the status stays 0 and the verdict names
    // them.
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> out = lines(r.out);
    ASSERT_EQ(out.size(), 5u + 3u) << r.out;
    // The span served is where every segment's overlaps: the latest start,
    // the earliest end.
    std::string from, to;
    for (size_t k = 2; k < 7; k++) {
        const std::vector<std::string> t = words(out[k]);
        if (from.empty() || t[t.size() - 4] > from) from = t[t.size() - 4];
        if (to.empty() || t[t.size() - 3] < to) to = t[t.size() - 3];
    }
    const std::string &v = out.back();
    // Mercury comes first among the planets not served, so it is checked as part of the prefix;
    // the others are looked for anywhere in the line.
    EXPECT_EQ(v.rfind("Usable: serves the Sun, the Moon, the Earth, Mars from " + from + " to " +
                      to + "; cannot serve Mercury (no segment of target 1 relative to 0)", 0),
              0u) << v;
    for (const char *p : {"Venus", "Jupiter", "Saturn", "Uranus", "Neptune", "Pluto"})
        EXPECT_NE(v.find(std::string(p) + " (no segment of target"), std::string::npos) << p;
    // A planet not served is followed by its reason in brackets, so "Mars (" would mean that Mars
    // had been put in the wrong list.
    EXPECT_EQ(v.find("Mars ("), std::string::npos) << v;
}

// Refused files: one line on standard error with the reason, status 1.
TEST(CheckEphemeris, RefusedFiles) {
    const std::string bsp = file_contents(excerpt());
    // Also makes sure that the header bytes read below exist.
    ASSERT_GT(bsp.size(), 3000000u);
    std::string damaged = bsp;
    // The first summary record's summaries overwritten (FWARD, a
    // little-endian integer at byte 76, numbers it).
    const unsigned char *u = reinterpret_cast<const unsigned char *>(bsp.data());
    // The lowest byte comes first. The top byte is widened before its shift, as a value of 128 or
    // more shifted by 24 would not fit an int.
    const size_t fward = u[76] | u[77] << 8 | u[78] << 16 | static_cast<size_t>(u[79]) << 24;
    // Record 1 is the file record, so summaries start later; a zero here would also make fward - 1
    // wrap round.
    ASSERT_GT(fward, 1u);
    // Records are 1024 bytes and count from 1. The first 24 bytes, three control words, are kept
    // so that only the summaries are spoilt: for fward 4, bytes 3096 to 4095 are overwritten.
    for (size_t i = (fward - 1) * 1024 + 24; i < fward * 1024; i++)
        damaged[i] = static_cast<char>(0x5a);
    struct Case {
        const char *name;
        std::string contents;  // null: the file is absent
        // Needed beside contents because an empty file and an absent one both have empty contents:
        // empty.bsp is created, absent.bsp is not.
        bool present;
        const char *why;
        bool listed;  // the segments are listed before the refusal
    } cases[] = {
        {"testpo.405", file_contents(shared_dir() + "/ephemeris/testpo.405"), true,
         "refused: not a DAF/SPK or DAF/PCK file", false},
        {"empty.bsp", "", true, "refused: too short for a DAF file record", false},
        {"cut.bsp", bsp.substr(0, bsp.size() / 2), true, "beyond the end of the file", false},
        {"damaged.bsp", damaged, true, "refused: ", false},
        {"nosun.bsp", file_of({cut(3, 3, 0), cut(11, 301, 3), cut(12, 399, 3)}), true,
         "refused: no segment of target 10 (Sun) relative to centre 0", true},
        {"absent.bsp", "", false, "absent.bsp: No such file or directory", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::string, std::string>> files;
        if (c.present) files.push_back({c.name, c.contents});
        RunResult r = check(c.name, files);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind(std::string("orl430: ") + c.name, 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
        EXPECT_EQ(count_of(r.err, "\n"), 1) << r.err;
        // Only nosun.bsp is sound enough to be listed; it is refused afterwards for lack of the
        // Sun. The others must leave standard output empty.
        EXPECT_EQ(r.out.empty(), !c.listed) << r.out;
    }
}

// A directory named as the file: said to be one, not "too short".
TEST(CheckEphemeris, DirectoryIsNotAFile) {
    // Sets up the run itself because check has no parameter for links.
    RunSetup s;
    s.links = {{"adir", "/tmp"}};
    s.args = {"--check-ephemeris", "adir"};
    RunResult r = run_orl430(s);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "orl430: adir refused: not a regular file\n");
}

TEST(CheckEphemeris, UsageErrors) {
    // The option without a file name, with an empty one, and combined with options of a normal
    // run.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--check-ephemeris"},
          std::vector<std::string>{"--check-ephemeris", ""},
          std::vector<std::string>{"--check-ephemeris", "de430.bsp", "--object", "sun", "--start",
                                   "2026-01-01"}}) {
        RunSetup s;
        s.args = args;
        RunResult r = run_orl430(s);
        // Status 2 tells a wrong command line from a refused file, which gives 1.
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("--check-ephemeris"), std::string::npos) << r.err;
    }
}

}  // namespace
