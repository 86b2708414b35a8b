// Topocentric place: altitude and azimuth.
#ifndef ORL_TOPOCENTRIC_ALTAZ_H
#define ORL_TOPOCENTRIC_ALTAZ_H
#include "core/place.h"
#include "core/site.h"

// From the apparent place pol (RA and dec of date, radians; distance AU, 1e38 for a star) at UT
// ut, local apparent sidereal time last (radians), to the topocentric place *tp at site s:
// diurnal aberration, parallax and refraction, each step's change kept in *tp. Keeps nothing.
int topocentric(const double pol[3], double ut, double last, const site &s, struct topoplace *tp);
// topocentric's first steps only: diurnal aberration and parallax, altitude before refraction and
// azimuth (NAN unless azimuth_too; the refraction and the refracted place in *tp left unset).
int horizontal(const double pol[3], double ut, double last, const site &s, struct topoplace *tp,
               bool azimuth_too = true);
// horizontal, the refracted place and the refraction set to NAN.
int topocentric_lean(const double pol[3], double ut, double last, const site &s,
                     struct topoplace *tp);

// topocentric at UT J for the configured site, the sidereal time from the
// global TDT's nutation (single-threaded callers: tests and start-up).
int altaz(const double pol[3], double J, struct topoplace *tp);

#endif
