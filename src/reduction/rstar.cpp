// STUB
#include "reduction/rstar.h"
int dostar(void) { return 0; }
int rstar(struct star *) { return 0; }
int fk4fk5(double[], double[], struct star *) { return 0; }
