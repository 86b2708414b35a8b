// Apparent place of the Moon.
#ifndef ORL_REDUCTION_MOONJPL_H
#define ORL_REDUCTION_MOONJPL_H
#include "core/place.h"

// The Moon's places from moonll.
struct moonplace {
    double obpolar[3];      // geometric ecliptic polar coordinates of date
                            // (radians, AU), at the date asked for
    double lighttime;       // days
    double dradt, ddecdt;   // rates of the geocentric place, radians per day
    double l, B;            // apparent ecliptic longitude and latitude of date
    double p;               // horizontal parallax, radians
    double ra, dec;         // apparent right ascension and declination
    double Rem;             // geocentric distance at the retarded time, AU
};

// Apparent geocentric Moon (true equator and equinox of date, AU) at the
// TDT date J into rect, and its places into *m.
int moonll(double J, double rect[], struct moonplace *m);
// Reduces and reports the Moon at TDT into *pl, ending in altaz; writes the
// light-time distance and the apparent place to the answer file while
// printing.
int domoon(struct place *pl);
// Prints the phase line for the Moon d degrees (0 to 360) east of the
// anti-solar point at the distance dist (AU).
int moonphase(double d, double dist);

#endif
