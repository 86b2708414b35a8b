#!/usr/bin/python3
"""Eclipse circumstances computed independently with Skyfield's apparent
places on the same ephemeris file the program reads.

Usage: /usr/bin/python3 eclipses.py EPHEMERIS.bsp > eclipses.txt

Lunar eclipses: every full moon of 2011-2020 (Skyfield's almanac) is tested
under both shadow rules, from the geocentric apparent Sun and Moon:
  Danjon     umbra 1.01 pi_m + pi_s - s_s, penumbra 1.01 pi_m + pi_s + s_s
  Chauvenet  umbra 1.02 (0.998340 pi_m + pi_s - s_s), penumbra the same + s_s
Moon radius 0.2725076 Earth radii, Sun 959.63" at 1 au, Earth radius
6378.137 km.  Greatest eclipse: least distance of the Moon's centre from the
anti-solar direction; contacts where it equals the radii's sum or difference.
  L rule type tt_greatest umag pmag gamma p1 u1 u2 u3 u4 p4 moon_alt_berlin
(times TT Julian dates, nan for a phase that does not occur; moon_alt_berlin
the topocentric unrefracted altitude at 13.4 E 52.52 N with Delta T 69.2 s).
The count of Skyfield's own eclipselib (Chauvenet's 1/50 rule) for the same
decade is given in a comment line, as a check on the search.

Solar eclipses seen from a site: topocentric apparent places at the site
(WGS84, no refraction), Delta T fixed at 69.2 s (the test gives the program
the same).  External contacts and partial magnitude with k = 0.2725076,
internal contacts and the central magnitude (ratio of the diameters) with
k = 0.272281.
  S lon lat height tt_near local_type c1 c2 max c3 c4 magnitude obscuration sun_alt_at_max sun_alt_c1 sun_alt_c4
"""
import math
import sys

import numpy as np
from skyfield import almanac, eclipselib
from skyfield.api import load, wgs84

DELTA_T = 69.2
ERAD_KM = 6378.137
K1, K2 = 0.2725076, 0.272281
SUN_1AU = math.radians(959.63 / 3600.0)
AU_KM = 149597870.7

eph = load(sys.argv[1])
ts = load.timescale(delta_t=DELTA_T)
earth, sun, moon = eph['earth'], eph['sun'], eph['moon']


def vectors(observer, jd):
    """Apparent Sun and Moon position vectors (km) from observer at TT jd."""
    t = ts.tt_jd(jd)
    at = observer.at(t)
    s = at.observe(sun).apparent().position.km
    m = at.observe(moon).apparent().position.km
    return s, m


def angle(a, b):
    cr = np.cross(a, b, axis=0)
    return np.arctan2(np.sqrt((cr * cr).sum(axis=0)), (a * b).sum(axis=0))


def norm(a):
    return np.sqrt((a * a).sum(axis=0))


def minimum(f, t0, t1, step=1.0 / 1440.0):
    """Least value of f on [t0, t1]: a grid, then golden section."""
    grid = np.arange(t0, t1, step)
    v = f(grid)
    i = int(np.argmin(v))
    a, b = grid[max(i - 1, 0)], grid[min(i + 1, len(grid) - 1)]
    g = (math.sqrt(5.0) - 1.0) / 2.0
    c, d = b - g * (b - a), a + g * (b - a)
    fc, fd = f(np.array([c]))[0], f(np.array([d]))[0]
    while b - a > 1e-9:
        if fc < fd:
            b, d, fd = d, c, fc
            c = b - g * (b - a)
            fc = f(np.array([c]))[0]
        else:
            a, c, fc = c, d, fd
            d = a + g * (b - a)
            fd = f(np.array([d]))[0]
    t = 0.5 * (a + b)
    return t, f(np.array([t]))[0]


def root(f, a, b, step=1.0 / 1440.0):
    """The one crossing of zero of f in [a, b] (a grid, then bisection); nan if none."""
    grid = np.linspace(a, b, max(3, int(abs(b - a) / step) + 1))
    v = f(grid)
    idx = np.nonzero(np.sign(v[:-1]) != np.sign(v[1:]))[0]
    if len(idx) == 0:
        return float('nan')
    k = idx[0] if a < b else idx[-1]
    lo, hi = grid[k], grid[k + 1]
    flo = v[k]
    while abs(hi - lo) > 1e-9:
        mid = 0.5 * (lo + hi)
        fm = f(np.array([mid]))[0]
        if np.sign(fm) == np.sign(flo):
            lo, flo = mid, fm
        else:
            hi = mid
    return 0.5 * (lo + hi)


def lunar_geometry(jd, rule):
    s, m = vectors(earth, jd)
    rs, rm = norm(s), norm(m)
    sep = angle(m, -s)
    pim = np.arcsin(ERAD_KM / rm)
    pis = np.arcsin(ERAD_KM / rs)
    ss = np.arcsin(math.tan(SUN_1AU) * AU_KM / rs)
    moon_r = np.arcsin(K1 * ERAD_KM / rm)
    if rule == 'danjon':
        umbra = 1.01 * pim + pis - ss
        penumbra = 1.01 * pim + pis + ss
    else:
        umbra = 1.02 * (0.998340 * pim + pis - ss)
        penumbra = 1.02 * (0.998340 * pim + pis + ss)
    # Sign: the Moon north or south of the axis.
    axis = -s / rs
    pole = np.zeros_like(axis)
    pole[2] = 1.0
    north = pole - (pole * axis).sum(axis=0) * axis
    gamma = rm * np.sin(sep) / ERAD_KM * np.sign((m * north).sum(axis=0))
    return sep, umbra, penumbra, moon_r, gamma


def lunar():
    t0, t1 = ts.tt(2011, 1, 1), ts.tt(2021, 1, 1)
    times, phases = almanac.find_discrete(t0, t1, almanac.moon_phases(eph))
    full = [t.tt for t, p in zip(times, phases) if p == 2]
    berlin = earth + wgs84.latlon(52.52, 13.4, elevation_m=0.0)
    for rule in ('danjon', 'chauvenet'):
        for jd in full:
            tg, sepmin = minimum(lambda t: lunar_geometry(t, rule)[0], jd - 0.3, jd + 0.3)
            sep, umbra, penumbra, mr, gamma = [float(x[0]) for x in lunar_geometry(np.array([tg]), rule)]
            if sep >= penumbra + mr:
                continue
            umag = (umbra + mr - sep) / (2 * mr)
            pmag = (penumbra + mr - sep) / (2 * mr)
            typ = 'total' if umag >= 1 else 'partial' if umag > 0 else 'penumbral'

            def contact(which):
                def f(t):
                    sp, u, p, r, _ = lunar_geometry(t, rule)
                    return sp - (p + r if which == 0 else u + r if which == 1 else u - r)
                return root(f, tg, tg - 0.3), root(f, tg, tg + 0.3)

            nan = float('nan')
            p1, p4 = contact(0)
            u1, u4 = contact(1) if umag > 0 else (nan, nan)
            u2, u3 = contact(2) if umag >= 1 else (nan, nan)
            alt = berlin.at(ts.tt_jd(tg)).observe(moon).apparent().altaz()[0].degrees
            print('L %s %s %.8f %.5f %.5f %.5f %.8f %.8f %.8f %.8f %.8f %.8f %.3f' %
                  (rule, typ, tg, umag, pmag, gamma, p1, u1, u2, u3, u4, p4, alt))
    t, y, details = eclipselib.lunar_eclipses(t0, t1, eph)
    print('# eclipselib (Chauvenet) finds %d lunar eclipses in 2011-2020' % len(t))


SITES = [
    # lon, lat, height m, TT near the eclipse
    (-87.49, 36.87, 170.0, 2457987.27),    # 2017-08-21, Hopkinsville: total
    (-96.797, 32.777, 140.0, 2460409.26),  # 2024-04-08, Dallas: total
    (-106.65, 35.084, 1500.0, 2460232.25), # 2023-10-14, Albuquerque: annular
    (-74.006, 40.713, 10.0, 2460409.26),   # 2024-04-08, New York: partial
    (-74.006, 40.713, 10.0, 2459375.95),   # 2021-06-10, New York: rises eclipsed
    (-17.44, 14.69, 20.0, 2457987.27),     # 2017-08-21, Dakar: sets eclipsed
    (151.21, -33.87, 30.0, 2460409.26),    # 2024-04-08, Sydney: all below the horizon
    (18.42, -33.92, 10.0, 2460409.26),     # 2024-04-08, Cape Town: nothing
]


def local(lon, lat, h, near):
    site = earth + wgs84.latlon(lat, lon, elevation_m=h)
    topo = wgs84.latlon(lat, lon, elevation_m=h)

    def geom(t):
        s, m = vectors(site, t)
        sep = angle(s, m)
        rs = np.arcsin(math.tan(SUN_1AU) * AU_KM / norm(s))
        r1 = np.arcsin(K1 * ERAD_KM / norm(m))
        r2 = np.arcsin(K2 * ERAD_KM / norm(m))
        return sep, rs, r1, r2

    def sun_alt(t):
        return (earth + topo).at(ts.tt_jd(t)).observe(sun).apparent().altaz()[0].degrees

    nan = float('nan')
    tm, sepmin = minimum(lambda t: geom(t)[0], near - 0.25, near + 0.25)
    sep, rs, r1, r2 = [float(x[0]) for x in geom(np.array([tm]))]
    if sep >= rs + r1:
        print('S %.3f %.3f %.1f %.2f none nan nan nan nan nan nan nan nan nan nan' % (lon, lat, h, near))
        return
    outer = lambda t: (lambda g: g[0] - (g[1] + g[2]))(geom(t))
    inner = lambda t: (lambda g: g[0] - np.abs(g[3] - g[1]))(geom(t))
    c1, c4 = root(outer, tm, tm - 0.25), root(outer, tm, tm + 0.25)
    c2 = c3 = nan
    if sep < abs(r2 - rs):
        c2, c3 = root(inner, tm, tm - 0.02, 1e-4), root(inner, tm, tm + 0.02, 1e-4)
        typ = 'total' if r2 > rs else 'annular'
        mag = r2 / rs
    else:
        typ = 'partial'
        mag = (rs + r1 - sep) / (2 * rs)
    # Obscuration: the area of the Sun's disc under the Moon's.
    rm = r2 if typ != 'partial' else r1
    if sep <= abs(rs - rm):
        obsc = 1.0 if rm >= rs else (rm / rs) ** 2
    else:
        a = math.acos((sep * sep + rs * rs - rm * rm) / (2 * sep * rs))
        b = math.acos((sep * sep + rm * rm - rs * rs) / (2 * sep * rm))
        obsc = (rs * rs * (a - math.sin(2 * a) / 2) + rm * rm * (b - math.sin(2 * b) / 2)) / (math.pi * rs * rs)
    print('S %.3f %.3f %.1f %.2f %s %.8f %.8f %.8f %.8f %.8f %.5f %.5f %.3f %.3f %.3f' %
          (lon, lat, h, near, typ, c1, c2, tm, c3, c4, mag, obsc, sun_alt(tm), sun_alt(c1), sun_alt(c4)))


def main():
    print('# eclipses.py: Skyfield apparent places on %s' % sys.argv[1].split('/')[-1])
    lunar()
    for s in SITES:
        local(*s)


main()
