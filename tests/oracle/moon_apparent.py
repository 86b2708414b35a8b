#!/usr/bin/python3
"""Apparent geocentric place of the Moon from skyfield and ERFA.

skyfield gives the apparent direction in the GCRS (light time, deflection,
annual aberration); ERFA's IAU 2006 precession without frame bias (bp06)
and IAU 1980 nutation (nutm80) carry it to the true equator and equinox of
date, the frame orl430 reports in (it treats the DE frame as J2000 mean).

Usage: moon_apparent.py EPHEMERIS.bsp > moon_apparent.txt
Columns: TDT (JD, also the ephemeris argument), apparent RA and Dec of
date (radians), geometric geocentric distance at TDT (AU), light time (days).
"""
import math
import sys

import erfa
import numpy as np
from skyfield.api import load, load_file

DATES = [
    2451545.0,      # J2000.0
    2440000.5,      # 1968
    2446895.5,      # 1987
    2455197.5,      # 2010
    2461041.5,      # 2026
    2461043.2175,   # 2026, a fraction of a day
    2469807.5,      # 2050
]

eph = load_file(sys.argv[1])
ts = load.timescale(builtin=True)
earth, moon = eph['earth'], eph['moon']

print("# TDT ra dec geometric_distance light_time")
for jd in DATES:
    t = ts.tdb_jd(jd)
    astrometric = earth.at(t).observe(moon)
    v = np.array(astrometric.apparent().position.au)
    _, rp, _ = erfa.bp06(jd, 0.0)
    v = erfa.nutm80(jd, 0.0) @ rp @ v
    ra = math.atan2(v[1], v[0]) % (2.0 * math.pi)
    dec = math.asin(v[2] / np.linalg.norm(v))
    geom = (moon - earth).at(t).distance().au
    print("%.6f %.15e %.15e %.15e %.15e"
          % (jd, ra, dec, geom, astrometric.light_time))
