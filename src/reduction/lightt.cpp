// STUB
#include "reduction/lightt.h"
double lighttime, dradt, ddecdt, dp[3];
int lightt(struct orbit *, double[], double[]) { return 0; }
