// Precession between J2000 and another epoch, through the ecliptic: the
// node and inclination of the moving ecliptic on the J2000 ecliptic and the
// general precession in longitude, polynomials in Julian millennia.
#include "frames/precess.h"

#include <cmath>

#include "core/constants.h"
#include "frames/epsiln.h"

// General precession in longitude, arcseconds; pA = T * (this sum).
static const double pAcof[10] = {
    -8.66e-10,  -4.759e-08, 2.424e-07, 1.3095e-05, 1.7451e-04,
    -1.8055e-03, -0.235316, 0.076,     110.5407,   50287.70000,
};

// Node of the ecliptic of date on the J2000 ecliptic, radians.
static const double nodecof[11] = {
    6.6402e-16, -2.69151e-15, -1.547021e-12, 7.521313e-12, 1.9e-10,
    -3.54e-09,  -1.8103e-07,  1.26e-07,      7.436169e-05, -0.04207794833,
    3.052115282424,
};

// Inclination of the ecliptic of date on the J2000 ecliptic, radians.
static const double inclcof[11] = {
    1.2147e-16,      7.3759e-17,   -8.26287e-14, 2.50341e-13,
    2.4650839e-11,   -5.4000441e-11, 1.32115526e-09, -6.012e-07,
    -1.62442e-05,    0.00227850649, 0.0,
};

static double horner(const double *c, int n, double T) {
    double s = c[0];
    for (int k = 1; k < n; k++) s = s * T + c[k];
    return s;
}

// Frame rotation by the angle of cosine c and sine s in the plane of
// coordinates (u, w).
static void rot(double &u, double &w, double c, double s) {
    const double un = c * u + s * w;
    w = c * w - s * u;
    u = un;
}

precession make_precession(double J, int direction) {
    double e, c, s;
    obliquity(J, &e, &c, &s);
    return make_precession(J, direction, c, s);
}

precession make_precession(double J, int direction, double cosJ, double sinJ) {
    precession r;
    r.J = J;
    r.direction = direction;
    const double T = (J - J2000) / 36525.0 / 10.0;
    const double pA = STR * T * horner(pAcof, 10, T);
    const double W = horner(nodecof, 11, T);
    const double inc = horner(inclcof, 11, T);
    const double a[3] = {direction == 1 ? pA + W : W, direction == 1 ? -inc : inc,
                         direction == 1 ? -W : -W - pA};
    for (int i = 0; i < 3; i++) {
        r.c[i] = std::cos(a[i]);
        r.s[i] = std::sin(a[i]);
    }
    double c0, s0;
    obliquity_j2000(&c0, &s0);
    r.cin = direction == 1 ? cosJ : c0;
    r.sin_ = direction == 1 ? sinJ : s0;
    r.cout = direction == 1 ? c0 : cosJ;
    r.sout = direction == 1 ? s0 : sinJ;
    return r;
}

void precess_by(const precession &r, double R[]) {
    if (r.J == J2000) return;
    // To the ecliptic of the input epoch.
    double x = R[0];
    double y = r.cin * R[1] + r.sin_ * R[2];
    double z = r.cin * R[2] - r.sin_ * R[1];

    rot(x, y, r.c[0], r.s[0]);
    rot(y, z, r.c[1], r.s[1]);
    rot(x, y, r.c[2], r.s[2]);

    // Back to the equator of the output epoch.
    R[0] = x;
    R[1] = r.cout * y - r.sout * z;
    R[2] = r.sout * y + r.cout * z;
}

int precess(double R[], double J, int direction) {
    if (J == J2000) return 0;
    precess_by(make_precession(J, direction), R);
    return 0;
}
