// STUB
#include "frames/precess.h"
int precess(double[], double, int) { return 0; }
