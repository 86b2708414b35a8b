// STUB
#include "reduction/relativity.h"
int relativity(double[], double[], double[]) { return 0; }
