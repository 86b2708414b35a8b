// Bodies of MPC one-line files and objects by name, end to end: the places
// of the extracts' bodies against skyfield's MPC functions on the same lines
// (tests/oracle/mpc_places.py), their magnitudes, the names that find them,
// the names that do not, and the dialogue's prompts answered with names.
#include <gtest/gtest.h>

#include <cctype>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

// Runs the whole program on MPC bodies and named objects and judges it from outside, by exit
// status, standard output and the error text. Each run starts from setup, which puts the sample
// catalogues and the MPC extracts within the program's reach, and goes through run_orl430. Tables
// asked for as CSV are taken apart with split_fields, while reports and dialogue output are
// searched for telling fragments. The tests share no mutable state, so they can run in any order.
const std::string BSP_NAME = "de430.bsp";

// The keys of links are the short names that the tests pass to --catalogue or type into the
// dialogue. Callers may still change the returned value before the run: the malformed-line test
// adds a file of its own, and the dialogue test sets the input.
RunSetup setup(const std::vector<std::string> &args) {
    RunSetup s;
    s.ini = default_ini();
    s.args = args;
    s.links = {{"star.cat", shared_dir() + "/catalogues/star.cat"},
               {"orbit.cat", shared_dir() + "/catalogues/orbit.cat"},
               {"mpcorb.txt", source_dir() + "/tests/console/data/mpcorb-extract.txt"},
               {"comets.txt", source_dir() + "/tests/console/data/comets-extract.txt"}};
    s.timeout_s = 60;
    return s;
}

// k counts from 0, so 0 is the header and 1 the first row of values. With too few lines at()
// throws, which fails the test instead of reading past the end.
std::vector<std::string> csvline(const std::string &out, int k) {
    return split_fields(split_fields(out, '\n').at((size_t)k), ',');
}

// Arc between two directions given in degrees, arcseconds.
double arcsec(double ra1, double de1, double ra2, double de2) {
    const double d = M_PI / 180.0;
    // The cosine of the arc, as the dot product of the two unit vectors. The right ascensions
    // enter only through sines and cosines of their difference, so 359.9999 against 0.0001 needs
    // no special handling.
    const double c = std::sin(de1 * d) * std::sin(de2 * d) +
                     std::cos(de1 * d) * std::cos(de2 * d) * std::cos((ra1 - ra2) * d);
    // The sine of the arc, as the length of the cross product. It is needed because a cosine near
    // 1 loses the small angles: at 0.5 arcseconds it differs from 1 by only 2.9e-12, which leaves
    // a double about four digits.
    const double s = std::sqrt(std::pow(std::cos(de2 * d) * std::sin((ra1 - ra2) * d), 2) +
                               std::pow(std::cos(de1 * d) * std::sin(de2 * d) -
                                            std::sin(de1 * d) * std::cos(de2 * d) * std::cos((ra1 - ra2) * d),
                                        2));
    // Dividing by d turns radians back into degrees. Two points on the equator 0.001 degrees apart
    // give 3.6.
    return std::atan2(s, c) / d * 3600.0;
}

// Each reference line holds the name, the date, the astrometric and the apparent place, the
// distance, r, the phase and the magnitude. r and phase are read only to reach the magnitude
// behind them.
TEST(MpcE2E, PlacesAndMagnitudesAgreeWithSkyfieldOnTheSameLines) {
    std::ifstream f(source_dir() + "/tests/oracle/mpc_places.txt");
    ASSERT_TRUE(f);
    std::string line;
    int n = 0;
    double worst_astro = 0.0, worst_app = 0.0;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        std::string name;
        double jd, ra, dec, ara, adec, delta, r, phase, mag;
        // The fields are split at white space, so a name in the reference file must not contain
        // any; that is why the designation stands there as C/1995O1. A short line or a field that
        // is no number leaves the stream failed, and the next check stops the test.
        ls >> name >> jd >> ra >> dec >> ara >> adec >> delta >> r >> phase >> mag;
        ASSERT_TRUE(ls) << line;
        // Comets: "2P", "12P" or "C/1995O1"; minor planets by name.
        const bool comet = name.find('/') != std::string::npos ||
                           (name.back() == 'P' && std::isdigit((unsigned char)name[0]));
        char start[32];
        snprintf(start, sizeof start, "JD%.6f", jd);
        // The order given to --columns fixes what v[0] to v[5] mean below. A column added or moved
        // here has to be followed there.
        RunResult res = run_orl430(setup({"--orbit", name, "--catalogue", comet ? "comets.txt" : "mpcorb.txt",
                                          "--start", start, "--time-scale", "tt", "--format", "csv",
                                          "--columns",
                                          "j2000_ra_deg,j2000_dec_deg,app_ra_deg,app_dec_deg,distance_au,magnitude"}));
        ASSERT_EQ(res.status, 0) << name << " " << res.err;
        std::vector<std::string> v = csvline(res.out, 1);
        // Fatal, unlike the comparisons below, because those index v up to 5.
        ASSERT_EQ(v.size(), 6u) << res.out;
        const double a = arcsec(std::stod(v[0]), std::stod(v[1]), ra, dec);
        const double p = arcsec(std::stod(v[2]), std::stod(v[3]), ara, adec);
        worst_astro = std::max(worst_astro, a);
        worst_app = std::max(worst_app, p);
        EXPECT_LT(a, 0.5) << name << " at JD " << jd;
        EXPECT_LT(p, 0.5) << name << " at JD " << jd;
        // The program's mean motion at 1 AU (0.985607828 deg/day) is Gauss's to 1.6e-7.
        EXPECT_NEAR(std::stod(v[4]), delta, 1e-6 * delta) << name;
        // The table prints two decimals.
        EXPECT_NEAR(std::stod(v[5]), mag, 0.0051) << name << " at JD " << jd;
        n++;
    }
    // Without this count an empty or shortened reference file would pass, since the loop would
    // then compare little or nothing. It has to change with the number of lines in that file.
    EXPECT_EQ(n, 27);
    // The worst values are printed and recorded even on success, so that a drift still inside the
    // 0.5 arcsecond limit can be noticed.
    printf("largest differences: astrometric %.4f\", apparent %.4f\"\n", worst_astro, worst_app);
    RecordProperty("worst_astrometric_arcsec", std::to_string(worst_astro));
    RecordProperty("worst_apparent_arcsec", std::to_string(worst_app));
}

// Case, surrounding blanks, plain numbers, packed forms and a comet's name alone must all lead to
// the entry. A1955 is a packed number: A stands for 10, so 10 * 10000 + 1955 = 101955, Bennu.
TEST(MpcE2E, NamesFindTheirEntries) {
    const struct {
        std::vector<std::string> which;
        const char *object;
    } cases[] = {
        {{"--star", "Sirius"}, "alCMa"},
        {{"--star", "  sIRIUS "}, "alCMa"},
        {{"--star", "alcma"}, "alCMa"},
        {{"--star", "RIGIL KENTAURUS"}, "al1Cen"},  // found with the digit of the pair's star
        {{"--star", "Polaris"}, "alUMi"},
        {{"--star", "Acrux"}, "al2Cru"},
        {{"--star", "3"}, "al1Cen"},  // a number is still the line
        {{"--orbit", "vesta"}, "Vesta"},
        {{"--orbit", "4"}, "Vesta"},
        {{"--orbit", "1", "--catalogue", "mpcorb.txt"}, "(1) Ceres"},  // the minor planet's number
        {{"--orbit", "(4)", "--catalogue", "mpcorb.txt"}, "(4) Vesta"},
        {{"--orbit", "101955", "--catalogue", "mpcorb.txt"}, "(101955) Bennu"},
        {{"--orbit", "A1955", "--catalogue", "mpcorb.txt"}, "(101955) Bennu"},
        {{"--orbit", "2023dw", "--catalogue", "mpcorb.txt"}, "2023 DW"},
        {{"--orbit", "K23D00W", "--catalogue", "mpcorb.txt"}, "2023 DW"},
        {{"--orbit", "12P", "--catalogue", "comets.txt"}, "12P/Pons-Brooks"},
        {{"--orbit", "pons-brooks", "--catalogue", "comets.txt"}, "12P/Pons-Brooks"},
        {{"--orbit", "C/2023 A3", "--catalogue", "comets.txt"}, "C/2023 A3 (Tsuchinshan-ATLAS)"},
        {{"--orbit", "Tsuchinshan-ATLAS", "--catalogue", "comets.txt"}, "C/2023 A3 (Tsuchinshan-ATLAS)"},
        {{"--orbit", "CK23A030", "--catalogue", "comets.txt"}, "C/2023 A3 (Tsuchinshan-ATLAS)"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = c.which;
        for (const char *a : {"--start", "2024-10-17", "--format", "csv", "--columns", "object"})
            args.push_back(a);
        RunResult r = run_orl430(setup(args));
        EXPECT_EQ(r.status, 0) << c.which[1] << ": " << r.err;
        // The output ends in a newline, so splitting yields an empty last field. Comparing the
        // whole list also proves that exactly one row was printed.
        EXPECT_EQ(split_fields(r.out, '\n'), (std::vector<std::string>{"object", c.object, ""}))
            << c.which[1];
    }
}

// The fragments in says are looked for separately, so other text may stand between them. Each
// refusal must also point to --help and leave standard output empty.
TEST(MpcE2E, UnknownAndAmbiguousNamesAreUsageErrors) {
    const struct {
        std::vector<std::string> which;
        std::vector<std::string> says;
    } cases[] = {
        {{"--star", "Siriuss"}, {"--star 'Siriuss': no entry of that name in star.cat; the closest: ", "Sirius"}},
        // The sample catalogue holds Arcturus twice (J2000 and B1950).
        {{"--star", "Arcturus"}, {"the name is ambiguous in star.cat: alBoo (line 6), alBoo (line 57)"}},
        {{"--orbit", "Cerez"}, {"--orbit 'Cerez': no entry of that name in orbit.cat; the closest: Ceres"}},
        {{"--orbit", "Cerez", "--catalogue", "mpcorb.txt"}, {"the closest: (1) Ceres"}},
        {{"--orbit", "13P", "--catalogue", "comets.txt"}, {"the closest: 12P/Pons-Brooks, 2P/Encke"}},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = c.which;
        for (const char *a : {"--start", "2024-10-17"}) args.push_back(a);
        RunResult r = run_orl430(setup(args));
        EXPECT_EQ(r.status, 2) << c.which[1];
        for (const auto &s : c.says) EXPECT_NE(r.err.find(s), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Try 'orl430 --help'"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(MpcE2E, EveryBodyOfAnMpcFileWithAMalformedLineRefused) {
    std::ifstream f(source_dir() + "/tests/console/data/mpcorb-extract.txt");
    std::stringstream ss;
    ss << f.rdbuf();
    std::string text = ss.str();
    const size_t at = text.find("0.0901626");  // Vesta's eccentricity made 1 or more
    ASSERT_NE(at, std::string::npos);
    // The replacement is as long as the original, nine characters, so the fields behind it keep
    // their columns and only the eccentricity is wrong.
    text.replace(at, 9, "1.0901626");
    RunSetup s = setup({"--orbit", "all", "--catalogue", "bad.txt", "--start", "2024-10-17", "--columns",
                        "name,line,status"});
    s.files = {{"bad.txt", text}};
    RunResult r = run_orl430(s);
    // One refused body does not stop the run: the others are still served, and the status 3 tells
    // that something was left out.
    EXPECT_EQ(r.status, 3) << r.err;
    // The refused row has no name but keeps its line number, by which it can be found. Its message
    // contains commas and is therefore quoted.
    EXPECT_EQ(split_fields(r.out, '\n'),
              (std::vector<std::string>{
                  "name,line,status", "(1) Ceres,10,ok", "(2) Pallas,11,ok",
                  ",12,\"Line 12 of bad.txt, columns 71-79: the eccentricity (1.09016) is not below 1, "
                  "as an orbit of this format must be.\"",
                  "(101955) Bennu,13,ok", "2023 DW,14,ok", ""}));
}

TEST(MpcE2E, ReportEventsAndDialogueServeAnMpcBody) {
    RunResult rep = run_orl430(setup({"--orbit", "C/2023 A3", "--catalogue", "comets.txt", "--start",
                                      "2024-10-12"}));
    ASSERT_EQ(rep.status, 0) << rep.err;
    EXPECT_NE(rep.out.find("\n                  C/2023 A3 (Tsuchinshan-ATLAS)\n"), std::string::npos);
    EXPECT_NE(rep.out.find("approx. visual magnitude "), std::string::npos);
    // A quantity that could not be computed would show up in the report as nan.
    EXPECT_EQ(rep.out.find("nan"), std::string::npos) << rep.out;

    RunResult ev = run_orl430(setup({"--orbit", "Ceres", "--catalogue", "mpcorb.txt", "--start",
                                     "2024-10-17", "--events", "--count", "2", "--format", "csv"}));
    ASSERT_EQ(ev.status, 0) << ev.err;
    // Six events marked normal over the two dates of --count 2; a lost event or one with another
    // status lowers the count.
    EXPECT_EQ(count_of(ev.out, ",normal"), 6) << ev.out;

    // The dialogue: a star by its proper name; a comet of an MPC file by its designation.
    RunSetup d = setup({});
    // One answer per line, in the order of the prompts. The empty line after 88 stands where the
    // scripts below, after 99, give a file name.
    d.input = "2024\n10\n12\n0\n0\n0\n1\n1\n88\n\nSirius\n";
    RunResult r = run_orl430(d);
    EXPECT_EQ(r.status, 0);
    // The answers come from the input and are not echoed, so what the program prints next follows
    // the prompt on the same line.
    EXPECT_NE(r.out.find("Line number (1) ? 2000 6 45 8.9158"), std::string::npos) << r.out;
    d.input = "2024\n10\n12\n0\n0\n0\n1\n1\n99\ncomets.txt\nc/2023 a3\n";
    r = run_orl430(d);
    EXPECT_EQ(r.status, 0);
    // For an MPC file the prompt asks for a number or name, while the program's own catalogue
    // below still asks for a line number; both accept a name.
    EXPECT_NE(r.out.find("Number or name (1) ? \n                  C/2023 A3 (Tsuchinshan-ATLAS)\n"),
              std::string::npos) << r.out;
    EXPECT_NE(r.out.find("approx. visual magnitude "), std::string::npos) << r.out;
    // An orbit of the program's own catalogue by name at the Line number prompt.
    d.input = "2024\n10\n12\n0\n0\n0\n1\n1\n99\norbit.cat\n Vesta \n";
    r = run_orl430(d);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Line number (1) ? 2459800.5 7.140782834645754"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n                  Vesta\n"), std::string::npos) << r.out;
}

}  // namespace
