// Nutation in longitude and obliquity, IAU 1980 theory, and its rotation.
#include "frames/nutate.h"

#include <cmath>
#include <utility>

#include "core/constants.h"
#include "frames/epsiln.h"

double nutl, nuto, jdnut = -1.0;
double ss[5][8], cc[5][8];

// The 105 terms after the leading Omega term: multipliers of l, l', F, D,
// Omega; sine coefficient of delta psi (0.0001") and its rate (0.0001" per
// 10 Julian centuries); cosine coefficient of delta epsilon and its rate.
static constexpr short nt[105][9] = {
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

// Each term's argument is the sum of its nonzero multiples, combined in the
// table's order by the addition formulas.  Terms whose first multiples agree
// share the combination of those (the same operations on the same values),
// so each distinct prefix is one node of a tree, made here at compile time:
// a node extends its parent (or, with none, is a leaf) by one multiple.
namespace {

struct argnode {
    short parent;        // node of the prefix extended; -1 for a leaf
    unsigned char m, j;  // the multiple: j + 1 times fundamental argument m
    bool neg;            // a negative multiplier
};

struct argtree {
    int n;
    argnode node[105 * 5];  // parents before children
    short term[105];        // node of each term's whole argument
    short first[106];       // term r is the first to need nodes first[r] to first[r + 1] - 1
};

constexpr argtree make_argtree() {
    argtree t{};
    for (int r = 0; r < 105; r++) {
        t.first[r] = static_cast<short>(t.n);
        int cur = -1;
        for (int m = 0; m < 5; m++) {
            const int j = nt[r][m];
            if (j == 0) continue;
            const argnode k = {static_cast<short>(cur), static_cast<unsigned char>(m),
                               static_cast<unsigned char>((j < 0 ? -j : j) - 1), j < 0};
            int found = -1;
            for (int i = 0; i < t.n && found < 0; i++)
                if (t.node[i].parent == k.parent && t.node[i].m == k.m && t.node[i].j == k.j &&
                    t.node[i].neg == k.neg)
                    found = i;
            if (found < 0) {
                found = t.n;
                t.node[t.n++] = k;
            }
            cur = found;
        }
        t.term[r] = static_cast<short>(cur);
    }
    t.first[105] = static_cast<short>(t.n);
    return t;
}

constexpr argtree tree = make_argtree();

// How many multiples of l, l', F, D, Omega the terms use (sscc_into makes these).
constexpr int multiples[5] = {3, 2, 4, 4, 2};

constexpr bool tree_is_sound() {
    for (int r = 0; r < 105; r++)
        if (tree.term[r] < 0) return false;  // a term without multipliers
    for (int i = 0; i < tree.n; i++)
        if (tree.node[i].j >= multiples[tree.node[i].m] || tree.node[i].parent >= i) return false;
    return true;
}
static_assert(tree_is_sound(), "the terms' arguments need other multiples");

// Sine and cosine of node I's argument into ns[I], nc[I] (its parent's
// already there).  A negative multiple's sine is negated.
template <int I>
inline void combine(const double (&ss)[5][8], const double (&cc)[5][8], double *ns, double *nc) {
    constexpr argnode k = tree.node[I];
    const double su = k.neg ? -ss[k.m][k.j] : ss[k.m][k.j];
    const double cu = cc[k.m][k.j];
    if constexpr (k.parent < 0) {
        ns[I] = su;
        nc[I] = cu;
    } else {
        const double s = ns[k.parent], c = nc[k.parent];
        ns[I] = s * cu + c * su;
        nc[I] = c * cu - s * su;
    }
}

// Coefficient (0.0001") of a term at T10 (10 Julian centuries): with no
// rate, the constant itself (adding a zero rate would leave it as it is).
template <int R, int col>
inline double coefficient(double T10) {
    constexpr double f0 = nt[R][col], f1 = nt[R][col + 1];
    if constexpr (f1 == 0.0)
        return f0;
    else
        return f0 + f1 * T10;
}

// Whether term R has a delta psi part, a delta epsilon part.
template <int R>
constexpr bool in_psi = nt[R][5] != 0 || nt[R][6] != 0;
template <int R>
constexpr bool in_eps = nt[R][7] != 0 || nt[R][8] != 0;

// The nodes term R is the first to need.
template <int R, int... I>
inline void combine_for(const double (&ss)[5][8], const double (&cc)[5][8],
                        [[maybe_unused]] double *ns, [[maybe_unused]] double *nc,
                        std::integer_sequence<int, I...>) {
    (combine<tree.first[R] + I>(ss, cc, ns, nc), ...);
}

// The sums of delta psi and delta epsilon (0.0001") over the terms R, in
// the table's order, each term after the nodes it is the first to need: the
// long chains of additions then start early and the other nodes are made
// while they run.  The sums are locals added to in place, which keeps each
// addition where it stands (not gathered into one expression at the end).
// A zero product is not added: the sums start at +0, so adding a zero never
// changes them.
template <int... R>
inline void series(const double (&ss)[5][8], const double (&cc)[5][8], double T10,
                   long double *psi, long double *eps, std::integer_sequence<int, R...>) {
    double ns[tree.n], nc[tree.n];
    long double S = 0.0L, C = 0.0L;
    ((combine_for<R>(ss, cc, ns, nc,
                     std::make_integer_sequence<int, tree.first[R + 1] - tree.first[R]>{}),
      in_psi<R> ? void(S += static_cast<long double>(coefficient<R, 5>(T10)) * ns[tree.term[R]])
                : void(),
      in_eps<R> ? void(C += static_cast<long double>(coefficient<R, 7>(T10)) * nc[tree.term[R]])
                : void()),
     ...);
    *psi = S;
    *eps = C;
}

}  // namespace

void nutation_of(double J, double *dpsi, double *deps) {
    double ss[5][8], cc[5][8];
    const double T = (J - 2451545.0) / 36525.0;
    const double T2 = T * T;
    const double T10 = T / 10.0;

    sscc_into(ss, cc, 0, fundarg(485866.733, 1717915922.633, (31.31 + 0.064 * T) * T2, T),
              multiples[0]);
    sscc_into(ss, cc, 1, fundarg(1287099.804, 129596581.224, -(0.577 + 0.012 * T) * T2, T),
              multiples[1]);
    sscc_into(ss, cc, 2, fundarg(335778.877, 1739527263.137, (-13.257 + 0.011 * T) * T2, T),
              multiples[2]);
    sscc_into(ss, cc, 3, fundarg(1072261.307, 1602961601.328, (-6.891 + 0.019 * T) * T2, T),
              multiples[3]);
    sscc_into(ss, cc, 4, fundarg(450160.28, -6962890.539, (7.455 + 0.008 * T) * T2, T),
              multiples[4]);

    long double S, C;
    series(ss, cc, T10, &S, &C, std::make_integer_sequence<int, 105>{});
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

// The rotation of the angles nutl, nuto at J with the mean obliquity eps
// (and its cosine and sine).
static nutation nutation_from(double J, double nutl_, double nuto_, double eps, double coseps,
                              double sineps) {
    nutation n;
    n.J = J;
    n.nutl = nutl_;
    n.nuto = nuto_;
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

nutation make_nutation(double J, double eps, double coseps, double sineps) {
    double l, o;
    nutation_of(J, &l, &o);
    return nutation_from(J, l, o, eps, coseps, sineps);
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
    nutate_by(nutation_from(J, nutl, nuto, eps, coseps, sineps), p);
    return 0;
}
