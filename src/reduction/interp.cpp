// Lagrange interpolation through the nodes on either side of the instant
// (four before it and four after).  Its error grows as the eighth power of
// the spacing and the eighth derivative of the place; the test of this module
// measures it against exact reductions: far below what the searches resolve
// (0.1 s of time is about an arcsecond of altitude).
#include "reduction/interp.h"

#include <cmath>

#include "core/constants.h"
#include "topocentric/altaz.h"
#include "topocentric/sidrlt.h"

namespace {

const int KEEP = 16;  // nodes kept behind and ahead of the latest asked for
const int NPTS = 8;   // nodes of each interpolation, half on either side

// Lagrange weights of the NPTS nodes at 1 - NPTS/2 ... NPTS/2 (0 the node
// before the instant) for the fraction u of the way from node 0 to node 1.
void weights(double u, double w[NPTS]) {
    for (int i = 0; i < NPTS; i++) {
        double xi = (double)(i - (NPTS / 2 - 1)), p = 1.0;
        for (int j = 0; j < NPTS; j++) {
            if (j == i) continue;
            double xj = (double)(j - (NPTS / 2 - 1));
            p *= (u - xj) / (xi - xj);
        }
        w[i] = p;
    }
}

}  // namespace

placeinterp::placeinterp(const evalsetup &es, double h, std::function<double(double)> input)
    : es_(es), h_(h), input_(std::move(input)) {}

double placeinterp::step_for(const struct target &) {
    // Half a day serves every body: the test of this module finds the Moon,
    // the fastest, within 0.01" of its exact reductions at that spacing.
    return 0.5;
}

const placeinterp::node &placeinterp::get(long k) {
    auto it = nodes_.find(k);
    if (it != nodes_.end()) return it->second;
    const double J = input_(h_ * (double)k);
    const context c = make_context(make_instant(J, es_.ts), es_.where, *es_.eph);
    struct place pl;
    reduce_target(c, *es_.tg, &pl);
    node n = {pl.apparent[0], pl.apparent[1], pl.apparent[2], pl.geodist, c.nut.nutl,
              c.nut.coseps};
    // Forget the nodes far from this one (a search moves on through time).
    while (!nodes_.empty() && nodes_.begin()->first < k - KEEP) nodes_.erase(nodes_.begin());
    while (!nodes_.empty() && nodes_.rbegin()->first > k + KEEP) nodes_.erase(std::prev(nodes_.end()));
    return nodes_.emplace(k, n).first->second;
}

void placeinterp::at(double ut, struct topoplace *tp, double *geodist) {
    const double x = ut / h_;
    const long k = (long)std::floor(x);
    const double u = x - (double)k;
    if (!(have_ && k == k_)) {
        for (int i = 0; i < NPTS; i++) win_[i] = get(k - (NPTS / 2 - 1) + i);
        k_ = k;
        have_ = true;
    }
    const node *n = win_;
    const node &n0 = n[NPTS / 2 - 1];
    double w[NPTS];
    weights(u, w);
    // Right ascension carried across 0h from the node before the instant.
    double ra = 0, dec = 0, dist = 0, gd = 0, nutl = 0, coseps = 0;
    for (int i = 0; i < NPTS; i++) {
        double a = n[i].ra - n0.ra;
        a -= 2.0 * PI * std::floor((a + PI) / (2.0 * PI));
        ra += w[i] * a;
        dec += w[i] * n[i].dec;
        dist += w[i] * n[i].dist;
        gd += w[i] * n[i].geodist;
        nutl += w[i] * n[i].nutl;
        coseps += w[i] * n[i].coseps;
    }
    ra += n0.ra;
    // A star's distance is a sign of infinity, not a number to interpolate.
    if (n0.dist >= 1e30) dist = n0.dist;
    const double pol[3] = {ra, dec, dist};
    const double last = sidereal(ut, es_.where.tlong, nutl, coseps) * DTR / 240.0;
    horizontal(pol, ut, last, es_.where, tp);
    *geodist = gd;
}
