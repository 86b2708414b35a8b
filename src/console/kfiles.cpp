// STUB
#include "console/kfiles.h"
double tlong = -71.13, glat = 42.17, tlat = 42.38, trho = 0.9985, attemp = 20.0, atpress = 1013.0, dtgiven = 0.0;
int jdflag = 0;
double Clightaud = 0, Rearthau = 0;
FILE *ephfile = nullptr;
int ephprint = 0;
char starnam[96] = "star.cat";
char orbnam[96] = "orbit.cat";
int linenum = 1;
int kinit(void) { return 0; }
int fincat(char *, int, char *, char *) { return 0; }
int getstar(struct star *) { return -1; }
int getorbit(struct orbit *) { return -1; }
