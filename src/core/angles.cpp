// Angle helpers.
#include "core/angles.h"

#include <cmath>

#include "core/constants.h"

// The difference of two directions from their angles.
static void angleforms(const double p0[], const double p1[], double r0, double r1, double *dr,
                       double *dd) {
    double dra = zatan2(p1[0], p1[1]) - zatan2(p0[0], p0[1]);
    while (dra < -PI) dra += 2.0 * PI;
    while (dra > PI) dra -= 2.0 * PI;
    *dr = dra;
    // Rounding can put a sine a hair beyond 1 at a pole.
    *dd = asin(std::fmax(-1.0, std::fmin(1.0, p1[2] / r1))) -
          asin(std::fmax(-1.0, std::fmin(1.0, p0[2] / r0)));
}

int deltap(double p0[], double p1[], double *dr, double *dd) {
    long double A = 0, B = 0, C = 0;
    for (int i = 0; i < 3; i++) {
        long double x = p0[i], y = p1[i], d = y - x;
        A += x * x;
        B += y * y;
        C += d * d;
    }
    double r0 = sqrt((double)A);
    double r1 = sqrt((double)B);

    if (r0 < 1e-7 || r1 < 1e-7 || C / (A + B) > 5e-7) {
        angleforms(p0, p1, r0, r1, dr, dd);
        return 0;
    }

    double x = p0[0], y = p0[1];
    double dx = p1[0] - x, dy = p1[1] - y;
    double s0 = p0[2] / r0;
    // The differential forms divide by x and by the cosine of the
    // declination: on the meridians of 6h and 18h and within 0.06 degrees
    // of a pole the angles give the difference instead.
    if (x == 0.0 || 1.0 - s0 * s0 < 1e-6) {
        angleforms(p0, p1, r0, r1, dr, dd);
        return 0;
    }
    double t = y / x;
    *dr = (dy - y * dx / x) / (x + x * t * t);
    *dd = (p1[2] / r1 - s0) / sqrt(1.0 - s0 * s0);
    return 0;
}

void topolar(const double p[3], double pol[3]) {
    double r = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    pol[0] = zatan2(p[0], p[1]);
    pol[1] = std::asin(p[2] / r);
    pol[2] = r;
}

double wrap360(double x) {
    x = std::fmod(x, 360.0);
    return x < 0.0 ? x + 360.0 : x;
}

double mod360(double x) {
    double r = x - 360.0 * trunc(x / 360.0);
    while (r < 0.0) r += 360.0;
    while (r > 360.0) r -= 360.0;
    return r;
}

double modtp(double x) {
    const double tp = PI + PI;
    double r = x - tp * floor(x / tp);
    // Past some 1e16 turns the product above can miss x by far more than a
    // turn, and adding or subtracting a turn would then change nothing:
    // take the exact remainder instead.
    if (!(std::fabs(r) < tp + tp)) r = std::fmod(x, tp);
    while (r < 0.0) r += tp;
    while (r >= tp) r -= tp;
    return r;
}

double zatan2(double x, double y) {
    if (x == 0.0) {
        if (y < 0.0) return 3.0 * PI / 2.0;
        if (y == 0.0) return 0.0;
        return PI / 2.0;
    }
    if (y == 0.0) return x < 0.0 ? PI : 0.0;
    double w;
    if (x < 0.0)
        w = PI;
    else if (y > 0.0)
        w = 0.0;
    else
        w = 2.0 * PI;
    return atan(y / x) + w;
}
