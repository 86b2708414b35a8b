// Diurnal aberration.
#ifndef ORL_TOPOCENTRIC_DIURAB_H
#define ORL_TOPOCENTRIC_DIURAB_H

int diurab(double last, double *ra, double *dec);

#endif
