// STUB
#include "topocentric/sidrlt.h"
double sidrlt(double, double) { return 0; }
