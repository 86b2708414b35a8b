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
    c.lean = false;
    earthstate(r, t.tdt, &c.earth);
    double e, ce, se;
    obliquity(t.tdt, &e, &ce, &se);
    c.prec = make_precession(t.tdt, -1, ce, se);
    c.nut = make_nutation(t.tdt, e, ce, se);
    c.coseps0 = c.prec.cin;  // the input epoch of J2000 to date: J2000's
    c.sineps0 = c.prec.sin_;
    c.last = sidereal(t.ut, s.tlong, c.nut.nutl, c.nut.coseps) * DTR / 240.0;
    if (redchain == CHAIN_IAU2006) iau2006_setup(&c);
    return c;
}
