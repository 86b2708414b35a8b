// Atmospheric refraction.
#ifndef ORL_TOPOCENTRIC_REFRAC_H
#define ORL_TOPOCENTRIC_REFRAC_H

// Lowest pressure (millibars) that the refraction formula serves.
constexpr double REFRAC_MINPRESS = 80.0;

// Refraction in degrees, to be added to the true (airless) altitude alt (degrees), for the
// configured temperature and pressure; 0 below -2 deg and at REFRAC_MINPRESS or less.
double refrac(double alt);
// As refrac for the weather of the site s (refrac: the configuration's).
struct site;
double refrac_at(const site &s, double alt);

#endif
