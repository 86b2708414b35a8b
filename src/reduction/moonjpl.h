// Apparent place of the Moon.
#ifndef ORL_REDUCTION_MOONJPL_H
#define ORL_REDUCTION_MOONJPL_H

int moonll(double J, double rect[]);
int domoon(void);

#endif
