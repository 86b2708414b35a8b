// The observer's site.
#include "core/site.h"

#include <cmath>

#include "core/constants.h"

// Latitudes stay in degrees, while their cosines and sines are taken once here, so a site whose
// latitude changes must be built again.
site make_site(double tlong, double glat, double tlat, double trho, double attemp,
               double atpress) {
    site s;
    s.tlong = tlong;
    s.glat = glat;
    s.tlat = tlat;
    s.trho = trho;
    s.attemp = attemp;
    s.atpress = atpress;
    const double phi = glat * DTR;
    s.cosphi = std::cos(phi);
    s.sinphi = std::sin(phi);
    // The geocentric pair comes from tlat as given; nothing here derives it from glat or checks
    // that the two agree.
    s.costlat = std::cos(tlat * DTR);
    s.sintlat = std::sin(tlat * DTR);
    return s;
}
