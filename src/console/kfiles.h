// Start-up configuration and the catalogue files.
#ifndef ORL_CONSOLE_KFILES_H
#define ORL_CONSOLE_KFILES_H
#include <cstdio>
#include "console/orl200.h"

constexpr double aearth = 6378137.0;  // Earth's equatorial radius, metres
constexpr double flat = 298.257222;   // inverse flattening

// The two lines of the start-up banner.
constexpr const char *banner1 = "orl430 version 1.0, a console almanac";
constexpr const char *banner2 =
    "Planetary positions from JPL's DE430 binary SPK ephemeris, read from "
    "the file named in orl430_bsp.ini";

extern double tlong, glat, tlat, trho, attemp, atpress, dtgiven;
extern int jdflag;
extern double Clightaud, Rearthau;
extern FILE *ephfile;  // the answer file eph.ans, or null
extern int ephprint;   // 1 while printed angles are copied into ephfile

extern char starnam[96];
extern char orbnam[96];
extern int linenum;

// Prints the banner, reads orl430_bsp.ini (eight lines, and an optional
// ninth naming the lunar orientation file), derives tlat, trho, Clightaud
// and Rearthau and opens eph.ans.  Returns the mask of missing or
// unreadable lines 1 to 8 (bit 0 for line 1); 0 when there is no file.
// An illegal jdflag ends the program with status 0.
int kinit(void);
int fincat(char *name, int n, char *str1, char *str2);
int getstar(struct star *el);
int getorbit(struct orbit *el);

#endif
