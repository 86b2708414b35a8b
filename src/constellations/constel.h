// Constellation of a direction; expansion of star names.
#ifndef ORL_CONSTELLATIONS_CONSTEL_H
#define ORL_CONSTELLATIONS_CONSTEL_H

const char *whatconstel(double pp[], double epoch);
int showcname(const char *in);

#endif
