#!/usr/bin/python3
"""Topocentric altitude and azimuth from skyfield, without refraction, for
the tests of altaz.

Usage: /usr/bin/python3 topo_altaz.py EPHEMERIS.bsp > ../topocentric/altaz_skyfield.txt

For each site, object and date skyfield gives the apparent geocentric
direction (GCRS) and the apparent topocentric altitude and azimuth seen
from the site on the WGS84 ellipsoid (light time, deflection, aberration
including the site's rotation, parallax; no refraction).  The geocentric
direction is carried to the true equator and equinox of date with ERFA's
IAU 1976 precession and IAU 1980 nutation (eraPnm80, the GCRS taken as
the mean frame of J2000 as orl430 takes it), the frame that goes with
the IAU 1982 sidereal time that altaz uses.  (skyfield's own place of date
follows IAU 2006 precession, whose equinox drifts against the 1976 one by
up to 0.15" over 1960-2060, together with its sidereal time.)  Delta T
is fixed at 69 s.

Each row: tlong glat (degrees), tlat (geocentric latitude, degrees) and
trho (distance from the Earth's centre in units of 6378137 m) of the site,
UT and TT (Julian dates), apparent RA and Dec of date (radians),
geocentric distance (AU; 1e38 for a star), altitude and azimuth (degrees).
"""
import math
import sys

import erfa
import numpy as np
from skyfield.api import Star, load, load_file, wgs84

DELTA_T = 69.0
SITES = [(-71.13, 42.17), (151.21, -33.87), (18.95, 69.65), (-0.5, 0.3)]
BODIES = ['sun', 'moon', 'mars barycenter', 'jupiter barycenter',
          'venus barycenter']
# Fixed directions (ICRS), no space motion: a circumpolar northern, a
# circumpolar southern, and an equatorial star.
STARS = [(2.5303, 89.264), (12.4433, -63.099), (5.9195, 7.407)]


def main():
    eph = load_file(sys.argv[1])
    ts = load.timescale(delta_t=DELTA_T)
    earth = eph['earth']
    targets = [eph[b] for b in BODIES]
    targets += [Star(ra_hours=h, dec_degrees=d) for h, d in STARS]
    print('# tlong glat tlat trho ut tt ra dec dist alt az')
    for s, (lon, lat) in enumerate(SITES):
        site = wgs84.latlon(lat, lon)
        x, y, z = site.itrs_xyz.m
        tlat = math.degrees(math.atan2(z, math.hypot(x, y)))
        trho = math.sqrt(x * x + y * y + z * z) / 6378137.0
        observer = earth + site
        for k, target in enumerate(targets):
            for n in range(4):
                ut = 2437000.5 + 1234.567 * (3 * s + 5 * k + 7 * n) % 36500.0
                t = ts.ut1_jd(ut)
                geo = earth.at(t).observe(target).apparent()
                v = erfa.pnm80(t.tt, 0.0) @ np.array(geo.position.au)
                ra = math.atan2(v[1], v[0]) % (2.0 * math.pi)
                dec = math.atan2(v[2], math.hypot(v[0], v[1]))
                d = 1e38 if k >= len(BODIES) else float(np.linalg.norm(v))
                alt, az, _ = observer.at(t).observe(target).apparent().altaz()
                print('%.4f %.4f %.12f %.12f %.10f %.10f %.15e %.15e %.15e '
                      '%.12f %.12f' % (lon, lat, tlat, trho, ut, t.tt,
                                       ra, dec, d,
                                       alt.degrees, az.degrees))


main()
