// The lunar libration report.
#ifndef ORL_LIBRATIONS_LIBRATIONS_H
#define ORL_LIBRATIONS_LIBRATIONS_H

// Prints the Moon's orientation angles at JD J (TDB): to the J2000 equator with rates, to the J2000
// ecliptic, and psi against a linear formula. Returns 0; negative, after one error line only, when
// the angles cannot be had or are not numbers.
int librations(double J);

#endif
