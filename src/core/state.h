// The program-wide state: the configuration (site, weather, time scale,
// chain; set at start-up, then only read) and the console's date (the
// dialogue's own state is the console's: console/session.h).  Each variable is defined once, in
// state.cpp; the comments say who sets it.  The reductions read none of it
// but the two constants of start-up: they take a context and a site.
#ifndef ORL_CORE_STATE_H
#define ORL_CORE_STATE_H

// Site and weather (configuration; built-in values stand without it).
extern double tlong;    // east longitude, degrees
extern double glat;     // geodetic latitude, degrees
extern double tlat;     // geocentric latitude, degrees
extern double trho;     // distance from the Earth's centre, units of aearth
extern double attemp;   // air temperature, Celsius
extern double atpress;  // air pressure, millibars

// Time scales (configuration).
extern int jdflag;       // 0 TDT = UT, 1 input is TDT, 2 input is UT
extern double dtgiven;   // fixed Delta T, seconds; 0: computed

// The reduction chain of the evaluations (set by a table run; the dialogue
// and the report keep CHAIN_ORIGINAL): the original models, or IAU 2006/2000A.
enum { CHAIN_ORIGINAL = 0, CHAIN_IAU2006 = 1 };
extern int redchain;

// Derived at start-up from the ephemeris constants.
extern double Clightaud;  // speed of light, AU per day
extern double Rearthau;   // Earth's equatorial radius, AU

// The console's date: JD in the input time scale, TDT and UT (set from JD
// by dateline()).
extern double JD, TDT, UT;

// The Earth's heliocentric position at TDT and its polar form, for the
// single-threaded requests of tests (kepler(TDT, &earth, rearth, eapolar)).
extern double rearth[3], eapolar[3];



#endif
