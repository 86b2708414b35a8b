// The Sun-Earth-body triangle.
#ifndef ORL_REDUCTION_ANGLES_H
#define ORL_REDUCTION_ANGLES_H

extern double SE, SO, EO, pq, ep, qe;

int angles(double p[], double q[], double e[]);

#endif
