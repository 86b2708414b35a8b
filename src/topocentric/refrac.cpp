// STUB
#include "topocentric/refrac.h"
double refrac(double) { return 0; }
