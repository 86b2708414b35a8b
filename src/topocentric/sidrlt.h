// Local apparent sidereal time.
#ifndef ORL_TOPOCENTRIC_SIDRLT_H
#define ORL_TOPOCENTRIC_SIDRLT_H

// Seconds of time, 0 to 86400.
double sidrlt(double j, double tlong);

#endif
