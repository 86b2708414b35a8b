// Precession between J2000 and another epoch.
#ifndef ORL_FRAMES_PRECESS_H
#define ORL_FRAMES_PRECESS_H

// The rotation from the mean equator and equinox of J to J2000 (direction
// 1) or back (-1): the cosines and sines of its three ecliptic rotations and
// of the obliquities of the input and output epochs.
struct precession {
    double J;
    int direction;
    double c[3], s[3];
    double cin, sin_, cout, sout;
};
// The precession between J (TDT) and J2000 in the given direction.
precession make_precession(double J, int direction);
// The same, with the cosine and sine of the mean obliquity of J given (obliquity's).
precession make_precession(double J, int direction, double cosJ, double sinJ);
// Rotates the equatorial vector R in place by r (nothing when r.J is J2000).
void precess_by(const precession &r, double R[]);
// Precesses the equatorial vector R in place: direction 1 from the mean
// equator and equinox of J to J2000, -1 from J2000 to J (TDT).  Keeps nothing.
int precess(double R[], double J, int direction);

#endif
