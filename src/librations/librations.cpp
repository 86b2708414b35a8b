// The Moon's orientation angles for the libration report.
#include "librations/librations.h"

#include <cmath>

#include "core/constants.h"
#include "ephemeris/kepjpl.h"
#include "librations/rotate.h"

// Relative to the J2000 equator, then to the J2000 ecliptic, and the
// ecliptic psi against a linear formula for the Moon's mean argument of
// latitude.
int libangles(double J, struct libration *L)
{
    double robject[3], dp[3];
    int rc = jpl(J, 13, robject, dp);
    if (rc < 0)
        return rc;
    // A degenerate record of the file can give angles that are not numbers.
    for (int i = 0; i < 3; i++)
        if (!std::isfinite(robject[i]) || !std::isfinite(dp[i]))
            return 1;
    for (int i = 0; i < 3; i++) {
        L->eq[i] = robject[i];
        L->rate[i] = dp[i];
    }
    double psi = robject[2];
    psi -= 2.0 * PI * floor(psi / (2.0 * PI) + 0.5);
    robject[2] = psi;
    L->psi = psi;

    // J2000 ecliptic to equator is R1(-obliquity); M R1(x) then rotates
    // ecliptic coordinates into the Moon's frame.
    double M[3][3], R[3][3];
    EtoM(robject, M);
    double x = -84381.406173 * STR;
    L->x = x;
    midentity(R);
    mrotx(R, x);
    mmpy3(M, R, M);
    MtoE(M, robject);
    for (int i = 0; i < 3; i++)
        L->ecl[i] = robject[i];

    double T = (J - 2451545.0) / 36525.0;
    double F = 335828.3908822 + 1739527250.4927764 * T;
    F -= 1296000.0 * floor(F / 1296000.0 + 0.5);
    double Fr = F * STR;
    double d = (Fr - robject[2]) * RTS;
    if (d < -648000.0)
        d += 1296000.0;
    if (d > 648000.0)
        d -= 1296000.0;
    L->F = Fr;
    L->dif = d;
    return 0;
}
