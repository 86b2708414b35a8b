// The place of one target between exact reductions: a search that evaluates
// the object many times a day reduces it exactly only at nodes a fixed step
// of UT apart, interpolates the geocentric apparent place and the nutation
// between them, and computes the topocentric place exactly from those.
#ifndef ORL_REDUCTION_INTERP_H
#define ORL_REDUCTION_INTERP_H
#include <functional>
#include <map>

#include "core/place.h"
#include "reduction/evaluate.h"

// Nodes of one target, kept for the instants near the latest ones asked for.
class placeinterp {
public:
    // Interpolates es's target (the setup copied; its reader used) between nodes h days of UT
    // apart; input converts a UT Julian date to the input time scale of es.ts.
    placeinterp(const evalsetup &es, double h, std::function<double(double)> input);
    // The place at the site at UT ut into *tp (hour angle, altitude before refraction and
    // azimuth: horizontal's part) and the Moon's geometric distance (AU) into *geodist; exact at
    // the nodes; the azimuth only when asked for. Throws deerror as the reductions do.
    void at(double ut, struct topoplace *tp, double *geodist, bool azimuth = true);
    // The node spacing for a target, days.
    static double step_for(const struct target &tg);

private:
    struct node {
        double ra, dec, dist, geodist, nutl, coseps;
    };
    const node &get(long k);
    evalsetup es_;
    double h_;
    std::function<double(double)> input_;
    std::map<long, node> nodes_;
    // The values of the NPTS nodes around the interval from node k_ to k_ + 1.
    static const int NPTS = 8, NVAL = 6;
    double win_[NVAL][NPTS];
    double ra0_ = 0.0;
    long k_ = 0;
    bool have_ = false;
};

#endif
