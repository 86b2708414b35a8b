// STUB
#include "topocentric/diurpx.h"
int diurpx(double, double *, double *, double) { return 0; }
