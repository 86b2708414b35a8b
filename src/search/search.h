// A search over a function of time: the crossings of zero of a continuous
// f(t), the extrema of f(t), and the changes of a discrete state s(t), within
// a span [t0, t1), found by sampling at a fixed step and refining each
// bracket to a tolerance in time.  Depends on nothing else of the program.
//
// How the step must relate to f: between two neighbouring samples the search
// sees at most one change.  So the step must be shorter than the shortest
// interval between two successive roots (or changes of state) of the span,
// and for extrema shorter than half the shortest interval between a maximum
// and the next minimum; two events closer than that may both be missed.
// Times are in whatever unit the caller uses (Julian days throughout this
// program); the function must give the same value for the same t, and is
// evaluated from one step before t0 to two steps past t1.
#ifndef ORL_SEARCH_SEARCH_H
#define ORL_SEARCH_SEARCH_H

#include <functional>
#include <limits>
#include <vector>

namespace search {

typedef std::function<double(double)> scalarfn;
typedef std::function<int(double)> statefn;

// A crossing of zero: the first instant at which f > 0 has changed (within
// tol), and its sense, +1 for upward (f becomes > 0), -1 for downward.
struct root {
    double t;
    int sense;
};

// An extremum: its instant (within tol), the value of f there, and its kind,
// +1 for a maximum, -1 for a minimum.
struct extremum {
    double t;
    double value;
    int kind;
};

// A change of a discrete state: the first instant (within tol) at which the
// state is `after`, and the state `before` it.
struct change {
    double t;
    int before, after;
};

// Crossings of zero of f in [t0, t1), in time order, none twice: sampled every
// step from one step before t0 to at or past t1, each bracket refined by a
// safeguarded secant (Illinois) to tol.  "Above" means f > 0, so a root is the
// instant the sign changes; a root at exactly t0 belongs, one at t1 does not.
// A bracket whose ends differ by more than max_jump is taken for a
// discontinuity of f (an angle wrapping), not a root, and skipped.
std::vector<root> find_roots(const scalarfn &f, double t0, double t1, double step, double tol,
                             double max_jump = std::numeric_limits<double>::infinity());

// Maxima and minima of f in [t0, t1), in time order: a sample above (below)
// both neighbours, sampled as find_roots does, refined by Brent's minimiser
// to tol between those neighbours.  A flat run of equal samples gives one.
std::vector<extremum> find_extrema(const scalarfn &f, double t0, double t1, double step,
                                   double tol);

// Changes of s in [t0, t1), in time order: sampled as find_roots does, each
// bracket bisected to tol.  Assumes at most one change between neighbouring
// samples (a state that changes and changes back within a step is unseen).
std::vector<change> find_changes(const statefn &s, double t0, double t1, double step, double tol);

// The refinements the searches use, for a caller that brackets its own events.
// A crossing in (lo, hi], whose ends differ in the state f > 0 (f(lo) = flo, f(hi) = fhi):
// returns the first instant found in hi's state, within tol after the crossing.
double refine_root(const scalarfn &f, double lo, double flo, double hi, double fhi, double tol);
// An extremum of f (kind +1 a maximum, -1 a minimum) in [a, b] from the interior point x:
// Brent's minimiser to tol.  Returns its instant and the value of f there.
extremum refine_extremum(const scalarfn &f, double a, double b, double x, int kind, double tol);

}  // namespace search

#endif
