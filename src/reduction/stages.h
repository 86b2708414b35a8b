// The stages the reductions share, computed from the context of the instant.
#ifndef ORL_REDUCTION_STAGES_H
#define ORL_REDUCTION_STAGES_H
#include "reduction/angles.h"
#include "reduction/context.h"

// Ecliptic longitude, latitude (radians) and the radius r of the equatorial vector s, for the
// ecliptic at the obliquity whose cosine and sine are given (of s's equator): polar[0..2].
void eclpolar(const double s[3], double r, double coseps, double sineps, double polar[3]);
// Ecliptic longitude, latitude (radians) and radius of the equatorial J2000
// vector pp into polar, of the mean ecliptic and equinox of c's TDT.
void lonlat_of_date(const context &c, const double pp[3], double polar[3]);
// Ecliptic polar of pp with the J2000 obliquity, pp not precessed.
void lonlat_j2000(const context &c, const double pp[3], double polar[3]);
// Corrects the geocentric unit direction p in place for the annual
// aberration of the Earth's velocity ve (AU/day), the relativistic formula.
void aberrate(const double ve[3], double p[3]);
// Corrects the geocentric unit direction p in place for the Sun's deflection
// (q heliocentric body, e heliocentric Earth, tr their triangle); the change
// is left in dp.
void deflect(double p[3], const double q[3], const double e[3], const struct triangle &tr,
             double dp[3]);
// Precession from J2000 and nutation to the true equator of c's TDT, in place.
void to_date(const context &c, double p[3]);
// Length of v, summed in long double.
double vlen(const double v[3]);

#endif
