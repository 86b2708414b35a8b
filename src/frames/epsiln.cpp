// Mean obliquity of the ecliptic, cached by date.
#include "frames/epsiln.h"

#include <cmath>

#include "core/constants.h"

// Evaluates a polynomial in time for the obliquity; epsiln keeps its result in these globals,
// while the other two functions write only through their pointers.
double eps, coseps, sineps, jdeps = -1.0;

// Arcseconds, highest power of T (Julian millennia from J2000) first.
static const double epscof[11] = {
    2.45e-10,  5.79e-9,  2.787e-7,   7.12e-7,    -3.905e-5, -0.0024967,
    -0.005138, 1.9989,   -0.0152,    -468.0927,  84381.412,
};

void obliquity(double J, double *e, double *c, double *s) {
    const double T = (J - 2451545.0) / 365250.0;
    double w = epscof[0];
    // Horner's scheme: at J = 2451545.0, T is 0 and w ends as the last coefficient, 84381.412
    // arcseconds.
    for (int k = 1; k < 11; k++) w = w * T + epscof[k];
    *e = w * STR;
    *c = std::cos(*e);
    *s = std::sin(*e);
}

void obliquity_j2000(double *c, double *s) {
    struct cs {
        double c, s;
    };
    // The lambda runs on the first call only; C++ makes concurrent first calls wait for it.
    static const cs o = [] {
        cs r;
        double e;
        obliquity(J2000, &e, &r.c, &r.s);
        return r;
    }();
    *c = o.c;
    *s = o.s;
}

int epsiln(double J) {
    if (J == jdeps) return 0;
    obliquity(J, &eps, &coseps, &sineps);
    jdeps = J;
    return 0;
}
