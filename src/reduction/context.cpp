// The context of one instant.
#include "reduction/context.h"

#include "core/constants.h"
#include "frames/epsiln.h"
#include "topocentric/sidrlt.h"

context make_context(const instant &t, const site &s, dereader &r) {
    context c;
    c.t = t;
    c.where = s;
    c.eph = &r;
    c.lean = false;
    earthstate(r, t.tdt, &c.earth);
    c.prec = make_precession(t.tdt, -1);
    c.nut = make_nutation(t.tdt);
    double e0;
    obliquity(J2000, &e0, &c.coseps0, &c.sineps0);
    c.last = sidereal(t.ut, s.tlong, c.nut.nutl, c.nut.coseps) * DTR / 240.0;
    return c;
}
