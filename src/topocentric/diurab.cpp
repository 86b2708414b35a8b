// Diurnal aberration: the displacement caused by the observer's velocity
// from the Earth's rotation.
#include "topocentric/diurab.h"

#include <cmath>

#include "core/constants.h"
#include "core/site.h"
#include "core/state.h"

int diurab(double last, double *ra, double *dec) {
    double dra, ddec;
    diurab_at(make_site(tlong, glat, tlat, trho, attemp, atpress), last, ra, dec, &dra, &ddec);
    return 0;
}

void diurab_at(const site &st, double last, double *ra, double *dec, double *pdra, double *pddec) {
    const double trho = st.trho;
    double H = last - *ra;
    double cosd = std::cos(*dec);
    double sind = std::sin(*dec);
    // Rotation speed at the site over the speed of light, radians.
    double k = 1.5472e-6 * trho * st.costlat;
    // At a celestial pole (cos dec zero up to rounding) the right ascension
    // has no meaning and is left alone.
    double dra = (std::fabs(cosd) > 1e-15) ? k * std::cos(H) / cosd : 0.0;
    double ddec = k * std::sin(H) * sind;
    *ra += dra;
    *dec += ddec;
    *pdra = dra;
    *pddec = ddec;
}
