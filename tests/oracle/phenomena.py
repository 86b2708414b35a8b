#!/usr/bin/python3
"""Phenomena of a span found by Skyfield's own searches (find_discrete,
find_maxima, find_minima) on the same ephemeris file the program reads.

Places: Skyfield's apparent geocentric direction (light time, deflection,
aberration), carried to the true equator and equinox of date by ERFA's
IAU 2006 precession without frame bias (bp06) and IAU 1980 nutation
(nutm80), the frame orl430 reports in, then to the ecliptic of date by the
true obliquity (obl80 plus the nutation in obliquity).  Distances for the
apsides are geometric.  Skyfield's own oppositions_conjunctions is not used:
it works in the J2000 ecliptic.

Usage: /usr/bin/python3 phenomena.py EPHEMERIS.bsp > phenomena.txt
Each row: the event's TDT (Julian date, the ephemeris argument TDB), event,
body, value (or nan).  Times are TT; compare UT through a fixed Delta T.
"""
import sys

import erfa
import numpy as np
from skyfield.api import load
from skyfield.searchlib import find_discrete, find_maxima, find_minima

T0 = 2461041.5   # 2026-01-01 TT
T1 = 2461587.5   # 2027-07-01 TT

PLANETS = [
    ('mercury', 'mercury barycenter'), ('venus', 'venus barycenter'),
    ('mars', 'mars barycenter'), ('jupiter', 'jupiter barycenter'),
    ('saturn', 'saturn barycenter'), ('uranus', 'uranus barycenter'),
    ('neptune', 'neptune barycenter'), ('pluto', 'pluto barycenter'),
]

eph = load(sys.argv[1])
ts = load.timescale(builtin=True)
earth, sun, moon = eph['earth'], eph['sun'], eph['moon']
rows = []


def ecliptic(body, t):
    """Apparent ecliptic longitude, latitude of date (degrees) and distance."""
    app = earth.at(t).observe(body).apparent()
    v = np.array(app.position.au)                # (3,) or (3, n)
    jd = np.atleast_1d(t.tdb)
    _, rp, _ = erfa.bp06(jd, 0.0)
    npm = erfa.nutm80(jd, 0.0)
    _, deps = erfa.nut80(jd, 0.0)
    eps = erfa.obl80(jd, 0.0) + deps
    v = v.reshape(3, -1)
    w = np.einsum('nij,njk,nk->ni', npm, rp, v.T)
    x, y, z = w[:, 0], w[:, 1], w[:, 2]
    ye = np.cos(eps) * y + np.sin(eps) * z
    ze = -np.sin(eps) * y + np.cos(eps) * z
    lon = np.degrees(np.arctan2(ye, x)) % 360.0
    lat = np.degrees(np.arctan2(ze, np.hypot(x, ye)))
    r = np.sqrt(x * x + y * y + z * z)
    if np.ndim(t.tt) == 0:
        return lon[0], lat[0], r[0]
    return lon, lat, r


def add(t, event, body, value=float('nan')):
    rows.append((float(t.tdb), event, body, value))


def discrete(f, step, names):
    f.step_days = step
    t, y = find_discrete(ts.tdb_jd(T0), ts.tdb_jd(T1), f)
    return t, y


start, end = ts.tdb_jd(T0), ts.tdb_jd(T1)

# Moon phases and seasons: the quadrant of an increasing longitude.
def phase(t):
    return (((ecliptic(moon, t)[0] - ecliptic(sun, t)[0]) % 360.0) // 90).astype(int)
phase.step_days = 1.0
for ti, yi in zip(*find_discrete(start, end, phase)):
    add(ti, ['new_moon', 'first_quarter', 'full_moon', 'last_quarter'][yi], 'moon')

def season(t):
    return ((ecliptic(sun, t)[0] % 360.0) // 90).astype(int)
season.step_days = 5.0
for ti, yi in zip(*find_discrete(start, end, season)):
    add(ti, ['march_equinox', 'june_solstice', 'september_equinox',
             'december_solstice'][yi], 'sun')

# Nodes: the sign of the Moon's latitude.
def node(t):
    return (ecliptic(moon, t)[1] > 0).astype(int)
node.step_days = 1.0
for ti, yi in zip(*find_discrete(start, end, node)):
    add(ti, 'ascending_node' if yi == 1 else 'descending_node', 'moon')

# Apsides: geometric distances.
def sun_dist(t):
    return (sun - earth).at(t).distance().km
sun_dist.step_days = 5.0
for ti, vi in zip(*find_minima(start, end, sun_dist)):
    add(ti, 'perihelion', 'earth')
for ti, vi in zip(*find_maxima(start, end, sun_dist)):
    add(ti, 'aphelion', 'earth')

def moon_dist(t):
    return (moon - earth).at(t).distance().km
moon_dist.step_days = 1.0
for ti, vi in zip(*find_minima(start, end, moon_dist)):
    add(ti, 'perigee', 'moon', vi)
for ti, vi in zip(*find_maxima(start, end, moon_dist)):
    add(ti, 'apogee', 'moon', vi)

for name, key in PLANETS:
    body = eph[key]
    inner = name in ('mercury', 'venus')

    # Conjunction and opposition: the half of the circle the planet's
    # longitude stands from the Sun's.
    def half(t, body=body):
        return (((ecliptic(body, t)[0] - ecliptic(sun, t)[0]) % 360.0) // 180).astype(int)
    half.step_days = 2.0
    for ti, yi in zip(*find_discrete(start, end, half)):
        dl = (ecliptic(body, ti)[0] - ecliptic(sun, ti)[0]) % 360.0
        if 90.0 < dl < 270.0:
            add(ti, 'opposition', name)
        elif not inner:
            add(ti, 'conjunction', name)
        else:
            nearer = ecliptic(body, ti)[2] < ecliptic(sun, ti)[2]
            add(ti, 'inferior_conjunction' if nearer else 'superior_conjunction', name)

    # Greatest elongations: maxima of the angle from the Sun.
    if inner:
        def elong(t, body=body):
            e = earth.at(t)
            return e.observe(body).apparent().separation_from(
                e.observe(sun).apparent()).degrees
        elong.step_days = 2.0
        for ti, vi in zip(*find_maxima(start, end, elong)):
            dl = (ecliptic(body, ti)[0] - ecliptic(sun, ti)[0]) % 360.0
            add(ti, 'greatest_elongation_east' if dl < 180.0 else 'greatest_elongation_west',
                name, vi)

    # Stations: the sign of the longitude's rate (a central difference).
    def direct(t, body=body):
        h = 0.01
        a = ecliptic(body, ts.tdb_jd(t.tdb - h))[0]
        b = ecliptic(body, ts.tdb_jd(t.tdb + h))[0]
        return (((b - a + 180.0) % 360.0 - 180.0) > 0).astype(int)
    direct.step_days = 2.0
    for ti, yi in zip(*find_discrete(start, end, direct)):
        add(ti, 'station_direct' if yi == 1 else 'station_retrograde', name)

    # The Moon passing the planet: the half of the circle the Moon stands
    # from it; the conjunction is where it comes back to 0.
    def mhalf(t, body=body):
        return (((ecliptic(moon, t)[0] - ecliptic(body, t)[0]) % 360.0) // 180).astype(int)
    mhalf.step_days = 1.0
    for ti, yi in zip(*find_discrete(start, end, mhalf)):
        if yi == 0:
            add(ti, 'moon_conjunction', name,
                ecliptic(moon, ti)[1] - ecliptic(body, ti)[1])

rows.sort()
print('# Phenomena, TT %.1f to %.1f: tdt event body value' % (T0, T1))
for jd, event, body, value in rows:
    print('%.8f %s %s %.6f' % (jd, event, body, value))
