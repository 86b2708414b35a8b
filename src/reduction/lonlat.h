// Ecliptic coordinates of an equatorial J2000 vector.
#ifndef ORL_REDUCTION_LONLAT_H
#define ORL_REDUCTION_LONLAT_H

int lonlat(double pp[], double J, double polar[], int ofdate);

#endif
