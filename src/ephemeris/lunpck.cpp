// STUB
#include "ephemeris/lunpck.h"
char lpfile[128] = "moon_pa_de430_1550_2650.bpc";
int lunpck(double, double[], double[]) { return -1; }
