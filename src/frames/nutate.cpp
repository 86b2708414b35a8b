// Nutation in longitude and obliquity, IAU 1980 theory, and its rotation.
#include "frames/nutate.h"

#include <cmath>
#include <vector>

#include "core/constants.h"
#include "frames/epsiln.h"

double nutl, nuto, jdnut = -1.0;
double ss[5][8], cc[5][8];

// The 105 terms after the leading Omega term: multipliers of l, l', F, D,
// Omega; sine coefficient of delta psi (0.0001") and its rate (0.0001" per
// 10 Julian centuries); cosine coefficient of delta epsilon and its rate.
static const short nt[105][9] = {
    {0, 0, 0, 0, 2, 2062, 2, -895, 5},
    {-2, 0, 2, 0, 1, 46, 0, -24, 0},
    {2, 0, -2, 0, 0, 11, 0, 0, 0},
    {-2, 0, 2, 0, 2, -3, 0, 1, 0},
    {1, -1, 0, -1, 0, -3, 0, 0, 0},
    {0, -2, 2, -2, 1, -2, 0, 1, 0},
    {2, 0, -2, 0, 1, 1, 0, 0, 0},
    {0, 0, 2, -2, 2, -13187, -16, 5736, -31},
    {0, 1, 0, 0, 0, 1426, -34, 54, -1},
    {0, 1, 2, -2, 2, -517, 12, 224, -6},
    {0, -1, 2, -2, 2, 217, -5, -95, 3},
    {0, 0, 2, -2, 1, 129, 1, -70, 0},
    {2, 0, 0, -2, 0, 48, 0, 1, 0},
    {0, 0, 2, -2, 0, -22, 0, 0, 0},
    {0, 2, 0, 0, 0, 17, -1, 0, 0},
    {0, 1, 0, 0, 1, -15, 0, 9, 0},
    {0, 2, 2, -2, 2, -16, 1, 7, 0},
    {0, -1, 0, 0, 1, -12, 0, 6, 0},
    {-2, 0, 0, 2, 1, -6, 0, 3, 0},
    {0, -1, 2, -2, 1, -5, 0, 3, 0},
    {2, 0, 0, -2, 1, 4, 0, -2, 0},
    {0, 1, 2, -2, 1, 4, 0, -2, 0},
    {1, 0, 0, -1, 0, -4, 0, 0, 0},
    {2, 1, 0, -2, 0, 1, 0, 0, 0},
    {0, 0, -2, 2, 1, 1, 0, 0, 0},
    {0, 1, -2, 2, 0, -1, 0, 0, 0},
    {0, 1, 0, 0, 2, 1, 0, 0, 0},
    {-1, 0, 0, 1, 1, 1, 0, 0, 0},
    {0, 1, 2, -2, 0, -1, 0, 0, 0},
    {0, 0, 2, 0, 2, -2274, -2, 977, -5},
    {1, 0, 0, 0, 0, 712, 1, -7, 0},
    {0, 0, 2, 0, 1, -386, -4, 200, 0},
    {1, 0, 2, 0, 2, -301, 0, 129, -1},
    {1, 0, 0, -2, 0, -158, 0, -1, 0},
    {-1, 0, 2, 0, 2, 123, 0, -53, 0},
    {0, 0, 0, 2, 0, 63, 0, -2, 0},
    {1, 0, 0, 0, 1, 63, 1, -33, 0},
    {-1, 0, 0, 0, 1, -58, -1, 32, 0},
    {-1, 0, 2, 2, 2, -59, 0, 26, 0},
    {1, 0, 2, 0, 1, -51, 0, 27, 0},
    {0, 0, 2, 2, 2, -38, 0, 16, 0},
    {2, 0, 0, 0, 0, 29, 0, -1, 0},
    {1, 0, 2, -2, 2, 29, 0, -12, 0},
    {2, 0, 2, 0, 2, -31, 0, 13, 0},
    {0, 0, 2, 0, 0, 26, 0, -1, 0},
    {-1, 0, 2, 0, 1, 21, 0, -10, 0},
    {-1, 0, 0, 2, 1, 16, 0, -8, 0},
    {1, 0, 0, -2, 1, -13, 0, 7, 0},
    {-1, 0, 2, 2, 1, -10, 0, 5, 0},
    {1, 1, 0, -2, 0, -7, 0, 0, 0},
    {0, 1, 2, 0, 2, 7, 0, -3, 0},
    {0, -1, 2, 0, 2, -7, 0, 3, 0},
    {1, 0, 2, 2, 2, -8, 0, 3, 0},
    {1, 0, 0, 2, 0, 6, 0, 0, 0},
    {2, 0, 2, -2, 2, 6, 0, -3, 0},
    {0, 0, 0, 2, 1, -6, 0, 3, 0},
    {0, 0, 2, 2, 1, -7, 0, 3, 0},
    {1, 0, 2, -2, 1, 6, 0, -3, 0},
    {0, 0, 0, -2, 1, -5, 0, 3, 0},
    {1, -1, 0, 0, 0, 5, 0, 0, 0},
    {2, 0, 2, 0, 1, -5, 0, 3, 0},
    {0, 1, 0, -2, 0, -4, 0, 0, 0},
    {1, 0, -2, 0, 0, 4, 0, 0, 0},
    {0, 0, 0, 1, 0, -4, 0, 0, 0},
    {1, 1, 0, 0, 0, -3, 0, 0, 0},
    {1, 0, 2, 0, 0, 3, 0, 0, 0},
    {1, -1, 2, 0, 2, -3, 0, 1, 0},
    {-1, -1, 2, 2, 2, -3, 0, 1, 0},
    {-2, 0, 0, 0, 1, -2, 0, 1, 0},
    {3, 0, 2, 0, 2, -3, 0, 1, 0},
    {0, -1, 2, 2, 2, -3, 0, 1, 0},
    {1, 1, 2, 0, 2, 2, 0, -1, 0},
    {-1, 0, 2, -2, 1, -2, 0, 1, 0},
    {2, 0, 0, 0, 1, 2, 0, -1, 0},
    {1, 0, 0, 0, 2, -2, 0, 1, 0},
    {3, 0, 0, 0, 0, 2, 0, 0, 0},
    {0, 0, 2, 1, 2, 2, 0, -1, 0},
    {-1, 0, 0, 0, 2, 1, 0, -1, 0},
    {1, 0, 0, -4, 0, -1, 0, 0, 0},
    {-2, 0, 2, 2, 2, 1, 0, -1, 0},
    {-1, 0, 2, 4, 2, -2, 0, 1, 0},
    {2, 0, 0, -4, 0, -1, 0, 0, 0},
    {1, 1, 2, -2, 2, 1, 0, -1, 0},
    {1, 0, 2, 2, 1, -1, 0, 1, 0},
    {-2, 0, 2, 4, 2, -1, 0, 1, 0},
    {-1, 0, 4, 0, 2, 1, 0, 0, 0},
    {1, -1, 0, -2, 0, 1, 0, 0, 0},
    {2, 0, 2, -2, 1, 1, 0, -1, 0},
    {2, 0, 2, 2, 2, -1, 0, 0, 0},
    {1, 0, 0, 2, 1, -1, 0, 0, 0},
    {0, 0, 4, -2, 2, 1, 0, 0, 0},
    {3, 0, 2, -2, 2, 1, 0, 0, 0},
    {1, 0, 2, -2, 0, -1, 0, 0, 0},
    {0, 1, 2, 0, 1, 1, 0, 0, 0},
    {-1, -1, 0, 2, 1, 1, 0, 0, 0},
    {0, 0, -2, 0, 1, -1, 0, 0, 0},
    {0, 0, 2, -1, 2, -1, 0, 0, 0},
    {0, 1, 0, 2, 0, -1, 0, 0, 0},
    {1, 0, -2, -2, 0, -1, 0, 0, 0},
    {0, -1, 2, 0, 1, -1, 0, 0, 0},
    {1, 1, 0, -2, 1, -1, 0, 0, 0},
    {1, 0, -2, 2, 0, -1, 0, 0, 0},
    {2, 0, 0, 2, 0, 1, 0, 0, 0},
    {0, 0, 2, 4, 2, -1, 0, 0, 0},
    {0, 1, 0, 1, 0, 1, 0, 0, 0},
};

// sscc into the tables ss, cc given.
static void sscc_into(double (&ss)[5][8], double (&cc)[5][8], int k, double arg, int n) {
    const double su = std::sin(arg), cu = std::cos(arg);
    ss[k][0] = su;
    cc[k][0] = cu;
    double sv = 2.0 * su * cu, cv = cu * cu - su * su;
    ss[k][1] = sv;
    cc[k][1] = cv;
    for (int i = 2; i < n; i++) {
        const double s = su * cv + cu * sv;
        cv = cu * cv - su * sv;
        sv = s;
        ss[k][i] = sv;
        cc[k][i] = cv;
    }
}

int sscc(int k, double arg, int n) {
    sscc_into(ss, cc, k, arg, n);
    return 0;
}

// Fundamental argument in radians: the linear part (arcseconds) reduced
// by whole turns, then the higher powers added.
static double fundarg(double l0, double l1, double higher, double T) {
    double x = l0 + l1 * T;
    x -= 1296000.0 * std::floor(x / 1296000.0);
    return (x + higher) * STR;
}

void nutation_of(double J, double *dpsi, double *deps) {
    double ss[5][8], cc[5][8];
    const double T = (J - 2451545.0) / 36525.0;
    const double T2 = T * T;
    const double T10 = T / 10.0;

    sscc_into(ss, cc, 0, fundarg(485866.733, 1717915922.633, (31.31 + 0.064 * T) * T2, T), 3);
    sscc_into(ss, cc, 1, fundarg(1287099.804, 129596581.224, -(0.577 + 0.012 * T) * T2, T), 2);
    sscc_into(ss, cc, 2, fundarg(335778.877, 1739527263.137, (-13.257 + 0.011 * T) * T2, T), 4);
    sscc_into(ss, cc, 3, fundarg(1072261.307, 1602961601.328, (-6.891 + 0.019 * T) * T2, T), 4);
    const double om = fundarg(450160.28, -6962890.539, (7.455 + 0.008 * T) * T2, T);
    sscc_into(ss, cc, 4, om, 2);

    // Each term's argument from its nonzero multipliers, combined in the
    // table's order.  Terms whose first multipliers agree share the
    // combination of those (the same operations on the same values), so
    // each distinct prefix is combined once: a tree of prefixes, the first
    // factors (leaves) first, each other node after its parent; made once.
    // A negative multiplier's sine is multiplied by -1 (exact, as negation).
    struct plan {
        int nleaf, nnode;
        unsigned char leaf[105];     // index into ss, cc (8 m + k) of each leaf
        double leafsign[105];
        short parent[105 * 4];       // node index of the prefix extended
        unsigned char factor[105 * 4];
        double sign[105 * 4];
        short term[105];             // node of each term's whole argument
        double fs[105][2], fc[105][2];  // coefficients and rates as doubles
    };
    static const plan pl = [] {
        struct key {
            int parent, factor, neg;
        };
        std::vector<key> keys;  // leaves: parent -1
        std::vector<int> at(105);
        for (int r = 0; r < 105; r++) {
            int cur = -1;
            for (int m = 0; m < 5; m++) {
                const int j = nt[r][m];
                if (j == 0) continue;
                const key k = {cur, 8 * m + (j < 0 ? -j : j) - 1, j < 0};
                int found = -1;
                for (size_t i = 0; i < keys.size() && found < 0; i++)
                    if (keys[i].parent == k.parent && keys[i].factor == k.factor &&
                        keys[i].neg == k.neg)
                        found = static_cast<int>(i);
                if (found < 0) {
                    found = static_cast<int>(keys.size());
                    keys.push_back(k);
                }
                cur = found;
            }
            at[r] = cur;
        }
        // Leaves first, then the others in the order made (parents before
        // children already).
        std::vector<int> order, place(keys.size());
        for (size_t i = 0; i < keys.size(); i++)
            if (keys[i].parent < 0) order.push_back(static_cast<int>(i));
        const size_t nleaf = order.size();
        for (size_t i = 0; i < keys.size(); i++)
            if (keys[i].parent >= 0) order.push_back(static_cast<int>(i));
        for (size_t i = 0; i < order.size(); i++) place[order[i]] = static_cast<int>(i);
        plan t{};
        t.nleaf = static_cast<int>(nleaf);
        t.nnode = static_cast<int>(order.size());
        for (size_t i = 0; i < order.size(); i++) {
            const key &k = keys[order[i]];
            if (i < nleaf) {
                t.leaf[i] = static_cast<unsigned char>(k.factor);
                t.leafsign[i] = k.neg ? -1.0 : 1.0;
            } else {
                t.parent[i - nleaf] = static_cast<short>(place[k.parent]);
                t.factor[i - nleaf] = static_cast<unsigned char>(k.factor);
                t.sign[i - nleaf] = k.neg ? -1.0 : 1.0;
            }
        }
        for (int r = 0; r < 105; r++) {
            t.term[r] = static_cast<short>(place[at[r]]);
            t.fs[r][0] = nt[r][5];
            t.fs[r][1] = nt[r][6];
            t.fc[r][0] = nt[r][7];
            t.fc[r][1] = nt[r][8];
        }
        return t;
    }();

    const double *S8 = &ss[0][0], *C8 = &cc[0][0];
    double ns[105 * 5], nc[105 * 5];
    for (int i = 0; i < pl.nleaf; i++) {
        ns[i] = S8[pl.leaf[i]] * pl.leafsign[i];
        nc[i] = C8[pl.leaf[i]];
    }
    const int ninner = pl.nnode - pl.nleaf;
    double *is = ns + pl.nleaf, *ic = nc + pl.nleaf;
    for (int i = 0; i < ninner; i++) {
        const double su = S8[pl.factor[i]] * pl.sign[i], cu = C8[pl.factor[i]];
        const double s = ns[pl.parent[i]], c = nc[pl.parent[i]];
        is[i] = s * cu + c * su;
        ic[i] = c * cu - s * su;
    }

    // A rate of 0 adds a zero to the coefficient, which leaves it as it is.
    long double S = 0.0L, C = 0.0L;
    for (int r = 0; r < 105; r++) {
        const int k = pl.term[r];
        const double fs = pl.fs[r][0] + pl.fs[r][1] * T10;
        const double fc = pl.fc[r][0] + pl.fc[r][1] * T10;
        S += static_cast<long double>(fs) * ns[k];
        C += static_cast<long double>(fc) * nc[k];
    }
    S += static_cast<long double>(-171996.0 - 1742.0 * T10) * ss[4][0];
    C += static_cast<long double>(92025.0 + 89.0 * T10) * cc[4][0];

    *dpsi = static_cast<double>(S * 0.0001L * STR);
    *deps = static_cast<double>(C * 0.0001L * STR);
}

int nutlo(double J) {
    if (J == jdnut) return 0;
    jdnut = J;
    nutation_of(J, &nutl, &nuto);
    return 0;
}

nutation make_nutation(double J) {
    double e, c, s;
    obliquity(J, &e, &c, &s);
    return make_nutation(J, e, c, s);
}

nutation make_nutation(double J, double eps, double coseps, double sineps) {
    nutation n;
    n.J = J;
    nutation_of(J, &n.nutl, &n.nuto);
    n.eps = eps;
    n.coseps = coseps;
    n.sineps = sineps;
    const double f = n.eps + n.nuto;
    n.ce = std::cos(f);
    n.se = std::sin(f);
    n.sd = std::sin(n.nuto);
    n.cp = std::cos(n.nutl);
    n.sp = std::sin(n.nutl);
    return n;
}

void nutate_by(const nutation &n, double p[]) {
    const double ce = n.ce, se = n.se, sd = n.sd, cp = n.cp, sp = n.sp;
    const double c = n.coseps, s = n.sineps;
    const double x = p[0], y = p[1], z = p[2];
    p[0] = cp * x - sp * c * y - sp * s * z;
    p[1] = sp * ce * x + (cp * c * ce + s * se) * y - (sd + (1.0 - cp) * s * ce) * z;
    p[2] = sp * se * x + (sd + (cp - 1.0) * c * se) * y + (cp * s * se + c * ce) * z;
}

int nutate(double J, double p[]) {
    nutlo(J);
    epsiln(J);
    const double f = eps + nuto;
    const double ce = std::cos(f), se = std::sin(f);
    const double sd = std::sin(nuto);
    const double cp = std::cos(nutl), sp = std::sin(nutl);
    const double c = coseps, s = sineps;
    const double x = p[0], y = p[1], z = p[2];

    double q[3];
    q[0] = cp * x - sp * c * y - sp * s * z;
    q[1] = sp * ce * x + (cp * c * ce + s * se) * y - (sd + (1.0 - cp) * s * ce) * z;
    q[2] = sp * se * x + (sd + (cp - 1.0) * c * se) * y + (cp * s * se + c * ce) * z;
    for (int i = 0; i < 3; i++) p[i] = q[i];
    return 0;
}
