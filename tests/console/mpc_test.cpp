// The MPC's packed forms against the examples the MPC publishes for them,
// its one-line orbit formats read from the extracts, their malformed and
// absurd lines, and the H, G phase function at points its definition fixes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/mpc.h"
#include "console/names.h"
#include "core/constants.h"
#include "reduction/magnitude.h"
#include "support/harness.h"

namespace {

// Calls the MPC readers directly, without running the program. The unpacking functions are fed
// packed text and must fill their result or refuse; mpc_line turns one line of a file into
// elements and search keys, and findorbit uses such keys to search a whole file. The lines come
// from the extracts through lines_of, are damaged column by column with put, and said catches the
// message that mpc_line writes about them. Tests that need a changed file write it to the
// temporary directory and remove it at the end.
std::string data(const char *name) { return source_dir() + "/tests/console/data/" + name; }

// Element k is line k + 1 of the file. A file that cannot be opened gives an empty list, on which
// the at() of the callers throws.
std::vector<std::string> lines_of(const std::string &path) {
    std::ifstream f(path);
    std::vector<std::string> v;
    std::string l;
    while (std::getline(f, l)) v.push_back(l);
    return v;
}

// The body lines of the extracts (the header of the minor-planet one has 9).
std::string ceres_line() { return lines_of(data("mpcorb-extract.txt")).at(9); }
std::string comet_line(int k) { return lines_of(data("comets-extract.txt")).at((size_t)k); }

// The first character counts 0-9, A-Z, a-z as 0 to 61 in units of 10000: a0017 is 36 * 10000 + 17
// = 360017. From 620000 on a tilde leads four base-62 digits: ~AZaz is 620000 + 10 * 62^3 + 35 *
// 62^2 + 36 * 62 + 61 = 3140113.
TEST(MpcPacked, NumbersAsTheMpcPacksThem) {
    const struct {
        const char *packed;
        long n;
    } cases[] = {
        {"00001", 1},       {"03202", 3202},     {"50000", 50000},     {"A0345", 100345},
        {"a0017", 360017},  {"K3289", 203289},   {"z9999", 619999},    {"~0000", 620000},
        {"~000z", 620061},  {"~AZaz", 3140113},  {"~zzzz", 15396335},
    };
    for (const auto &c : cases) {
        long n = -1;
        EXPECT_TRUE(mpc_unpack_number(c.packed, &n)) << c.packed;
        EXPECT_EQ(n, c.n) << c.packed;
    }
    // Zero, wrong lengths, characters outside the digits and a provisional designation are
    // refused. The -1 must survive, so a caller's variable is not touched on failure.
    for (const char *bad : {"00000", "0001", "000001", "0 001", "~00-0", "#0001", "K07Tf8A"}) {
        long n = -1;
        EXPECT_FALSE(mpc_unpack_number(bad, &n)) << bad;
        EXPECT_EQ(n, -1) << bad;
    }
}

// The cycle count packs its tens into one character: in J98SG2S, G2 is 16 * 10 + 2 = 162, giving
// SS162. In the extended form the last four characters are base 62 and count on from cycle 620, 25
// letters to a cycle: 004S is 4 * 62 + 28 = 276 = 11 * 25 + 1, so cycle 631 and the second letter
// B.
TEST(MpcPacked, ProvisionalDesignationsAsTheMpcPacksThem) {
    const struct {
        const char *packed, *plain;
    } cases[] = {
        {"J95X00A", "1995 XA"},    {"J95X01L", "1995 XL1"},   {"J95F13B", "1995 FB13"},
        {"J98SA8Q", "1998 SQ108"}, {"J98SC7V", "1998 SV127"}, {"J98SG2S", "1998 SS162"},
        {"K99AJ3Z", "2099 AZ193"}, {"K08Aa0A", "2008 AA360"}, {"K07Tf8A", "2007 TA418"},
        {"PLS2040", "2040 P-L"},   {"T1S3138", "3138 T-1"},   {"T2S1010", "1010 T-2"},
        {"T3S4101", "4101 T-3"},
        // The extended form, cycle counts from 620 on.
        {"_OA004S", "2024 AB631"}, {"_OA0000", "2024 AA620"},
    };
    for (const auto &c : cases) {
        char out[32];
        EXPECT_TRUE(mpc_unpack_provisional(c.packed, out, sizeof out)) << c.packed;
        EXPECT_STREQ(out, c.plain) << c.packed;
    }
    // Half-month I and Z, second letter I, a year that is not digits, too short.
    for (const char *bad : {"J95I00A", "J95Z00A", "J95X00I", "J9XX00A", "J95X00", "_OI0000"}) {
        // Starting from "x" shows that a refusal empties the text, whereas the number and date
        // functions leave their result as it was.
        char out[32] = "x";
        EXPECT_FALSE(mpc_unpack_provisional(bad, out, sizeof out)) << bad;
        EXPECT_STREQ(out, "") << bad;
    }
}

// The last character decides the form: 0 means no fragment, a lower-case letter is a fragment
// (P1-B), and an upper-case one is the second letter of a designation of the minor-planet kind
// (LD2).
TEST(MpcPacked, CometDesignationsAsTheMpcPacksThem) {
    const struct {
        const char *packed, *plain;
    } cases[] = {
        {"0001P", "1P"},           {"0012P", "12P"},           {"0354P", "354P"},
        {"CJ95O010", "C/1995 O1"}, {"CK23A030", "C/2023 A3"},  {"PJ94P01b", "P/1994 P1-B"},
        {"DJ93F02a", "D/1993 F2-A"}, {"PK19L02D", "P/2019 LD2"}, {"CK19Q040", "C/2019 Q4"},
    };
    for (const auto &c : cases) {
        char out[32];
        EXPECT_TRUE(mpc_unpack_comet(c.packed, out, sizeof out)) << c.packed;
        EXPECT_STREQ(out, c.plain) << c.packed;
    }
    // In turn: number zero, an unknown orbit type in the short and in the long form, order number
    // zero, half-month I, and one character too few.
    for (const char *bad : {"0000P", "0012Q", "QJ95O010", "CJ95O000", "CJ95I010", "CJ95O01"}) {
        char out[32] = "x";
        EXPECT_FALSE(mpc_unpack_comet(bad, out, sizeof out)) << bad;
    }
}

// Month and day take one character each, with letters going on from 9: in K01AM, A is month 10 and
// M day 22, so 2001 October 22. Further digits are a fraction of the day: J981I73 is 1998 January
// 18.73.
TEST(MpcPacked, DatesAsTheMpcPacksThem) {
    // The MPC's examples; the Julian dates of 0h of those calendar dates.
    const struct {
        const char *packed;
        double jd;
    } cases[] = {
        {"J9611", 2450083.5},     {"J961A", 2450092.5},  {"J969U", 2450356.5},
        {"J96A1", 2450357.5},     {"K01AM", 2452204.5},  {"J981I73", 2450832.23},
        {"K24AH", 2460600.5},     {"J0011", 2415020.5},  {"I0011", 2378496.5},  // 1800 Jan 1
        {"K0022", 2451576.5},     {"K002T", 2451603.5},                         // 2000 Feb 29
    };
    for (const auto &c : cases) {
        double jd = 0.0;
        EXPECT_TRUE(mpc_unpack_date(c.packed, &jd)) << c.packed;
        // Doubles near 2.45 million lie about 4.7e-10 apart, so this allows some two steps of
        // rounding in adding the day's fraction.
        EXPECT_NEAR(jd, c.jd, 1e-9) << c.packed;
    }
    // February 30, month 13, February 29 of a common year, a blank, day 0, a fraction not digits.
    for (const char *bad : {"J962U", "J96D1", "K012T", "J9 11", "J9610", "J9611x"}) {
        double jd = -1.0;
        EXPECT_FALSE(mpc_unpack_date(bad, &jd)) << bad;
        EXPECT_EQ(jd, -1.0) << bad;
    }
}

TEST(MpcFormat, RecognisedByContentNotName) {
    const struct {
        std::string path;
        int fmt;
    } cases[] = {
        {data("mpcorb-extract.txt"), ORBFILE_MPCORB},
        {data("comets-extract.txt"), ORBFILE_COMETS},
        {shared_dir() + "/catalogues/orbit.cat", ORBFILE_OWN},
    };
    for (const auto &c : cases) {
        FILE *f = fopen(c.path.c_str(), "r");
        ASSERT_NE(f, nullptr) << c.path;
        // The function gets an open stream and no path, so the file's name cannot influence the
        // answer.
        EXPECT_EQ(orbitfileformat(f), c.fmt) << c.path;
        // The stream must be back at its start, or a caller that reads on would miss the lines
        // used for the recognition.
        EXPECT_EQ(ftell(f), 0L);
        fclose(f);
    }
}

// mpc_line returns 1 for a body, 0 for a blank line and -1 for a malformed one. The elements are
// compared exactly, because each must be the double nearest to the digits in the file.
TEST(MpcFormat, MinorPlanetLineGivesTheElementsAndForms) {
    struct mpcbody b;
    // Ceres as the MPC published it (MPO 492748): epoch K205V, 2020 May 31.0 TT.
    ASSERT_EQ(mpc_line(ORBFILE_MPCORB, ceres_line().c_str(), 10, "x", &b, stderr), 1);
    EXPECT_STREQ(b.o.name, "(1) Ceres");
    EXPECT_EQ(b.o.epoch, 2459000.5);
    EXPECT_EQ(b.o.M, 162.68631);
    EXPECT_EQ(b.o.w, 73.73161);
    EXPECT_EQ(b.o.W, 80.28698);
    EXPECT_EQ(b.o.i, 10.58862);
    EXPECT_EQ(b.o.ecc, 0.0775571);
    EXPECT_EQ(b.o.dm, 0.21406009);
    EXPECT_EQ(b.o.a, 2.7676569);
    EXPECT_EQ(b.o.equinox, J2000);
    EXPECT_EQ(b.o.magsys, ORBMAG_HG);
    EXPECT_EQ(b.o.mag, 3.4);
    EXPECT_EQ(b.o.slope, 0.15);
    // The keys are the spellings under which the body can be asked for; only the first nkeys
    // entries are valid.
    std::vector<std::string> keys(b.keys, b.keys + b.nkeys);
    for (const char *k : {"1", "(1)", "00001", "Ceres", "(1) Ceres"})
        EXPECT_NE(std::find(keys.begin(), keys.end(), k), keys.end()) << k;
}

// For a comet the epoch is the time of perihelion, and what a holds depends on the eccentricity:
// the perihelion distance itself for the hyperbola, the mean distance for the ellipse.
TEST(MpcFormat, CometLinesGiveTheElementsAndForms) {
    struct mpcbody b;
    // C/2023 A3: a hyperbola, taken with its perihelion distance.
    ASSERT_EQ(mpc_line(ORBFILE_COMETS, comet_line(2).c_str(), 3, "x", &b, stderr), 1);
    EXPECT_STREQ(b.o.name, "C/2023 A3 (Tsuchinshan-ATLAS)");
    EXPECT_NEAR(b.o.epoch, 2460580.5 + 0.7405, 1e-9);  // 2024 September 27.7405 TT
    // With e = 1.000124 the quotient q / (1 - e) would be negative, so q is kept as it stands.
    EXPECT_EQ(b.o.a, 0.391443);
    EXPECT_EQ(b.o.ecc, 1.000124);
    EXPECT_EQ(b.o.magsys, ORBMAG_COMET);
    EXPECT_EQ(b.o.mag, 8.0);
    EXPECT_EQ(b.o.slope, 3.2);
    std::vector<std::string> keys(b.keys, b.keys + b.nkeys);
    for (const char *k : {"C/2023 A3", "Tsuchinshan-ATLAS", "CK23A030"})
        EXPECT_NE(std::find(keys.begin(), keys.end(), k), keys.end()) << k;
    // 12P: an ellipse, solved from its mean distance q / (1 - e), M = 0 at perihelion.
    ASSERT_EQ(mpc_line(ORBFILE_COMETS, comet_line(1).c_str(), 2, "x", &b, stderr), 1);
    EXPECT_STREQ(b.o.name, "12P/Pons-Brooks");
    // 0.780745 / 0.045397 is about 17.198 AU.
    EXPECT_DOUBLE_EQ(b.o.a, 0.780745 / (1.0 - 0.954603));
    EXPECT_EQ(b.o.M, 0.0);
    // b is filled a second time, so the old keys are replaced; otherwise those of C/2023 A3 would
    // remain in the list.
    keys.assign(b.keys, b.keys + b.nkeys);
    for (const char *k : {"12P", "12", "Pons-Brooks", "0012P"})
        EXPECT_NE(std::find(keys.begin(), keys.end(), k), keys.end()) << k;
}

// Replaces columns c1..c2 (from 1) of s by v, right-aligned.
std::string put(std::string s, int c1, int c2, const std::string &v) {
    const size_t w = (size_t)(c2 - c1 + 1);
    // A short value is padded with blanks on the left and a long one cut to the width, so the
    // other columns never shift: put(c, 1, 7, "1#") writes five blanks and then 1#.
    std::string f = std::string(w - std::min(w, v.size()), ' ') + v.substr(0, w);
    return s.replace((size_t)c1 - 1, w, f);
}

// Returns what mpc_line wrote to its message stream and hands its result back through rc. The line
// number 12 and the name f.txt are fixed here, and the test of malformed lines expects them in
// each message.
std::string said(int fmt, const std::string &line, int *rc) {
    char *buf = nullptr;
    size_t len = 0;
    FILE *m = open_memstream(&buf, &len);
    struct mpcbody b;
    *rc = mpc_line(fmt, line.c_str(), 12, "f.txt", &b, m);
    // The stream must be closed before buf and len are read, as they are only brought up to date
    // by a flush or close. The buffer then belongs to the caller, hence the free.
    fclose(m);
    std::string s(buf, len);
    free(buf);
    return s;
}

// Each case damages one field of a good line, so the message can only come from that field. A line
// cut at column 90 counts as blank beyond it, and a wrong month in columns 20-21 is reported with
// the columns of the whole date.
TEST(MpcFormat, MalformedAndAbsurdLinesNameTheirColumns) {
    const std::string c = ceres_line(), q = comet_line(2);
    const struct {
        int fmt;
        std::string line;
        const char *says;
    } cases[] = {
        {ORBFILE_MPCORB, put(c, 1, 7, "1#"), "columns 1-7: the designation"},
        {ORBFILE_MPCORB, put(c, 21, 25, "K24Z1"), "columns 21-25: the epoch (K24Z1)"},
        {ORBFILE_MPCORB, put(c, 27, 35, "188.7O269"), "columns 27-35: the mean anomaly (188.7O269) is not a number"},
        {ORBFILE_MPCORB, put(c, 60, 68, "190.00000"), "columns 60-68: the inclination (190.00000) is out of range"},
        {ORBFILE_MPCORB, put(c, 71, 79, "1.0000000"), "columns 71-79: the eccentricity (1) is not below 1"},
        {ORBFILE_MPCORB, put(c, 93, 103, "-2.7660512"), "columns 93-103: the semimajor axis"},
        {ORBFILE_MPCORB, c.substr(0, 90), "columns 93-103: the semimajor axis (blank) is not a number"},
        {ORBFILE_COMETS, put(q, 31, 39, "-0.391443"), "columns 31-39: the perihelion distance (-0.391443) is not positive"},
        {ORBFILE_COMETS, put(q, 20, 21, "13"), "columns 15-29: the perihelion date"},
        {ORBFILE_COMETS, put(q, 42, 49, "1.0OO124"), "columns 42-49: the eccentricity (1.0OO124) is not a number"},
        {ORBFILE_COMETS, put(q, 1, 12, "    QK23A030"), "columns 1-12: the designation"},
    };
    for (const auto &k : cases) {
        int rc = 0;
        const std::string s = said(k.fmt, k.line, &rc);
        EXPECT_EQ(rc, -1) << k.line;
        EXPECT_NE(s.find("Line 12 of f.txt, "), std::string::npos) << s;
        EXPECT_NE(s.find(k.says), std::string::npos) << s;
    }
    int rc = 0;
    // A line of blanks and a carriage return is neither a body nor an error: no message, and 0 as
    // the result.
    EXPECT_EQ(said(ORBFILE_MPCORB, "   \r", &rc), "");
    EXPECT_EQ(rc, 0);
}

TEST(MpcFormat, AMalformedLineIsSkippedAndTheOthersStillFound) {
    const std::string path = testing::TempDir() + "mpc_skip.txt";
    std::vector<std::string> ls = lines_of(data("mpcorb-extract.txt"));
    ls[11] = put(ls[11], 71, 79, "1.0901626");  // Vesta's eccentricity made absurd
    {
        // The inner block closes the file, so all lines are written out before findorbit opens it.
        std::ofstream f(path);
        for (const auto &l : ls) f << l << "\n";
    }
    char why[512];
    char *buf = nullptr;
    size_t len = 0;
    FILE *warn = open_memstream(&buf, &len);
    struct orbit o;
    EXPECT_EQ(findorbit(path.c_str(), "Bennu", &o, stderr, warn, why, sizeof why), 0);
    EXPECT_STREQ(o.name, "(101955) Bennu");
    // The only entry for Vesta is the skipped line, so the search ends as for an unknown name
    // rather than with damaged elements.
    EXPECT_EQ(findorbit(path.c_str(), "Vesta", &o, stderr, warn, why, sizeof why), FIND_NAME);
    fclose(warn);
    const std::string w(buf, len);
    free(buf);
    EXPECT_NE(w.find("Line 12 of " + path + ", columns 71-79: the eccentricity"), std::string::npos) << w;
    EXPECT_NE(w.find("Line 12 of " + path + " is skipped."), std::string::npos) << w;
    remove(path.c_str());
}

TEST(MpcFormat, BodiesWithoutTheReadableColumnAreFoundByTheirDesignation) {
    const std::string path = testing::TempDir() + "mpc_noname.txt";
    std::vector<std::string> ls = lines_of(data("mpcorb-extract.txt"));
    {
        std::ofstream f(path);
        // Starting at index 9 drops the header, so the format has to be recognised from the bodies
        // alone. The cut at 160 characters removes the readable designation, and the name must
        // come from the packed one.
        for (size_t i = 9; i < ls.size(); i++) f << ls[i].substr(0, 160) << "\n";  // no header, no names
    }
    const struct {
        const char *key, *name;
    } cases[] = {{"2023 DW", "2023 DW"}, {"(4)", "(4)"}, {"101955", "(101955)"}};
    // A number unpacked without a name is shown in parentheses, and it is found with or without
    // them.
    for (const auto &c : cases) {
        char why[512] = "";
        struct orbit o;
        EXPECT_EQ(findorbit(path.c_str(), c.key, &o, stderr, stderr, why, sizeof why), 0) << why;
        EXPECT_STREQ(o.name, c.name);
    }
    remove(path.c_str());
}

TEST(MpcMagnitude, HgPhaseFunctionAtPointsItsDefinitionFixes) {
    // At opposition both phase functions are 1: H + 5 log(r delta) for any G.
    for (double G : {0.0, 0.15, 0.5})
        EXPECT_NEAR(hgmag(3.34, G, 2.0, 3.0, 0.0), 3.34 + 5.0 * std::log10(6.0), 1e-12) << G;
    // At 90 degrees tan(alpha/2) = 1: phi1 = exp(-3.33), phi2 = exp(-1.87).
    EXPECT_NEAR(hgmag(0.0, 0.0, 1.0, 1.0, PI / 2), 2.5 * 3.33 / std::log(10.0), 1e-12);
    // With H = 0 and both distances 1 only the phase term is left, and G = 1 selects phi2 alone as
    // G = 0 selected phi1: -2.5 log10(exp(-1.87)) is about 2.030 magnitudes.
    EXPECT_NEAR(hgmag(0.0, 1.0, 1.0, 1.0, PI / 2), 2.5 * 1.87 / std::log(10.0), 1e-12);
}

}  // namespace
