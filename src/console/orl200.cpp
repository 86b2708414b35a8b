// STUB: replaced by the driver.
#include "console/orl200.h"
struct orbit mercury, venus, earth, mars, jupiter, saturn, uranus, neptune, pluto, test, forbit;
struct star fstar;
double JD = 0.0;
int objnum = 0;
void *elobject = nullptr;
int prtflg = 1;
int orlmain(void) { return 0; }
int librations(void) { return 0; }
