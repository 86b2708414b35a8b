#!/usr/bin/python3
"""Oracle for whatconstel: directions and planet places with the
constellation that python3-skyfield's map (Roman's 1987 table) gives.

Usage: /usr/bin/python3 constel_oracle.py EPHEMERIS.bsp > ../constellations/constel_oracle.txt
       /usr/bin/python3 constel_oracle.py EPHEMERIS.bsp runs > ../constellations/constel_runs.txt

Each line: tag, epoch (Julian date, TT), x, y, z (unit vector, equator and
equinox of the epoch), then two abbreviations:
  mean  - skyfield's boundary table looked up at the vector carried to the
          mean equator and equinox of B1875.0 with ERFA's IAU 2006
          precession (the vector taken as referred to the mean equator of
          its epoch, which is what whatconstel assumes);
  sky   - skyfield's own constellation_at() of the same place (for the
          planets: of the apparent place), which goes to the true equator
          and equinox of B1875.0 (precession, nutation and frame bias).
Directions: random, uniform on the sphere, at J2000 and at dates of
1960-2060.  Planets: apparent geocentric places of Mercury to Pluto (true
equator and equinox of date) at 40 dates each, 1960-2060.

With "runs": the tabulations that the end-to-end test makes the program
print (object n = 1, 2, 4 to 9 from 1960 January 1.5 + 3n days TDT, 40
dates 913 days apart), one line per date: object, JD (TT), mean, sky.
"""
import sys

import erfa
import numpy as np
import skyfield
from skyfield.api import load, load_constellation_map, load_file
from skyfield.functions import from_spherical
from skyfield.positionlib import build_position

B1875 = 2405889.25855

arrays = np.load(skyfield.__path__[0] + '/data/constellations.npz')
sorted_ra = arrays['sorted_ra']
sorted_dec = arrays['sorted_dec']
radec_to_index = arrays['radec_to_index']
abbrev = arrays['indexed_abbreviations']
constellation_at = load_constellation_map()


def lookup_b1875(v):
    ra = np.degrees(np.arctan2(v[1], v[0])) / 15.0 % 24.0
    dec = np.degrees(np.arcsin(v[2] / np.linalg.norm(v)))
    i = np.searchsorted(sorted_ra, ra)
    j = np.searchsorted(sorted_dec, dec, side='right')
    return str(abbrev[radec_to_index[i, j]])


def mean_answer(v, epoch):
    # mean of epoch -> J2000 -> mean B1875; the frame bias cancels.
    p_ep = erfa.pmat06(epoch, 0.0)
    p_75 = erfa.pmat06(B1875, 0.0)
    return lookup_b1875(p_75 @ (p_ep.T @ v))


def runs(ts, eph):
    earth = eph['earth']
    print('# planet report constellations: object JD mean-B1875 skyfield '
          '(tests/oracle/constel_oracle.py runs)')
    for obj in (1, 2, 4, 5, 6, 7, 8, 9):
        body = eph[obj]
        for k in range(40):
            jd = 2436935.0 + 3 * obj + 913.0 * k
            t = ts.tt_jd(jd)
            app = earth.at(t).observe(body).apparent()
            ra, dec, dist = app.radec(epoch='date')
            v = from_spherical(1.0, dec.radians, ra.radians)
            print('%d %.1f %s %s' % (obj, jd, mean_answer(v, jd),
                                     constellation_at(app)))


def main():
    ts = load.timescale()
    eph = load_file(sys.argv[1])
    if len(sys.argv) > 2 and sys.argv[2] == 'runs':
        runs(ts, eph)
        return
    earth = eph['earth']
    rng = np.random.default_rng(1875)
    out = []

    # Random directions.
    for k in range(300):
        u = rng.uniform(-1.0, 1.0)
        ra = rng.uniform(0.0, 2.0 * np.pi)
        v = np.array([np.sqrt(1 - u * u) * np.cos(ra),
                      np.sqrt(1 - u * u) * np.sin(ra), u])
        epoch = 2451545.0 if k % 2 == 0 else rng.uniform(2436934.5, 2473459.5)
        t = ts.tt_jd(epoch)
        # skyfield's own: the vector as mean equator of epoch -> GCRS.
        gcrs = erfa.pmat06(epoch, 0.0).T @ v
        sky = str(constellation_at(build_position(gcrs * 1e9, None, t)))
        out.append(('dir', epoch, v, mean_answer(v, epoch), sky))

    # Planet places.
    names = ['mercury barycenter', 'venus barycenter', 'mars barycenter',
             'jupiter barycenter', 'saturn barycenter', 'uranus barycenter',
             'neptune barycenter', 'pluto barycenter']
    for n, name in enumerate(names):
        body = eph[name]
        for k in range(40):
            jd = 2436934.5 + (k + rng.uniform(0.0, 1.0)) * (36500.0 / 40)
            t = ts.tt_jd(jd)
            app = earth.at(t).observe(body).apparent()
            ra, dec, dist = app.radec(epoch='date')
            v = from_spherical(1.0, dec.radians, ra.radians)
            sky = str(constellation_at(app))
            out.append(('p%d' % (n + 1), jd, v, mean_answer(v, jd), sky))

    print('# whatconstel oracle: tag epoch x y z mean-B1875 skyfield '
          '(tests/oracle/constel_oracle.py)')
    for tag, epoch, v, mean, sky in out:
        print('%s %.6f %.17e %.17e %.17e %s %s' % (tag, epoch, v[0], v[1], v[2],
                                                 mean, sky))


if __name__ == '__main__':
    main()
