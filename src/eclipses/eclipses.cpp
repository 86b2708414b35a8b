// Eclipses: the syzygies of the span from the Sun-Moon elongation, then the
// shadow's geometry at each.  Vectors are geocentric, on the true equator and
// equinox of date, in Earth equatorial radii.
#include "eclipses/eclipses.h"

#include <cmath>
#include <limits>

#include "core/constants.h"
#include "search/search.h"

namespace eclipses {

namespace {

const double ARCSEC = PI / (180.0 * 3600.0);
const double NaN = std::numeric_limits<double>::quiet_NaN();

// The Moon's radius (Earth radii) for the penumbra and external contacts,
// and for the umbra, internal contacts and central types; the Sun's radius
// seen from 1 au.
const double K1 = 0.2725076;
const double K2 = 0.272281;
const double SUN_RADIUS_1AU = 959.63 * ARCSEC;

struct vec {
    double x, y, z;
};
vec operator-(vec a, vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
vec operator+(vec a, vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
vec operator*(double k, vec a) { return {k * a.x, k * a.y, k * a.z}; }
double dot(vec a, vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
vec cross(vec a, vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double norm(vec a) { return std::sqrt(dot(a, a)); }
// The angle between two directions, well conditioned near 0 and pi.
double angle(vec a, vec b) { return std::atan2(norm(cross(a, b)), dot(a, b)); }

vec polar_to_vec(double ra, double dec, double r) {
    return {r * std::cos(dec) * std::cos(ra), r * std::cos(dec) * std::sin(ra), r * std::sin(dec)};
}

// The Sun and the Moon at one instant, Earth radii.
struct pair {
    vec sun, moon;
    double rsun;  // the Sun's radius, Earth radii
};

pair pair_at(const sky &s, double t) {
    body b[2];
    s.places(t, &b[0], &b[1]);
    pair p;
    p.sun = polar_to_vec(b[0].ra, b[0].dec, b[0].dist / s.earth_au);
    p.moon = polar_to_vec(b[1].ra, b[1].dec, b[1].dist / s.earth_au);
    p.rsun = std::tan(SUN_RADIUS_1AU) / s.earth_au;
    return p;
}

// The site's geocentric vector at the sidereal angle th = GAST + longitude.
vec site_at(const site &w, double th) {
    return {w.rho_cos * std::cos(th), w.rho_cos * std::sin(th), w.rho_sin};
}

// The site's geocentric vector at TT t.
vec site_vec(const sky &s, const site &w, double t) { return site_at(w, s.gast(t) + w.lon); }

// Altitude (degrees, from the geodetic horizon) and azimuth (degrees from
// north through east) of the direction d seen from the site at sidereal
// angle th = GAST + longitude.
void altaz_of(vec d, double th, double glat, double *alt, double *az) {
    const double ra = std::atan2(d.y, d.x), dec = std::atan2(d.z, std::hypot(d.x, d.y));
    const double h = th - ra;
    const double sa = std::sin(glat) * std::sin(dec) + std::cos(glat) * std::cos(dec) * std::cos(h);
    *alt = std::asin(sa > 1.0 ? 1.0 : (sa < -1.0 ? -1.0 : sa)) * 180.0 / PI;
    if (az) {
        double a = std::atan2(-std::cos(dec) * std::sin(h),
                              std::sin(dec) * std::cos(glat) - std::cos(dec) * std::sin(glat) * std::cos(h));
        a = a * 180.0 / PI;
        if (a < 0.0) a += 360.0;
        *az = a;
    }
}

// Altitude and azimuth (degrees; az may be null) of the Moon (moon set) or
// of the Sun's centre, seen from the site at TT t.
void seen_at(const sky &s, const site &w, double t, bool moon, double *alt, double *az) {
    const pair p = pair_at(s, t);
    const double th = s.gast(t) + w.lon;
    altaz_of((moon ? p.moon : p.sun) - site_at(w, th), th, w.glat, alt, az);
}

// The root of f in [a, b) nearest its start (first = true) or end; NaN
// when there is none.
double one_root(const search::scalarfn &f, double a, double b, double step, bool first) {
    std::vector<search::root> r = search::find_roots(f, a, b, step, TIME_TOL);
    if (r.empty()) return NaN;
    return first ? r.front().t : r.back().t;
}

// The least minimum of f in [a, b), into *t and *v; false when none.
bool least_min(const search::scalarfn &f, double a, double b, double step, double *t, double *v) {
    bool found = false;
    for (const search::extremum &e : search::find_extrema(f, a, b, step, TIME_TOL)) {
        if (e.kind != -1) continue;
        if (!found || e.value < *v) {
            *t = e.t;
            *v = e.value;
            found = true;
        }
    }
    return found;
}

// The syzygies of [t0, t1): maxima (full moon, kind +1) and minima (new
// moon, kind -1) of the geocentric elongation, a day's margin each side.
std::vector<search::extremum> syzygies(const sky &s, double t0, double t1) {
    auto elong = [&](double t) {
        pair p = pair_at(s, t);
        return angle(p.sun, p.moon);
    };
    return search::find_extrema(elong, t0 - 1.0, t1 + 1.0, 2.0, 1e-3);
}

// ---- Lunar eclipses ----

struct lunar_geom {
    double sep;       // the Moon's centre from the shadow axis, radians
    double umbra, penumbra, moon;  // angular radii, radians
    double gamma;     // Earth radii, signed north
};

lunar_geom lunar_at(const sky &s, int rule, double t) {
    pair p = pair_at(s, t);
    vec axis = -1.0 * p.sun;
    lunar_geom g;
    g.sep = angle(p.moon, axis);
    const double rm = norm(p.moon), rs = norm(p.sun);
    const double pim = std::asin(1.0 / rm), pis = std::asin(1.0 / rs);
    const double ss = std::asin(p.rsun / rs);
    g.moon = std::asin(K1 / rm);
    if (rule == SHADOW_CHAUVENET) {
        g.umbra = 1.02 * (0.998340 * pim + pis - ss);
        g.penumbra = 1.02 * (0.998340 * pim + pis + ss);
    } else {
        g.umbra = 1.01 * pim + pis - ss;
        g.penumbra = 1.01 * pim + pis + ss;
    }
    // North of the axis: the Moon's offset from it against the celestial
    // pole's direction perpendicular to it.
    const vec a = (1.0 / rs) * axis;
    const vec pole = {0.0, 0.0, 1.0};
    const vec north = pole - dot(pole, a) * a;
    const double d = rm * std::sin(g.sep);
    g.gamma = dot(p.moon, north) < 0.0 ? -d : d;
    return g;
}

lunar lunar_from(const sky &s, const site &w, int rule, double tg) {
    lunar e;
    e.greatest = tg;
    lunar_geom g = lunar_at(s, rule, tg);
    e.magnitude = (g.umbra + g.moon - g.sep) / (2.0 * g.moon);
    e.penumbral_magnitude = (g.penumbra + g.moon - g.sep) / (2.0 * g.moon);
    e.gamma = g.gamma;
    e.type = e.magnitude >= 1.0 ? LUNAR_TOTAL : e.magnitude > 0.0 ? LUNAR_PARTIAL : LUNAR_PENUMBRAL;

    // Each contact: where the Moon's distance from the axis equals a sum or
    // difference of radii, one before and one after the greatest eclipse.
    const double half = 0.3, step = 0.02;
    auto contacts = [&](int which, double *before, double *after) {
        auto f = [&, which](double t) {
            lunar_geom h = lunar_at(s, rule, t);
            double r = which == 0 ? h.penumbra + h.moon : which == 1 ? h.umbra + h.moon : h.umbra - h.moon;
            return h.sep - r;
        };
        *before = one_root(f, tg - half, tg, step, false);
        *after = one_root(f, tg, tg + half, step, true);
    };
    e.p1 = e.p4 = e.u1 = e.u4 = e.u2 = e.u3 = NaN;
    contacts(0, &e.p1, &e.p4);
    if (e.type >= LUNAR_PARTIAL) contacts(1, &e.u1, &e.u4);
    if (e.type == LUNAR_TOTAL) contacts(2, &e.u2, &e.u3);

    auto alt = [&](double t) {
        double a;
        seen_at(s, w, t, true, &a, nullptr);
        return a;
    };
    e.moon_alt = alt(tg);
    // Above the horizon in some part of the umbral phase (the penumbral one
    // for a penumbral eclipse): at either end, or at a maximum between.
    double a = e.type >= LUNAR_PARTIAL ? e.u1 : e.p1, b = e.type >= LUNAR_PARTIAL ? e.u4 : e.p4;
    if (!(a < b)) a = b = tg;
    e.visible = e.moon_alt > 0.0 || alt(a) > 0.0 || alt(b) > 0.0;
    if (!e.visible && b > a)
        for (const search::extremum &x : search::find_extrema(alt, a, b, 0.02, 1e-4))
            if (x.kind == 1 && x.value > 0.0) e.visible = true;
    return e;
}

// ---- Solar eclipses ----

// The shadow axis at one instant: its unit direction towards the Sun, the
// Moon's coordinates on the fundamental plane (x east, y north, Earth
// radii) and the plane's axes.
struct axis_frame {
    pair p;
    vec g, ex, ey;
    double x, y;
};

axis_frame axis_at(const sky &s, double t) {
    axis_frame f;
    f.p = pair_at(s, t);
    vec d = f.p.sun - f.p.moon;
    f.g = (1.0 / norm(d)) * d;
    const double h = std::hypot(f.g.x, f.g.y);
    f.ex = {-f.g.y / h, f.g.x / h, 0.0};
    f.ey = cross(f.g, f.ex);
    f.x = dot(f.p.moon, f.ex);
    f.y = dot(f.p.moon, f.ey);
    return f;
}

// The polar semi-axis of the reference ellipsoid (equatorial radius 1).
const double POLAR = 1.0 - 1.0 / 298.257223563;

// Where the shadow axis meets the ellipsoid on the Sun's side, into *q;
// false when it misses, *q then the point of the Earth nearest it.  Both
// found where the ellipsoid, its polar axis stretched by 1 / POLAR, is the
// unit sphere (the Besselian elements' scaled coordinates).
bool axis_point(const axis_frame &f, vec *q) {
    vec m = f.p.moon, g = f.g;
    m.z /= POLAR;
    g.z /= POLAR;
    g = (1.0 / norm(g)) * g;
    const vec foot = m - dot(m, g) * g;  // nearest the centre on the axis
    const double d2 = dot(foot, foot);
    vec p;
    bool hits = d2 < 1.0;
    if (hits)
        p = foot + std::sqrt(1.0 - d2) * g;
    else
        p = (1.0 / std::sqrt(d2)) * foot;
    *q = {p.x, p.y, p.z * POLAR};
    return hits;
}

// The discs seen from the point q (Earth radii): separation of the centres
// and radii (radians), the Moon's for external (m1) and internal (m2)
// contacts.
struct topo_geom {
    double sep, sun, m1, m2;
};

topo_geom topo_at(const pair &p, vec q) {
    const vec s = p.sun - q, m = p.moon - q;
    topo_geom g;
    g.sep = angle(s, m);
    g.sun = std::asin(p.rsun / norm(s));
    g.m1 = std::asin(K1 / norm(m));
    g.m2 = std::asin(K2 / norm(m));
    return g;
}

// The Moon's disc inside the Sun's or around it.
bool central(const topo_geom &g) { return g.sep < std::fabs(g.m2 - g.sun); }

// Fraction of the Sun's disc (radius rs) covered by the Moon's (radius rm)
// at a distance d between the centres.
double covered(double rs, double rm, double d) {
    if (d >= rs + rm) return 0.0;
    if (d <= std::fabs(rs - rm)) return rm >= rs ? 1.0 : (rm * rm) / (rs * rs);
    const double a = std::acos((d * d + rs * rs - rm * rm) / (2.0 * d * rs));
    const double b = std::acos((d * d + rm * rm - rs * rs) / (2.0 * d * rm));
    const double area = rs * rs * (a - std::sin(2.0 * a) / 2.0) + rm * rm * (b - std::sin(2.0 * b) / 2.0);
    return area / (PI * rs * rs);
}

double geodetic_lat(vec q) { return std::atan2(q.z, POLAR * POLAR * std::hypot(q.x, q.y)); }

// The global circumstances of the eclipse greatest at tg, false when the
// penumbra misses the Earth.
bool solar_global(const sky &s, double tg, solar *e) {
    axis_frame f = axis_at(s, tg);
    e->greatest = tg;
    e->gamma = std::hypot(f.x, f.y) * (f.y < 0.0 ? -1.0 : 1.0);
    vec q;
    const bool hits = axis_point(f, &q);
    topo_geom g = topo_at(f.p, q);
    if (g.sep >= g.sun + g.m1) return false;
    const bool cen = central(g);
    // The canons' magnitude: for a central eclipse the ratio of the
    // diameters; else (L1 - D) / (L1 + L2) on the fundamental plane, the
    // penumbra's radius L1 from the larger Moon, the umbra's L2 from the smaller.
    e->magnitude = cen ? g.m2 / g.sun : (g.sun + g.m1 - g.sep) / (2.0 * g.sun + g.m1 - g.m2);
    e->lat = geodetic_lat(q) * 180.0 / PI;
    double lon = std::remainder(std::atan2(q.y, q.x) - s.gast(tg), 2.0 * PI);
    e->lon = lon * 180.0 / PI;
    if (!cen) {
        e->type = SOLAR_PARTIAL;
        return true;
    }
    e->type = g.m2 > g.sun ? SOLAR_TOTAL : SOLAR_ANNULAR;
    if (!hits) return true;
    // Along the central line: total somewhere and annular elsewhere is a
    // hybrid eclipse.  The line lasts under four hours: sampled each minute,
    // and at its ends, where the Moon is farthest from the surface.
    bool total = false, annular = false;
    auto classify = [&](double t) {
        axis_frame h = axis_at(s, t);
        vec c;
        if (!axis_point(h, &c)) return;
        topo_geom k = topo_at(h.p, c);
        (k.m2 > k.sun ? total : annular) = true;
    };
    for (int i = -150; i <= 150; i++) classify(tg + i / 1440.0);
    auto inside = [&](double t) {
        axis_frame h = axis_at(s, t);
        vec c;
        return axis_point(h, &c) ? 1.0 : -1.0;
    };
    for (const search::root &r : search::find_roots(inside, tg - 0.15, tg + 0.15, 0.005, TIME_TOL))
        classify(r.sense > 0 ? r.t + TIME_TOL : r.t - 2.0 * TIME_TOL);
    if (total && annular) e->type = SOLAR_HYBRID;
    return true;
}

void solar_local(const sky &s, const site &w, solar *e) {
    e->c1 = e->c2 = e->max = e->c3 = e->c4 = NaN;
    e->local_magnitude = e->obscuration = e->sun_alt = e->sun_az = NaN;
    e->local_type = LOCAL_NONE;
    e->state = STATE_NONE;
    auto geom = [&](double t) { return topo_at(pair_at(s, t), site_vec(s, w, t)); };
    auto sep = [&](double t) { return geom(t).sep; };
    double tm, sm;
    // Every phase seen anywhere lies within a quarter of a day of the
    // greatest eclipse.
    if (!least_min(sep, e->greatest - 0.25, e->greatest + 0.25, 0.01, &tm, &sm)) return;
    topo_geom g = geom(tm);
    if (g.sep >= g.sun + g.m1) return;
    auto outer = [&](double t) {
        topo_geom h = geom(t);
        return h.sep - (h.sun + h.m1);
    };
    e->max = tm;
    e->c1 = one_root(outer, tm - 0.25, tm, 0.01, false);
    e->c4 = one_root(outer, tm, tm + 0.25, 0.01, true);
    if (central(g)) {
        auto inner = [&](double t) {
            topo_geom h = geom(t);
            return h.sep - std::fabs(h.m2 - h.sun);
        };
        e->c2 = one_root(inner, tm - 0.02, tm, 0.001, false);
        e->c3 = one_root(inner, tm, tm + 0.02, 0.001, true);
        e->local_type = g.m2 > g.sun ? LOCAL_TOTAL : LOCAL_ANNULAR;
        e->local_magnitude = g.m2 / g.sun;
        e->obscuration = covered(g.sun, g.m2, g.sep);
    } else {
        e->local_type = LOCAL_PARTIAL;
        e->local_magnitude = (g.sun + g.m1 - g.sep) / (2.0 * g.sun);
        e->obscuration = covered(g.sun, g.m1, g.sep);
    }

    // The Sun's centre against the geometric horizon.
    auto alt = [&](double t) {
        double a;
        seen_at(s, w, t, false, &a, nullptr);
        return a;
    };
    seen_at(s, w, tm, false, &e->sun_alt, &e->sun_az);
    const bool up1 = alt(e->c1) > 0.0, up4 = alt(e->c4) > 0.0;
    if (up1 && up4)
        e->state = STATE_VISIBLE;
    else if (up4)
        e->state = STATE_RISES_ECLIPSED;
    else if (up1)
        e->state = STATE_SETS_ECLIPSED;
    else {
        e->state = e->sun_alt > 0.0 ? STATE_VISIBLE : STATE_BELOW_HORIZON;
        for (const search::extremum &x : search::find_extrema(alt, e->c1, e->c4, 0.02, 1e-4))
            if (x.kind == 1 && x.value > 0.0) e->state = STATE_VISIBLE;
    }
}

}  // namespace

site site_of(double lon, double glat, double height, double a, double f) {
    const double b = 1.0 - f;
    const double c = 1.0 / std::sqrt(std::cos(glat) * std::cos(glat) + b * b * std::sin(glat) * std::sin(glat));
    const double h = height / a;
    site w;
    w.lon = lon;
    w.glat = glat;
    w.rho_cos = (c + h) * std::cos(glat);
    w.rho_sin = (b * b * c + h) * std::sin(glat);
    return w;
}

std::vector<lunar> lunar_eclipses(const sky &s, const site &where, int rule, double t0, double t1) {
    std::vector<lunar> out;
    for (const search::extremum &z : syzygies(s, t0, t1)) {
        if (z.kind != 1) continue;
        auto sep = [&](double t) { return lunar_at(s, rule, t).sep; };
        double tg, v;
        if (!least_min(sep, z.t - 0.5, z.t + 0.5, 0.05, &tg, &v)) continue;
        if (!(tg >= t0 && tg < t1)) continue;
        lunar_geom g = lunar_at(s, rule, tg);
        if (g.sep >= g.penumbra + g.moon) continue;
        out.push_back(lunar_from(s, where, rule, tg));
    }
    return out;
}

std::vector<solar> solar_eclipses(const sky &s, const site &where, double t0, double t1) {
    std::vector<solar> out;
    for (const search::extremum &z : syzygies(s, t0, t1)) {
        if (z.kind != -1) continue;
        // A conjunction far from the node: the penumbra reaches the Earth
        // only within about 1.6 degrees (gamma 1.57 at the Moon's perigee).
        if (z.value > 2.0 * PI / 180.0) continue;
        auto d2 = [&](double t) {
            axis_frame f = axis_at(s, t);
            return f.x * f.x + f.y * f.y;
        };
        double tg, v;
        if (!least_min(d2, z.t - 0.5, z.t + 0.5, 0.05, &tg, &v)) continue;
        if (!(tg >= t0 && tg < t1)) continue;
        solar e;
        if (!solar_global(s, tg, &e)) continue;
        solar_local(s, where, &e);
        out.push_back(e);
    }
    return out;
}

discs discs_at(const sky &s, const site &w, double t) {
    pair p = pair_at(s, t);
    const vec q = site_vec(s, w, t);
    const vec sv = p.sun - q, mv = p.moon - q;
    const double rs = norm(sv);
    const vec u = (1.0 / rs) * sv;
    const double h = std::hypot(u.x, u.y);
    const vec east = {-u.y / h, u.x / h, 0.0};
    const vec north = cross(u, east);
    discs d;
    d.t = t;
    d.sun_radius = std::asin(p.rsun / rs) / ARCSEC;
    d.moon_radius = std::asin(K1 / norm(mv)) / ARCSEC;
    d.east = std::atan2(dot(mv, east), dot(mv, u)) / ARCSEC;
    d.north = std::atan2(dot(mv, north), dot(mv, u)) / ARCSEC;
    return d;
}

}  // namespace eclipses
