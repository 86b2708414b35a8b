// Topocentric place: altitude and azimuth.
#ifndef ORL_TOPOCENTRIC_ALTAZ_H
#define ORL_TOPOCENTRIC_ALTAZ_H

extern double azimuth, elevation, refracted_elevation;  // degrees

int altaz(double pol[3], double J);

#endif
