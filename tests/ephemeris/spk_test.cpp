// The DAF/SPK and DAF/PCK reader: the same bits as the fixed-layout reader
// and the old lunar reader (fixedlayout.h) on the test files, the same bits from
// a file of another layout (the 2000-2030 excerpt), JPL's test points, and
// small files written here from the test ephemeris's own records.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/constants.h"
#include "ephemeris/spk.h"
#include "ephemeris/fixedlayout.h"
#include "ephemeris/spkfixture.h"
#include "support/harness.h"

namespace {

// Window of the test ephemeris (its segments' span).
const double WIN0 = 2436912.5, WIN1 = 2473488.5;
// A date on every record grid of the test ephemeris (2287184.5 + 32 k).
const double S = 2451536.5;

struct Body {
    int row, target, centre;
};
// The rows of the DE430 layout with their bodies; row 13 (lunar angles) aside.
const Body BODIES[] = {{1, 1, 0},    {2, 2, 0},    {3, 3, 0},   {4, 4, 0},  {5, 5, 0},
                       {6, 6, 0},    {7, 7, 0},    {8, 8, 0},   {9, 9, 0},  {10, 10, 0},
                       {11, 301, 3}, {12, 399, 3}, {14, 299, 2}};

const Body &body(int target) {
    for (const Body &b : BODIES)
        if (b.target == target) return b;
    return BODIES[0];
}

bool same(double a, double b) { return memcmp(&a, &b, sizeof a) == 0; }

// The fixed-layout reference reader on the test ephemeris.
bool ref(double J, int row, double p[3], double v[3]) {
    return refjpl(test_bsp(), J, row, au, p, v);
}

spkfile *open_or_fail(const std::string &path) {
    char why[200];
    spkfile *f = spkopen(path.c_str(), why, sizeof why);
    EXPECT_TRUE(f) << path << ": " << why;
    return f;
}

spkfile *layout() {
    static spkfile *f = open_or_fail(test_bsp());
    return f;
}

std::string excerpt() { return shared_dir() + "/ephemeris/de405-excerpt-2000-2030.bsp"; }

// Counts the dates where two evaluations differ in any bit, keeping the
// first as a message.
struct Diff {
    int n = 0, bad = 0;
    std::string first;
    void check(const double a[6], const double b[6], double J, int target) {
        n++;
        for (int i = 0; i < 6; i++) {
            if (same(a[i], b[i])) continue;
            if (!bad++) {
                char m[160];
                snprintf(m, sizeof m, "JD %.17g body %d component %d: %.17g against %.17g", J,
                         target, i, a[i], b[i]);
                first = m;
            }
            return;
        }
    }
};

// spkstate and the reference reader for one body and date into a and b (p then v).
void both(spkfile *f, const Body &bd, double J, double a[6], double b[6]) {
    ASSERT_EQ(spkstate(f, bd.target, bd.centre, J, au, a, a + 3), SPK_OK) << J << " " << bd.target;
    ASSERT_TRUE(ref(J, bd.row, b, b + 3)) << J << " " << bd.row;
}

// Random dates in [J0, J1), record boundaries of the 4-day grid (and so of
// every grid) with their neighbouring doubles, and a walk in small steps.
std::vector<double> dates(double J0, double J1, int nrand, int nbound, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(J0, J1);
    std::vector<double> d;
    for (int i = 0; i < nrand; i++) d.push_back(u(rng));
    const long k0 = std::lround(std::ceil((J0 - 2287184.5) / 4)) + 1,
               k1 = std::lround(std::floor((J1 - 2287184.5) / 4)) - 1;
    std::uniform_int_distribution<long> uk(k0, k1);
    for (int i = 0; i < nbound; i++) {
        const double t = 2287184.5 + 4.0 * uk(rng);
        d.push_back(t);
        d.push_back(std::nextafter(t, 0.0));
        d.push_back(std::nextafter(t, 1e300));
    }
    d.push_back(J0);
    for (double J = J0; J < std::fmin(J0 + 100.0, J1); J += 0.125) d.push_back(J);
    return d;
}

TEST(Spk, ReadsTheDirectoryOfTheTestEphemeris) {
    spkfile *f = layout();
    ASSERT_TRUE(f);
    EXPECT_EQ(spkkind(f), SPK_EPHEMERIS);
    ASSERT_EQ(spkcount(f), 14);
    // The segments lie at DE430's addresses, in its order.
    const int target[14] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 301, 399, 199, 299};
    const int centre[14] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 3, 1, 2};
    for (int k = 0; k < 14; k++) {
        const spkseg *s = spksegment(f, k);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->target, target[k]);
        EXPECT_EQ(s->centre, centre[k]);
        EXPECT_EQ(s->frame, 1);
        EXPECT_EQ(s->type, 2);
        EXPECT_EQ(s->first, fixobjs[k][0]);
        EXPECT_EQ(s->last, fixobjs[k][1]);
        EXPECT_EQ(s->intlen, fixobjs[k][2] * 86400.0);
        EXPECT_EQ(s->rsize, fixobjs[k][3]);
        EXPECT_EQ(s->nrec, fixobjs[k][4]);
        EXPECT_EQ(s->ncoef, (fixobjs[k][3] - 2) / 3);
        EXPECT_EQ(fixjd(s->init), 2287184.5);
    }
    EXPECT_EQ(spksegment(f, 14), nullptr);
    // Coverage is the summaries' window, not the records' grid.
    EXPECT_EQ(spkfirst(f), WIN0);
    double J0 = 0, J1 = 0;
    ASSERT_EQ(spkspan(f, 301, 3, &J0, &J1), 0);
    EXPECT_EQ(J0, WIN0);
    EXPECT_EQ(J1, WIN1);
    EXPECT_TRUE(spkhas(f, 399, 3));
    EXPECT_FALSE(spkhas(f, 399, 0));
    EXPECT_EQ(spkspan(f, 399, 0, &J0, &J1), -1);
    EXPECT_EQ(spkunsupported(f, SPKANY, SPKANY), -1);
    EXPECT_EQ(spkreads(f), 0);
}

// The reader sums positions in double, the fixed-layout reader in long
// double: they agree to a few units in the last place of the largest
// term (the sums' own rounding), 7e-15 AU at worst.
TEST(Spk, AgreesWithTheFixedLayoutReaderToTheLastPlace) {
    spkfile *f = layout();
    ASSERT_TRUE(f);
    int n = 0, same_bits = 0;
    double worst_p = 0, worst_v = 0;
    for (double J : dates(WIN0, WIN1, 3000, 300, 430)) {
        for (const Body &bd : BODIES) {
            double a[6], b[6];
            both(f, bd, J, a, b);
            for (int i = 0; i < 6; i++) {
                const double d = std::fabs(a[i] - b[i]);
                // The scale of a component: the body's distance or speed.
                const double scale = i < 3 ? std::fmax(std::fabs(b[0]), std::fmax(std::fabs(b[1]), std::fabs(b[2])))
                                           : std::fmax(std::fabs(b[3]), std::fmax(std::fabs(b[4]), std::fabs(b[5])));
                EXPECT_LE(d, 4.0 * std::ldexp(DBL_EPSILON, std::ilogb(scale)) + 1e-300)
                    << "JD " << J << " body " << bd.target << " component " << i;
                (i < 3 ? worst_p : worst_v) = std::fmax(i < 3 ? worst_p : worst_v, d);
                same_bits += same(a[i], b[i]);
                n++;
            }
        }
    }
    EXPECT_GT(n, 300000);
    EXPECT_LE(worst_p, 7.2e-15);
    printf("against long double sums, %d components: %.0f%% the same bits, worst %.1e AU, "
           "%.1e AU/day\n", n, 100.0 * same_bits / n, worst_p, worst_v);
}

TEST(Spk, EndOfASegmentBelongsToItsLastRecord) {
    spkfile *f = layout();
    ASSERT_TRUE(f);
    for (const Body &bd : BODIES) {
        double p[3], v[3], q[3], w[3];
        ASSERT_EQ(spkstate(f, bd.target, bd.centre, WIN1, au, p, v), SPK_OK) << bd.target;
        // One double earlier is still in that record: the state there,
        // moved on by that instant, is the state at the end.
        const double Jp = std::nextafter(WIN1, 0.0);
        ASSERT_TRUE(ref(Jp, bd.row, q, w));
        for (int i = 0; i < 3; i++) {
            EXPECT_NEAR(p[i], q[i] + w[i] * (WIN1 - Jp), 3e-14) << bd.target;
            EXPECT_NEAR(v[i], w[i], 1e-11) << bd.target;
        }
        double x[3] = {7, 7, 7};
        EXPECT_EQ(spkstate(f, bd.target, bd.centre, std::nextafter(WIN1, 1e300), au, x, x),
                  SPK_OUTSIDE);
        EXPECT_EQ(spkstate(f, bd.target, bd.centre, std::nextafter(WIN0, 0.0), au, x, x),
                  SPK_OUTSIDE);
        EXPECT_EQ(spkstate(f, bd.target, bd.centre, std::nan(""), au, x, x), SPK_OUTSIDE);
        EXPECT_EQ(x[0], 7.0);
    }
}

// A request gives the same bits whatever was asked before it: at record
// boundaries and the doubles either side, a handle that has just served the
// record before (or the one after), and positions alone before rates, gives
// what a handle that served nothing else gives.
TEST(Spk, StateDoesNotDependOnTheRequestsBefore) {
    spkfile *f = layout();
    ASSERT_TRUE(f);
    const int segs[] = {10, 11, 9, 0};  // the Moon and the Earth (one grid), the Sun, Mercury
    std::mt19937_64 rng(1960);
    std::uniform_int_distribution<long> um(37440, 46560);  // 4-day records of 1960 to 2060
    int n = 0, bad = 0;
    std::string first;
    for (int i = 0; i < 300; i++) {
        const double t = 2287184.5 + 4.0 * um(rng);
        for (double before : {t - 0.75, t + 0.75}) {
            for (double J : {std::nextafter(t, 0.0), t, std::nextafter(t, 1e300)}) {
                spkfile *warm = spkdup(f);
                double p[3];
                for (int k : segs) ASSERT_EQ(spkeval(warm, k, before, au, p, nullptr), SPK_OK);
                for (int k : segs) {
                    for (bool rates : {false, true}) {
                        spkfile *fresh = spkdup(f);
                        double a[6] = {}, b[6] = {};
                        EXPECT_EQ(spkready(warm, k, J), SPK_OK);
                        ASSERT_EQ(spkeval(warm, k, J, au, a, rates ? a + 3 : nullptr), SPK_OK);
                        ASSERT_EQ(spkeval(fresh, k, J, au, b, rates ? b + 3 : nullptr), SPK_OK);
                        spkclose(fresh);
                        n++;
                        int c = 0;
                        while (c < 6 && same(a[c], b[c])) c++;
                        if (c < 6 && !bad++) {
                            char m[160];
                            snprintf(m, sizeof m, "segment %d at JD %.17g after %.17g: component "
                                     "%d %.17g against %.17g", k + 1, J, before, c, a[c], b[c]);
                            first = m;
                        }
                    }
                }
                spkclose(warm);
            }
        }
    }
    EXPECT_EQ(bad, 0) << "of " << n << "; first: " << first;
}

TEST(Spk, LunarAnglesAgreeWithTheOldLunarReaderToTheBit) {
    const std::string bpc = shared_dir() + "/ephemeris/moon-pa-de405-1960-2060.bpc";
    spkfile *f = open_or_fail(bpc);
    ASSERT_TRUE(f);
    EXPECT_EQ(spkkind(f), SPK_ORIENTATION);
    ASSERT_EQ(spkcount(f), 1);
    EXPECT_EQ(spksegment(f, 0)->target, 31002);
    EXPECT_EQ(spksegment(f, 0)->frame, 1);
    double J0, J1;
    ASSERT_EQ(spkspan(f, 31002, 0, &J0, &J1), 0);
    std::vector<double> ds = dates(J0, J1, 3000, 300, 1960);
    ds.push_back(J1);
    Diff d;
    for (double J : ds) {
        double a[6], b[6];
        ASSERT_EQ(spkstate(f, 31002, 0, J, 1.0, a, a + 3), SPK_OK) << J;
        ASSERT_TRUE(refpck(bpc, spksegment(f, 0)->first, spksegment(f, 0)->last, J, b, b + 3))
            << J;
        d.check(a, b, J, 31002);
    }
    EXPECT_EQ(d.bad, 0) << "of " << d.n << "; first: " << d.first;
    spkclose(f);
}

TEST(Spk, ExcerptGivesTheSamePositions) {
    spkfile *e = open_or_fail(excerpt());
    spkfile *f = layout();
    ASSERT_TRUE(e && f);
    ASSERT_EQ(spkcount(e), 14);
    EXPECT_NE(spksegment(e, 1)->first, spksegment(f, 1)->first);
    double J0, J1;
    ASSERT_EQ(spkspan(e, 301, 3, &J0, &J1), 0);
    EXPECT_EQ(J0, 2451544.5);
    EXPECT_EQ(J1, 2462504.5);
    Diff d;
    for (double J : dates(J0, J1 - 8.0, 2000, 200, 2000)) {
        for (int k = 0; k < 14; k++) {
            const spkseg *s = spksegment(e, k);
            double a[6], b[6];
            ASSERT_EQ(spkstate(e, s->target, s->centre, J, au, a, a + 3), SPK_OK) << J;
            ASSERT_EQ(spkstate(f, s->target, s->centre, J, au, b, b + 3), SPK_OK) << J;
            d.check(a, b, J, s->target);
        }
    }
    EXPECT_EQ(d.bad, 0) << "of " << d.n << "; first: " << d.first;
    spkclose(e);
}

// Barycentric state of a testpo body (1-9 planets, 3 the Earth, 10 Moon,
// 11 Sun, 12 barycentre, 13 Earth-Moon barycentre) from a file that holds
// the Earth and the Moon relative to the Earth-Moon barycentre.
void testpo_state(spkfile *f, int b, double J, double unit, double s[6]) {
    for (int i = 0; i < 6; i++) s[i] = 0.0;
    if (b == 12) return;
    const int t = b == 11 ? 10 : b == 13 || b == 10 ? 3 : b;
    double p[3], v[3];
    ASSERT_EQ(spkstate(f, t, 0, J, unit, p, v), SPK_OK) << b << " " << J;
    for (int i = 0; i < 3; i++) {
        s[i] = p[i];
        s[3 + i] = v[i];
    }
    if (b == 3 || b == 10) {
        ASSERT_EQ(spkstate(f, b == 3 ? 399 : 301, 3, J, unit, p, v), SPK_OK);
        for (int i = 0; i < 3; i++) {
            s[i] += p[i];
            s[3 + i] += v[i];
        }
    }
}

TEST(Spk, ExcerptAgreesWithJplTestPoints) {
    spkfile *e = open_or_fail(excerpt());
    ASSERT_TRUE(e);
    double J0, J1;
    ASSERT_EQ(spkspan(e, 301, 3, &J0, &J1), 0);
    std::ifstream in(shared_dir() + "/ephemeris/testpo.405");
    std::string line;
    while (std::getline(in, line) && line.rfind("EOT", 0) != 0) {
    }
    const double AU405 = 149597870.691;  // the unit of DE405's test points
    int n = 0;
    double worst = 0;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        int de, t, c, x;
        std::string date;
        double jd, value;
        if (!(ls >> de >> date >> jd >> t >> c >> x >> value)) continue;
        if (jd < J0 || jd > J1 || t > 13 || c > 13) continue;
        double a[6], b[6];
        testpo_state(e, t, jd, AU405, a);
        testpo_state(e, c, jd, AU405, b);
        const double dv = std::fabs(a[x - 1] - b[x - 1] - value);
        worst = std::fmax(worst, dv);
        EXPECT_LE(dv, 1e-13) << "JD " << jd << " " << t << " " << c << " " << x;
        n++;
    }
    EXPECT_GT(n, 250);
    printf("testpo.405 from the excerpt, %d points: worst %.1e\n", n, worst);
    spkclose(e);
}

// Records of the layout's row covering J0..J1, as target relative to centre (by
// default the row's own body).
fixseg cut(int row, double J0, double J1, int target, int centre) {
    return fixcut(test_bsp(), fixobjs[row - 1][0], fixobjs[row - 1][1], target, centre, J0, J1);
}
fixseg cut(int row, double J0, double J1) {
    for (const Body &b : BODIES)
        if (b.row == row) return cut(row, J0, J1, b.target, b.centre);
    return fixseg();
}

// Small files written from the test ephemeris's records.
class SpkFixture : public ::testing::Test {
  protected:
    std::string dir;
    std::vector<std::string> made;
    void SetUp() override {
        char tmpl[] = "/tmp/orl-spk-XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir = tmpl;
        }
    void TearDown() override {
        for (const std::string &p : made) unlink(p.c_str());
        rmdir(dir.c_str());
    }
    std::string path(const std::string &name) {
        made.push_back(dir + "/" + name);
        return made.back();
    }
    // Compares spkstate with the layout file's row at J, bit for bit: the
    // same records in another file give the same state.
    static void expect_jpl(spkfile *f, int target, int centre, double J, int row) {
        double a[6], b[6];
        ASSERT_EQ(spkstate(f, target, centre, J, au, a, a + 3), SPK_OK) << J << " " << target;
        const Body *bd = nullptr;
        for (const Body &x : BODIES)
            if (x.row == row) bd = &x;
        ASSERT_TRUE(bd);
        ASSERT_EQ(spkstate(layout(), bd->target, bd->centre, J, au, b, b + 3), SPK_OK);
        for (int i = 0; i < 6; i++) EXPECT_TRUE(same(a[i], b[i])) << J << " " << target << " " << i;
    }
};

// Several segments per body: Mars split at S, the Moon overlaid by a later
// segment holding the Earth's records, Venus with a gap around S, no
// Jupiter.
std::vector<fixseg> several() {
    return {cut(4, S - 64, S),        cut(11, S - 32, S + 32), cut(4, S, S + 64),
            cut(2, S - 32, S - 16),   cut(12, S - 8, S + 8, 301, 3), cut(2, S + 16, S + 32),
            cut(10, S - 32, S + 32), cut(12, S - 32, S + 32)};
}

TEST_F(SpkFixture, SegmentsOfABodyInAnyLayoutAndByteOrder) {
    struct Case {
        const char *name;
        fixlayout l;
    };
    fixlayout spread;  // three summary records, data in reverse order
    spread.persum = 3;
    spread.reverse = true;
    fixlayout big = spread;
    big.big = true;
    fixlayout old;  // the older ID word, no binary format: known by ND
    old.idword = "NAIF/DAF";
    old.format = "        ";
    fixlayout oldbig = old;
    oldbig.big = true;
    const Case cases[] = {{"one summary record", fixlayout()},
                          {"spread and reversed", spread},
                          {"big-endian", big},
                          {"NAIF/DAF", old},
                          {"NAIF/DAF big-endian", oldbig}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string p = path("several.bsp");
        ASSERT_EQ(fixwrite(p, several(), c.l).size(), 8u);
        spkfile *f = open_or_fail(p);
        ASSERT_TRUE(f);
        ASSERT_EQ(spkcount(f), 8);
        EXPECT_EQ(spksegment(f, 4)->target, 301);
        EXPECT_EQ(spkfirst(f), S - 64);

        // Mars: the later segment holds the split date, and each gives
        // the layout's values inside.
        EXPECT_EQ(spkfind(f, 4, 0, S - 1), 0);
        EXPECT_EQ(spkfind(f, 4, 0, S), 2);
        for (double J : {S - 63.5, S - 1.0, S, S + 0.25, S + 63.9}) expect_jpl(f, 4, 0, J, 4);
        // The earlier segment still answers at its end, from its last record.
        double p0[3], v0[3], q[3], w[3];
        ASSERT_EQ(spkeval(f, 0, S, au, p0, v0), SPK_OK);
        ASSERT_TRUE(ref(S, 4, q, w));
        for (int i = 0; i < 3; i++) EXPECT_NEAR(p0[i], q[i], 1e-13);

        // The Moon: the overlay (the Earth's records) wins where it covers,
        // its ends included (at its end from its last record, which the layout
        // does not choose).
        for (double J : {S - 8, S, S + 7.5, S + 8}) {
            EXPECT_EQ(spkfind(f, 301, 3, J), 4) << J;
            if (J < S + 8) expect_jpl(f, 301, 3, J, 12);
        }
        for (double J : {S - 31.0, std::nextafter(S - 8, 0.0), S + 8.5, S + 31.5})
            expect_jpl(f, 301, 3, J, 11);

        // Venus: nothing between its segments; its span spans the gap.
        double x[3] = {7, 7, 7};
        EXPECT_EQ(spkfind(f, 2, 0, S), -1);
        EXPECT_EQ(spkstate(f, 2, 0, S, au, x, x), SPK_OUTSIDE);
        EXPECT_EQ(x[0], 7.0);
        EXPECT_EQ(spkfind(f, 2, 0, S - 16), 3);
        EXPECT_EQ(spkfind(f, 2, 0, S + 16), 5);
        expect_jpl(f, 2, 0, S - 20, 2);
        expect_jpl(f, 2, 0, S + 20, 2);
        double J0 = 0, J1 = 0;
        ASSERT_EQ(spkspan(f, 2, 0, &J0, &J1), 0);
        EXPECT_EQ(J0, S - 32);
        EXPECT_EQ(J1, S + 32);

        expect_jpl(f, 10, 0, S + 3.3, 10);
        expect_jpl(f, 399, 3, S - 3.3, 12);

        // No Jupiter.
        EXPECT_FALSE(spkhas(f, 5, 0));
        EXPECT_EQ(spkfind(f, 5, 0, S), -1);
        EXPECT_EQ(spkspan(f, 5, 0, &J0, &J1), -1);
        EXPECT_EQ(spkstate(f, 5, 0, S, au, x, x), SPK_OUTSIDE);
        spkclose(f);
    }
}

TEST_F(SpkFixture, Type3MatchesType2) {
    const fixseg s2 = cut(1, S - 64, S + 64);  // Mercury, 8-day records
    const std::string p2 = path("type2.bsp"), p3 = path("type3.bsp");
    fixwrite(p2, {s2});
    fixwrite(p3, {fixtype3(s2)});
    spkfile *f2 = open_or_fail(p2), *f3 = open_or_fail(p3);
    ASSERT_TRUE(f2 && f3);
    EXPECT_EQ(spksegment(f3, 0)->type, 3);
    EXPECT_EQ(spksegment(f3, 0)->ncoef, 14);
    double worst = 0;
    for (double J : dates(S - 64, S + 64, 300, 20, 3)) {
        double a[3], av[3], b[3], bv[3];
        ASSERT_EQ(spkstate(f2, 1, 0, J, au, a, av), SPK_OK);
        ASSERT_EQ(spkstate(f3, 1, 0, J, au, b, bv), SPK_OK);
        for (int i = 0; i < 3; i++) {
            EXPECT_TRUE(same(a[i], b[i])) << J;
            EXPECT_NEAR(av[i], bv[i], 1e-16) << J;
            worst = std::fmax(worst, std::fabs(av[i] - bv[i]));
        }
    }
    printf("type 3 velocities against type 2: worst %.1e AU/day\n", worst);
    spkclose(f2);
    spkclose(f3);
}

TEST_F(SpkFixture, OtherTypesAreListedButNotEvaluated) {
    fixseg odd;
    odd.target = 5;
    odd.type = 1;
    odd.et0 = fixet(S - 10);
    odd.et1 = fixet(S + 10);
    odd.words.assign(100, 1.0);
    const std::string p = path("odd.bsp");
    fixwrite(p, {cut(10, S - 32, S + 32), odd});
    spkfile *f = open_or_fail(p);
    ASSERT_TRUE(f);
    EXPECT_EQ(spksegment(f, 1)->type, 1);
    EXPECT_EQ(spkunsupported(f, 5, 0), 1);
    EXPECT_EQ(spkunsupported(f, 10, 0), -1);
    double x[3] = {7, 7, 7};
    EXPECT_EQ(spkstate(f, 5, 0, S, au, x, x), SPK_TYPE);
    EXPECT_EQ(x[0], 7.0);
    expect_jpl(f, 10, 0, S, 10);
    spkclose(f);
}

// A summary record holds at most 125 / (ND + (NI + 1) / 2) summaries: 25 for
// an SPK's 2 doubles and 6 integers.  Records holding exactly that many are
// read whole, one alone and two chained.
TEST_F(SpkFixture, FullSummaryRecordsAreRead) {
    for (int nseg : {25, 50}) {
        SCOPED_TRACE(nseg);
        std::vector<fixseg> segs;
        for (int k = 0; k + 1 < nseg; k++) segs.push_back(cut(10, S - 32, S + 32, 1000 + k, 0));
        segs.push_back(cut(4, S - 64, S + 64));  // the last summary of the last record
        const std::string p = path("full.bsp");
        ASSERT_EQ(fixwrite(p, segs).size(), (size_t)nseg);
        std::vector<double> nsum = fixwords(p, 128 * 1 + 3, 1);  // NSUM of the first record
        ASSERT_EQ(nsum[0], 25.0);
        spkfile *f = open_or_fail(p);
        ASSERT_TRUE(f);
        ASSERT_EQ(spkcount(f), nseg);
        EXPECT_EQ(spksegment(f, nseg - 1)->target, 4);
        EXPECT_EQ(spksegment(f, 24)->target, nseg == 25 ? 4 : 1024);
        expect_jpl(f, 4, 0, S + 10.5, 4);
        double p1[3], v1[3], p2[3], v2[3];
        ASSERT_EQ(spkstate(f, 1000 + nseg - 2, 0, S + 3.25, au, p1, v1), SPK_OK);
        ASSERT_EQ(spkstate(layout(), 10, 0, S + 3.25, au, p2, v2), SPK_OK);
        for (int i = 0; i < 3; i++) EXPECT_TRUE(same(p1[i], p2[i])) << i;
        spkclose(f);
    }
}

// A segment whose span is a single instant (start equal to end) is a
// segment like any other: it serves that instant, and the file's other
// segments are untouched by it.
TEST_F(SpkFixture, SegmentOfOneInstant) {
    fixseg one = cut(4, S - 64, S);
    one.et0 = one.et1 = fixet(S - 10.0);
    const std::string p = path("instant.bsp");
    ASSERT_EQ(fixwrite(p, {cut(10, S - 32, S + 32), one}).size(), 2u);
    spkfile *f = open_or_fail(p);
    ASSERT_TRUE(f);
    ASSERT_EQ(spkcount(f), 2);
    EXPECT_EQ(spkfind(f, 4, 0, S - 10.0), 1);
    EXPECT_EQ(spkfind(f, 4, 0, S - 10.0 + 1e-6), -1);
    EXPECT_EQ(spkfind(f, 4, 0, S - 10.0 - 1e-6), -1);
    expect_jpl(f, 4, 0, S - 10.0, 4);
    double J0 = 0, J1 = 0;
    ASSERT_EQ(spkspan(f, 4, 0, &J0, &J1), 0);
    EXPECT_EQ(J0, S - 10.0);
    EXPECT_EQ(J1, S - 10.0);
    expect_jpl(f, 10, 0, S + 5.0, 10);
    spkclose(f);
}

// The layout of the small file that the bad cases patch: two summary
// records of two summaries each.
struct Small {
    std::vector<std::pair<int, int>> addr;
    static long summary(int k) { return 1024 * (1 + 2 * (k / 2)) + 24 + 40 * (k % 2); }
    long trailer(int k, int word) const { return 8L * (addr[k].second - 4 + word); }
};

struct BadCase {
    const char *name;
    int kind;  // 0: int at byte, 1: double at byte, 2: eight characters, 3: truncate
    long byte;
    double value;
    const char *text;
    const char *reason;
};

TEST_F(SpkFixture, BadFilesAreRefusedWithTheReason) {
    fixlayout l;
    l.persum = 2;
    const std::vector<fixseg> segs = {cut(10, S - 32, S + 32), cut(11, S - 8, S + 8),
                                      cut(12, S - 8, S + 8)};
    const std::string p = path("bad.bsp");
    Small m;
    m.addr = fixwrite(p, segs, l);
    ASSERT_EQ(m.addr.size(), 3u);
    struct stat st;
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    const long size = st.st_size;
    const long s0 = Small::summary(0), s1 = Small::summary(1);
    const BadCase cases[] = {
        {"cut short", 3, size - 8, 0, nullptr, "beyond the end of the file"},
        {"cut in the directory", 3, 2048 + 100, 0, nullptr, "summary record 4 lies outside"},
        {"tiny", 3, 500, 0, nullptr, "too short for a DAF file record"},
        {"ID word", 2, 0, 0, "DAF/EK  ", "not a DAF/SPK or DAF/PCK file"},
        {"NI", 0, 12, 5, nullptr, "ND 2, NI 5, not ND 2, NI 6"},
        {"format", 2, 88, 0, "VAX-GFLT", "binary format \"VAX-GFLT\""},
        {"first record", 0, 76, 99, nullptr, "summary record 99 lies outside"},
        {"no summaries", 0, 76, 0, nullptr, "no segments"},
        {"loop", 1, 3072, 2, nullptr, "loop (record 2 again)"},
        {"count not whole", 1, 1024 + 16, 1.5, nullptr, "not whole numbers"},
        {"count negative", 1, 1024 + 16, -1, nullptr, "holds -1 summaries"},
        // 25 summaries of 5 words fill a record's 125 words after its 3 control words.
        {"count beyond the record", 1, 1024 + 16, 26, nullptr, "holds 26 summaries, not 0 to 25"},
        {"span not finite", 1, s1, NAN, nullptr, "segment 2 (body 301 relative to 3): its span "
                                                 "is not a finite"},
        {"span backwards", 1, s1, fixet(S + 9), nullptr, "ends"},
        {"first after last", 0, s1 + 32, m.addr[1].second + 1.0, nullptr,
         "segment 2 (body 301 relative to 3): first word address"},
        {"overlap", 0, Small::summary(2) + 32, m.addr[1].second * 1.0, nullptr,
         "segments 2 (words 785 to 952) and 3 (words 952 to 1120) overlap"},
        {"record size", 1, m.trailer(0, 2), 36, nullptr,
         "segment 1 (body 10 relative to 0): record size 36 does not fit type 2"},
        {"record size not whole", 1, m.trailer(0, 2), 35.5, nullptr, "not a whole number"},
        {"record count", 1, m.trailer(0, 3), 5, nullptr, "5 records of 35 words"},
        {"record count negative", 1, m.trailer(0, 3), -4, nullptr, "not positive"},
        // A whole number beyond the counter, printed as the integer it is.
        {"record count too large", 1, m.trailer(0, 3), 3e9, nullptr,
         "record count 3000000000 is not a whole number from"},
        {"record length", 1, m.trailer(0, 1), 0, nullptr, "records begin at"},
        {"span beyond records", 1, s0 + 8, fixet(S + 40), nullptr, "reaches outside its records"},
        {"type 3 record size", 0, s1 + 28, 3, nullptr, "record size 41 does not fit type 3"},
        {"first record's midpoint", 1, 8L * (m.addr[1].first - 1), fixet(S - 5), nullptr,
         "segment 2 (body 301 relative to 3), record 1 of 4: midpoint"},
        {"last record's radius", 1, 8L * (m.addr[0].second - 4 - 35 + 1), 86400.0 * 8.5, nullptr,
         "segment 1 (body 10 relative to 0), record 4 of 4: midpoint"},
    };
    const std::vector<double> base = fixwords(p, 1, size / 8);
    for (const BadCase &c : cases) {
        SCOPED_TRACE(c.name);
        int fd = open(p.c_str(), O_WRONLY | O_TRUNC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, base.data(), size), size);
        if (c.kind == 0) {
            const int v = static_cast<int>(c.value);
            ASSERT_EQ(pwrite(fd, &v, 4, c.byte), 4);
        } else if (c.kind == 1) {
            ASSERT_EQ(pwrite(fd, &c.value, 8, c.byte), 8);
        } else if (c.kind == 2) {
            ASSERT_EQ(pwrite(fd, c.text, 8, c.byte), 8);
        } else {
            ASSERT_EQ(ftruncate(fd, c.byte), 0);
        }
        close(fd);
        char why[200] = "";
        spkfile *f = spkopen(p.c_str(), why, sizeof why);
        EXPECT_EQ(f, nullptr);
        spkclose(f);
        EXPECT_NE(strstr(why, c.reason), nullptr) << why;
    }
    char why[200] = "";
    EXPECT_EQ(spkopen((dir + "/none.bsp").c_str(), why, sizeof why), nullptr);
    EXPECT_NE(strstr(why, "cannot open"), nullptr) << why;
}

// A record between the first and the last is checked when it is first
// used: a midpoint or radius off its segment's grid is a damaged file,
// never a place; the records around it still serve.
TEST_F(SpkFixture, DamagedRecordIsRefusedWhenFirstUsed) {
    const fixseg sun = cut(10, S - 64, S + 64);  // 16-day records
    struct Case {
        const char *name;
        int word;      // 0: midpoint, 1: radius
        double delta;  // added to it, seconds
    };
    const Case cases[] = {{"midpoint, one flipped exponent bit", 0, 0.0},
                          {"midpoint a day off", 0, 86400.0},
                          {"radius", 1, -1.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fixseg bad = sun;
        double &w = bad.words[2 * bad.rsize + c.word];  // record 3 of 8
        if (c.delta == 0.0) {
            uint64_t u;
            memcpy(&u, &w, 8);
            u ^= 1ULL << 53;
            memcpy(&w, &u, 8);
        } else {
            w += c.delta;
        }
        const std::string p = path("damaged.bsp");
        fixwrite(p, {bad});
        spkfile *f = open_or_fail(p);
        ASSERT_TRUE(f);
        const double J = fixjd(sun.init) + 2 * 16 + 3.0;  // inside record 3
        double x[3] = {7, 7, 7}, xv[3] = {7, 7, 7};
        EXPECT_EQ(spkstate(f, 10, 0, J, au, x, xv), SPK_CORRUPT);
        EXPECT_EQ(x[0], 7.0);
        EXPECT_EQ(xv[0], 7.0);
        EXPECT_NE(strstr(spkwhy(f), "segment 1 (body 10 relative to 0), record 3 of 8: midpoint"),
                  nullptr) << spkwhy(f);
        EXPECT_NE(strstr(spkwhy(f), "(corrupt file)"), nullptr) << spkwhy(f);
        // Asked again, still refused (nothing of it was kept).
        EXPECT_EQ(spkstate(f, 10, 0, J, au, x, xv), SPK_CORRUPT);
        // The readiness check says the same, before and after a good record was served.
        EXPECT_EQ(spkready(f, 0, J), SPK_CORRUPT);
        EXPECT_EQ(spkready(f, 0, J - 16.0), SPK_OK);
        EXPECT_EQ(spkready(f, 0, J), SPK_CORRUPT);
        expect_jpl(f, 10, 0, J - 16.0, 10);
        expect_jpl(f, 10, 0, J + 16.0, 10);
        spkclose(f);
    }
}

// A coefficient that a flipped bit or a write gone wrong made non-finite or
// absurd: the record is damaged, its date refused and nothing returned; the
// records around it still serve.
TEST_F(SpkFixture, RecordWithAbsurdCoefficientsIsDamaged) {
    const fixseg sun = cut(10, S - 64, S + 64);  // 16-day records
    const int ncoef = (sun.rsize - 2) / 3;
    struct Case {
        const char *name;
        int word;  // word of record 3 (0 midpoint, 1 radius, then the coefficients)
        int bit;   // exponent bit flipped; -1: NaN, -2: infinity
    } cases[] = {{"NaN in x", 2, -1}, {"infinity in z", 2 + 2 * ncoef + 1, -2},
                 {"NaN radius", 1, -1}, {"infinite midpoint", 0, -2},
                 {"exponent bit 61 of y's first", 2 + ncoef, 61},
                 {"exponent bit 60 of x's first", 2, 60}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fixseg bad = sun;
        double &w = bad.words[2 * bad.rsize + c.word];
        if (c.bit == -1) {
            w = std::nan("");
        } else if (c.bit == -2) {
            w = INFINITY;
        } else {
            uint64_t u;
            memcpy(&u, &w, 8);
            u ^= 1ULL << c.bit;
            memcpy(&w, &u, 8);
        }
        const std::string p = path("damaged.bsp");
        fixwrite(p, {bad});
        spkfile *f = open_or_fail(p);
        ASSERT_TRUE(f);
        const double J = fixjd(sun.init) + 2 * 16 + 3.0;  // inside record 3
        double x[3] = {7, 7, 7}, xv[3] = {7, 7, 7};
        EXPECT_EQ(spkstate(f, 10, 0, J, au, x, xv), SPK_CORRUPT);
        EXPECT_EQ(x[0], 7.0);
        EXPECT_NE(strstr(spkwhy(f), "segment 1 (body 10 relative to 0), record 3 of 8: damaged "
                                    "record"), nullptr) << spkwhy(f);
        expect_jpl(f, 10, 0, J - 16.0, 10);
        expect_jpl(f, 10, 0, J + 16.0, 10);
        spkclose(f);
    }
}

TEST_F(SpkFixture, RecordsAreServedFromMemory) {
    const std::string p = path("moon.bsp");
    const std::vector<fixseg> segs = {cut(10, S - 32, S + 32), cut(11, S - 32, S + 32),
                                      cut(12, S - 32, S + 32)};
    fixwrite(p, segs);
    spkfile *f = open_or_fail(p);
    ASSERT_TRUE(f);
    EXPECT_EQ(spkreads(f), 0);
    // A tabulation inside one record of each body, and a search that steps
    // back and forth across a record boundary: each record read once.
    for (double J = S + 0.25; J < S + 3.9; J += 0.5)
        for (int t : {10, 301, 399}) expect_jpl(f, t, body(t).centre, J, body(t).row);
    EXPECT_EQ(spkreads(f), 3);
    for (int i = 0; i < 10; i++) {
        expect_jpl(f, 301, 3, S + 3.9 - 0.01 * i, 11);
        expect_jpl(f, 301, 3, S + 4.1 + 0.01 * i, 11);
    }
    EXPECT_EQ(spkreads(f), 4);

    // With the file cut to its directory, those records still come from
    // memory; another one fails and leaves p and v alone.
    ASSERT_EQ(truncate(p.c_str(), 8L * segs[0].words.size()), 0);
    expect_jpl(f, 301, 3, S + 1.0, 11);
    expect_jpl(f, 301, 3, S + 5.0, 11);
    double x[3] = {7, 7, 7}, xv[3] = {7, 7, 7};
    EXPECT_EQ(spkstate(f, 301, 3, S - 20.0, au, x, xv), SPK_READ);
    EXPECT_EQ(x[0], 7.0);
    EXPECT_EQ(xv[0], 7.0);
    // A read cut short in the middle of a record keeps nothing of it.
    const std::vector<std::pair<int, int>> addr = fixwrite(p, segs);
    const long r = std::lround(std::floor((fixet(S - 20.0) - segs[1].init) / segs[1].intlen));
    ASSERT_EQ(truncate(p.c_str(), 8L * (addr[1].first - 1 + r * 41 + 20)), 0);
    EXPECT_EQ(spkstate(f, 301, 3, S - 20.0, au, x, xv), SPK_READ);
    fixwrite(p, segs);
    expect_jpl(f, 301, 3, S - 20.0, 11);
    spkclose(f);

    // Reopened after a change of the file, the new records are read.
    fixwrite(p, {segs[0], cut(12, S - 32, S + 32, 301, 3), segs[2]});
    f = open_or_fail(p);
    ASSERT_TRUE(f);
    expect_jpl(f, 301, 3, S + 1.0, 12);
    spkclose(f);
}

// A read that fails part way through a record leaves nothing of it in memory:
// with every slot full, the slot it was to go into (the least recently used
// record's) no longer answers for its old record, which is read again.
TEST_F(SpkFixture, FailedReadLeavesNoStaleRecord) {
    const fixseg sun = cut(10, S - 64, S + 64);  // 8 records of 16 days
    const std::string p = path("stale.bsp");
    const std::vector<std::pair<int, int>> addr = fixwrite(p, {sun});
    ASSERT_EQ(addr.size(), 1u);
    spkfile *f = open_or_fail(p);
    ASSERT_TRUE(f);
    const double J0 = fixjd(sun.init);
    for (int r = 0; r < 4; r++) expect_jpl(f, 10, 0, J0 + 16.0 * r + 8.0, 10);  // records 1 to 4
    EXPECT_EQ(spkreads(f), 4);
    // Cut the file ten words into record 7.
    ASSERT_EQ(truncate(p.c_str(), 8L * (addr[0].first - 1 + 6 * sun.rsize + 10)), 0);
    double x[3] = {7, 7, 7}, xv[3] = {7, 7, 7};
    EXPECT_EQ(spkstate(f, 10, 0, J0 + 16.0 * 6 + 8.0, au, x, xv), SPK_READ);
    EXPECT_EQ(x[0], 7.0);
    // Record 1, at another date of it: read again whole, not served from
    // the slot the failed read wrote into.
    expect_jpl(f, 10, 0, J0 + 3.0, 10);
    EXPECT_EQ(spkreads(f), 6);
    expect_jpl(f, 10, 0, J0 + 16.0 + 3.0, 10);
    EXPECT_EQ(spkstate(f, 10, 0, J0 + 16.0 * 6 + 8.0, au, x, xv), SPK_READ);
    spkclose(f);
}

}  // namespace
