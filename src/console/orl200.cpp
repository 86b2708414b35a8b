// The tabulation driver: the dialogue on the console and the loop over the
// tabulation dates; the built-in object records.
#include "console/orl200.h"

#include <cmath>
#include <cstdio>

#include "console/dms.h"
#include "console/kfiles.h"
#include "constellations/constel.h"
#include "ephemeris/kepjpl.h"
#include "librations/rotate.h"
#include "reduction/lightt.h"
#include "reduction/moonjpl.h"
#include "reduction/rplanet.h"
#include "reduction/rstar.h"
#include "reduction/sun.h"
#include "time/deltat.h"
#include "topocentric/trnsit.h"

// Built-in records.  The positions of the planets come from the ephemeris
// file, so of these records only the name, mag and sdiam are used; their
// elements are left at zero.  The test orbit carries Mars's elements.
// Fields: name, epoch, i, W, w, a, dm, ecc, M, equinox, mag, sdiam.
struct orbit mercury = {"Mercury        ", 0, 0, 0, 0, 0, 0, 0, 0, 0, -0.42, 3.36};
struct orbit venus = {"Venus          ", 0, 0, 0, 0, 0, 0, 0, 0, 0, -4.4, 8.34};
struct orbit earth = {"Earth          ", 0, 0, 0, 0, 0, 0, 0, 0, 0, -3.86, 0.0};
struct orbit mars = {"Mars           ", 0, 0, 0, 0, 0, 0, 0, 0, 0, -1.52, 4.68};
struct orbit jupiter = {"Jupiter        ", 0, 0, 0, 0, 0, 0, 0, 0, 0, -9.4, 98.44};
struct orbit saturn = {"Saturn         ", 0, 0, 0, 0, 0, 0, 0, 0, 0, -8.88, 82.73};
struct orbit uranus = {"Uranus         ", 0, 0, 0, 0, 0, 0, 0, 0, 0, -7.19, 35.02};
struct orbit neptune = {"Neptune        ", 0, 0, 0, 0, 0, 0, 0, 0, 0, -6.87, 33.5};
struct orbit pluto = {"Pluto          ", 0, 0, 0, 0, 0, 0, 0, 0, 0, -1.0, 2.07};
struct orbit test = {"Test orbit     ",
                     2446800.5,  // epoch
                     1.8498,     // i
                     49.457,     // W
                     286.343,    // w
                     1.52371,    // a
                     0.524023,   // dm
                     0.093472,   // ecc
                     53.1893,    // M
                     2446800.5,  // equinox
                     -1.52,      // mag
                     4.68};      // sdiam
struct orbit forbit;
struct star fstar;

double JD = 0.0;
int objnum = 0;
void *elobject = nullptr;
int prtflg = 1;

// Dialogue values kept from one pass to the next.
static double djd = 1.0;
static int ntab = 1;
static double jdstart = 0.0;
static int itab = 0;

// Closes the answer file; the program then ends with status 0.
static int quit(void) {
    fflush(stdout);
    if (ephfile) {
        fclose(ephfile);
        ephfile = nullptr;
    }
    return 0;
}

// The reduction routine of the selected object.
static int (*reduction(void))(void) {
    switch (objnum) {
    case 0:
        return dosun;
    case 3:
        return domoon;
    case 88:
        return dostar;
    default:
        return doplanet;
    }
}

// One tabulation date: date lines, the answer file's record, the Earth, the
// object's report and its events.
static void tabulate(int (*func)(void)) {
    printf("\nJD %.2f,  ", JD);
    update();
    if (ephfile) fprintf(ephfile, "%.7f", JD);
    kepler(TDT, &earth, rearth, eapolar);
    func();
    iter_trnsit(func);
    printf("\n");
    if (ephfile) fprintf(ephfile, "\n");
}

int orlmain(void) {
    kinit();

    for (;;) {
        // Date entry.
        prtflg = 1;
        printf("Enter starting date of tabulation\n");
        JD = zgetdate();
        if (input_ended()) return quit();
        JD += gethms();
        if (input_ended()) return quit();
        update();
        printf("Julian day %.7f\n", JD);

        getnum("Enter interval between tabulations in days", &djd, dblfmt);
        if (input_ended()) return quit();
        getnum("Number of tabulations to display", &ntab, intfmt);
        if (input_ended()) return quit();
        if (ntab <= 0) ntab = 1;

        bool restart = false;  // back to the date entry
        for (;;) {             // the object prompt
            getnum("Planet number 0-9 or 88 to read star, 99 to read orbit",
                   &objnum, intfmt);
            if (input_ended()) return quit();

            int rd = 0;
            switch (objnum) {
            case -1:
                return quit();
            case 0:
                elobject = nullptr;
                printf("\n                   The Sun\n");
                break;
            case 1: elobject = &mercury; break;
            case 2: elobject = &venus; break;
            case 3:
                elobject = nullptr;
                printf("\n                   The Moon\n");
                break;
            case 4: elobject = &mars; break;
            case 5: elobject = &jupiter; break;
            case 6: elobject = &saturn; break;
            case 7: elobject = &uranus; break;
            case 8: elobject = &neptune; break;
            case 9: elobject = &pluto; break;
            case 10: elobject = &test; break;
            case 11:
                librations();
                restart = true;
                break;
            case 88:
                elobject = &fstar;
                rd = getstar(&fstar);
                break;
            case 99:
                elobject = &forbit;
                rd = getorbit(&forbit);
                break;
            default:
                printf("Operator error.\n");
                restart = true;
                break;
            }
            if (input_ended()) return quit();
            if (restart) break;
            if (rd == 1) continue;  // the Earth's elements were replaced
            if (rd != 0) {
                printf("Operator error.\n");
                restart = true;
            }
            break;
        }
        if (restart) continue;

        int (*func)(void) = reduction();
        if (objnum == 88) {
            // One tabulation at the starting date for each star read, until
            // a read fails.
            for (;;) {
                showcname(fstar.name);
                jdstart = JD;
                itab = 0;
                JD = jdstart;
                tabulate(func);
                elobject = &fstar;
                int rd = getstar(&fstar);
                if (input_ended()) return quit();
                if (rd != 0) {
                    printf("Operator error.\n");
                    break;
                }
            }
            continue;
        }

        if (elobject) printf("\n                  %s\n", ((struct orbit *)elobject)->name);
        jdstart = JD;
        for (itab = 0; itab < ntab; itab++) {
            JD = jdstart + (double)itab * djd;
            tabulate(func);
        }
    }
}

// ---- libration report ----

// The Moon's orientation angles for JD: relative to the J2000 equator,
// then to the J2000 ecliptic, and the ecliptic psi against a linear
// formula for the Moon's mean argument of latitude.
int librations(void)
{
    int rc = jpl(JD, 13, robject, dp);
    if (rc < 0)
        printf("Error, jpl() returned %d\n", rc);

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

    double T = (JD - 2451545.0) / 36525.0;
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
