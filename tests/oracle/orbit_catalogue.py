#!/usr/bin/python3
"""Heliocentric positions of the sample orbit catalogue by skyfield.

Reads every entry of the shared orbit catalogue (catalogues/orbit.cat) and
propagates it as a two-body orbit with skyfield's Keplerian propagator
(skyfield.keplerlib._KeplerOrbit, the SPICE prop2b method), at the entry's
epoch (for e >= 1 the perihelion date) and -365, -180, -30, +30, +180 and
+365 days from it.  Writes orbit_catalogue.txt for
tests/ephemeris/orbit_catalogue_test.cpp.

Two solutions per date:
  - physical: the Gaussian GM of the Sun, k = 0.01720209895, GM = k^2
    AU^3/day^2, with the mean anomaly and semi-major axis as catalogued
    (the catalogue's daily motions for the minor planets, written to 10
    decimals, equal sqrt(GM/a^3) to 3e-10 of their value, checked below);
  - program's constant: the GM that the almanac's own mean-motion constants
    imply where it derives the motion (0.985607828 deg/day at 1 AU for an
    ellipse without a daily motion and for a hyperbola, Barker's
    0.0364911624 = 3k/sqrt(2) for a parabola), and the catalogued daily
    motion where one is given.  These separate a fault of
    the solver from the effect of the constant.

The elements refer to the ecliptic and equinox of J2000.  skyfield's own
ECLIPJ2000 frame has the obliquity 84381.448"; the almanac rotates with its
mean obliquity of J2000, 84381.412", and so does this script, so that the
0.036" difference (about 1.7e-7 of the distance) neither hides nor creates
a difference.  Times are passed through as they stand (TT = TDB here, as
the almanac treats the elements' epoch).

Each output line: name dt x y z speed xp yp zp
(dt days from the epoch; x y z physical, equatorial J2000, AU; speed AU/day;
xp yp zp with the program's constant).
"""
import math
import sys

import numpy as np
from skyfield.api import load
from skyfield.constants import AU_KM, DAY_S
from skyfield.keplerlib import _KeplerOrbit

CAT = sys.argv[1] if len(sys.argv) > 1 else '/work/shared/catalogues/orbit.cat'

KGAUSS = 0.01720209895                          # rad/day
KPROG = 0.985607828 * math.pi / 180             # the almanac's, rad/day
KBARKER = 0.0364911624 * math.sqrt(2) / 3       # the almanac's parabola
EPS = 84381.412 / 3600 * math.pi / 180
DAYS = (-365, -180, -30, 0, 30, 180, 365)

# Ecliptic of J2000 to equator of J2000.
ROT = np.array([[1.0, 0.0, 0.0],
                [0.0, math.cos(EPS), -math.sin(EPS)],
                [0.0, math.sin(EPS), math.cos(EPS)]])


def km3s2(gm_au3_d2):
    return gm_au3_d2 * AU_KM ** 3 / DAY_S ** 2


def entries(path):
    with open(path) as f:
        lines = f.read().split('\n')
    k = 0
    while not lines[k].startswith('-'):
        epoch, i, W, w, a, dm = map(float, lines[k].split())
        f2 = lines[k + 1].split()
        e, M, equinox = map(float, f2[:3])
        yield dict(name=f2[5], epoch=epoch, i=i, W=W, w=w, a=a, dm=dm, e=e, M=M,
                   equinox=equinox)
        k += 2


def orbit(o, ts, gm):
    e = o['e']
    if e < 1.0:
        p = o['a'] * (1 - e * e)
        k = _KeplerOrbit._from_mean_anomaly(p, e, o['i'], o['W'], o['w'], o['M'],
                                            ts.tt_jd(o['epoch']), km3s2(gm), 10)
    else:
        q = o['a']
        p = 2 * q if e == 1.0 else q * (1 + e)
        k = _KeplerOrbit._from_periapsis(p, e, o['i'], o['W'], o['w'],
                                         ts.tt_jd(o['epoch']), km3s2(gm), 10)
    k._rotation = ROT
    return k


def main():
    ts = load.timescale(builtin=True)
    out = open(__file__.replace('.py', '.txt'), 'w')
    out.write('# written by orbit_catalogue.py from catalogues/orbit.cat: '
              'name dt x y z speed xp yp zp\n')
    n = 0
    for o in entries(CAT):
        assert o['equinox'] == 2451545.0, o
        e = o['e']
        if e < 1.0 and o['dm'] != 0.0:
            n_gm = KGAUSS / o['a'] ** 1.5 * 180 / math.pi
            assert abs(o['dm'] / n_gm - 1) < 3e-10, (o['name'], o['dm'], n_gm)
            gm_prog = (o['dm'] * math.pi / 180) ** 2 * o['a'] ** 3
        elif e == 1.0:
            gm_prog = KBARKER ** 2
        else:
            gm_prog = KPROG ** 2
        phys = orbit(o, ts, KGAUSS ** 2)
        prog = orbit(o, ts, gm_prog)
        for d in DAYS:
            t = ts.tt_jd(o['epoch'] + d)
            x, v = phys._at(t)[:2]
            xp = prog._at(t)[0]
            x, v, xp = x.ravel(), v.ravel(), xp.ravel()
            out.write('%s %d %.17g %.17g %.17g %.17g %.17g %.17g %.17g\n' % (
                o['name'], d, x[0], x[1], x[2], math.sqrt(v @ v), xp[0], xp[1], xp[2]))
        n += 1
    out.close()
    print('%d orbits' % n)


main()
