// Topocentric place: from the apparent geocentric place to altitude and
// azimuth at the site, and back to a refracted topocentric place.
#include "topocentric/altaz.h"

#include <cmath>

#include "core/angles.h"
#include "core/constants.h"
#include "topocentric/diurab.h"
#include "topocentric/diurpx.h"
#include "core/state.h"
#include "topocentric/refrac.h"
#include "topocentric/sidrlt.h"

// asin of a sine that rounding may have carried just past +-1 (an object
// in the zenith or at a celestial pole).
static double asin1(double x) { return std::asin(x > 1.0 ? 1.0 : (x < -1.0 ? -1.0 : x)); }

int horizontal(const double pol[3], double J, double last, const site &st,
               struct topoplace *tp, bool azimuth_too) {
    double ra = pol[0];
    double dec = pol[1];
    double dist = pol[2];

    diurab_at(st, last, &ra, &dec, &tp->aberr_dra, &tp->aberr_ddec);
    // The first estimates of the day's events start from the place before
    // parallax.
    tp->ut = J;
    tp->last = last;
    tp->lha = last - ra;
    tp->dec = dec;
    tp->parallax = diurpx_at(st, last, &ra, &dec, dist, tp->px_geo, tp->px_site) == 0;
    tp->ra_unrefracted = ra;
    tp->dec_unrefracted = dec;

    double H = last - ra;
    const double cosphi = st.cosphi, sinphi = st.sinphi;
    double cosd = std::cos(dec), sind = std::sin(dec);
    double cosH = std::cos(H), sinH = std::sin(H);
    const double azimuth =
        azimuth_too ? zatan2(cosphi * sind - sinphi * cosd * cosH, -cosd * sinH) * RTD : NAN;
    const double elevation = asin1(sind * sinphi + cosphi * cosd * cosH) * RTD;
    tp->azimuth = azimuth;
    tp->elevation = elevation;
    return 0;
}

int topocentric_lean(const double pol[3], double J, double last, const site &st,
                     struct topoplace *tp) {
    horizontal(pol, J, last, st, tp);
    tp->refracted_elevation = tp->ra = tp->decl = NAN;
    tp->refraction = tp->refr_dra = tp->refr_ddec = NAN;
    return 0;
}

int topocentric(const double pol[3], double J, double last, const site &st,
                struct topoplace *tp) {
    horizontal(pol, J, last, st, tp);
    const double ra = tp->ra_unrefracted, dec = tp->dec_unrefracted;
    const double cosphi = st.cosphi, sinphi = st.sinphi;
    const double azimuth = tp->azimuth, elevation = tp->elevation;

    double R = refrac_at(st, elevation);
    const double refracted_elevation = elevation + R;
    tp->refracted_elevation = refracted_elevation;
    tp->refraction = R;

    // Back to the equator from the refracted altitude and the azimuth.
    double a = azimuth * DTR;
    double e = refracted_elevation * DTR;
    double cosa = std::cos(a), sina = std::sin(a);
    double cose = std::cos(e), sine = std::sin(e);
    double Ht = zatan2(sine * cosphi - cosa * cose * sinphi, -sina * cose);
    double dect = asin1(sine * sinphi + cosphi * cosa * cose);
    double rat = last - Ht;

    double dra = rat - ra;
    if (std::fabs(dra) > 4.0 * PI) dra = std::fmod(dra, 2.0 * PI);
    while (dra < -PI) dra += 2.0 * PI;
    while (dra > PI) dra -= 2.0 * PI;
    double ddec = dect - dec;
    tp->ra = rat;
    tp->decl = dect;
    tp->refr_dra = dra;
    tp->refr_ddec = ddec;
    return 0;
}

int altaz(const double pol[3], double J, struct topoplace *tp) {
    const double last = sidrlt(J, tlong) * DTR / 240.0;
    return topocentric(pol, J, last, make_site(tlong, glat, tlat, trho, attemp, atpress), tp);
}
