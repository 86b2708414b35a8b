// Apparent place of a catalogue star.
#ifndef ORL_REDUCTION_RSTAR_H
#define ORL_REDUCTION_RSTAR_H
#include "console/orl200.h"

int dostar(void);
int rstar(struct star *el);
int fk4fk5(double p[], double m[], struct star *el);

#endif
