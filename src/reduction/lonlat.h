// Ecliptic coordinates of an equatorial J2000 vector.
#ifndef ORL_REDUCTION_LONLAT_H
#define ORL_REDUCTION_LONLAT_H

// Ecliptic longitude, latitude (radians) and radius of the equatorial
// J2000 vector pp into polar: of the mean ecliptic and equinox of J when
// ofdate is set, else of J2000; prints them while prtflg is set.
int lonlat(double pp[], double J, double polar[], int ofdate);

#endif
