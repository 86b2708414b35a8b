// Apparent place of the Sun.
#ifndef ORL_REDUCTION_SUN_H
#define ORL_REDUCTION_SUN_H

int dosun(void);

#endif
