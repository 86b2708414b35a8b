// Atmospheric refraction for the configured temperature and pressure.
#include "topocentric/refrac.h"

#include <cmath>

#include "core/constants.h"
#include "core/site.h"
#include "core/state.h"

// alt is the true (airless) altitude in degrees; the result, in degrees,
// is to be added to it.
double refrac(double alt) { return refrac_at(make_site(tlong, glat, tlat, trho, attemp, atpress), alt); }

double refrac_at(const site &st, double alt) {
    const double atpress = st.atpress, attemp = st.attemp;
    if (alt < -2.0 || alt >= 90.0) return 0.0;
    // Bennett's pressure factor below is meant for pressures above 80 mb
    // (it turns negative under them); thinner air, and the 0 mb of an
    // airless place, take no refraction.
    if (!(atpress > REFRAC_MINPRESS)) return 0.0;

    // High altitudes: the tangent law.
    if (alt > 15.0) return 0.00452 * atpress / ((273.0 + attemp) * std::tan(DTR * alt));

    // Low altitudes: Bennett's formula gives the refraction as a function
    // of the apparent altitude; solve for it by the secant method.
    double P = (atpress - 80.0) / 930.0;
    double Tf = 0.0048 * (attemp - 10.0);
    double y = alt, y0 = alt, d0 = 0.0, D = 0.0;
    for (int i = 0; i < 4; i++) {
        double N = 1.0 / std::tan(DTR * (y + 7.31 / (y + 4.4)));  // minutes
        D = N * P / (60.0 + Tf * (N + 39.0));
        double dy = y - y0;
        double d = D - d0 - dy;
        double next = (dy == 0.0 || d == 0.0) ? alt + D : y - dy * (alt + D - y) / d;
        d0 = D;
        y0 = y;
        y = next;
    }
    return D;
}
