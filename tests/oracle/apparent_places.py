#!/usr/bin/python3
"""Apparent and astrometric geocentric places of the Sun and the planets
from Skyfield, on the same ephemeris file the program reads.

Usage: /usr/bin/python3 apparent_places.py EPHEMERIS.bsp > apparent_places.txt

Each row: object number, TDT (Julian date, used as the ephemeris argument
TDB), then in radians: astrometric RA and Dec (ICRS), RA and Dec of the
apparent direction still on the ICRS axes (after light deflection and
aberration), apparent RA and Dec of the true equator and equinox of date
(IAU 2006/2000A with frame bias), and the light-time distance in AU.
"""
import math
import sys

from skyfield.api import load
from skyfield.constants import C_AUDAY


def radec(v):
    x, y, z = v
    ra = math.atan2(y, x) % (2.0 * math.pi)
    dec = math.atan2(z, math.hypot(x, y))
    return ra, dec


def main():
    eph = load(sys.argv[1])
    ts = load.timescale(builtin=True)
    earth = eph['earth']
    targets = [
        (0, 'sun'), (1, 'mercury barycenter'), (2, 'venus barycenter'),
        (4, 'mars barycenter'), (5, 'jupiter barycenter'),
        (6, 'saturn barycenter'), (7, 'uranus barycenter'),
        (8, 'neptune barycenter'), (9, 'pluto barycenter'),
    ]
    # 24 dates spread over 1960-2060 with varied times of day.
    n = 24
    jd0 = 2436934.5
    span = 36525.0
    dates = [jd0 + (k + 0.37) * span / n + (0.137 * k) % 1.0
             for k in range(n)]
    print('# objnum tdt astrom_ra astrom_dec gcrs_ra gcrs_dec '
          'app_ra app_dec lightdist')
    for objnum, name in targets:
        body = eph[name]
        for jd in dates:
            t = ts.tdb_jd(jd)
            astrometric = earth.at(t).observe(body)
            ara, adec = radec(astrometric.position.au)
            app = astrometric.apparent()
            gra, gdec = radec(app.position.au)
            ra, dec, _ = app.radec(epoch='date')
            print('%d %.8f %.15f %.15f %.15f %.15f %.15f %.15f %.12f' % (
                objnum, jd, ara, adec, gra, gdec, ra.radians, dec.radians,
                astrometric.light_time * C_AUDAY))


if __name__ == '__main__':
    main()
