// Obliquity of the ecliptic.
#ifndef ORL_FRAMES_EPSILN_H
#define ORL_FRAMES_EPSILN_H

extern double eps, coseps, sineps, jdeps;

int epsiln(double J);

#endif
