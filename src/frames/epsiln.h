// Obliquity of the ecliptic.
#ifndef ORL_FRAMES_EPSILN_H
#define ORL_FRAMES_EPSILN_H

// Mean obliquity of the date jdeps (radians) and its cosine and sine.
extern double eps, coseps, sineps, jdeps;

// Makes eps, coseps and sineps hold the mean obliquity at the TDT date J
// (cached by date in jdeps, which starts at -1); single-threaded callers
// only (the reductions take the obliquity from their context).
int epsiln(double J);
// The mean obliquity at J (radians) and its cosine and sine, without
// touching eps or jdeps; keeps nothing.
void obliquity(double J, double *e, double *c, double *s);
// The cosine and sine of the mean obliquity of J2000 (obliquity's), made once.
void obliquity_j2000(double *c, double *s);

#endif
