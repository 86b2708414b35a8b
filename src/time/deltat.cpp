// STUB
#include "time/deltat.h"
double TDT = 0, UT = 0;
int update(void) { return 0; }
double deltat(double) { return 0; }
