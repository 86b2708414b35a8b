// Diurnal parallax.
#ifndef ORL_TOPOCENTRIC_DIURPX_H
#define ORL_TOPOCENTRIC_DIURPX_H

int diurpx(double last, double *ra, double *dec, double dist);

#endif
