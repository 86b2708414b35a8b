// STUB
#include "ephemeris/kepj.h"
int kepler0(double, struct orbit *, double[], double[]) { return 0; }
