// STUB
#include "reduction/rplanet.h"
double robject[3], obpolar[3], rearth[3], eapolar[3];
int doplanet(void) { return 0; }
int reduce(struct orbit *, double[], double[]) { return 0; }
