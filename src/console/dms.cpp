// STUB
#include "console/dms.h"
const char intfmt[] = "%d";
const char lngfmt[] = "%ld";
const char dblfmt[] = "%lf";
const char strfmt[] = "%s";
long cyear = 1986;
const char *const months[12] = {"January","February","March","April","May","June","July","August","September","October","November","December"};
const char *const days[7] = {"Sunday","Monday","Tuesday","Wednesday","Thursday","Friday","Saturday"};
int getnum(const char *, void *, const char *) { return -1; }
double gethms(void) { return 0; }
double zgetdate(void) { return 0; }
double caltoj(long, int, double) { return 0; }
int jtocal(double) { return 0; }
int bc_jtoc(double, int *, int *, int *) { return 0; }
int hms(double) { return 0; }
int dms(double) { return 0; }
int showrd(const char *, double[], double[]) { return 0; }
int showcor(const char *, double[], double[]) { return 0; }
int deltap(double[], double[], double *, double *) { return 0; }
double mod360(double x) { return x; }
double modtp(double x) { return x; }
double zatan2(double, double) { return 0; }
