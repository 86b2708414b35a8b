// Eclipses of the Moon and the Sun: found at the syzygies of a span, with
// their global circumstances and the local circumstances at one site.
// The places come through the small interface `sky`, so that this module
// depends only on the search over time (and the constants of the core);
// all instants are TT Julian dates.
#ifndef ORL_ECLIPSES_ECLIPSES_H
#define ORL_ECLIPSES_ECLIPSES_H

#include <functional>
#include <vector>

namespace eclipses {

// A geocentric apparent place: right ascension and declination of the true
// equator and equinox of date (radians), distance (AU).
struct body {
    double ra, dec, dist;
};

// What the search asks of the reduction.  places: the Sun's and the Moon's
// geocentric apparent places at TT t.  gast: Greenwich apparent sidereal
// time at TT t, radians.  earth_au: the Earth's equatorial radius, AU.
struct sky {
    std::function<void(double tt, body *sun, body *moon)> places;
    std::function<double(double tt)> gast;
    double earth_au;
};

// The observer: east longitude and geodetic latitude (radians); the
// geocentric vector's equatorial and polar parts, Earth equatorial radii.
struct site {
    double lon, glat;
    double rho_cos, rho_sin;
};

// The site of a longitude, geodetic latitude (radians) and height (metres)
// on the reference ellipsoid of equatorial radius a (metres), flattening f.
site site_of(double lon, double glat, double height, double a, double f);

// The lunar shadow's rule: Danjon's (the Earth enlarged by 1/85) or
// Chauvenet's (the shadow enlarged by 1/50).
enum shadow_rule { SHADOW_DANJON = 0, SHADOW_CHAUVENET = 1 };

enum lunar_type { LUNAR_PENUMBRAL = 0, LUNAR_PARTIAL = 1, LUNAR_TOTAL = 2 };
enum solar_type { SOLAR_PARTIAL = 0, SOLAR_ANNULAR = 1, SOLAR_TOTAL = 2, SOLAR_HYBRID = 3 };
enum local_type { LOCAL_NONE = 0, LOCAL_PARTIAL = 1, LOCAL_ANNULAR = 2, LOCAL_TOTAL = 3 };
enum local_state {
    STATE_NONE = 0, STATE_VISIBLE, STATE_BELOW_HORIZON, STATE_RISES_ECLIPSED, STATE_SETS_ECLIPSED
};

// A lunar eclipse.  Contacts are NaN when the phase does not occur.
struct lunar {
    int type;                    // lunar_type
    double greatest;             // least distance of the Moon from the axis, TT
    double magnitude;            // umbral, Moon diameters (negative: penumbral only)
    double penumbral_magnitude;  // Moon diameters
    double gamma;                // Earth equatorial radii, positive north
    double p1, u1, u2, u3, u4, p4;
    double moon_alt;             // topocentric, unrefracted, degrees, at greatest
    bool visible;                // the Moon above the horizon in some part of the eclipse
};

// How the discs look from the site at one instant: angular radii and the
// Moon's centre from the Sun's, eastward and northward (arc seconds).
struct discs {
    double t;                    // TT
    double sun_radius, moon_radius;
    double east, north;
};

// A solar eclipse: global circumstances, then those at the site.
struct solar {
    int type;                    // solar_type
    double greatest;             // least distance of the shadow axis from the Earth's centre, TT
    double gamma;                // that distance, Earth equatorial radii, positive north
    double magnitude;            // at the point of greatest eclipse
    double lat, lon;             // geodetic latitude, east longitude of that point, degrees
    int local_type;              // local_type
    double c1, c2, max, c3, c4;  // TT; NaN when the contact does not occur
    double local_magnitude;      // fraction of the Sun's diameter covered (NaN: none)
    double obscuration;          // fraction of the Sun's disc covered
    double sun_alt, sun_az;      // topocentric, unrefracted, degrees, at maximum
    int state;                   // local_state
};

// The eclipses whose greatest eclipse lies in [t0, t1) TT, in time order.
// The lunar ones by `rule`, the local circumstances at `where`.  The places
// are asked for within about two days of the span.
std::vector<lunar> lunar_eclipses(const sky &s, const site &where, int rule, double t0, double t1);
std::vector<solar> solar_eclipses(const sky &s, const site &where, double t0, double t1);

// The discs as seen from `where` at TT t (topocentric, unrefracted places).
discs discs_at(const sky &s, const site &where, double t);

// Refinement of every instant, days (0.1 s).
constexpr double TIME_TOL = 0.1 / 86400.0;

}  // namespace eclipses

#endif
