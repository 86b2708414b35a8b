// Diurnal aberration.
#ifndef ORL_TOPOCENTRIC_DIURAB_H
#define ORL_TOPOCENTRIC_DIURAB_H

// Corrects *ra and *dec (radians) in place for the observer's velocity
// from the Earth's rotation; last is the local sidereal time, radians.
// The site of the configuration (single-threaded use); diurab_at: of s,
// the corrections left in *dra, *ddec (radians).
int diurab(double last, double *ra, double *dec);
struct site;
void diurab_at(const site &s, double last, double *ra, double *dec, double *dra, double *ddec);

#endif
