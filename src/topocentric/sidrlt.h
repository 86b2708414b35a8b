// Local apparent sidereal time.
#ifndef ORL_TOPOCENTRIC_SIDRLT_H
#define ORL_TOPOCENTRIC_SIDRLT_H

// Local apparent sidereal time at the UT date j and the east longitude
// tlong (degrees), in seconds of time, 0 to 86400; the equation of the
// equinoxes is taken at TDT.
double sidrlt(double j, double tlong);

#endif
