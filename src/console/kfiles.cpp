// Start-up configuration (orl430_bsp.ini, the answer file, derived
// constants) and the catalogue files.
#include "console/kfiles.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "console/dms.h"
#include "ephemeris/kepjpl.h"
#include "ephemeris/lunpck.h"

// Site, weather and time scale; built-in values stand when the
// configuration file is absent.
double tlong = -71.13;   // east longitude, degrees
double glat = 42.17;     // geodetic latitude, degrees
double tlat = 42.38;     // geocentric latitude, degrees
double trho = 0.9985;    // distance from the Earth's centre, units of aearth
double attemp = 20.0;    // air temperature, Celsius
double atpress = 1013.0; // air pressure, millibars
double dtgiven = 0.0;    // fixed Delta T, seconds; 0: computed
int jdflag = 0;          // 0 TDT = UT, 1 input is TDT, 2 input is UT
double Clightaud = 0;    // speed of light, AU per day
double Rearthau = 0;     // Earth's equatorial radius, AU
FILE *ephfile = nullptr;
int ephprint = 0;

static double height = 0.0;  // metres above the ellipsoid

static const char inifile[] = "orl430_bsp.ini";

// Reads the next line of f into buf (at most n-1 characters kept); the rest
// of an overlong line is skipped so that it cannot shift the later settings.
// Returns false at end of file.
static bool readline(FILE *f, char *buf, int n) {
    if (!fgets(buf, n, f)) {
        buf[0] = '\0';
        return false;
    }
    size_t len = strlen(buf);
    if (len > 0 && buf[len - 1] == '\n') {
        buf[len - 1] = '\0';
    } else {
        int c;
        while ((c = getc(f)) != EOF && c != '\n') {
        }
    }
    return true;
}

// The first item of a line as a finite double; false leaves *v alone.
static bool scandbl(const char *s, double *v) {
    char *end;
    errno = 0;
    double x = strtod(s, &end);
    if (end == s || errno == ERANGE || !std::isfinite(x)) return false;
    *v = x;
    return true;
}

static bool scanint(const char *s, int *v) {
    char *end;
    errno = 0;
    long x = strtol(s, &end, 10);
    if (end == s || errno == ERANGE || x < INT_MIN || x > INT_MAX) return false;
    *v = (int)x;
    return true;
}

// The first blank-free word of s into out (size n); false when there is none.
static bool scanword(const char *s, char *out, size_t n) {
    s += strspn(s, " \t\r\n");
    size_t len = strcspn(s, " \t\r\n");
    if (len == 0) return false;
    if (len > n - 1) len = n - 1;
    memcpy(out, s, len);
    out[len] = '\0';
    return true;
}

// Line of the configuration read as a double; sets bit `bit` of *mask
// when the line is missing or does not read as a number.
static void getdbl(FILE *f, double *v, int bit, int *mask) {
    char s[80];
    if (!readline(f, s, sizeof s) || !scandbl(s, v)) *mask |= 1 << bit;
}

int kinit(void) {
    int mask = 0;

    printf("%s\n%s\n", banner1, banner2);

    FILE *f = fopen(inifile, "r");
    if (f) {
        char s[128];

        getdbl(f, &tlong, 0, &mask);
        getdbl(f, &glat, 1, &mask);
        getdbl(f, &height, 2, &mask);

        // Geocentric latitude and radius on the reference ellipsoid.
        double fl = glat * DTR;
        double C = cos(fl);
        double S = sin(fl);
        double k = (1.0 - 1.0 / flat) * (1.0 - 1.0 / flat);
        double c = 1.0 / sqrt(C * C + k * S * S);
        double X = aearth * c + height;
        double Z = aearth * k * c + height;
        double rho = sqrt(X * X * C * C + Z * Z * S * S);
        double ratio = X * C / rho;
        if (ratio > 1.0) ratio = 1.0;  // rounding at the equator
        tlat = acos(ratio) * RTD;
        if (glat < 0.0) tlat = -tlat;
        trho = rho / aearth;
        printf("Terrestrial east longitude %.4f deg\n", tlong);
        printf("geocentric latitude %.4f deg\n", tlat);
        printf("Earth radius %.5f\n", trho);

        getdbl(f, &attemp, 3, &mask);
        printf("temperature %.1f C\n", attemp);
        getdbl(f, &atpress, 4, &mask);
        printf("pressure %.0f mb\n", atpress);

        if (!readline(f, s, 80) || !scanint(s, &jdflag)) mask |= 1 << 5;
        switch (jdflag) {
        case 0:
            printf("TDT and UT assumed equal.\n");
            break;
        case 1:
            printf("Input time is TDT.\n");
            break;
        case 2:
            printf("Input time is UT.\n");
            break;
        default:
            printf("Illegal jdflag\n");
            fclose(f);
            exit(0);
        }

        getdbl(f, &dtgiven, 6, &mask);
        if (dtgiven != 0.0) printf("Using deltaT = %.2fs.\n", dtgiven);

        if (!readline(f, s, sizeof s) || !scanword(s, defile, sizeof defile))
            mask |= 1 << 7;

        // Optional ninth line: the lunar orientation file.
        if (readline(f, s, sizeof s)) scanword(s, lpfile, sizeof lpfile);

        fclose(f);
    }

    ephfile = fopen("eph.ans", "w");
    ephprint = 0;

    Clightaud = clight * 86400.0 / au;
    Rearthau = radearth / au;
    return mask;
}

// ---- catalogue files ----
char starnam[96] = "star.cat";
char orbnam[96] = "orbit.cat";
int linenum = 1;
int fincat(char *, int, char *, char *) { return 0; }
int getstar(struct star *) { return -1; }
int getorbit(struct orbit *) { return -1; }
