// Diurnal parallax: from the Earth's centre to the observer's site.
#include "topocentric/diurpx.h"

#include <cmath>

#include "core/angles.h"
#include "core/constants.h"
#include "core/printing.h"
#include "core/state.h"

// Earth equatorial radii per astronomical unit.
static double DISFAC;

int diurpx(double last, double *ra, double *dec, double dist) {
    // Beyond this distance the horizontal parallax is below 0.005".
    if (dist > 1758.8) return -1;

    DISFAC = au / (0.001 * aearth);
    double D = dist * DISFAC;
    double cosd = std::cos(*dec);
    double p[3] = {D * cosd * std::cos(*ra), D * cosd * std::sin(*ra), D * std::sin(*dec)};

    // Minus the observer's geocentric position, in Earth radii.
    double cphi = std::cos(tlat * DTR);
    double q[3] = {-trho * cphi * std::cos(last), -trho * cphi * std::sin(last),
                   -trho * std::sin(tlat * DTR)};

    double s[3] = {p[0] + q[0], p[1] + q[1], p[2] + q[2]};
    double r = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    *ra = zatan2(s[0], s[1]);
    *dec = std::asin(s[2] / r);

    showcor("diurnal parallax", p, q);
    return 0;
}
