// Deflection of light by the Sun.
#ifndef ORL_REDUCTION_RELATIVITY_H
#define ORL_REDUCTION_RELATIVITY_H

int relativity(double p[], double q[], double e[]);

#endif
