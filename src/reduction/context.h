// The context of one instant at one site: everything the reductions need
// that depends only on the instant and the site, computed once and passed
// down (as the IAU's standard library computes its astrometry context once
// and applies it to any number of stars).
#ifndef ORL_REDUCTION_CONTEXT_H
#define ORL_REDUCTION_CONTEXT_H
#include "core/site.h"
#include "ephemeris/kepjpl.h"
#include "frames/nutate.h"
#include "frames/precess.h"
#include "reduction/iau2006.h"
#include "time/deltat.h"

struct context {
    instant t;              // the input-scale date, TDT, UT, Delta T used
    site where;             // the site and its weather
    bodystate earth;        // the Earth at TDT: heliocentric (rect, polar),
                            // barycentric (pb, vb) and the Sun (sunb)
    precession prec;        // from J2000 to the mean equator of TDT
    nutation nut;           // nutation and mean obliquity at TDT
    double coseps0, sineps0;  // the mean obliquity of J2000
    double last;            // local apparent sidereal time at UT, radians
                            // (of the IAU chain when it is selected)
    double site_geo[3];     // the site from the Earth's centre, true equator
                            // and equinox of date, AU (from last)
    double site_vel[3];     // its velocity from the Earth's rotation, AU/day
    chainframe iau;         // the IAU 2006/2000A chain's frame of the
                            // instant (set only when redchain selects it)
    dereader *eph;          // the reader the reductions ask (the caller's thread's)
    bool lean;              // only what an event search needs (see observe)
};

// The context of instant t at site s, read through r (which it keeps for the
// reductions), for the chain redchain selects. Throws deerror when the file
// cannot serve the Earth at TDT.  Without earth, the Earth is only checked to
// be served and left NAN (the Moon's lean evaluation reads none of it).
context make_context(const instant &t, const site &s, dereader &r, bool earth = true);

#endif
