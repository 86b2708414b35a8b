// Nutation, IAU 1980.
#ifndef ORL_FRAMES_NUTATE_H
#define ORL_FRAMES_NUTATE_H

// Nutation in longitude and in obliquity (radians) at the date jdnut.
extern double nutl, nuto, jdnut;
// Sines and cosines of multiples of the fundamental arguments (sscc).
extern double ss[5][8], cc[5][8];

// Fills row k of ss and cc with the sines and cosines of 1 to n times arg.
int sscc(int k, double arg, int n);
// Makes nutl and nuto hold the nutation at the TDT date J (cached by date);
// single-threaded callers only (the reductions use make_nutation).
int nutlo(double J);
// Nutation in longitude and obliquity (radians) at the TDT date J; keeps nothing.
void nutation_of(double J, double *dpsi, double *deps);
// The nutation of one date and what its rotation needs: the mean obliquity
// (radians, cosine, sine) and the cosines and sines of the angles.
struct nutation {
    double J;
    double nutl, nuto;
    double eps, coseps, sineps;
    double ce, se, sd, cp, sp;  // of eps + nuto, sin nuto, of nutl
};
// The nutation at the TDT date J.
nutation make_nutation(double J);
// The same, with the mean obliquity of J (radians, cosine, sine) given (obliquity's).
nutation make_nutation(double J, double eps, double coseps, double sineps);
// Rotates the vector p in place from the mean to the true equator and
// equinox of n's date (the same arithmetic as nutate).
void nutate_by(const nutation &n, double p[]);
// Rotates the vector p in place from the mean to the true equator and
// equinox of J; leaves nutl, nuto and the obliquity of J set.
int nutate(double J, double p[]);

#endif
