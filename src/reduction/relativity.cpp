// Deflection of light by the Sun's gravity.
#include "reduction/relativity.h"

#include <cmath>
#include <cstdio>

#include "core/constants.h"
#include "core/printing.h"
#include "core/state.h"

// p: geocentric unit direction of the body, corrected in place;
// q: heliocentric body, e: heliocentric Earth, tr their triangle.
int relativity(double p[], double q[], double e[], const struct triangle *tr) {
    const double SE = tr->SE, SO = tr->SO, pq = tr->pq, ep = tr->ep, qe = tr->qe;
    double dp[3];
    // 1.974e-8 AU is the Sun's 2GM/c^2.
    double C = 1.974e-8 / (SE * (1.0 + qe));
    for (int i = 0; i < 3; i++) {
        dp[i] = C * (pq * e[i] / SE - ep * q[i] / SO);
        p[i] += dp[i];
    }
    if (prtflg) printf("elongation from sun %.2f degrees, ", std::acos(-ep) / DTR);
    showcor("light defl.", p, dp);
    return 0;
}
