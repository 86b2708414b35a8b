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

int jpl(double J, int row, double p[], double v[]);
int kepler(double J, struct orbit *o, double rect[], double polar[]);
int kepjpl(double J, struct orbit *o, double rect[], double polar[]);
int velearth(double J);

#endif
