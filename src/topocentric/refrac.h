// Atmospheric refraction.
#ifndef ORL_TOPOCENTRIC_REFRAC_H
#define ORL_TOPOCENTRIC_REFRAC_H

double refrac(double alt);

#endif
