// Diurnal parallax: from the Earth's centre to the observer's site.
#include "topocentric/diurpx.h"

#include <cmath>

#include "core/angles.h"
#include "core/constants.h"
#include "core/site.h"
#include "core/state.h"

int diurpx(double last, double *ra, double *dec, double dist) {
    double p[3], q[3];
    return diurpx_at(make_site(tlong, glat, tlat, trho, attemp, atpress), last, ra, dec, dist, p,
                     q);
}

int diurpx_at(const site &st, double last, double *ra, double *dec, double dist, double p[3],
              double q[3]) {
    // Beyond this distance the horizontal parallax is below 0.005".
    if (dist > 1758.8) return -1;

    // Earth equatorial radii per astronomical unit.
    const double DISFAC = au / (0.001 * aearth);
    double D = dist * DISFAC;
    double cosd = std::cos(*dec);
    p[0] = D * cosd * std::cos(*ra);
    p[1] = D * cosd * std::sin(*ra);
    p[2] = D * std::sin(*dec);

    // Minus the observer's geocentric position, in Earth radii.
    const double trho = st.trho, cphi = st.costlat, sphi = st.sintlat;
    q[0] = -trho * cphi * std::cos(last);
    q[1] = -trho * cphi * std::sin(last);
    q[2] = -trho * sphi;

    double s[3] = {p[0] + q[0], p[1] + q[1], p[2] + q[2]};
    double r = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    *ra = zatan2(s[0], s[1]);
    *dec = std::asin(s[2] / r);
    return 0;
}
