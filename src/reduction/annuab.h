// Annual aberration.
#ifndef ORL_REDUCTION_ANNUAB_H
#define ORL_REDUCTION_ANNUAB_H

int annuab(double p[]);

#endif
