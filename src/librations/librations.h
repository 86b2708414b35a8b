// The Moon's orientation angles for the libration report.
#ifndef ORL_LIBRATIONS_LIBRATIONS_H
#define ORL_LIBRATIONS_LIBRATIONS_H

// The angles of one date.
struct libration {
    double eq[3], rate[3];  // phi, theta, psi to the J2000 equator (psi as the
                            // file gives it), radians, and their rates per day
    double psi;             // psi reduced to -pi to pi
    double x;               // the J2000 obliquity used, radians (negative)
    double ecl[3];          // phi, theta, psi to the J2000 ecliptic, radians
    double F;               // the Moon's mean argument of latitude, radians
    double dif;             // F minus the ecliptic psi, arcseconds
};

// The Moon's orientation angles at JD J (TDB) into *L. 0; the file's result (negative, the reason
// in lunwhy()) when the angles cannot be had, 1 when they are not numbers.
int libangles(double J, struct libration *L);

#endif
