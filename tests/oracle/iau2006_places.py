#!/usr/bin/python3
"""Apparent places of date and sidereal time from skyfield (IAU 2006
precession, IAU 2000A nutation, frame bias, deflection by the Sun, Jupiter
and Saturn, aberration), for the IAU 2006/2000A chain of orl430.

Usage: iau2006_places.py EPHEMERIS.bsp > iau2006_places.txt

Rows of bodies:  B naif tt ut1 ra dec gast ra_icrs dec_icrs light_distance
Rows of stars:   S n tt ut1 ra dec gast ra_icrs dec_icrs 0 ra0 dec0 pmra_cosdec pmdec px rv
Star n at another epoch and equinox E (mean equator and equinox of E,
IAU 2006 with frame bias), the same space motion:
                 M n E ra dec pmra pmdec px rv   (pmra is dRA/dt, not times cos dec)
tt and ut1 are Julian dates (skyfield's UT1 from its built-in Delta T);
ra, dec are apparent, true equator and equinox of date; ra_icrs, dec_icrs
astrometric; angles in degrees, gast in hours.  A star's catalogue place
(ICRS, epoch J2000): degrees, mas/year (pmra times cos dec), mas, km/s.
"""
import sys

import math

import numpy as np
from skyfield.api import Star, load, load_file
from skyfield.framelib import ICRS_to_J2000

DATES = [
    2436935.5,     # 1960 January 2
    2442413.75,    # 1975 January
    2447892.5,     # 1990 January 1
    2451545.0,     # J2000.0
    2456293.3,     # 2013 January
    2461100.25,    # 2026 March
    2465427.5,     # 2038 January
    2469807.5,     # 2050 January 1
    2473450.125,   # 2059 December
]

# NAIF ids: the Sun, the Moon, the planets' barycentres.
BODIES = [10, 301, 1, 2, 4, 5, 6, 7, 8, 9]

# Barnard's star, Sirius, Polaris (Hipparcos): ICRS degrees, mas/year, mas, km/s.
STARS = [
    (269.45207511, 4.69339088, -798.58, 10328.12, 548.31, -110.6),
    (101.28715533, -16.71611586, -546.01, -1223.07, 379.21, -5.5),
    (37.95456067, 89.26410897, 44.48, -11.85, 7.54, -16.42),
]

eph = load_file(sys.argv[1])
ts = load.timescale(builtin=True)
earth = eph[399]

print(__doc__.strip().replace("\n", "\n# ").join(["# ", ""]))


def row(kind, n, t, pos, extra):
    app = pos.apparent()
    ra, dec, _ = app.radec(epoch="date")
    ra0, dec0, _ = pos.radec()
    print("%s %d %.9f %.12f %.12f %.12f %.14f %.12f %.12f %s"
          % (kind, n, t.tt, t.ut1, ra._degrees, dec.degrees, t.gast,
             ra0._degrees, dec0.degrees, extra))


# skyfield, as NOVAS, scales the catalogue's proper motions and radial
# velocity by the Doppler factor k = 1 / (1 - rv/c) to form the space
# motion; liberfa's eraPmpx and eraAtciq take them as they are.  skyfield
# is given motions that its factor turns into the catalogue's, so that
# both move the star alike (for Barnard's star the factor alone is 230 mas
# over 60 years).
C_KMS = 299792.458


def star_of(k):
    ra, dec, pmra, pmdec, px, rv = STARS[k]
    rv1 = rv
    for _ in range(5):  # rv1 * k(rv1) = rv
        rv1 = rv * (1.0 - rv1 / C_KMS)
    f = 1.0 - rv1 / C_KMS
    return Star(ra_hours=ra / 15.0, dec_degrees=dec, ra_mas_per_year=pmra * f,
                dec_mas_per_year=pmdec * f, parallax_mas=px, radial_km_per_s=rv1)


# Barnard's star given at the mean equinox and epoch of 2050, Polaris at
# those of 1900: the catalogue record of its place and motion at E.
MAS = math.pi / 180.0 / 3.6e6
for k, E in [(0, 2469807.5), (2, 2415020.0)]:
    s = star_of(k)
    p = s._position_au + s._velocity_au_per_d * (E - 2451545.0)
    v = s._velocity_au_per_d
    R = ts.tdb_jd(E).P @ ICRS_to_J2000
    p, v = R @ p, R @ v
    r = np.linalg.norm(p)
    ra = math.atan2(p[1], p[0]) % (2.0 * math.pi)
    dec = math.asin(p[2] / r)
    rho2 = p[0] ** 2 + p[1] ** 2
    dra = (p[0] * v[1] - p[1] * v[0]) / rho2 * 365.25
    ddec = (v[2] * rho2 - p[2] * (p[0] * v[0] + p[1] * v[1])) / (r * r * math.sqrt(rho2)) * 365.25
    rv = np.dot(p, v) / r * 149597870.7 / 86400.0
    print("M %d %.6f %.12f %.12f %.6f %.6f %.6f %.6f"
          % (k, E, math.degrees(ra), math.degrees(dec), dra / MAS, ddec / MAS,
             1.0 / r / MAS, rv))

for jd in DATES:
    t = ts.tt_jd(jd)
    e = earth.at(t)
    for b in BODIES:
        pos = e.observe(eph[b])
        row("B", b, t, pos, "%.15f" % pos.distance().au)
    for k, (ra, dec, pmra, pmdec, px, rv) in enumerate(STARS):
        row("S", k, t, e.observe(star_of(k)),
            "0 %.8f %.8f %.2f %.2f %.2f %.2f" % (ra, dec, pmra, pmdec, px, rv))
