// Visual magnitudes of bodies with orbital elements.
#ifndef ORL_REDUCTION_MAGNITUDE_H
#define ORL_REDUCTION_MAGNITUDE_H
#include "core/records.h"

// Magnitude of o at distance delta from the observer and r from the Sun (AU), with cosphase the
// cosine of the phase angle, by o's magnitude system; NaN when o's parameter is unknown.
double orbitmag(const struct orbit *o, double delta, double r, double cosphase);
// The IAU's H, G magnitude (Bowell et al. 1989) at distances delta, r (AU) and phase angle
// alpha (radians, 0 to pi).
double hgmag(double H, double G, double delta, double r, double alpha);

#endif
