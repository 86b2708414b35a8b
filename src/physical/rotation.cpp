// IAU WGCCRE 2015 rotation models (Archinal et al. 2018, Celest. Mech. Dyn.
// Astr. 130:22), the radii of the same report, and Jupiter's Systems I, II.
#include "physical/rotation.h"

#include <cmath>

#include "core/constants.h"
#include "librations/rotate.h"

namespace {

// One periodic term: amp * sin(or cos)(a0 + a1 * t), degrees, t in days
// or centuries as the body's model has it.
struct term {
    double amp, a0, a1;
};

// A model: pole ra0 = a0 + a1 T, dec0 = d0 + d1 T (T Julian centuries),
// W = w0 + w1 d + w2 d^2 (d days) from J2000 TDB, then the periodic terms.
struct model {
    double a0, a1, d0, d1, w0, w1, w2;
    const term *ra;    // sines, added to ra0
    int nra;
    const term *dec;   // cosines, added to dec0
    int ndec;
    const term *w;     // sines, added to W
    int nw;
    int century;       // arguments of the terms in T (1) or in d (0)
};

// Mercury: libration in longitude; arguments in days.
const term mercury_w[] = {
    {0.01067257, 174.7910857, 4.092335},  {-0.00112309, 349.5821714, 8.184670},
    {-0.00011040, 164.3732571, 12.277005}, {-0.00002539, 339.1643429, 16.369340},
    {-0.00000571, 153.9554286, 20.461675},
};

// Mars: arguments in centuries.
const term mars_ra[] = {
    {0.000068, 198.991226, 19139.4819985}, {0.000238, 226.292679, 38280.8511281},
    {0.000052, 249.663391, 57420.7251593}, {0.000009, 266.183510, 76560.6367950},
    {0.419057, 79.398797, 0.5042615},
};
const term mars_dec[] = {
    {0.000051, 122.433576, 19139.9407476}, {0.000141, 43.058401, 38280.8753272},
    {0.000031, 57.663379, 57420.7517205},  {0.000005, 79.476401, 76560.6495004},
    {1.591274, 166.325722, 0.5042615},
};
const term mars_w[] = {
    {0.000145, 129.071773, 19140.0328244}, {0.000157, 36.352167, 38281.0473591},
    {0.000040, 56.668646, 57420.9295360},  {0.000001, 67.364003, 76560.2552215},
    {0.000001, 104.792680, 95700.4387578}, {0.584542, 95.391654, 0.5042615},
};

// Jupiter: the Galilean satellites' nodes Ja..Je; arguments in centuries.
const term jupiter_ra[] = {
    {0.000117, 99.360714, 4850.4046}, {0.000938, 175.895369, 1191.9605},
    {0.001432, 300.323162, 262.5475}, {0.000030, 114.012305, 6070.2476},
    {0.002150, 49.511251, 64.3000},
};
const term jupiter_dec[] = {
    {0.000050, 99.360714, 4850.4046}, {0.000404, 175.895369, 1191.9605},
    {0.000617, 300.323162, 262.5475}, {-0.000013, 114.012305, 6070.2476},
    {0.000926, 49.511251, 64.3000},
};

// Neptune: N = 357.85 + 52.316 T.
const term neptune_ra[] = {{0.70, 357.85, 52.316}};
const term neptune_dec[] = {{-0.51, 357.85, 52.316}};
const term neptune_w[] = {{-0.48, 357.85, 52.316}};

// The Moon: E1..E13; arguments in days.
const term moon_ra[] = {
    {-3.8787, 125.045, -0.0529921}, {-0.1204, 250.089, -0.1059842}, {0.0700, 260.008, 13.0120009},
    {-0.0172, 176.625, 13.3407154}, {0.0072, 311.589, 26.4057084},  {-0.0052, 15.134, -0.1589763},
    {0.0043, 25.053, 12.9590088},
};
const term moon_dec[] = {
    {1.5419, 125.045, -0.0529921}, {0.0239, 250.089, -0.1059842}, {-0.0278, 260.008, 13.0120009},
    {0.0068, 176.625, 13.3407154}, {-0.0029, 311.589, 26.4057084}, {0.0009, 134.963, 13.0649930},
    {0.0008, 15.134, -0.1589763},  {-0.0009, 25.053, 12.9590088},
};
const term moon_w[] = {
    {3.5610, 125.045, -0.0529921}, {0.1208, 250.089, -0.1059842}, {-0.0642, 260.008, 13.0120009},
    {0.0158, 176.625, 13.3407154}, {0.0252, 357.529, 0.9856003},  {-0.0066, 311.589, 26.4057084},
    {-0.0047, 134.963, 13.0649930}, {-0.0046, 276.617, 0.3287146}, {0.0028, 34.226, 1.7484877},
    {0.0052, 15.134, -0.1589763},  {0.0040, 119.743, 0.0036096},  {0.0019, 239.961, 0.1643573},
    {-0.0044, 25.053, 12.9590088},
};

#define TERMS(t) t, (int)(sizeof t / sizeof t[0])
#define NOTERMS nullptr, 0

// Indexed by BODY_*.
const model models[10] = {
    // Sun
    {286.13, 0.0, 63.87, 0.0, 84.176, 14.1844000, 0.0, NOTERMS, NOTERMS, NOTERMS, 0},
    // Mercury
    {281.0103, -0.0328, 61.4155, -0.0049, 329.5988, 6.1385108, 0.0, NOTERMS, NOTERMS,
     TERMS(mercury_w), 0},
    // Venus
    {272.76, 0.0, 67.16, 0.0, 160.20, -1.4813688, 0.0, NOTERMS, NOTERMS, NOTERMS, 0},
    // Moon
    {269.9949, 0.0031, 66.5392, 0.0130, 38.3213, 13.17635815, -1.4e-12, TERMS(moon_ra),
     TERMS(moon_dec), TERMS(moon_w), 0},
    // Mars
    {317.269202, -0.10927547, 54.432516, -0.05827105, 176.049863, 350.891982443297, 0.0,
     TERMS(mars_ra), TERMS(mars_dec), TERMS(mars_w), 1},
    // Jupiter (System III)
    {268.056595, -0.006499, 64.495303, 0.002413, 284.95, 870.5360000, 0.0, TERMS(jupiter_ra),
     TERMS(jupiter_dec), NOTERMS, 1},
    // Saturn
    {40.589, -0.036, 83.537, -0.004, 38.90, 810.7939024, 0.0, NOTERMS, NOTERMS, NOTERMS, 0},
    // Uranus
    {257.311, 0.0, -15.175, 0.0, 203.81, -501.1600928, 0.0, NOTERMS, NOTERMS, NOTERMS, 0},
    // Neptune
    {299.36, 0.0, 43.46, 0.0, 249.978, 541.1397757, 0.0, TERMS(neptune_ra), TERMS(neptune_dec),
     TERMS(neptune_w), 1},
    // Pluto
    {132.993, 0.0, -6.163, 0.0, 302.695, 56.3625225, 0.0, NOTERMS, NOTERMS, NOTERMS, 0},
};

// Radii of the same report (the Sun's the IAU 2015 nominal one).
const bodyshape shapes[10] = {
    {695700.0, 695700.0, 1}, {2440.53, 2438.26, 0}, {6051.8, 6051.8, 1}, {1737.4, 1737.4, 1},
    {3396.19, 3376.20, 0},   {71492.0, 66854.0, 0}, {60268.0, 54364.0, 0}, {25559.0, 24973.0, 1},
    {24764.0, 24341.0, 0},   {1188.3, 1188.3, 1},
};

double sum(const term *t, int n, double x, bool cosine) {
    double s = 0.0;
    for (int i = 0; i < n; i++) {
        const double a = (t[i].a0 + t[i].a1 * x) * DTR;
        s += t[i].amp * (cosine ? std::cos(a) : std::sin(a));
    }
    return s;
}

}  // namespace

const struct bodyshape *bodyshape_of(int body) {
    return body >= 0 && body < 10 ? &shapes[body] : nullptr;
}

int iaupole(int body, double tdb, double *ra0, double *dec0, double *W) {
    if (body < 0 || body >= 10) return -1;
    const model &m = models[body];
    const double d = tdb - J2000, T = d / 36525.0;
    const double x = m.century ? T : d;
    *ra0 = m.a0 + m.a1 * T + sum(m.ra, m.nra, x, false);
    *dec0 = m.d0 + m.d1 * T + sum(m.dec, m.ndec, x, true);
    *W = std::fmod(m.w0 + m.w1 * d + m.w2 * d * d, 360.0) + sum(m.w, m.nw, x, false);
    return 0;
}

void bodyframe(double ra0, double dec0, double W, double M[3][3]) {
    double e[3] = {(90.0 + ra0) * DTR, (90.0 - dec0) * DTR, std::fmod(W, 360.0) * DTR};
    EtoM(e, M);
}

void jupiter_systems(double tdb, double *W1, double *W2) {
    const double d = tdb - J2000;
    *W1 = std::fmod(67.1 + 877.900 * d, 360.0);
    *W2 = std::fmod(43.3 + 870.270 * d, 360.0);
}
