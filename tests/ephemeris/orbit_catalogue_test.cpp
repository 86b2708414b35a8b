// The sample orbit catalogue, read by getorbit and solved by kepler0,
// against skyfield's two-body propagation of the same elements with the
// Gaussian GM of the Sun (tests/oracle/orbit_catalogue.py), a year either
// side of each epoch (of each perihelion for the parabola and hyperbola).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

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
#include "support/harness.h"

namespace {

struct Row {
    double dt, x[3], speed, xp[3];
};

// Gauss's constant, radians per day, and the mean motions at 1 AU that the
// solver uses where it derives the motion itself.
const double KGAUSS = 0.01720209895;
const double GAUSSDM = 0.985607828;   // degrees per day: ellipse, hyperbola
const double BARKER = 0.0364911624;   // 3 k / sqrt 2, radians per day: parabola

// A mean motion too fast by the fraction d puts the body where the true
// orbit has it d * dt later: the positions differ by d * dt * speed, to
// first order (the second, acceleration * (d dt)^2, is below 1e-15 AU here).
double rate_error(double prog, double gauss) { return std::fabs(prog / gauss - 1.0); }

// Two double-precision solutions of the same orbit with the same motion
// agree to 3e-14 AU on these orbits (Halley's 30 AU the largest); 1e-12 AU
// leaves room for another compiler's rounding.
const double SOLVER = 1e-12;

double dist(const double a[3], const double b[3]) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

std::map<std::string, std::vector<Row>> load_fixture() {
    std::map<std::string, std::vector<Row>> m;
    std::ifstream f(source_dir() + "/tests/oracle/orbit_catalogue.txt");
    EXPECT_TRUE(f);
    std::string line;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        std::string name;
        Row r;
        ls >> name >> r.dt >> r.x[0] >> r.x[1] >> r.x[2] >> r.speed >> r.xp[0] >> r.xp[1] >>
            r.xp[2];
        EXPECT_TRUE(ls) << line;
        m[name].push_back(r);
    }
    return m;
}

// Entry n of the shared orbit catalogue, read through the program's own
// reader with the answers on standard input; the reader's return value.
// The reader runs in the catalogue's directory, so that the answer is a
// short name whatever the length of the checkout's path.
int read_entry(int n, struct orbit *o) {
    const std::string answers = testing::TempDir() + "orbit_catalogue_answers.txt";
    std::ofstream(answers) << "orbit.cat\n" << n << "\n";
    EXPECT_NE(freopen(answers.c_str(), "r", stdin), nullptr);
    char cwd[4096];
    EXPECT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(chdir((shared_dir() + "/catalogues").c_str()), 0);
    testing::internal::CaptureStdout();
    const int rc = getorbit(o);
    fflush(stdout);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(chdir(cwd), 0);
    std::remove(answers.c_str());
    return rc;
}

}  // namespace

TEST(OrbitCatalogue, PositionsAgreeWithSkyfieldForTheGaussianGM) {
    const auto fixture = load_fixture();
    const double ellipse_rate = rate_error(GAUSSDM, KGAUSS * 180.0 / PI);   // 1.62e-7
    const double parabola_rate = rate_error(BARKER, 3.0 * KGAUSS / std::sqrt(2.0));  // 1.5e-9

    enum { GIVEN, DERIVED, PARABOLA, HYPERBOLA, KINDS };
    const char *kind_name[KINDS] = {"ellipse, daily motion given", "ellipse, motion derived",
                                    "parabola", "hyperbola"};
    double worst[KINDS] = {0, 0, 0, 0}, worst_bound[KINDS] = {0, 0, 0, 0};
    int count[KINDS] = {0, 0, 0, 0};

    int entries = 0;
    std::set<std::string> seen;
    for (int n = 1; n <= 50; n++) {
        struct orbit o;
        const int rc = read_entry(n, &o);
        if (rc != 0) {
            EXPECT_EQ(rc, -1) << "entry " << n;
            break;
        }
        entries++;
        ASSERT_TRUE(seen.insert(o.name).second) << "entry " << n << " read again: " << o.name;
        const auto it = fixture.find(o.name);
        ASSERT_NE(it, fixture.end()) << o.name;
        ASSERT_EQ(it->second.size(), 7u) << o.name;
        ASSERT_EQ(o.equinox, J2000) << o.name;

        int kind;
        double rate;
        if (o.ecc == 1.0) {
            kind = PARABOLA, rate = parabola_rate;
        } else if (o.ecc > 1.0) {
            kind = HYPERBOLA, rate = ellipse_rate;
        } else if (o.dm != 0.0) {
            kind = GIVEN, rate = 0;
        } else {
            kind = DERIVED, rate = ellipse_rate;
        }
        count[kind]++;

        for (const Row &r : it->second) {
            double rect[3], polar[3];
            struct orbit e = o;
            ASSERT_EQ(kepler0(o.epoch + r.dt, &e, rect, polar), 0);
            const double d = dist(rect, r.x);
            // 1% over the first-order shift: the measured differences match
            // it to 1e-3.
            const double bound =
                kind == GIVEN ? 1e-6 : rate * std::fabs(r.dt) * r.speed * 1.01 + SOLVER;
            EXPECT_LE(d, bound) << o.name << " dt " << r.dt;
            // With the motion the program uses, the solutions are the same:
            // what is left above is the constant alone.
            EXPECT_LE(dist(rect, r.xp), SOLVER) << o.name << " dt " << r.dt;
            EXPECT_NEAR(polar[2], std::sqrt(r.x[0] * r.x[0] + r.x[1] * r.x[1] + r.x[2] * r.x[2]),
                        kind == GIVEN ? 1e-6 : bound)
                << o.name << " dt " << r.dt;
            if (d > worst[kind]) worst[kind] = d, worst_bound[kind] = bound;
        }
    }
    EXPECT_EQ(entries, 10);
    for (int k = 0; k < KINDS; k++) {
        EXPECT_GT(count[k], 0) << kind_name[k];
        printf("%-28s %d orbits, largest difference %.2e AU (bound there %.2e AU)\n",
               kind_name[k], count[k], worst[k], worst_bound[k]);
    }
}
