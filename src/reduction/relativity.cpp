// Deflection of light by the Sun's gravity.
#include "reduction/relativity.h"

#include <cmath>
#include <cstdio>

#include "console/dms.h"
#include "console/orl200.h"
#include "reduction/angles.h"
#include "reduction/lightt.h"

// p: geocentric unit direction of the body, corrected in place;
// q: heliocentric body, e: heliocentric Earth. The distances and cosines
// are those of the latest angles() call for this triangle.
int relativity(double p[], double q[], double e[]) {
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
