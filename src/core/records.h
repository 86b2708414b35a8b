// The object records: Keplerian orbits (and the planets, whose positions
// come from the DE file) and catalogue stars; the built-in records.
#ifndef ORL_CORE_RECORDS_H
#define ORL_CORE_RECORDS_H

#include "core/constants.h"

// Magnitude systems of an orbit: the planets' own (mag at 1 AU with a
// phase term), the IAU's H, G system, and the MPC's comet g, k.
enum { ORBMAG_PLANET = 0, ORBMAG_HG = 1, ORBMAG_COMET = 2 };

// Keplerian elements and the data of a body's magnitude and size.  derow
// says where the position comes from: a DE row (1-9, the planets; 3 is the
// Earth-Moon barycentre of the Earth record) or, when 0, the elements.
struct orbit {
    char name[64];
    double epoch;    // Julian date (TDT) of the elements
    double i;        // inclination, degrees
    double W;        // longitude of the ascending node, degrees
    double w;        // argument of perihelion, degrees
    double a;        // mean distance (perihelion distance q when ecc >= 1), AU
    double dm;       // daily motion, degrees per day (0: derived from a)
    double ecc;      // eccentricity
    double M;        // mean anomaly at epoch, degrees
    double equinox;  // Julian date of the equinox of i, W, w
    double mag;      // magnitude parameter (H for ORBMAG_HG, g for ORBMAG_COMET)
    double sdiam;    // semidiameter at 1 AU, arcseconds
    int derow;       // DE row of the body, 0: solved from the elements
    int magsys = ORBMAG_PLANET;  // ORBMAG_*: how mag gives the magnitude
    double slope = 0.0;          // G of ORBMAG_HG, k of ORBMAG_COMET
    int naif = 0;                // NAIF id of a body of DEROW_KERNEL
    double eclobl = 0.0;         // obliquity of the elements' ecliptic, radians (0: the
                                 // mean obliquity of the equinox)
};

// The obliquity of the ecliptic J2000 of the MPC's and JPL's elements (IAU 1976, 84381.448"),
// radians.
constexpr double ECLIPJ2000_OBL = 84381.448 / 3600.0 * PI / 180.0;

// The derow of a body whose place comes from the SPK kernels' chain of
// segments down to the solar-system barycentre (its NAIF id in naif).
constexpr int DEROW_KERNEL = 20;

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

// Built-in records: the planets and the Earth (positions from the DE
// file), the test orbit (Mars's elements), and the records that the
// catalogue readers fill.
extern struct orbit mercury, venus, earth, mars, jupiter, saturn, uranus,
    neptune, pluto, test, forbit;
extern struct star fstar;

#endif
