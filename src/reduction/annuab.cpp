// Annual aberration by the exact relativistic formula.
#include "reduction/annuab.h"

#include <cmath>

#include "core/printing.h"
#include "core/state.h"
#include "ephemeris/kepjpl.h"

// p: geocentric unit direction, corrected in place.
int annuab(double p[]) {
    // Must come first: it brings vearth to TDT, and V is built from it.
    velearth(TDT);

    double V[3];
    long double vv = 0.0L, pv = 0.0L;
    for (int i = 0; i < 3; i++) {
        V[i] = vearth[i] / Clightaud;
        vv += (long double)V[i] * V[i];
        pv += (long double)p[i] * V[i];
    }
    // B is the reciprocal of the Lorentz factor, just under 1.
    double B = std::sqrt(1.0 - (double)vv);
    double pV = (double)pv;
    double f = 1.0 + pV / (1.0 + B);

    double x[3], dp[3];
    for (int i = 0; i < 3; i++) {
        x[i] = (B * p[i] + f * V[i]) / (1.0 + pV);
        dp[i] = x[i] - p[i];
    }
    showcor("annual aberration", p, dp);
    // Overwritten only now, because dp and the printed correction need the uncorrected direction.
    for (int i = 0; i < 3; i++) p[i] = x[i];
    return 0;
}
