// DE ephemeris file access and body positions.
#ifndef ORL_EPHEMERIS_KEPJPL_H
#define ORL_EPHEMERIS_KEPJPL_H
#include "console/orl200.h"

constexpr double au = 149597870.7;        // km
constexpr double clight = 299792.458;     // km/s
constexpr double radearth = 6378.1363;    // km
constexpr double emrat = 81.30056907419062;

extern char defile[128];
extern int defd;
extern int rec0;
extern double JDb;
extern int ndim;
extern const int objs[15][5];

extern double psunb[3], vsunb[3], pobjb[3], vobjb[3], pobjh[3], vobjh[3];
extern double pearthb[3], vearth[3];
extern double jvearth;

// Position (AU) and velocity (AU/day) of row `row` of objs at the Julian
// date J (ephemeris time); row 13 gives the lunar orientation angles from
// lunpck.  Opens and checks the file on the first request (a file that
// fails the checks is refused like one that cannot be opened).  0 on
// success; -1 for a date outside the row's records or outside the span its
// segment summary gives, or a short read, with p and v untouched.
int jpl(double J, int row, double p[], double v[]);
// Heliocentric J2000 position of a body (geocentric for the Moon) and its
// ecliptic polar coordinates; orbits 99 (catalogue) and 10 (the test orbit)
// are solved from their elements, the rest come from the DE file.  A date
// outside the file ends the program.
int kepler(double J, struct orbit *o, double rect[], double polar[]);
int kepjpl(double J, struct orbit *o, double rect[], double polar[]);
// Makes pearthb and vearth hold the Earth at TDT.
int velearth(double J);

#endif
