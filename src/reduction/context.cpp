// The context of one instant.
#include "reduction/context.h"

#include <cmath>

#include "core/constants.h"
#include "core/state.h"
#include "frames/epsiln.h"
#include "reduction/iau2006target.h"
#include "topocentric/sidrlt.h"

context make_context(const instant &t, const site &s, dereader &r, bool earth) {
    context c;
    c.t = t;
    c.where = s;
    c.eph = &r;
    c.lean = false;
    if (earth || redchain == CHAIN_IAU2006) {
        earthstate(r, t.tdt, &c.earth);
    } else {
        earthready(r, t.tdt);
        const double nan = std::nan("");
        double *v[] = {c.earth.rect, c.earth.vrect, c.earth.polar, c.earth.pb,
                       c.earth.vb,   c.earth.sunb,  c.earth.vsunb};
        for (double *x : v) x[0] = x[1] = x[2] = nan;
    }
    double e, ce, se;
    obliquity(t.tdt, &e, &ce, &se);
    c.prec = make_precession(t.tdt, -1, ce, se);
    c.nut = make_nutation(t.tdt, e, ce, se);
    c.coseps0 = c.prec.cin;  // the input epoch of J2000 to date: J2000's
    c.sineps0 = c.prec.sin_;
    c.last = sidereal(t.ut, s.tlong, c.nut.nutl, c.nut.coseps) * DTR / 240.0;
    if (redchain == CHAIN_IAU2006) iau2006_setup(&c);
    // The site of date: its distance from the Earth's axis and from the
    // equator, turned by the sidereal time; it moves with the Earth's
    // rotation (2 pi 1.00273781191135448 radians a day).
    const double R = s.trho * (0.001 * aearth) / au;
    const double cl = std::cos(c.last), sl = std::sin(c.last);
    c.site_geo[0] = R * s.costlat * cl;
    c.site_geo[1] = R * s.costlat * sl;
    c.site_geo[2] = R * s.sintlat;
    const double w = 2.0 * PI * 1.00273781191135448;
    c.site_vel[0] = -w * c.site_geo[1];
    c.site_vel[1] = w * c.site_geo[0];
    c.site_vel[2] = 0.0;
    return c;
}
