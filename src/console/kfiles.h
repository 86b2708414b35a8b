// Start-up configuration and the catalogue files.
#ifndef ORL_CONSOLE_KFILES_H
#define ORL_CONSOLE_KFILES_H
#include <cstdio>
#include "console/orl200.h"

constexpr double aearth = 6378137.0;  // Earth's equatorial radius, metres
constexpr double flat = 298.257222;   // inverse flattening

extern double tlong, glat, tlat, trho, attemp, atpress, dtgiven;
extern int jdflag;
extern double Clightaud, Rearthau;
extern FILE *ephfile;  // the answer file eph.ans, or null
extern int ephprint;   // 1 while printed angles are copied into ephfile

extern char starnam[96];
extern char orbnam[96];
extern int linenum;

int kinit(void);
int fincat(char *name, int n, char *str1, char *str2);
int getstar(struct star *el);
int getorbit(struct orbit *el);

#endif
