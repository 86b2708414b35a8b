#!/usr/bin/python3
"""Rise, transit and set times from skyfield for the end-to-end tests of
the event search.

Usage: /usr/bin/python3 topo_events.py EPHEMERIS.bsp STAR.CAT > ../topocentric/events_skyfield.txt

Delta T is fixed (the program's configuration gives the same value with
input in UT).  For every scenario and tabulation instant u0 (UT):
  transit - skyfield's meridian transit nearest u0 (the topocentric place
            on the local meridian);
  rise    - the last crossing upwards of the horizon before the transit,
            within a day, or -1;
  set     - the first crossing downwards after the transit, within a day,
            or -1.
The horizon is the topocentric altitude without refraction of -50' for the
Sun, -34' minus the semidiameter for the Moon (0.2725076 times its
horizontal parallax plus 0.0799", from its geocentric distance) and -34'
for the rest.  Sites on the WGS84 ellipsoid at height 0.

Lines: "scenario NAME tlong glat objnum starline year month day hour
interval count" and then one line per tabulation: "event u0 transit rise
set" (Julian dates, UT).
"""
import math
import sys

import numpy as np
from skyfield import almanac
from skyfield.api import Star, load, load_file, wgs84
from skyfield.searchlib import find_discrete

DELTA_T = 69.0

BOSTON = (-71.13, 42.17)
SYDNEY = (151.21, -33.87)
TROMSO = (18.95, 69.65)
MCMURDO = (166.67, -77.85)

# name, site, objnum, star catalogue line, date and UT hour, interval, count
SCENARIOS = [
    ('north-sun', BOSTON, 0, 0, (2024, 1, 7), 17, 31.0, 12),
    ('north-moon', BOSTON, 3, 0, (2024, 3, 2), 5, 2.3, 14),
    ('north-venus', BOSTON, 2, 0, (1995, 5, 1), 17, 45.0, 6),
    ('north-mars', BOSTON, 4, 0, (2031, 2, 1), 3, 53.0, 6),
    ('north-jupiter', BOSTON, 5, 0, (1972, 9, 9), 9, 61.0, 5),
    ('north-saturn', BOSTON, 6, 0, (2049, 7, 1), 13, 47.0, 5),
    ('stars-north-sirius', BOSTON, 88, 1, (2024, 2, 10), 2, 1.0, 1),
    ('stars-north-alioth', BOSTON, 88, 29, (2024, 2, 10), 2, 1.0, 1),
    ('stars-north-acrux', BOSTON, 88, 18, (2024, 2, 10), 2, 1.0, 1),
    ('south-sun', SYDNEY, 0, 0, (2023, 11, 20), 2, 29.0, 12),
    ('south-moon', SYDNEY, 3, 0, (2023, 7, 1), 11, 2.1, 14),
    ('south-mars', SYDNEY, 4, 0, (2003, 5, 1), 14, 41.0, 6),
    ('south-jupiter', SYDNEY, 5, 0, (2011, 1, 1), 4, 71.0, 5),
    ('stars-south-sirius', SYDNEY, 88, 1, (2024, 2, 10), 14, 1.0, 1),
    ('stars-south-canopus', SYDNEY, 88, 2, (2024, 2, 10), 14, 1.0, 1),
    ('stars-south-acrux', SYDNEY, 88, 18, (2024, 2, 10), 14, 1.0, 1),
    ('stars-south-becar', SYDNEY, 88, 26, (2024, 2, 10), 14, 1.0, 1),
    ('arctic-summer', TROMSO, 0, 0, (2024, 5, 12), 11, 1.0, 14),
    ('arctic-winter', TROMSO, 0, 0, (2024, 11, 21), 11, 1.0, 12),
    ('arctic-solstices', TROMSO, 0, 0, (2024, 6, 21), 11, 183.0, 2),
    ('arctic-moon', TROMSO, 3, 0, (2024, 1, 3), 11, 1.3, 22),
    ('antarctic-spring', MCMURDO, 0, 0, (2024, 10, 17), 0, 1.0, 14),
    ('antarctic-autumn', MCMURDO, 0, 0, (2024, 2, 14), 0, 1.0, 14),
    ('antarctic-solstices', MCMURDO, 0, 0, (2024, 6, 21), 0, 183.0, 2),
    ('antarctic-moon', MCMURDO, 3, 0, (2024, 1, 3), 0, 1.7, 16),
]

RTS = 206264.80624709636


def read_star(path, line):
    f = open(path).read().splitlines()[line - 1].split()
    assert float(f[0]) == 2000.0
    ra_h = float(f[1]) + float(f[2]) / 60 + float(f[3]) / 3600
    sgn = -1.0 if f[4].startswith('-') else 1.0
    dec = sgn * (abs(float(f[4])) + abs(float(f[5])) / 60 + abs(float(f[6])) / 3600)
    px = float(f[10])
    return Star(ra_hours=ra_h, dec_degrees=dec,
                ra_mas_per_year=float(f[7]) * 15.0 * 10.0 * math.cos(math.radians(dec)),
                dec_mas_per_year=float(f[8]) * 10.0,
                parallax_mas=px * 1000.0 if 0 < px < 1 else 0.0,
                radial_km_per_s=float(f[9]))


def horizon(objnum, eph, earth, t):
    if objnum == 0:
        return -50.0 / 60.0
    if objnum != 3:
        return -34.0 / 60.0
    d = earth.at(t).observe(eph['moon']).distance().au
    p = np.arcsin(1.0 / (23454.78 * d))
    return -34.0 / 60.0 - np.degrees(0.2725076 * p + 3.874e-7)


def main():
    eph = load_file(sys.argv[1])
    ts = load.timescale(delta_t=DELTA_T)
    earth = eph['earth']
    names = {0: 'sun', 2: 'venus barycenter', 3: 'moon', 4: 'mars barycenter',
             5: 'jupiter barycenter', 6: 'saturn barycenter'}
    for name, (lon, lat), objnum, line, (y, m, d), hour, step, count in SCENARIOS:
        target = read_star(sys.argv[2], line) if objnum == 88 else eph[names[objnum]]
        site = wgs84.latlon(lat, lon)
        observer = earth + site

        def is_up(t):
            alt = observer.at(t).observe(target).apparent().altaz()[0].degrees
            return alt > horizon(objnum, eph, earth, t)
        is_up.step_days = 0.01

        transits = almanac.meridian_transits(eph, target, site)
        print('scenario %s %.2f %.2f %d %d %d %d %d %d %.1f %d'
              % (name, lon, lat, objnum, line, y, m, d, hour, step, count))
        u_start = ts.ut1(y, m, d, hour).ut1
        for k in range(count):
            u0 = u_start + k * step
            t, v = find_discrete(ts.ut1_jd(u0 - 0.75), ts.ut1_jd(u0 + 0.75), transits)
            cand = sorted((abs(x - u0), x) for x, kind in zip(t.ut1, v) if kind == 1)
            # Keep clear of a transit almost half a turn away on both sides.
            assert len(cand) == 1 or cand[1][0] - cand[0][0] > 0.05, (name, u0)
            T = cand[0][1]
            t, v = find_discrete(ts.ut1_jd(T - 1.0), ts.ut1_jd(T + 1.0), is_up)
            rises = [x for x, up in zip(t.ut1, v) if up and x < T]
            sets = [x for x, up in zip(t.ut1, v) if not up and x > T]
            rise = rises[-1] if rises else -1.0
            set_ = sets[0] if sets else -1.0
            print('event %.8f %.8f %.8f %.8f' % (u0, T, rise, set_))


main()
