// The lunar libration report.
#include "librations/librations.h"

#include <cmath>
#include <cstdio>

#include "core/constants.h"
#include "ephemeris/kepjpl.h"
#include "librations/rotate.h"

// The Moon's orientation angles for JD: relative to the J2000 equator,
// then to the J2000 ecliptic, and the ecliptic psi against a linear
// formula for the Moon's mean argument of latitude.
int librations(double J)
{
    double robject[3], dp[3];
    int rc = jpl(J, 13, robject, dp);
    if (rc < 0) {
        // No angles to report: the vectors hold nothing of this date.
        printf("Error, jpl() returned %d\n", rc);
        return rc;
    }
    // A degenerate record of the file can give angles that are not numbers.
    for (int i = 0; i < 3; i++) {
        if (!std::isfinite(robject[i]) || !std::isfinite(dp[i])) {
            printf("Error, the lunar libration angles could not be computed for this date.\n");
            return -1;
        }
    }

    printf("Equatorial J2000 lunar libration angles:\n");
    printf("phidot   %24.16e\n", dp[0]);
    printf("phi      %24.16e\n", robject[0]);
    printf("thetadot %24.16e\n", dp[1]);
    printf("theta    %24.16e\n", robject[1]);
    printf("psidot   %24.16e\n", dp[2]);
    printf("psi      %24.16e", robject[2]);
    double psi = robject[2];
    psi -= 2.0 * PI * floor(psi / (2.0 * PI) + 0.5);
    robject[2] = psi;
    printf(" = %.16e\n", psi);

    // J2000 ecliptic to equator is R1(-obliquity); M R1(x) then rotates
    // ecliptic coordinates into the Moon's frame.
    double M[3][3], R[3][3];
    EtoM(robject, M);
    double x = -84381.406173 * STR;
    printf("x = %.16e\n", x);
    midentity(R);
    mrotx(R, x);
    mmpy3(M, R, M);
    MtoE(M, robject);

    printf("Ecliptic J2000 lunar libration angles:\n");
    printf("phi      %24.16e\n", robject[0]);
    printf("theta    %24.16e\n", robject[1]);
    printf("psi      %24.16e\n", robject[2]);

    double T = (J - 2451545.0) / 36525.0;
    double F = 335828.3908822 + 1739527250.4927764 * T;
    F -= 1296000.0 * floor(F / 1296000.0 + 0.5);
    double Fr = F * STR;
    double d = (Fr - robject[2]) * RTS;
    if (d < -648000.0)
        d += 1296000.0;
    if (d > 648000.0)
        d -= 1296000.0;
    printf("linear approx = %.5e rad, dif = %.3e\"\n", Fr, d);
    return 0;
}
