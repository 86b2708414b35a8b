// Visual magnitudes of bodies with orbital elements.
#include "reduction/magnitude.h"

#include <cmath>

double hgmag(double H, double G, double delta, double r, double alpha) {
    // The two phase functions of the system, as the IAU adopted them
    // (Commission 20, 1985): A1 3.33, B1 0.63, A2 1.87, B2 1.22.
    const double t = std::tan(0.5 * alpha);
    const double phi1 = std::exp(-3.33 * std::pow(t, 0.63));
    const double phi2 = std::exp(-1.87 * std::pow(t, 1.22));
    return H + 5.0 * std::log10(r * delta) - 2.5 * std::log10((1.0 - G) * phi1 + G * phi2);
}

double orbitmag(const struct orbit *o, double delta, double r, double cosphase) {
    switch (o->magsys) {
    case ORBMAG_HG: {
        const double c = cosphase > 1.0 ? 1.0 : cosphase < -1.0 ? -1.0 : cosphase;
        return hgmag(o->mag, o->slope, delta, r, std::acos(c));
    }
    case ORBMAG_COMET:
        // The MPC's convention: m = g + 5 log delta + 2.5 k log r.
        return o->mag + 5.0 * std::log10(delta) + 2.5 * o->slope * std::log10(r);
    default:
        return o->mag + 2.1715 * std::log(delta * r) - 1.085 * std::log((1.01 + 0.99 * cosphase) / 2.0);
    }
}
