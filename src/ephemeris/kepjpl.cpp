// STUB
#include "ephemeris/kepjpl.h"
char defile[128] = "";
int defd = 0;
int rec0 = 5120;
double JDb = 0;
int ndim = 3;
const int objs[15][5] = {};
double psunb[3], vsunb[3], pobjb[3], vobjb[3], pobjh[3], vobjh[3];
double pearthb[3], vearth[3];
double jvearth = -1.0;
int jpl(double, int, double[], double[]) { return -1; }
int kepler(double, struct orbit *, double[], double[]) { return 0; }
int kepjpl(double, struct orbit *, double[], double[]) { return 0; }
int velearth(double) { return 0; }
