// Deflection of light by the Sun.
#ifndef ORL_REDUCTION_RELATIVITY_H
#define ORL_REDUCTION_RELATIVITY_H
#include "reduction/angles.h"

// Corrects the geocentric unit direction p in place for the Sun's deflection; q is the heliocentric
// body, e the heliocentric Earth, tr their triangle (angles). Prints the elongation and the
// correction while prtflg is set.
int relativity(double p[], double q[], double e[], const struct triangle *tr);

#endif
