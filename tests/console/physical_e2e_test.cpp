// The physical ephemeris columns and the libration table end to end: the
// lunar orientation angles against JPL's test points of DE405, the Moon's
// librations from the file and from the IAU model, the columns that do not
// apply to an object left empty.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

const char *const LUNAR_DEFAULT = "moon_pa_de430_1550-2650.bpc";

// A run with TT as the input time scale; the lunar file linked under its default name.
RunSetup setup(const std::vector<std::string> &args, bool lunar = true) {
    RunSetup s;
    s.ini = default_ini(-71.13, 42.17, 0.0, 1);
    s.args = args;
    if (lunar) s.links = {{LUNAR_DEFAULT, shared_dir() + "/ephemeris/moon-pa-de405-1960-2060.bpc"}};
    s.links.push_back({"star.cat", shared_dir() + "/catalogues/star.cat"});
    s.timeout_s = 60;
    return s;
}

// Angle between two points of a sphere, degrees.
double separation(double lon1, double lat1, double lon2, double lat2) {
    const double d = M_PI / 180.0;
    const double c = std::sin(lat1 * d) * std::sin(lat2 * d) +
                     std::cos(lat1 * d) * std::cos(lat2 * d) * std::cos((lon1 - lon2) * d);
    return std::acos(std::fmin(1.0, c)) / d;
}

TEST(LibrationTable, AnglesAgainstJplTestPoints) {
    // testpo.405: target 15 is the librations, coordinates 1-3 phi, theta, psi,
    // 4-6 their rates (radians, radians per day).
    std::ifstream f(shared_dir() + "/ephemeris/testpo.405");
    ASSERT_TRUE(f) << "no testpo.405";
    std::string line;
    struct Point { double jd; int coord; double value; };
    std::vector<Point> pts;
    while (std::getline(f, line)) {
        std::istringstream ss(line);
        std::string de, date;
        double jd, value;
        int target, centre, coord;
        if (!(ss >> de >> date >> jd >> target >> centre >> coord >> value)) continue;
        if (target == 15 && jd > 2437000.0 && jd < 2473000.0) pts.push_back({jd, coord, value});
    }
    ASSERT_GT(pts.size(), 20u);
    const char *names[] = {"phi", "theta", "psi", "phi_rate", "theta_rate", "psi_rate"};
    int checked = 0;
    for (size_t k = 0; k < pts.size(); k += 3) {
        char start[32];
        snprintf(start, sizeof start, "JD%.1f", pts[k].jd);
        RunResult r = run_orl430(setup({"--object", "libration", "--start", start, "--format", "csv"}));
        ASSERT_EQ(r.status, 0) << r.err;
        auto rows = csv_table(r.out);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]["object"], "libration");
        EXPECT_EQ(rows[0].count("app_ra_deg"), 0u);  // the default columns are the angles'
        const double got = csv_num(rows[0], names[pts[k].coord - 1]);
        EXPECT_NEAR(got, pts[k].value, 1e-10 * std::fmax(1.0, std::fabs(pts[k].value)))
            << start << " " << names[pts[k].coord - 1];
        checked++;
    }
    EXPECT_GT(checked, 6);
}

TEST(LibrationTable, Errors) {
    // Without the lunar file the angles cannot be had: status 1, no table.
    RunResult r = run_orl430(setup({"--object", "libration", "--start", "2026-12-25", "--format", "csv"},
                                   false));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("lunar orientation file"), std::string::npos) << r.err;
    // Outside the file's years.
    r = run_orl430(setup({"--object", "libration", "--start", "2070-01-01", "--format", "json"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // No rising or setting to tabulate.
    r = run_orl430(setup({"--object", "libration", "--start", "2026-12-25", "--events"}));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--events does not apply to --object libration"), std::string::npos) << r.err;
}

TEST(PhysicalColumns, MoonFromTheFileAndFromTheModel) {
    const std::vector<std::string> args = {
        "--object", "moon", "--start", "2026-12-19T23:00", "--step", "1h", "--count", "9",
        "--format", "csv", "--site", "-71.13,42.17,0"};
    RunResult a = run_orl430(setup(args, true)), b = run_orl430(setup(args, false));
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    auto fa = csv_table(a.out), fb = csv_table(b.out);
    ASSERT_EQ(fa.size(), 9u);
    ASSERT_EQ(fb.size(), 9u);
    int high = 0;
    for (size_t i = 0; i < fa.size(); i++) {
        EXPECT_EQ(fa[i]["libration_source"], "file");
        EXPECT_EQ(fb[i]["libration_source"], "iau");
        // The principal axes and the mean-Earth frame: about 0.03 deg apart.
        EXPECT_NEAR(csv_num(fa[i], "libration_lon_deg"), csv_num(fb[i], "libration_lon_deg"), 0.05);
        EXPECT_NEAR(csv_num(fa[i], "libration_lat_deg"), csv_num(fb[i], "libration_lat_deg"), 0.05);
        // The Moon's sub-Earth point is its libration; the phase from the same geometry.
        EXPECT_NEAR(std::fmod(csv_num(fa[i], "libration_lon_deg") + 360.0, 360.0),
                    csv_num(fa[i], "sub_observer_lon_deg"), 1e-4 + 1e-9);
        EXPECT_NEAR(csv_num(fa[i], "illuminated"),
                    (1.0 + std::cos(csv_num(fa[i], "phase_angle_deg") * M_PI / 180.0)) / 2.0, 1e-4);
        // Seen from the site the sub-observer point moves by the angle between the two
        // lines of sight, the Moon's parallax in the sky (refraction, under 0.02 deg at
        // the altitudes kept, aside).
        if (csv_num(fa[i], "altitude_deg") > 35.0) {
            const double onmoon = separation(csv_num(fa[i], "libration_lon_deg"), csv_num(fa[i], "libration_lat_deg"),
                                             csv_num(fa[i], "topo_libration_lon_deg"),
                                             csv_num(fa[i], "topo_libration_lat_deg"));
            const double insky = separation(csv_num(fa[i], "app_ra_deg"), csv_num(fa[i], "app_dec_deg"),
                                            csv_num(fa[i], "topo_ra_deg"), csv_num(fa[i], "topo_dec_deg"));
            EXPECT_NEAR(onmoon, insky, 0.03) << fa[i]["time"];
            EXPECT_GT(onmoon, 0.3);
            high++;
        }
        for (const char *c : {"cm_system_i_deg", "ring_tilt_earth_deg", "phi"}) EXPECT_EQ(fa[i][c], "");
        EXPECT_LT(csv_num(fa[i], "magnitude"), -2.0);
    }
    EXPECT_GE(high, 4);
}

TEST(PhysicalColumns, WhatDoesNotApplyIsEmpty) {
    struct Case {
        std::vector<std::string> who;
        std::vector<const char *> filled, empty;
    } cases[] = {
        {{"--star", "3"}, {"app_ra_deg"},
         {"angular_diameter_arcsec", "phase_angle_deg", "bright_limb_pa_deg", "pole_pa_deg",
          "sub_observer_lon_deg", "libration_lon_deg", "libration_source", "topo_pole_pa_deg"}},
        {{"--object", "sun"}, {"magnitude", "angular_diameter_arcsec", "pole_pa_deg",
                               "sub_observer_lon_deg", "sub_observer_lat_deg"},
         {"phase_angle_deg", "bright_limb_pa_deg", "sub_solar_lon_deg", "illuminated",
          "libration_lon_deg", "libration_source", "colongitude_deg"}},
        {{"--object", "jupiter"}, {"cm_system_i_deg", "cm_system_ii_deg", "sub_observer_lon_deg"},
         {"ring_tilt_earth_deg", "libration_lat_deg", "libration_source", "psi"}},
        {{"--object", "saturn"}, {"ring_tilt_earth_deg", "ring_tilt_sun_deg", "magnitude"},
         {"cm_system_i_deg", "colongitude_deg"}},
        {{"--object", "pluto"}, {"magnitude", "pole_pa_deg", "sub_solar_lat_deg"},
         {"cm_system_ii_deg", "ring_tilt_sun_deg"}},
        // The test orbit: Mars's elements, no rotation model.
        {{"--object", "10"}, {"phase_angle_deg", "bright_limb_pa_deg", "magnitude"},
         {"pole_pa_deg", "sub_observer_lon_deg", "sub_solar_lat_deg", "topo_pole_pa_deg"}},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = c.who;
        for (const char *a : {"--start", "2026-12-25", "--format", "json"}) args.push_back(a);
        RunResult r = run_orl430(setup(args));
        ASSERT_EQ(r.status, 0) << c.who[1] << r.err;
        for (const char *col : c.filled) {
            EXPECT_NE(r.out.find(std::string("\"") + col + "\":"), std::string::npos) << col;
            EXPECT_EQ(r.out.find(std::string("\"") + col + "\":null"), std::string::npos)
                << c.who[1] << " " << col;
        }
        for (const char *col : c.empty)
            EXPECT_NE(r.out.find(std::string("\"") + col + "\":null"), std::string::npos)
                << c.who[1] << " " << col;
    }
}

TEST(PhysicalColumns, UnknownNameListsTheColumns) {
    RunResult r = run_orl430(setup({"--object", "mars", "--start", "2026-12-25", "--format", "csv",
                                    "--columns", "jd,central_meridian"}));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    for (const char *c : {"no column 'central_meridian'", "cm_system_ii_deg", "libration_source",
                          "topo_pole_pa_deg", "psi_rate"})
        EXPECT_NE(r.err.find(c), std::string::npos) << c << " in " << r.err;
}

}  // namespace
