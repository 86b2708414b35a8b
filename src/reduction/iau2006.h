// The IAU 2006/2000A reduction through liberfa (the IAU's SOFA routines as
// ERFA): frame bias, IAU 2006 precession, IAU 2000A nutation, the Earth
// rotation angle with the equation of the origins for sidereal time, light
// deflection by the Sun, Jupiter and Saturn, and aberration from the
// Earth's barycentric velocity.  A pure function of the instant and of the
// barycentric states that the caller serves; nothing here keeps state.
//
// The apparent place is equinox based (true equator and equinox of date),
// the frame the topocentric stage works in; the CIO-based right ascension
// is that plus the equation of the origins (eo).
//
// The routines exist only in a build with liberfa (ORL_HAVE_ERFA);
// iau2006_built() says whether this one has them.
#ifndef ORL_REDUCTION_IAU2006_H
#define ORL_REDUCTION_IAU2006_H
#include "core/records.h"

// The instants of one evaluation, Julian dates.
struct chaintimes {
    double tt, tdb, ut1;
};

// Bodies of a state request: NAIF ids (1 to 9 the planets' barycentres,
// 10 the Sun, 301 the Moon, 399 the Earth), or CHAIN_ORBIT, the caller's
// own body (a Keplerian orbit).
constexpr int CHAIN_ORBIT = -1;

// Barycentric ICRS state of body at TDB (JD) into p (AU) and, when v is not null, v (AU/day).
// 0, or non-zero when it cannot be served (the chain stops and returns that value).
typedef int (*chainstates)(void *ctx, int body, double tdb, double p[3], double v[3]);

// A place from the chain.  Polar triples are (right ascension,
// declination, distance) in radians and AU.
struct chainplace {
    double astrom[3];    // astrometric ICRS; light-time distance (a star: 1)
    double gcrs[3];      // after deflection and aberration, ICRS axes
    double apparent[3];  // apparent, true equator and equinox of date
                         // (distance as astrom; a star: 1e38)
    double gast;         // Greenwich apparent sidereal time, 0 to 2 pi
    double era, eo;      // Earth rotation angle; equation of the origins
                         // (CIO-based RA = equinox-based RA + eo)
    double ecl_lon, ecl_lat;  // apparent, true ecliptic and equinox of date
    double dradt, ddecdt;     // rates of the geocentric direction, rad/day
    double lighttime;    // days (a star: 0)
    double geodist;      // geometric distance at the instant, AU
    double elongation;   // from the Sun (geocentric directions), radians
    double phase;        // cosine of the phase angle (1 for a star)
    double sundist;      // Sun to body at the retarded time, AU (0: a star)
};

// What every place of one instant needs, computed once (as liberfa's
// astrometry context): the instants, the Earth and the Sun, the matrix of
// date and the sidereal angles.
struct chainframe {
    struct chaintimes t;
    double pe[3], ve[3];  // the Earth, barycentric, at TDB (AU, AU/day)
    double ps[3];         // the Sun, barycentric, at TDB
    double rnpb[3][3];    // GCRS to the true equator and equinox of date
    double gast, era, eo; // radians (see chainplace)
    double eps;           // true obliquity of date, radians
};

// True when this build has the chain (liberfa was found).
bool iau2006_built();
// Version of the liberfa linked in ("2.0.0"); "" in a build without it.
const char *iau2006_version();

#ifdef ORL_HAVE_ERFA
// TDB (JD) of the TT date tt at the geocentre; ut1 only for the time of day.
double iau2006_tdb(double tt, double ut1);
// The frame of the instants *t into *f, the Earth and the Sun asked of fn. 0, or the first
// non-zero result of fn.
int iau2006_frame(const struct chaintimes *t, chainstates fn, void *ctx, struct chainframe *f);
// The geocentric place of body (NAIF id or CHAIN_ORBIT; not the Earth) at f's instant, with
// light time, deflection and aberration, into *out. 0, or the first non-zero result of fn.
int iau2006_body(int body, const struct chainframe *f, chainstates fn, void *ctx,
                 struct chainplace *out);
// The geocentric place of catalogue star s (epoch J2000, B1950 FK4 or another equinox) at f's
// instant: space motion, parallax, deflection, aberration. 0, or the first non-zero result of fn.
int iau2006_star(const struct star *s, const struct chainframe *f, chainstates fn, void *ctx,
                 struct chainplace *out);
#endif

#endif
