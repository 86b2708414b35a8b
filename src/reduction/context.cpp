// The context of one instant.
#include "reduction/context.h"

#include "core/constants.h"
#include "core/state.h"
#include "frames/epsiln.h"
#include "reduction/iau2006target.h"
#include "topocentric/sidrlt.h"

context make_context(const instant &t, const site &s, dereader &r) {
    context c;
    c.t = t;
    c.where = s;
    c.eph = &r;
    earthstate(r, t.tdt, &c.earth);
    c.prec = make_precession(t.tdt, -1);
    c.nut = make_nutation(t.tdt);
    double e0;
    obliquity(J2000, &e0, &c.coseps0, &c.sineps0);
    c.last = sidereal(t.ut, s.tlong, c.nut.nutl, c.nut.coseps) * DTR / 240.0;
    if (redchain == CHAIN_IAU2006) iau2006_setup(&c);
    return c;
}
