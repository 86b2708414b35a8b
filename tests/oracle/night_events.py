#!/usr/bin/python3
"""The night's events from skyfield for the events table: rising, setting and
upper transit of the Sun and the Moon and the Sun's civil, nautical and
astronomical twilight, per local civil date, at five sites; and the altitudes
of a few of those dates sampled every 20 minutes, so that the day search can
be run on skyfield's own altitudes.

Usage: /usr/bin/python3 night_events.py EPHEMERIS.bsp \\
           ../topocentric/night_events_skyfield.txt \\
           ../topocentric/night_events_altitudes.txt
(EPHEMERIS: build/data/de405-in-de430-layout.bsp after a build.)
"""
import sys
from datetime import datetime, timedelta
from zoneinfo import ZoneInfo

import numpy as np
from skyfield import almanac
from skyfield.api import load, load_file, wgs84
from skyfield.searchlib import find_discrete, find_maxima, find_minima

DELTA_T = 69.184  # TT - UT1, seconds

# name, latitude, east longitude, zone
SITES = [
    ('berlin', 52.52, 13.405, 'Europe/Berlin'),
    ('sydney', -33.87, 151.21, 'Australia/Sydney'),
    ('tromso', 69.65, 18.96, 'Europe/Oslo'),
    ('equator', 0.0, -78.4558, 'America/Guayaquil'),
    ('janmayen', 72.5, -7.5, 'UTC'),
]


def span(first, count):
    d = datetime.strptime(first, '%Y-%m-%d')
    return [(d + timedelta(days=k)).strftime('%Y-%m-%d') for k in range(count)]


DATES = {
    # The changes of summer time (23 and 25 hours) and the solstices; at
    # 52.5 N no astronomical darkness at midsummer.
    ('berlin', 'sun'): ['2026-03-29', '2026-06-21', '2026-10-25', '2026-12-21'],
    # A date without moonrise (2026-01-09) and the changes of summer time.
    ('berlin', 'moon'): span('2026-01-07', 4) + ['2026-03-29', '2026-10-25'],
    ('sydney', 'sun'): ['2026-04-05', '2026-06-21', '2026-10-04', '2026-12-21'],
    # A date without moonset (2026-01-10).
    ('sydney', 'moon'): span('2026-01-09', 3),
    # The first sunrise after the polar night (20 minutes of Sun) and the day
    # before it; the Sun's last dips below the horizon before the midnight Sun
    # (24 minutes on 2026-05-18) and the first after it; midsummer; a near miss
    # of -12 degrees (2026-08-31); the first dip below -18 degrees, by 0.002
    # degrees for 6 minutes (2026-09-17); the last sunrise before the polar
    # night; midwinter.  The lower culmination falls soon after local midnight.
    ('tromso', 'sun'): ['2026-01-14', '2026-01-15', '2026-05-17', '2026-05-18', '2026-06-21',
                        '2026-07-25', '2026-07-26', '2026-08-31', '2026-09-16', '2026-09-17',
                        '2026-11-27', '2026-11-28', '2026-12-21'],
    # The Moon up all day, then rising and setting, a date without moonrise,
    # down all day; two moonrises on 2026-06-11, two moonsets on 2026-06-22.
    ('tromso', 'moon'): span('2026-01-04', 10) + span('2026-06-10', 3) + ['2026-06-22'],
    ('equator', 'sun'): ['2026-03-20', '2026-06-21', '2026-09-23', '2026-12-21'],
    ('equator', 'moon'): span('2026-01-07', 3),
    # Towards the polar night: the Sun's noon altitude between the horizon's
    # -50' and 0 (2026-11-11 to 11-14, the last by 0.03 degrees), then below;
    # at midwinter its noon altitude grazes -6 degrees (-5.94): civil
    # twilight of 40 minutes around noon.
    ('janmayen', 'sun'): span('2026-11-09', 9) + ['2026-12-21'],
    ('janmayen', 'moon'): [],
}

# Dates whose altitudes are sampled: grazes, two risings, a day of 25 hours.
SAMPLED = [
    ('tromso', 'sun', '2026-11-27'), ('tromso', 'sun', '2026-09-17'),
    ('tromso', 'sun', '2026-05-18'), ('tromso', 'moon', '2026-06-11'),
    ('tromso', 'moon', '2026-01-09'), ('berlin', 'sun', '2026-10-25'),
    ('sydney', 'moon', '2026-01-10'), ('equator', 'sun', '2026-03-20'),
    ('janmayen', 'sun', '2026-11-14'), ('janmayen', 'sun', '2026-12-21'),
]
SAMPLE_STEP = 20.0 / 1440.0
SAMPLE_MARGIN = 2.0 / 24.0

SUN_LEVELS = [('horizon', -50.0 / 60.0), ('civil', -6.0), ('nautical', -12.0),
              ('astronomical', -18.0)]

HEADER = """\
# Rising, setting, upper transit and twilight of the Sun and the Moon per
# local civil date, from skyfield %(version)s (almanac.meridian_transits and
# searchlib.find_discrete) on DE405 (de405-in-de430-layout.bsp), written by
# tests/oracle/night_events.py.
#
# Time: every instant is a Julian date of UT1; TT = UT1 + %(dt).3f s.  The local
# civil date runs from its first instant t0 to the next date's, t1, taken from
# the tz database (Python's zoneinfo) with UT1 read as UTC; an event at t
# belongs to the date when t0 <= t < t1.
# Altitude: the Sun's or the Moon's centre, topocentric apparent place (light
# time, aberration including the diurnal part, light deflection, IAU 2000A
# nutation) for a site on the WGS84 ellipsoid at height 0, no polar motion and
# no refraction.
# Levels: the Sun's horizon -50' (-0.8333333 deg); civil, nautical and
# astronomical twilight -6, -12 and -18 deg.  The Moon's horizon is
# -34' - s, s = 0.2725076 p + 3.874e-7 rad its semidiameter, p =
# asin(1 / (23454.78 d)) its horizontal parallax and d its geometric distance
# from the Earth's centre in AU at that instant.  "Above" means strictly above.
# Transit: upper meridian transit, the hour angle of the topocentric apparent
# place passing 0, with the altitude there.
# Search: changes of above/below on a grid of 2 minutes refined to 1 ms; every
# extremum of the altitude within the date was located, and between two
# successive ones exactly the crossings their sides require were found.
#
# site NAME LATITUDE EAST_LONGITUDE HEIGHT_M ZONE
# date SITE YYYY-MM-DD T0 T1
# level SITE DATE BODY LEVEL DEG UP0 N then N pairs "rise UT" or "set UT"
#   (DEG: the level; for the Moon's horizon its value at t0.  UP0: 1 when the
#   centre is above the level at t0.  N = 0: up all day if UP0 is 1, else down
#   all day.)
# transit SITE DATE BODY N then N pairs "UT ALTITUDE_DEG"
"""

SAMPLES_HEADER = """\
# Skyfield's altitudes of the Sun or the Moon on a few local dates of
# night_events_skyfield.txt (same definitions), every 20 minutes from 2 hours
# before the date's first instant to 2 hours after its end, for running the
# day search on them through interpolation.  Written by tests/oracle/night_events.py.
#
# samples SITE DATE BODY T0 T1 N, then N lines:
# UT ALTITUDE_DEG HORIZON_DEG HOUR_ANGLE_DEG
#   (HORIZON: the body's horizon of rising and setting at UT; HOUR_ANGLE: of the
#   topocentric apparent place, unwrapped so that it runs on continuously.)
"""


def local_date(zone, date):
    """First instants (UT Julian dates) of the local date and of the next one."""
    z = ZoneInfo(zone)
    y, m, d = map(int, date.split('-'))
    a = datetime(y, m, d, tzinfo=z)
    n = a + timedelta(days=1)
    b = datetime(n.year, n.month, n.day, tzinfo=z)
    return a.timestamp() / 86400.0 + 2440587.5, b.timestamp() / 86400.0 + 2440587.5


def main():
    import skyfield
    eph = load_file(sys.argv[1])
    ts = load.timescale(delta_t=DELTA_T)
    earth, bodies = eph['earth'], {'sun': eph['sun'], 'moon': eph['moon']}

    def moon_horizon(t):
        d = (eph['moon'] - earth).at(t).distance().au
        p = np.arcsin(1.0 / (23454.78 * d))
        return -34.0 / 60.0 - np.degrees(0.2725076 * p + 3.874e-7)

    out = open(sys.argv[2], 'w')
    out.write(HEADER % {'version': skyfield.__version__, 'dt': DELTA_T})
    samples = open(sys.argv[3], 'w')
    samples.write(SAMPLES_HEADER)
    for name, lat, lon, zone in SITES:
        site = wgs84.latlon(lat, lon)
        observer = earth + site
        out.write('site %s %.4f %.4f 0 %s\n' % (name, lat, lon, zone))
        for bname in ('sun', 'moon'):
            body = bodies[bname]

            def altitude(t):
                return observer.at(t).observe(body).apparent().altaz()[0].degrees

            levels = SUN_LEVELS if bname == 'sun' else [('horizon', None)]
            transits = almanac.meridian_transits(eph, body, site)
            for date in DATES[(name, bname)]:
                t0, t1 = local_date(zone, date)
                if bname == 'sun':
                    out.write('date %s %s %.8f %.8f\n' % (name, date, t0, t1))
                for lname, deg in levels:
                    if deg is None:
                        def excess(t):
                            return altitude(t) - moon_horizon(t)
                    else:
                        def excess(t, deg=deg):
                            return altitude(t) - deg
                    events = crossings(ts, excess, t0, t1)
                    level = deg if deg is not None else moon_horizon(ts.ut1_jd(t0))
                    up0 = 1 if excess(ts.ut1_jd(t0)) > 0 else 0
                    out.write('level %s %s %s %s %.7f %d %d%s\n' % (
                        name, date, bname, lname, level, up0, len(events),
                        ''.join(' %s %.8f' % ('rise' if r else 'set', u) for u, r in events)))
                t, v = find_discrete(ts.ut1_jd(t0), ts.ut1_jd(t1), transits)
                upper = [x for x, k in zip(t, v) if k == 1 and t0 <= x.ut1 < t1]
                out.write('transit %s %s %s %d%s\n' % (
                    name, date, bname, len(upper),
                    ''.join(' %.8f %.7f' % (x.ut1, altitude(x)) for x in upper)))
                if (name, bname, date) in SAMPLED:
                    write_samples(samples, ts, observer, body, bname, moon_horizon,
                                  name, date, t0, t1)
    out.close()
    samples.close()


def crossings(ts, excess, t0, t1):
    """Crossings of excess through 0 within [t0, t1): (UT, rising) pairs."""
    def up(t):
        return excess(t) > 0
    up.step_days = 2.0 / 1440.0
    t, v = find_discrete(ts.ut1_jd(t0), ts.ut1_jd(t1), up)
    events = [(x.ut1, bool(k)) for x, k in zip(t, v) if t0 <= x.ut1 < t1]

    # Completeness: between successive extrema (and the ends) the altitude is
    # monotonic, so it crosses exactly when the two sides differ.
    def value(t):
        return excess(t)
    value.step_days = 1.0 / 24.0
    marks = [t0, t1]
    for find in (find_maxima, find_minima):
        tx, _ = find(ts.ut1_jd(t0), ts.ut1_jd(t1), value)
        marks += [x for x in tx.ut1 if t0 < x < t1]
    marks.sort()
    vals = excess(ts.ut1_jd(np.array(marks)))
    for a, b, va, vb in zip(marks, marks[1:], vals, vals[1:]):
        n = sum(1 for u, _ in events if a <= u < b)
        assert n == (1 if (va > 0) != (vb > 0) else 0), (a, b, va, vb, n)
    return events


def write_samples(f, ts, observer, body, bname, moon_horizon, name, date, t0, t1):
    n = int(np.ceil((t1 - t0 + 2 * SAMPLE_MARGIN) / SAMPLE_STEP)) + 1
    u = t0 - SAMPLE_MARGIN + SAMPLE_STEP * np.arange(n)
    t = ts.ut1_jd(u)
    app = observer.at(t).observe(body).apparent()
    alt = app.altaz()[0].degrees
    ha = np.degrees(np.unwrap(np.radians(app.hadec()[0].hours * 15.0)))
    hzn = moon_horizon(t) if bname == 'moon' else np.full(n, -50.0 / 60.0)
    f.write('samples %s %s %s %.8f %.8f %d\n' % (name, date, bname, t0, t1, n))
    for row in zip(u, alt, hzn, ha):
        f.write('%.8f %.7f %.7f %.6f\n' % row)


main()
