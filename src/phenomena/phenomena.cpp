// The phenomena: each a root, an extremum or a change of state of a function
// of the places, found by the generic search.  Every search states its step
// and why no event can fall between two samples unseen.
#include "phenomena/phenomena.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <strings.h>
#include <unordered_map>

#include "core/angles.h"
#include "core/constants.h"
#include "search/search.h"

namespace phenomena {

namespace {

const double TOL = 0.1 / 86400.0;   // refinement in time: 0.1 s, in days

// The search steps, days, with why they cannot miss an event.
//
// Phases: the Moon's elongation grows by 11 to 15 degrees a day, so its
// quarters are 6 days or more apart.
const double STEP_PHASE = 1.0;
// Seasons: the Sun's longitude grows by about 1 degree a day; its quarters
// are 88 days or more apart.
const double STEP_SEASON = 5.0;
// Nodes: the Moon crosses the ecliptic every 13.6 days.
const double STEP_NODE = 1.0;
// Perihelion and aphelion: half a year apart.  The Earth's centre wobbles
// about the Earth-Moon barycentre by 4700 km a month, but the rate of the
// annual term (up to 43000 km a day) changes faster near an apsis (740 km a
// day each day) than the wobble's rate can (210 km a day each day), so the
// distance has one extremum at each apsis.
const double STEP_SUN_APSIS = 5.0;
// Perigee and apogee: 12 days or more apart; the step is a twelfth of that.
const double STEP_MOON_APSIS = 1.0;
// Conjunctions and oppositions: the longitude from the Sun changes by at
// most 2.5 degrees a day, and its zeros are 35 days or more apart (Mercury,
// inferior to superior conjunction).
const double STEP_CONJUNCTION = 2.0;
// Greatest elongations: Mercury's come 16 days or more before or after the
// nearest minimum of its angle from the Sun (at a conjunction).
const double STEP_ELONGATION = 2.0;
// Stations: Mercury retrogrades for 20 days or more, the others longer, and
// the direct arcs between are longer still.
const double STEP_STATION = 2.0;
// Half the span of the central difference that gives the longitude's rate.
const double RATE_H = 0.05;
// The Moon passes each planet once a month: it gains at least 9 degrees a
// day on the fastest of them (Mercury near superior conjunction).
const double STEP_MOON_PLANET = 1.0;

const char *const EVENTNAMES[NEVENTS] = {
    "new_moon", "first_quarter", "full_moon", "last_quarter",
    "march_equinox", "june_solstice", "september_equinox", "december_solstice",
    "perihelion", "aphelion", "perigee", "apogee", "ascending_node", "descending_node",
    "conjunction", "inferior_conjunction", "superior_conjunction", "opposition",
    "greatest_elongation_east", "greatest_elongation_west",
    "station_retrograde", "station_direct", "moon_conjunction",
};

const char *const BODYNAMES[NBODIES] = {
    "sun", "moon", "mercury", "venus", "mars", "jupiter", "saturn", "uranus", "neptune", "pluto",
    "earth",
};

// An angle brought into [-180, 180).
double wrap180(double a) {
    double x = std::fmod(a + 180.0, 360.0);
    if (x < 0) x += 360.0;
    return x - 180.0;
}

// The angle between two places, degrees (the haversine form, exact for
// small angles too).
double separation(const eclplace &a, const eclplace &b) {
    const double dl = (a.lon - b.lon) * DTR, p1 = a.lat * DTR, p2 = b.lat * DTR;
    const double s1 = std::sin(0.5 * (p1 - p2)), s2 = std::sin(0.5 * dl);
    const double h = s1 * s1 + std::cos(p1) * std::cos(p2) * s2 * s2;
    return 2.0 * std::asin(std::sqrt(std::min(1.0, std::max(0.0, h)))) / DTR;
}

// The caller's places, each asked for once per body and instant.
class places {
public:
    static const size_t MEMO_MAX = 1u << 18;
    explicit places(const placefn &f) : f_(f) {}
    eclplace at(int b, double t) {
        uint64_t bits;
        std::memcpy(&bits, &t, sizeof bits);
        const uint64_t key = bits * 16u + (uint64_t)b;  // b < 16
        auto it = memo_.find(key);
        if (it != memo_.end() && it->second.t == t && it->second.b == b) return it->second.p;
        eclplace p = f_(b, t);
        if (memo_.size() >= MEMO_MAX) memo_.clear();  // a long span: keep memory bounded
        memo_[key] = entry{t, b, p};
        return p;
    }

private:
    struct entry {
        double t;
        int b;
        eclplace p;
    };
    const placefn &f_;
    std::unordered_map<uint64_t, entry> memo_;
};

// Each search samples a grid of whole multiples of its step (in Julian
// days), whatever the span: two spans that meet then refine an event near
// their common edge from the same bracket to the same instant, and exactly
// one of them lists it.  The steps are whole days, so the grid is exact.
struct grid {
    double a, b;  // the span searched: [t0, t1) widened to the grid
};
grid on_grid(double t0, double t1, double step) {
    grid g{std::floor(t0 / step) * step, std::ceil(t1 / step) * step};
    if (!(g.b > g.a)) g.b = g.a + step;
    return g;
}

struct finder {
    places pl;
    double t0, t1;
    std::vector<phenomenon> out;

    // The events of a search over the grid that lie within [t0, t1).
    template <class E>
    std::vector<E> inside(std::vector<E> r) const {
        r.erase(std::remove_if(r.begin(), r.end(), [this](const E &x) { return !(x.t >= t0 && x.t < t1); }),
                r.end());
        return r;
    }
    std::vector<search::root> roots(const search::scalarfn &f, double step,
                                    double jump = INFINITY) {
        grid g = on_grid(t0, t1, step);
        return inside(search::find_roots(f, g.a, g.b, step, TOL, jump));
    }
    std::vector<search::extremum> extrema(const search::scalarfn &f, double step) {
        grid g = on_grid(t0, t1, step);
        return inside(search::find_extrema(f, g.a, g.b, step, TOL));
    }
    std::vector<search::change> changes(const search::statefn &f, double step) {
        grid g = on_grid(t0, t1, step);
        return inside(search::find_changes(f, g.a, g.b, step, TOL));
    }

    double elong(int b, double t) {
        if (b == SUN || b == EARTH) return NAN;
        return separation(pl.at(b, t), pl.at(SUN, t));
    }
    void add(double t, int ev, int b, double value = NAN) {
        out.push_back(phenomenon{t, ev, b, value, elong(b, t)});
    }

    // The quarter (0 to 3) of the Moon's longitude from the Sun's, and of
    // the Sun's longitude.
    void phases() {
        auto q = [this](double t) {
            return (int)(wrap360(pl.at(MOON, t).lon - pl.at(SUN, t).lon) / 90.0) & 3;
        };
        for (const search::change &c : changes(q, STEP_PHASE))
            if (c.after == ((c.before + 1) & 3)) add(c.t, NEW_MOON + c.after, MOON);
    }
    void seasons() {
        auto q = [this](double t) { return (int)(wrap360(pl.at(SUN, t).lon) / 90.0) & 3; };
        for (const search::change &c : changes(q, STEP_SEASON))
            if (c.after == ((c.before + 1) & 3)) add(c.t, MARCH_EQUINOX + c.after, SUN);
    }
    void nodes() {
        auto lat = [this](double t) { return pl.at(MOON, t).lat; };
        for (const search::root &r : roots(lat, STEP_NODE))
            add(r.t, r.sense > 0 ? ASCENDING_NODE : DESCENDING_NODE, MOON);
    }
    void sun_apsides() {
        auto d = [this](double t) { return pl.at(SUN, t).dist; };
        for (const search::extremum &x : extrema(d, STEP_SUN_APSIS))
            add(x.t, x.kind < 0 ? PERIHELION : APHELION, EARTH);
    }
    void moon_apsides() {
        auto d = [this](double t) { return pl.at(MOON, t).dist; };
        for (const search::extremum &x : extrema(d, STEP_MOON_APSIS))
            add(x.t, x.kind < 0 ? PERIGEE : APOGEE, MOON, x.value * au);
    }

    void planet(int b) {
        const bool inner = b == MERCURY || b == VENUS;
        // The longitude from the Sun's through 0 (conjunction) and 180
        // (opposition); the wrap at the other end is a jump, not a root.
        for (double at : {0.0, 180.0}) {
            auto f = [this, b, at](double t) {
                return wrap180(pl.at(b, t).lon - pl.at(SUN, t).lon - at);
            };
            for (const search::root &r : roots(f, STEP_CONJUNCTION, 180.0)) {
                int ev = at > 0 ? OPPOSITION : CONJUNCTION;
                if (at == 0 && inner)
                    ev = pl.at(b, r.t).dist < pl.at(SUN, r.t).dist ? INFERIOR_CONJUNCTION
                                                                    : SUPERIOR_CONJUNCTION;
                add(r.t, ev, b);
            }
        }
        if (inner) {
            auto e = [this, b](double t) { return separation(pl.at(b, t), pl.at(SUN, t)); };
            for (const search::extremum &x : extrema(e, STEP_ELONGATION)) {
                if (x.kind < 0) continue;
                const double dl = wrap180(pl.at(b, x.t).lon - pl.at(SUN, x.t).lon);
                add(x.t, dl > 0 ? GREATEST_ELONGATION_EAST : GREATEST_ELONGATION_WEST, b, x.value);
            }
        }
        // Stations: the zeros of the longitude's rate.
        auto rate = [this, b](double t) {
            return wrap180(pl.at(b, t + RATE_H).lon - pl.at(b, t - RATE_H).lon) / (2 * RATE_H);
        };
        for (const search::root &r : roots(rate, STEP_STATION))
            add(r.t, r.sense < 0 ? STATION_RETROGRADE : STATION_DIRECT, b);
        // The Moon passing the planet: its longitude from the planet's
        // through 0, upward (it always gains).
        auto m = [this, b](double t) { return wrap180(pl.at(MOON, t).lon - pl.at(b, t).lon); };
        for (const search::root &r : roots(m, STEP_MOON_PLANET, 180.0)) {
            if (r.sense < 0) continue;
            add(r.t, MOON_CONJUNCTION, b, pl.at(MOON, r.t).lat - pl.at(b, r.t).lat);
        }
    }
};

}  // namespace

double margin() {
    // Two of the longest step (the grid's rounding and the sample before
    // it), the central difference, and the light time of the farthest
    // planet (under a day) that the place function may add.
    return 2.0 * std::max({STEP_PHASE, STEP_SEASON, STEP_NODE, STEP_SUN_APSIS, STEP_MOON_APSIS,
                           STEP_CONJUNCTION, STEP_ELONGATION, STEP_STATION, STEP_MOON_PLANET}) +
           RATE_H + 1.0;
}

std::vector<phenomenon> find(const placefn &place, double t0, double t1, unsigned bodies) {
    finder f{places(place), t0, t1, {}};
    if (!(t1 > t0)) return f.out;
    if (bodies & bit(MOON)) {
        f.phases();
        f.nodes();
        f.moon_apsides();
    }
    if (bodies & bit(SUN)) f.seasons();
    if (bodies & bit(EARTH)) f.sun_apsides();
    for (int b = MERCURY; b <= PLUTO; b++)
        if (bodies & bit(b)) f.planet(b);
    std::stable_sort(f.out.begin(), f.out.end(), [](const phenomenon &a, const phenomenon &b) {
        if (a.t != b.t) return a.t < b.t;
        return a.body != b.body ? a.body < b.body : a.event < b.event;
    });
    return f.out;
}

const char *eventname(int e) { return e >= 0 && e < NEVENTS ? EVENTNAMES[e] : nullptr; }
const char *bodyname(int b) { return b >= 0 && b < NBODIES ? BODYNAMES[b] : nullptr; }

int bodynumber(const char *name) {
    if (!name) return -1;
    for (int b = 0; b < NBODIES; b++)
        if (strcasecmp(name, BODYNAMES[b]) == 0) return b;
    return -1;
}

}  // namespace phenomena
