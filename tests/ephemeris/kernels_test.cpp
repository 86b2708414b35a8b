// Further SPK kernels end to end: the made-up moon of the test kernel
// (tools/make-moon-kernel.py) against skyfield's places from the same two
// files (tests/oracle/kernel_places.py), the links that are missing or not
// read, the kernels named by the configuration, and the file check.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

// The kernels tools/make-moon-kernel.py writes into the build tree.
std::string kdata(const char *name) { return std::string(ORL_DATA_DIR) + "/" + name; }

// Both kernels are linked under short names for every run, whichever one the arguments use. The
// tests can then pass moon.bsp or type9.bsp and expect those same names in the messages, wherever
// the build tree lies.
RunSetup setup(const std::vector<std::string> &args) {
    RunSetup s;
    s.ini = default_ini();
    s.args = args;
    s.links = {{"moon.bsp", kdata("jupiter-moon.bsp")}, {"type9.bsp", kdata("type9-body.bsp")}};
    s.timeout_s = 60;
    return s;
}

// Angle between two directions given in degrees, as the atan2 of the cross product's length and
// the dot product. An arc cosine would fail here: at 0.01" the cosine differs from 1 by only about
// 1.2e-15, a few rounding steps of a double. Working on vectors also needs no care at the 0/360
// wrap: right ascensions 359.9999 and 0.0001 on the equator give 0.72".
double arcsec(double ra1, double de1, double ra2, double de2) {
    const double d = M_PI / 180.0;
    const double x1 = std::cos(de1 * d) * std::cos(ra1 * d), y1 = std::cos(de1 * d) * std::sin(ra1 * d),
                 z1 = std::sin(de1 * d);
    const double x2 = std::cos(de2 * d) * std::cos(ra2 * d), y2 = std::cos(de2 * d) * std::sin(ra2 * d),
                 z2 = std::sin(de2 * d);
    const double cx = y1 * z2 - z1 * y2, cy = z1 * x2 - x1 * z2, cz = x1 * y2 - y1 * x2;
    return std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), x1 * x2 + y1 * y2 + z1 * z2) / d * 3600.0;
}

TEST(Kernels, MoonOfTheKernelAgreesWithSkyfieldFromTheSameFiles) {
    // Columns as used below: r[0] the Julian date in TT, r[1] and r[2] the astrometric place, r[3]
    // and r[4] the apparent place, all in degrees, and r[5] the distance in AU.
    const auto rows = read_table(source_dir() + "/tests/oracle/kernel_places.txt");
    ASSERT_EQ(rows.size(), 6u);
    double worst_a = 0.0, worst_p = 0.0;
    for (const auto &r : rows) {
        char start[32];
        // Six decimals of a day are steps of 0.0864 s. The date is read as TT because of the
        // --time-scale argument; without it the moon would be compared at another instant.
        snprintf(start, sizeof start, "JD%.6f", r[0]);
        RunResult res = run_orl430(setup({"--object", "598", "--kernel", "moon.bsp", "--start", start,
                                          "--time-scale", "tt", "--format", "csv", "--columns",
                                          "object,j2000_ra_deg,j2000_dec_deg,app_ra_deg,app_dec_deg,"
                                          "distance_au,magnitude"}));
        ASSERT_EQ(res.status, 0) << res.err;
        // Element 0 is the header line and element 1 the only row wanted. If the row is absent,
        // at() throws and the test fails instead of reading past the end.
        const std::vector<std::string> v = split_fields(split_fields(res.out, '\n').at(1), ',');
        ASSERT_EQ(v.size(), 7u) << res.out;
        EXPECT_EQ(v[0], "NAIF 598");
        const double a = arcsec(std::stod(v[1]), std::stod(v[2]), r[1], r[2]);
        const double p = arcsec(std::stod(v[3]), std::stod(v[4]), r[3], r[4]);
        worst_a = std::max(worst_a, a);
        worst_p = std::max(worst_p, p);
        EXPECT_LT(a, 0.01) << r[0];
        // Ten times wider than the astrometric limit because this run uses the default reduction.
        // The IAU 2006 test below holds the same apparent places to 0.005".
        EXPECT_LT(p, 0.1) << r[0];
        // 1e-7 AU is about 15 km.
        EXPECT_NEAR(std::stod(v[5]), r[5], 1e-7) << r[0];
        EXPECT_EQ(v[6], "") << "nothing gives the moon's magnitude";
    }
    printf("largest differences: astrometric %.5f\", apparent %.4f\"\n", worst_a, worst_p);
}

#ifdef ORL_HAVE_ERFA
// The IAU 2006/2000A chain reduces the body as skyfield does, apparent place included.
TEST(Kernels, MoonByTheIau2006ChainAgreesWithSkyfield) {
    const auto rows = read_table(source_dir() + "/tests/oracle/kernel_places.txt");
    ASSERT_EQ(rows.size(), 6u);
    for (const auto &r : rows) {
        char start[32];
        snprintf(start, sizeof start, "JD%.6f", r[0]);
        RunResult res = run_orl430(setup({"--object", "598", "--kernel", "moon.bsp", "--start", start,
                                          "--time-scale", "tt", "--precision", "iau2006", "--format",
                                          "csv", "--columns",
                                          "j2000_ra_deg,j2000_dec_deg,app_ra_deg,app_dec_deg"}));
        ASSERT_EQ(res.status, 0) << res.err;
        const std::vector<std::string> v = split_fields(split_fields(res.out, '\n').at(1), ',');
        ASSERT_EQ(v.size(), 4u) << res.out;
        // The object column is not asked for here, so the astrometric place starts at v[0], not at
        // v[1] as in the test above.
        EXPECT_LT(arcsec(std::stod(v[0]), std::stod(v[1]), r[1], r[2]), 0.01) << r[0];
        EXPECT_LT(arcsec(std::stod(v[2]), std::stod(v[3]), r[3], r[4]), 0.005) << r[0];
    }
}
#endif

TEST(Kernels, LinksMissingOrNotReadAreNamed) {
    // Each case must begin with --object and its value, since the failure message prints args[1]
    // as the body. The last case shows that a file holding only an unread segment type does not
    // stop body 598 from being served by another kernel.
    const struct {
        std::vector<std::string> args;
        int status;
        const char *says;
    } cases[] = {
        // 596 is relative to Jupiter (599), which neither file holds.
        {{"--object", "596", "--kernel", "moon.bsp"}, 1,
         "body 596 has no chain to the solar-system barycentre: body 596 relative to Jupiter (599), "
         "and no file holds Jupiter (599) relative to another body"},
        {{"--object", "Io", "--kernel", "moon.bsp"}, 1,
         "Io (501) has no chain to the solar-system barycentre: no file holds it"},
        // A type 9 segment: the file opens; the segment is named when the body is asked for.
        {{"--object", "597", "--kernel", "type9.bsp"}, 1,
         "body 597 relative to Jupiter barycentre (5) in type9.bsp is a segment of type 9; only "
         "types 2 and 3 are read"},
        {{"--object", "598", "--kernel", "moon.bsp", "--start", "2024-12-20"}, 1,
         "body 598 is not covered at JD 2460664.5"},
        {{"--object", "598", "--kernel", "nosuch.bsp"}, 1, "further kernel nosuch.bsp: cannot open"},
        {{"--object", "598", "--kernel", "de430.bsp", "--kernel", "moon.bsp", "--kernel", "type9.bsp"},
         0, ""},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = c.args;
        // A case with a start date of its own keeps it: 2024-12-20 is JD 2460664.5, about a month
        // past the end of body 598's segment. The others get 2024-10-20, inside the segment, so
        // that they fail for the reason they name and not for the date.
        if (std::find(args.begin(), args.end(), "--start") == args.end())
            for (const char *a : {"--start", "2024-10-20"}) args.push_back(a);
        for (const char *a : {"--format", "csv"}) args.push_back(a);
        RunResult r = run_orl430(setup(args));
        EXPECT_EQ(r.status, c.status) << c.args[1] << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

TEST(Kernels, ConfigurationLinesNameKernelsAndTheReportServesTheBody) {
    // No --kernel is given, so body 598 can be found only through the configuration lines set
    // next.
    RunSetup s = setup({"--object", "598", "--start", "2024-10-20", "--events", "--count", "2"});
    // Lines 9 and 10 (the lunar file, the chain) blank, then a kernel, one that is absent, a comment.
    s.ini = default_ini() + "\n\nmoon.bsp\nnosuch.bsp\n# notes\n";
    RunResult ev = run_orl430(s);
    ASSERT_EQ(ev.status, 0) << ev.err;
    EXPECT_NE(ev.out.find("rise"), std::string::npos) << ev.out;
    // The configuration's absent kernel is said and passed over; the comment is none.
    EXPECT_NE(ev.err.find("further kernel nosuch.bsp: cannot open"), std::string::npos) << ev.err;
    EXPECT_NE(ev.err.find("passed over"), std::string::npos) << ev.err;
    // One newline means one line in all, so both phrases above stand in the same message and
    // neither moon.bsp nor the comment line adds another. The same absent kernel given by --kernel
    // ends the run with status 1 in the test above.
    EXPECT_EQ(count_of(ev.err, "\n"), 1) << ev.err;

    // Only the arguments change; the configuration with its kernel lines stays in force for the
    // report.
    s.args = {"--object", "598", "--start", "2024-10-20"};
    RunResult rep = run_orl430(s);
    ASSERT_EQ(rep.status, 0) << rep.err;
    EXPECT_NE(rep.out.find("\n                  NAIF 598\n"), std::string::npos) << rep.out;
    EXPECT_NE(rep.out.find("Astrometric J2000.0:"), std::string::npos);
    EXPECT_NE(rep.out.find("light time "), std::string::npos);
    // The report must leave out the lines for which this body has no data, rather than print them
    // with a made-up or undefined number; the search for nan covers the rest of the text.
    EXPECT_EQ(rep.out.find("approx. visual magnitude"), std::string::npos) << rep.out;
    EXPECT_EQ(rep.out.find("equatorial diameter"), std::string::npos) << rep.out;
    EXPECT_EQ(rep.out.find("nan"), std::string::npos) << rep.out;
}

TEST(Kernels, FileCheckListsTheBodiesOfAFurtherKernel) {
    RunResult r = run_orl430(setup({"--check-ephemeris", "moon.bsp"}));
    EXPECT_EQ(r.status, 0) << r.err;
    // The check lists segments without following their chains: body 596 appears here although
    // asking for its place is refused for want of Jupiter (599).
    EXPECT_NE(r.out.find("Usable as a further kernel (--kernel), beside the DE file: 598 body "
                         "relative to 5 Jupiter barycentre from 2024-10-17 to 2024-11-18; 596 body "
                         "relative to 599 Jupiter from 2024-10-17 to 2024-11-18.\n"),
              std::string::npos) << r.out;
    // Checked by itself the file is refused, whereas as a further kernel it is accepted until body
    // 597 is asked for.
    r = run_orl430(setup({"--check-ephemeris", "type9.bsp"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("refused: no segment of a type that is read (2 or 3): 597 body relative to 5 "
                         "Jupiter barycentre in a segment of type 9"),
              std::string::npos) << r.err;
}

}  // namespace

namespace {

// A body of a further kernel tabulated with its dates shared among threads:
// each thread reads the kernel through handles of its own, and the output is
// the same for every number of threads.
TEST(Kernels, SameTablesForEveryNumberOfThreads) {
    const std::vector<std::vector<std::string>> cases = {
        {"--events", "--format", "csv"}, {"--format", "csv"}, {"--format", "report"}};
    for (const auto &c : cases) {
        std::string first;
        for (const char *n : {"1", "2", "5"}) {
            std::vector<std::string> a = {"--object", "598", "--kernel", "moon.bsp", "--start",
                                          "2024-10-21", "--count", "25", "--threads", n};
            a.insert(a.end(), c.begin(), c.end());
            RunResult r = run_orl430(setup(a));
            ASSERT_EQ(r.status, 0) << c[0] << " --threads " << n << ": " << r.err;
            // The run with one thread comes first and becomes the reference for 2 and 5 threads.
            if (first.empty()) {
                first = r.out;
                // Guards the comparison: outputs that were equal only because they held next to
                // nothing would otherwise pass.
                EXPECT_GT(r.out.size(), 2000u) << c[0];
            } else {
                // The whole text is compared, so rows in another order fail as surely as changed
                // digits.
                EXPECT_EQ(r.out, first) << c[0] << " --threads " << n;
            }
        }
    }
}

}  // namespace
