// Atmospheric refraction.
#ifndef ORL_TOPOCENTRIC_REFRAC_H
#define ORL_TOPOCENTRIC_REFRAC_H

// Refraction in degrees, to be added to the true (airless) altitude alt
// (degrees), for the configured temperature and pressure; 0 below -2 deg.
double refrac(double alt);
// As refrac for the weather of the site s (refrac: the configuration's).
struct site;
double refrac_at(const site &s, double alt);

#endif
