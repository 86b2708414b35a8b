// The dialogue's state, defined once.
#include "console/session.h"

int objnum = 0;
void *elobject = nullptr;
long cyear = 1986;
int prtflg = 1;

FILE *ephfile = nullptr;
