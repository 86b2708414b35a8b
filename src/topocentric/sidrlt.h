// Local apparent sidereal time.
#ifndef ORL_TOPOCENTRIC_SIDRLT_H
#define ORL_TOPOCENTRIC_SIDRLT_H

// Local apparent sidereal time at the UT date j and the east longitude
// tlong (degrees), in seconds of time, 0 to 86400; the equation of the
// equinoxes is taken at TDT.
// Reads the nutation and obliquity of the global TDT (single-threaded use).
double sidrlt(double j, double tlong);
// As sidrlt, with the nutation in longitude nutl (radians) and the cosine of
// the mean obliquity coseps of the dynamical date given; keeps nothing.
double sidereal(double j, double tlong, double nutl, double coseps);

#endif
