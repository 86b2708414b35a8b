// The phenomena of a span: Moon phases, seasons, the Earth's and the Moon's
// apsides, the Moon's nodes, conjunctions and oppositions of the planets,
// greatest elongations, stations and the Moon's conjunctions with the
// planets, found by the search over time on geocentric places that the
// caller supplies.  Times are TT Julian dates throughout.
#ifndef ORL_PHENOMENA_PHENOMENA_H
#define ORL_PHENOMENA_PHENOMENA_H

#include <functional>
#include <vector>

namespace phenomena {

// The bodies: the Sun, the Moon, the planets Mercury to Pluto, and the
// Earth (whose phenomena are its perihelion and aphelion).
enum body { SUN = 0, MOON, MERCURY, VENUS, MARS, JUPITER, SATURN, URANUS, NEPTUNE, PLUTO, EARTH,
            NBODIES };

enum event {
    NEW_MOON = 0, FIRST_QUARTER, FULL_MOON, LAST_QUARTER,
    MARCH_EQUINOX, JUNE_SOLSTICE, SEPTEMBER_EQUINOX, DECEMBER_SOLSTICE,
    PERIHELION, APHELION, PERIGEE, APOGEE, ASCENDING_NODE, DESCENDING_NODE,
    CONJUNCTION, INFERIOR_CONJUNCTION, SUPERIOR_CONJUNCTION, OPPOSITION,
    GREATEST_ELONGATION_EAST, GREATEST_ELONGATION_WEST,
    STATION_RETROGRADE, STATION_DIRECT, MOON_CONJUNCTION,
    NEVENTS
};

// A geocentric place of date: apparent ecliptic longitude and latitude of
// date (degrees) and the distance from the Earth's centre (AU; geometric for
// the Sun and the Moon, whose apsides are found on it).
struct eclplace {
    double lon, lat, dist;
};

// The place of body b (SUN to PLUTO) at TT t.  Whatever it throws passes
// through the search to the caller.
typedef std::function<eclplace(int b, double t)> placefn;

// One phenomenon: its instant (TT, within 0.1 s), the event, the body it is
// listed under, and two values, NaN where they do not apply: `value` (the
// Moon's distance in km at perigee and apogee; the angle from the Sun at a
// greatest elongation, the Moon's latitude minus the planet's at a Moon
// conjunction, degrees) and the body's elongation from the Sun, degrees.
struct phenomenon {
    double t;
    int event;
    int body;
    double value;
    double elongation;
};

// Bit of body b in a set of bodies, and the set of every body.
constexpr unsigned bit(int b) { return 1u << b; }
constexpr unsigned ALL = (1u << NBODIES) - 1u;

// Every phenomenon of the bodies in `bodies` within [t0, t1) (TT), in time
// order, none twice.  Asks for places between t0 - margin() and t1 + margin().
std::vector<phenomenon> find(const placefn &place, double t0, double t1, unsigned bodies);

// Days before t0 and after t1 at which find() may ask for a place.
double margin();

// Name of event e ("full_moon") or of body b ("moon"), as the tables print
// them; null when out of range.
const char *eventname(int e);
const char *bodyname(int b);

// Body of a name as bodyname() gives it (any case), or -1.
int bodynumber(const char *name);

}  // namespace phenomena

#endif
