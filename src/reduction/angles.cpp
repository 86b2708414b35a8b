// Distances and cosines of the triangle Sun, Earth, body.
#include "reduction/angles.h"

#include <cmath>

int angles(double p[], double q[], double e[], struct triangle *tr) {
    double &SE = tr->SE, &SO = tr->SO, &EO = tr->EO;
    double &pq = tr->pq, &ep = tr->ep, &qe = tr->qe;
    long double eo = 0.0L, se = 0.0L, so = 0.0L;
    long double lpq = 0.0L, lep = 0.0L, lqe = 0.0L;
    for (int i = 0; i < 3; i++) {
        eo += (long double)p[i] * p[i];
        se += (long double)e[i] * e[i];
        so += (long double)q[i] * q[i];
        lpq += (long double)p[i] * q[i];
        lep += (long double)e[i] * p[i];
        lqe += (long double)q[i] * e[i];
    }
    EO = std::sqrt((double)eo);
    SE = std::sqrt((double)se);
    SO = std::sqrt((double)so);
    pq = (double)lpq;
    ep = (double)lep;
    qe = (double)lqe;
    // A body at the Sun leaves its two cosines as plain dot products.
    if (SO > 1.0e-12) {
        pq /= EO * SO;
        qe /= SO * SE;
    }
    ep /= SE * EO;
    return 0;
}
