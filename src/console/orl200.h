// The tabulation driver, program-wide constants, object records and the
// lunar libration report.
#ifndef ORL_CONSOLE_ORL200_H
#define ORL_CONSOLE_ORL200_H

constexpr double PI = 3.141592653589793;
constexpr double DTR = 0.017453292519943295;   // radians per degree
constexpr double RTD = 57.29577951308232;      // degrees per radian
constexpr double RTS = 206264.80624709636;     // arcseconds per radian
constexpr double STR = 4.84813681109536e-06;   // radians per arcsecond
constexpr double J2000 = 2451545.0;
constexpr double B1950 = 2433282.42345905;
constexpr double J1900 = 2415020.0;

// Keplerian elements and the data of a body's magnitude and size.
struct orbit {
    char name[16];
    double epoch;    // Julian date (TDT) of the elements
    double i;        // inclination, degrees
    double W;        // longitude of the ascending node, degrees
    double w;        // argument of perihelion, degrees
    double a;        // mean distance (perihelion distance q when ecc >= 1), AU
    double dm;       // daily motion, degrees per day (0: derived from a)
    double ecc;      // eccentricity
    double M;        // mean anomaly at epoch, degrees
    double equinox;  // Julian date of the equinox of i, W, w
    double mag;      // magnitude parameter
    double sdiam;    // semidiameter at 1 AU, arcseconds
};

// A catalogue star.
struct star {
    char name[32];
    double epoch;  // Julian date of epoch and equinox
    double ra;     // radians
    double dec;    // radians
    double px;     // parallax, radians
    double mura;   // proper motion in RA, radians per Julian century
    double mudec;  // proper motion in Dec, radians per Julian century
    double v;      // radial velocity, km/s
    double mag;    // visual magnitude
};

extern struct orbit mercury, venus, earth, mars, jupiter, saturn, uranus,
    neptune, pluto, test, forbit;
extern struct star fstar;

extern double JD;      // date being worked on, input time scale
extern int objnum;     // selected object number
extern void *elobject; // &one of the orbit records, &fstar, or null
extern int prtflg;     // printing switch: 0 silent, 1 report, >1 diagnostics

// The dialogue; returns the exit status of the program.
int orlmain(void);
// Prints the lunar libration report for JD.
int librations(void);

#endif
