// STUB
#include "constellations/constel.h"
// Both arguments are ignored; callers must not free the returned literal.
const char *whatconstel(double[], double) { return "?? constellation not found"; }
int showcname(const char *) { return 0; }
