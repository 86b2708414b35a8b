// STUB
#include "reduction/lonlat.h"
int lonlat(double[], double, double[], int) { return 0; }
