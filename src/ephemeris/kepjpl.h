// DE ephemeris file access and body positions.
#ifndef ORL_EPHEMERIS_KEPJPL_H
#define ORL_EPHEMERIS_KEPJPL_H
#include "core/records.h"

// The DE file: its name (configuration), descriptor (0 before the first
// request, -1 after a failed open), the first word of its first record and
// the first date it covers.
extern char defile[128];
extern int defd;
extern int rec0;
extern double JDb;
extern int ndim;
extern const int objs[15][5];

// Asks the user for another DE file name (size bytes with the NUL); set by
// the console.  While it is null a file that cannot be used fails the
// request.
extern int (*deask)(char *name, int size);

// Vectors of the latest position request (AU, AU/day, J2000): the Sun's
// barycentric place, the body's barycentric and heliocentric place, and
// the Earth's barycentric place and velocity (kept for jvearth).
extern double psunb[3], vsunb[3], pobjb[3], vobjb[3], pobjh[3], vobjh[3];
extern double pearthb[3], vearth[3];
extern double jvearth;

// What kepler() throws when the DE file cannot serve a date; the console
// prints "Error, DE file boundary violation" and ends the program.
struct deerror {
    double J;  // the date asked for
    int row;   // the row
};

// Position (AU) and velocity (AU/day) of row `row` of objs at the Julian
// date J (ephemeris time); row 13 gives the lunar orientation angles from
// lunpck.  Opens and checks the file on the first request (a file that
// fails the checks is refused like one that cannot be opened).  0 on
// success; -1 for a date outside the row's records or outside the span its
// segment summary gives, or a short read, with p and v untouched.
int jpl(double J, int row, double p[], double v[]);
// Heliocentric J2000 position (AU) of the body of record o at the TDT date
// J (geocentric for the Moon, o null) and its ecliptic J2000 polar
// coordinates; a record with derow 0 is solved from its elements, the rest
// come from the DE file.  Leaves psunb, pobjb, pobjh and their velocities
// set (for the Earth, pearthb, vearth and jvearth too).  Throws deerror
// for a date outside the file.
int kepler(double J, struct orbit *o, double rect[], double polar[]);
// kepler() for a body of the DE file.
int kepjpl(double J, struct orbit *o, double rect[], double polar[]);
// Makes pearthb and vearth hold the Earth at TDT (cached by jvearth).
int velearth(double J);

#endif
