// STUB
#include "reduction/moonjpl.h"
int moonll(double, double[]) { return 0; }
int domoon(void) { return 0; }
