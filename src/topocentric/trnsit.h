// Rise, set and transit: the closed-form first estimates and the search
// that refines them by evaluating the object again at the estimates.
#ifndef ORL_TOPOCENTRIC_TRNSIT_H
#define ORL_TOPOCENTRIC_TRNSIT_H
#include "core/place.h"

// The horizon an object rises and sets at.
enum { HORIZON_POINT = 0, HORIZON_SUN = 1, HORIZON_MOON = 2 };

// First estimates from one evaluation.
struct estimate {
    double r_trnsit, r_rise, r_set;  // radians of time from 0h UT of the date
    int f_trnsit;                    // 1 when rising and setting were estimated
    int southern_hemisphere;         // 1 south of the equator
    double semidiameter;             // degrees
    double elevation_threshold;      // altitude of rising and setting, degrees
    double lha, rate;                // hour angle (-pi to pi) and its rate
                                     // (turns per day) at the evaluation
};

// Events found by the search (Julian dates, UT; -1 when there is none).
struct events {
    int found;  // 0 when the transit did not converge (nothing to report)
    double t_trnsit, t_rise, t_set;
    double elevation_trnsit;  // altitude at the transit, degrees
    int warning;  // EVW_*: the search that did not settle
    int nocross;  // EVX_*: why there is no rising or setting
    double tdt_last;  // TDT of the search's last evaluation
};

// Searches that did not settle (their "? " line is printed by showevents).
enum { EVW_NONE = 0, EVW_TRANSIT, EVW_RISE, EVW_SET };
// The object's circumstance when the estimates found no rising or setting:
// above or below its horizon at the transit.
enum { EVX_NONE = 0, EVX_ABOVE, EVX_BELOW };

// One evaluation of the object at the instant t (the input time scale),
// silent; fills *pl and returns 0.
typedef int (*evalfunc)(void *ctx, double t, struct place *pl);

// The evaluation that the search repeats, its context and the horizon.
struct evaluator {
    evalfunc fn;
    void *ctx;
    int horizon;  // HORIZON_POINT, HORIZON_SUN or HORIZON_MOON
    double glat;  // the site's geodetic latitude, degrees
};

// The topocentric altitude before refraction (degrees) at which an object of the horizon kind
// (HORIZON_*) rises and sets; the Moon's from its geometric distance geodist (AU).
double horizon_elevation(int horizon, double geodist);
// First estimates of transit, rising and setting on the date of the
// instant J (UT) from the local hour angle lha and declination dec
// (radians) and the rates and distance of *pl, for the given horizon at
// the geodetic latitude glat (degrees).
int trnsit(double J, double lha, double dec, int horizon, double glat,
           const struct place *pl, struct estimate *est);
// Refines transit, rising and setting near ut0 (UT) by evaluating ev at successive estimates; a
// search that does not settle is named in out->warning; out->tdt_last is the last evaluation's TDT.
int iter_trnsit(const struct evaluator *ev, double ut0, struct events *out);

#endif
