// Apparent place of the Moon.
#ifndef ORL_REDUCTION_MOONJPL_H
#define ORL_REDUCTION_MOONJPL_H

// Apparent geocentric Moon (true equator and equinox of date, AU) at the
// TDT date J; also leaves obpolar, dradt and ddecdt.
int moonll(double J, double rect[]);
// Reduces and reports the Moon for TDT, then hands it to altaz.
int domoon(void);
// Prints the phase line for the Moon d degrees (0 to 360) east of the
// anti-solar point at the distance dist (AU).
int moonphase(double d, double dist);

#endif
