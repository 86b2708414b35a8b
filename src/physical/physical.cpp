// The physical ephemeris of one instant.
#include "physical/physical.h"

#include <cmath>

#include "core/angles.h"
#include "core/constants.h"
#include "librations/rotate.h"
#include "physical/rotation.h"

namespace {

// Turns the geometry of one instant into a body's brightness, size, phase and orientation.
// physical() first sets every output to NAN, then replaces what applies, so an early return or a
// skipped branch leaves NAN behind. The body-to-observer and body-to-Sun vectors feed the phase
// directly and, through the body-fixed matrix M, the sub-observer and sub-solar points. Order
// matters: the magnitudes read the phase and latitudes already stored in the output. Directions
// are turned by npb into the frame of date before position_angle() compares them with los.
double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const double a[3]) { return std::sqrt(dot(a, a)); }

// b = M a.
void mul(const double M[3][3], const double a[3], double b[3]) {
    for (int i = 0; i < 3; i++) b[i] = M[i][0] * a[0] + M[i][1] * a[1] + M[i][2] * a[2];
}

// Angle between a and b, degrees (the robust atan2 form, good near 0 and 180).
double angle(const double a[3], const double b[3]) {
    const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                         a[0] * b[1] - a[1] * b[0]};
    return std::atan2(norm(c), dot(a, b)) * RTD;
}

// Folds at 180 so that librations read as small signed angles: 350 becomes -10, while exactly 180
// stays 180.
double wrap180(double x) {
    x = wrap360(x);
    return x > 180.0 ? x - 360.0 : x;
}

// Planetographic latitude (degrees) of direction v of the body frame on a spheroid of
// flattening f: tan(graphic) = tan(centric) / (1 - f)^2.
double graphic_lat(const double v[3], double f) {
    // The flattening factor sits in the denominator, so a pole gives 90 without a division by
    // zero, and v need not be a unit vector. With Jupiter's radii the factor is 0.8745 and a
    // planetocentric 45 becomes 48.83. With f = 0 the result is the planetocentric latitude.
    return std::atan2(v[2], (1.0 - f) * (1.0 - f) * std::hypot(v[0], v[1])) * RTD;
}

// East longitude (degrees, -180 to 180) of direction v of the body frame.
double east_lon(const double v[3]) { return std::atan2(v[1], v[0]) * RTD; }

}  // namespace

double planet_magnitude(int body, double r, double delta, double a, double sunlat,
                        double obslat, double year) {
    // Inverse-square dimming on both legs: zero at r = delta = 1, and 1.505 magnitudes more for
    // each doubling of either distance.
    const double dist = 5.0 * std::log10(r * delta);
    switch (body) {
    case BODY_MERCURY:
        return -0.613 + dist +
               a * (6.3280e-02 + a * (-1.6336e-03 + a * (3.3644e-05 + a * (-3.4265e-07 +
                    a * (1.6893e-09 + a * -3.0334e-12)))));
    case BODY_VENUS:
        // The two fits nearly meet at the switch: without the distance term they give -0.60 and
        // -0.59 at 163.7 degrees.
        if (a < 163.7)
            return -4.384 + dist + a * (-1.044e-03 + a * (3.687e-04 + a * (-2.814e-06 + a * 8.938e-09)));
        return 236.05828 + dist + a * (-2.81914 + a * 8.39034e-03);
    case BODY_MARS:
        if (a <= 50.0) return -1.601 + dist + a * (2.267e-02 - 1.302e-04 * a);
        return -0.367 + dist + a * (-0.02573 + 0.0003445 * a);
    case BODY_JUPITER:
        if (a <= 12.0) return -9.395 + dist + a * (6.16e-04 * a - 3.7e-04);
        {
            const double p = a / 180.0;
            // g is a brightness ratio, 1 at zero phase, hence the logarithm below. At 12 degrees
            // it is 0.898, giving -9.311 without the distance term, the same as the branch above.
            const double g = ((((-1.876 * p + 2.809) * p - 0.062) * p - 0.363) * p - 1.507) * p + 1.0;
            return -9.428 + dist - 2.5 * std::log10(g);
        }
    case BODY_SATURN: {
        // The rings' effect through the geometric mean of the two saturnicentric latitudes,
        // zero when the Sun and the observer see opposite faces.
        const double prod = sunlat * obslat;
        // Latitudes of the same sign, north or south, give a positive product: 20 and 24 yield
        // 21.9.
        const double beta = prod > 0.0 ? std::sqrt(prod) : 0.0;
        if (a > 6.5 || beta > 27.0) return NAN;
        const double sb = std::sin(beta * DTR);
        // The exponential is a surge near opposition, down to about a tenth of its strength at 1
        // degree; both ring terms vanish when beta is 0.
        return -8.914 + dist - 1.825 * sb + 0.026 * a - 0.378 * sb * std::exp(-2.25 * a);
    }
    case BODY_URANUS: {
        const double lat = (std::fabs(sunlat) + std::fabs(obslat)) / 2.0;
        double v = -7.110 + dist - 0.00084 * lat;
        if (a > 3.1) v += a * (6.587e-3 + 1.045e-4 * a);
        return v;
    }
    case BODY_NEPTUNE: {
        // The clamps hold the value at -6.89 up to 1980 and at -7.00 from about 2000.4; 1990 gives
        // -6.944. They must precede the distance term.
        double v = -6.89 - 0.0054 * (year - 1980.0);
        if (v < -7.00) v = -7.00;
        if (v > -6.89) v = -6.89;
        v += dist;
        if (a > 1.9) {
            if (year < 2000.0) return NAN;
            v += a * (7.944e-3 + 9.617e-5 * a);
        }
        return v;
    }
    default:
        return NAN;
    }
}

double moon_magnitude(double r, double delta, double alpha) {
    // Waxing and waning phases count alike; at 90 degrees the phase terms add 2.34 + 0.26 = 2.60
    // magnitudes.
    const double a = std::fabs(alpha);
    return 0.21 + 5.0 * std::log10(r * delta) + 0.026 * a + 4.0e-9 * a * a * a * a;
}

double position_angle(const double los[3], const double d[3]) {
    // East is the pole of date crossed with the line of sight; north completes the triad.
    double east[3] = {-los[1], los[0], 0.0};
    const double n = norm(east);
    if (n == 0.0) return NAN;  // at a celestial pole no direction is north
    for (double &x : east) x /= n;
    const double north[3] = {los[1] * east[2] - los[2] * east[1], los[2] * east[0] - los[0] * east[2],
                             los[0] * east[1] - los[1] * east[0]};
    // Only the parts of d across the line of sight count, so d needs neither unit length nor to be
    // perpendicular to los. A d along east gives 90.
    return wrap360(std::atan2(dot(d, east), dot(d, north)) * RTD);
}

void physical(const struct physin *in, struct physout *o) {
    const double nan = NAN;
    *o = physout{nan, nan, nan, nan, nan, nan, nan, nan, nan, nan,
                 nan, nan, nan, nan, nan, nan, nan};
    const int body = in->body;
    const double delta = norm(in->geo), r = norm(in->helio);
    // Written as a negated test so that a NAN distance also returns here.
    if (!(delta > 0.0)) return;
    double toobs[3], tosun[3], d[3];
    for (int i = 0; i < 3; i++) {
        toobs[i] = -in->geo[i];
        tosun[i] = -in->helio[i];
    }
    const bool sun = body == BODY_SUN;

    if (!sun && r > 0.0) {
        o->phase = angle(toobs, tosun);
        o->illuminated = 0.5 * (1.0 + std::cos(o->phase * DTR));
        // The bright limb faces the Sun, so its position angle is that of the Sun's direction seen
        // from the body.
        mul(in->npb, tosun, d);
        o->limb_pa = position_angle(in->los, d);
    }

    const struct bodyshape *sh = bodyshape_of(body);
    const double req = sh ? sh->req : in->radius_km;
    // The sight line is tangent to the limb, hence asin; the test keeps its argument below 1 and
    // also rejects a NAN radius.
    if (req > 0.0 && req < delta * au) o->diameter = 2.0 * std::asin(req / (delta * au)) * RTS;

    double M[3][3];
    bool oriented = false;
    double ra0 = NAN, dec0 = NAN, W = NAN;  // the IAU pole and meridian, when they orient it
    // Supplied Euler angles take precedence for the Moon; ra0, dec0 and W then stay NAN.
    if (body == BODY_MOON && in->euler) {
        double e[3] = {in->euler[0], in->euler[1], in->euler[2]};
        EtoM(e, M);
        oriented = true;
    } else {
        if (iaupole(body, in->tdb, &ra0, &dec0, &W) == 0) {
            bodyframe(ra0, dec0, W, M);
            oriented = true;
        }
    }

    double vo[3] = {0, 0, 0}, vs[3] = {0, 0, 0};
    if (oriented) {
        mul(M, toobs, vo);
        mul(M, tosun, vs);
        // The third row of M is the north pole in ICRF, so it needs npb, unlike vo and vs, which M
        // takes straight from ICRF.
        mul(in->npb, M[2], d);
        o->pole_pa = position_angle(in->los, d);
        // sh cannot be null here: the bodies that can be oriented are the ones that have a shape.
        const double f = 1.0 - sh->rpol / sh->req;
        o->obs_lat = graphic_lat(vo, f);
        // An east longitude of -30 is stored as 330 for an east-positive body and as 30 for a
        // west-positive one.
        o->obs_lon = wrap360(sh->east ? east_lon(vo) : -east_lon(vo));
        if (!sun && r > 0.0) {
            o->sun_lat = graphic_lat(vs, f);
            o->sun_lon = wrap360(sh->east ? east_lon(vs) : -east_lon(vs));
        }
    }

    if (body == BODY_MOON) {
        o->magnitude = moon_magnitude(r, delta, o->phase);
        o->lib_lon = wrap180(east_lon(vo));
        o->lib_lat = graphic_lat(vo, 0.0);
        // The Sun over 90 east gives 0, and over the prime meridian 90.
        o->colongitude = wrap360(90.0 - east_lon(vs));
    } else if (sun) {
        o->magnitude = -26.74 + 5.0 * std::log10(delta);
    } else if (body >= BODY_MERCURY && body <= BODY_NEPTUNE) {
        double slat = nan, olat = nan;
        if (body == BODY_SATURN) {
            // Ring tilts are planetocentric (f = 0), unlike obs_lat and sun_lat, and they are what
            // Saturn's magnitude takes; Uranus takes the planetographic pair.
            o->ring_earth = graphic_lat(vo, 0.0);
            o->ring_sun = graphic_lat(vs, 0.0);
            slat = o->ring_sun;
            olat = o->ring_earth;
        } else if (body == BODY_URANUS) {
            slat = o->sun_lat;
            olat = o->obs_lat;
        }
        o->magnitude = planet_magnitude(body, r, delta, o->phase, slat, olat, in->year);
    }

    if (body == BODY_JUPITER) {
        // The longitude of the sub-observer point in a frame whose prime meridian is at W = 0.
        double W1, W2, M0[3][3], v0[3];
        bodyframe(ra0, dec0, 0.0, M0);
        mul(M0, toobs, v0);
        jupiter_systems(in->tdb, &W1, &W2);
        // Leaving W out of the frame lets one vector serve both systems: with W1 = 20 and the
        // observer at 30 east, the meridian is 350.
        o->cm1 = wrap360(W1 - east_lon(v0));
        o->cm2 = wrap360(W2 - east_lon(v0));
    }
}
