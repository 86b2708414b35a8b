// STUB
#include "topocentric/altaz.h"
double azimuth, elevation, refracted_elevation;
int altaz(double[3], double) { return 0; }
