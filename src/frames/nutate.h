// Nutation, IAU 1980.
#ifndef ORL_FRAMES_NUTATE_H
#define ORL_FRAMES_NUTATE_H

extern double nutl, nuto, jdnut;
extern double ss[5][8], cc[5][8];

int sscc(int k, double arg, int n);
int nutlo(double J);
int nutate(double J, double p[]);

#endif
