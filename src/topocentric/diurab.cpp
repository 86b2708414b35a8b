// STUB
#include "topocentric/diurab.h"
int diurab(double, double *, double *) { return 0; }
