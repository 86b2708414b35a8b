// Local apparent sidereal time: Greenwich mean sidereal time (IAU 1982)
// plus the equation of the equinoxes and the observer's longitude.
#include "topocentric/sidrlt.h"

#include <cmath>

#include "core/constants.h"
#include "core/state.h"
#include "frames/epsiln.h"
#include "frames/nutate.h"

double sidrlt(double j, double tlong) {
    // Nutation and obliquity of the dynamical date, for the equation of
    // the equinoxes.
    nutlo(TDT);
    epsiln(TDT);
    return sidereal(j, tlong, nutl, coseps);
}

double sidereal(double j, double tlong, double nutl, double coseps) {
    // Split at the preceding 0h UT.
    double jd0, u;
    double f = j - std::floor(j);
    if (f < 0.5) {
        jd0 = std::floor(j) - 0.5;
        u = f + 0.5;
    } else {
        jd0 = std::floor(j) + 0.5;
        u = f - 0.5;
    }
    double T = (jd0 - J2000) / 36525.0;

    // Mean sidereal time at 0h UT, seconds of time.
    double s = 24110.54841 + T * (8640184.812866 + T * (0.093104 - T * 6.2e-6));
    // Ratio of sidereal to solar time at that date.
    double r = 1.0 + (8640184.812866 + T * (0.186208 - T * 1.86e-5)) / 3155760000.0;
    s += r * 86400.0 * u;

    // Equation of the equinoxes, 240 seconds of time per degree.
    s += 240.0 * (RTD * nutl) * coseps;
    s += 240.0 * tlong;

    return s - 86400.0 * std::floor(s / 86400.0);
}
