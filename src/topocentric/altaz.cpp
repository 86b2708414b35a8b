// Topocentric place: from the apparent geocentric place to altitude and
// azimuth at the site, and back to a refracted topocentric place.
#include "topocentric/altaz.h"

#include <cmath>
#include <cstdio>

#include "core/angles.h"
#include "core/constants.h"
#include "core/printing.h"
#include "core/state.h"
#include "topocentric/diurab.h"
#include "topocentric/diurpx.h"
#include "topocentric/refrac.h"
#include "topocentric/sidrlt.h"

// asin of a sine that rounding may have carried just past +-1 (an object
// in the zenith or at a celestial pole).
static double asin1(double x) { return std::asin(x > 1.0 ? 1.0 : (x < -1.0 ? -1.0 : x)); }

// pol: right ascension and declination of date (radians) and geocentric
// distance (AU, 1e38 for a star); J the instant in UT.  pol is not changed.
int altaz(const double pol[3], double J, struct topoplace *tp) {
    return altaz_last(pol, J, sidrlt(J, tlong) * DTR / 240.0, tp);
}

int altaz_last(const double pol[3], double J, double last, struct topoplace *tp) {
    double ra = pol[0];
    double dec = pol[1];
    double dist = pol[2];

    if (prtflg) {
        printf("Local apparent sidereal time ");
        hms(last);
        printf("\n");
    }

    diurab(last, &ra, &dec);
    // The first estimates of the day's events start from the place before
    // parallax.
    tp->ut = J;
    tp->last = last;
    tp->lha = last - ra;
    tp->dec = dec;
    diurpx(last, &ra, &dec, dist);

    double H = last - ra;
    // The site's latitude changes only with the configuration.
    static double glat0 = NAN, cosphi = 0.0, sinphi = 0.0;
    if (!(glat == glat0)) {
        const double phi = glat * DTR;
        cosphi = std::cos(phi);
        sinphi = std::sin(phi);
        glat0 = glat;
    }
    double cosd = std::cos(dec), sind = std::sin(dec);
    double cosH = std::cos(H), sinH = std::sin(H);
    const double azimuth = zatan2(cosphi * sind - sinphi * cosd * cosH, -cosd * sinH) * RTD;
    const double elevation = asin1(sind * sinphi + cosphi * cosd * cosH) * RTD;

    double R = refrac(elevation);
    const double refracted_elevation = elevation + R;
    tp->azimuth = azimuth;
    tp->elevation = elevation;
    tp->refracted_elevation = refracted_elevation;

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

    if (prtflg) {
        printf("atmospheric refraction %.3f deg  dRA %.3fs dDec %.2f\"\n", R,
               dra * RTS / 15.0, ddec * RTS);
        printf("Topocentric:  Altitude %.3f deg, ", refracted_elevation);
        printf("Azimuth %.3f deg\n", azimuth);
        printf("Topocentric: R.A.");
        hms(rat);
        printf(" Dec.");
        dms(dect);
        printf("\n");
    }
    return 0;
}
