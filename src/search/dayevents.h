// Rising, setting, twilight crossings and upper transits of an object within
// one interval of UT (a local civil day), found by scanning the altitude in
// steps of at most two hours and refining each crossing to 0.1 s.  The object
// is evaluated through a function that the caller supplies.
#ifndef ORL_SEARCH_DAYEVENTS_H
#define ORL_SEARCH_DAYEVENTS_H

static const int EV_MAXLEVELS = 8;    // the object's horizon and up to seven fixed altitudes
static const int EV_MAXCROSS = 8;     // crossings kept per level and interval
static const int EV_MAXTRANSITS = 4;  // upper transits kept per interval

// One evaluation of the object.
struct evsample {
    double alt;  // topocentric altitude before refraction, degrees
    double hzn;  // the object's horizon at that instant (altitude of rising and setting), degrees
    double ha;   // local hour angle of the topocentric place, degrees (any turn)
};

// Evaluates the object at the UT Julian date ut into *s; ctx is the caller's.
// Must give the same result for the same ut.
typedef void (*evfunc)(void *ctx, double ut, evsample *s);

// Crossings of one level within the interval, in time order.
struct evlevel {
    double deg;                // the level: a fixed altitude, or for the horizon its value at t0
    int up0;                   // 1 when the object stands above the level at t0, else 0
    int ncross;                // crossings kept; 0 with up0 = 1 is "up all day", with up0 = 0 "down all day"
    int lost;                  // crossings found beyond EV_MAXCROSS and not kept
    double ut[EV_MAXCROSS];    // instants, UT Julian dates
    int rising[EV_MAXCROSS];   // 1 for a crossing upwards, 0 for one downwards
};

struct evday {
    int nlevels;                          // 1 + the number of fixed altitudes
    evlevel level[EV_MAXLEVELS];          // [0] the horizon (evsample.hzn), [k] the fixed altitude extra[k-1]
    int ntransit;                         // upper transits kept (hour angle passing 0 upwards)
    int lost_transits;                    // transits found beyond EV_MAXTRANSITS and not kept
    double transit[EV_MAXTRANSITS];       // instants, UT Julian dates
    double transit_alt[EV_MAXTRANSITS];   // altitude at each transit, degrees
    int nevals;                           // evaluations of the object used
};

// Searches [t0, t1) (UT JD, 0 < t1 - t0 <= 2 days) for crossings of the horizon and of the nextra
// (0-7) altitudes extra[] (degrees), and for upper transits; an event at t belongs when t0 <= t < t1.
// Returns 0 with *out filled, or -1 (nothing evaluated, *out cleared) for bad arguments.
int dayevents(evfunc f, void *ctx, double t0, double t1, const double *extra, int nextra,
              evday *out);

#endif
