// STUB
#include "reduction/annuab.h"
int annuab(double[]) { return 0; }
