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
static_assert(NPTS == 8, "the window of placeinterp holds eight nodes");

// Lagrange weights of the NPTS nodes at 1 - NPTS/2 ... NPTS/2 (0 the node
// before the instant) for the fraction u of the way from node 0 to node 1:
// the products of (u - x_j) over the other nodes, from the products on either
// side, over the nodes' fixed denominators.
void weights(double u, double w[NPTS]) {
    static const struct denominators {
        double inv[NPTS];
        denominators() {
            for (int i = 0; i < NPTS; i++) {
                double p = 1.0;
                for (int j = 0; j < NPTS; j++)
                    if (j != i) p *= (double)(i - j);
                inv[i] = 1.0 / p;
            }
        }
    } D;
    double left[NPTS], right[NPTS];
    left[0] = 1.0;
    for (int i = 1; i < NPTS; i++) left[i] = left[i - 1] * (u - (double)(i - 1 - (NPTS / 2 - 1)));
    right[NPTS - 1] = 1.0;
    for (int i = NPTS - 2; i >= 0; i--)
        right[i] = right[i + 1] * (u - (double)(i + 1 - (NPTS / 2 - 1)));
    for (int i = 0; i < NPTS; i++) w[i] = left[i] * right[i] * D.inv[i];
}

}  // namespace

placeinterp::placeinterp(const evalsetup &es, double h, std::function<double(double)> input)
    : es_(es), h_(h), input_(std::move(input)) {}

double placeinterp::step_for(const struct target &tg) {
    // The test of this module finds the Moon and the planets within 0.01" of
    // their exact reductions at half a day, the Sun and the stars within
    // 0.0001" at a day.
    return tg.kind == TARGET_SUN || tg.kind == TARGET_STAR ? 1.0 : 0.5;
}

const placeinterp::node &placeinterp::get(long k) {
    auto it = nodes_.find(k);
    if (it != nodes_.end()) return it->second;
    const double J = input_(h_ * (double)k);
    // Only what the search reads, as its own lean evaluations compute it (the
    // same bits).
    const context c = eval_context(es_, make_instant(J, es_.ts), true);
    struct place pl;
    reduce_target(c, *es_.tg, &pl);
    node n = {pl.apparent[0], pl.apparent[1], pl.apparent[2], pl.geodist, c.nut.nutl,
              c.nut.coseps};
    // Forget the nodes far from this one (a search moves on through time).
    while (!nodes_.empty() && nodes_.begin()->first < k - KEEP) nodes_.erase(nodes_.begin());
    while (!nodes_.empty() && nodes_.rbegin()->first > k + KEEP) nodes_.erase(std::prev(nodes_.end()));
    return nodes_.emplace(k, n).first->second;
}

void placeinterp::at(double ut, struct topoplace *tp, double *geodist, bool azimuth) {
    const double x = ut / h_;
    const long k = (long)std::floor(x);
    const double u = x - (double)k;
    if (!(have_ && k == k_)) {
        // The window's values, the right ascension carried across 0h from
        // the node before the instant.
        node n[NPTS];
        for (int i = 0; i < NPTS; i++) n[i] = get(k - (NPTS / 2 - 1) + i);
        const double ra0 = n[NPTS / 2 - 1].ra;
        for (int i = 0; i < NPTS; i++) {
            double a = n[i].ra - ra0;
            a -= 2.0 * PI * std::floor((a + PI) / (2.0 * PI));
            const double v[NVAL] = {a, n[i].dec, n[i].dist, n[i].geodist, n[i].nutl, n[i].coseps};
            for (int j = 0; j < NVAL; j++) win_[j][i] = v[j];
        }
        ra0_ = ra0;
        k_ = k;
        have_ = true;
    }
    double w[NPTS];
    weights(u, w);
    double v[NVAL];
    for (int j = 0; j < NVAL; j++) {
        double sum = 0.0;
        for (int i = 0; i < NPTS; i++) sum += w[i] * win_[j][i];
        v[j] = sum;
    }
    // A star's distance is a sign of infinity, not a number to interpolate.
    const double dist = win_[2][NPTS / 2 - 1] >= 1e30 ? win_[2][NPTS / 2 - 1] : v[2];
    const double pol[3] = {ra0_ + v[0], v[1], dist};
    const double last = sidereal(ut, es_.where.tlong, v[4], v[5]) * DTR / 240.0;
    horizontal(pol, ut, last, es_.where, tp, azimuth);
    *geodist = v[3];
}
