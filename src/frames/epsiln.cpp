// STUB
#include "frames/epsiln.h"
double eps, coseps, sineps, jdeps = -1.0;
int epsiln(double) { return 0; }
