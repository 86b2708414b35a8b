// STUB
#include "reduction/angles.h"
double SE, SO, EO, pq, ep, qe;
int angles(double[], double[], double[]) { return 0; }
