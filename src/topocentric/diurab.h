// Diurnal aberration.
#ifndef ORL_TOPOCENTRIC_DIURAB_H
#define ORL_TOPOCENTRIC_DIURAB_H

// Corrects *ra and *dec (radians) in place for the observer's velocity
// from the Earth's rotation; last is the local sidereal time, radians.
int diurab(double last, double *ra, double *dec);

#endif
