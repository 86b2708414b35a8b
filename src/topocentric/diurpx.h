// Diurnal parallax.
#ifndef ORL_TOPOCENTRIC_DIURPX_H
#define ORL_TOPOCENTRIC_DIURPX_H

// Moves *ra and *dec (radians) from the Earth's centre to the site for an
// object at dist AU; last is the local sidereal time, radians.  Returns -1
// and changes nothing beyond 1758.8 AU, where the parallax is below 0.005".
int diurpx(double last, double *ra, double *dec, double dist);
// As diurpx for the site s (diurpx: the configuration's, single-threaded),
// leaving the geocentric vector in p and minus the site in q (Earth radii).
struct site;
int diurpx_at(const site &s, double last, double *ra, double *dec, double dist, double p[3],
              double q[3]);

#endif
