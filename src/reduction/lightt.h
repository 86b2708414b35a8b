// Light-time correction.
#ifndef ORL_REDUCTION_LIGHTT_H
#define ORL_REDUCTION_LIGHTT_H
#include "console/orl200.h"

extern double lighttime;      // days
extern double dradt, ddecdt;  // radians per day
extern double dp[3];          // last correction vector

int lightt(struct orbit *elemnt, double q[], double e[]);

#endif
