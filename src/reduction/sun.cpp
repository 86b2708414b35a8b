// STUB
#include "reduction/sun.h"
int dosun(void) { return 0; }
