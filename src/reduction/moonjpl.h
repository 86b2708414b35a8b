// Apparent place of the Moon.
#ifndef ORL_REDUCTION_MOONJPL_H
#define ORL_REDUCTION_MOONJPL_H
#include "core/place.h"
#include "reduction/context.h"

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
    double retarded[3];     // geocentric vector at the retarded time (J2000)
    double nut_from[3], nut_to[3];  // the unit vector before and after nutation
};

// Apparent geocentric Moon (true equator and equinox of date, AU) at c's
// TDT into rect, and its places into *m; a lean context leaves the
// ecliptic places (obpolar's angles, l, B) and p NAN. Throws deerror.
int moonll(const context &c, double rect[], struct moonplace *m);
// The Moon's place at c's instant into *pl (every field but topo).
int reduce_moon(const context &c, struct place *pl);

#endif
