// The lunar libration report.
#ifndef ORL_LIBRATIONS_LIBRATIONS_H
#define ORL_LIBRATIONS_LIBRATIONS_H

// Prints the Moon's orientation angles at the Julian date J (TDB): relative
// to the J2000 equator with their rates, relative to the J2000 ecliptic,
// and psi against a linear formula.
int librations(double J);

#endif
