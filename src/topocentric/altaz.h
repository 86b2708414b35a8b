// Topocentric place: altitude and azimuth.
#ifndef ORL_TOPOCENTRIC_ALTAZ_H
#define ORL_TOPOCENTRIC_ALTAZ_H
#include "core/place.h"

// From the apparent place pol (RA and dec of date, radians; distance AU, 1e38 for a star) at UT J
// to the topocentric place *tp at the site: diurnal aberration, parallax and refraction; prints
// the steps while prtflg is set.
int altaz(const double pol[3], double J, struct topoplace *tp);
// altaz with the local apparent sidereal time given (radians) in place of
// the one of the original model.
int altaz_last(const double pol[3], double J, double last, struct topoplace *tp);

#endif
