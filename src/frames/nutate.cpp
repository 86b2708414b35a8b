// STUB
#include "frames/nutate.h"
double nutl, nuto, jdnut = -1.0;
double ss[5][8], cc[5][8];
int sscc(int, double, int) { return 0; }
int nutlo(double) { return 0; }
int nutate(double, double[]) { return 0; }
