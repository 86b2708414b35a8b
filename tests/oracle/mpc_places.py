#!/usr/bin/python3
"""Places of the MPC extracts' bodies by skyfield's MPC functions.

Reads tests/console/data/mpcorb-extract.txt (the minor-planet format) and
comets-extract.txt (the comet format; its last line, C/1995 O1 Hale-Bopp, as
the MPC published it in MPC 106342, the others made up in its columns for
the name tests, as are the minor planets after (1) and (2)) with skyfield.data.mpc
(load_mpcorb_dataframe, mpcorb_orbit, load_comets_dataframe, comet_orbit),
places each body heliocentrically on the Sun of the test ephemeris and
observes it from the Earth's centre.  Writes mpc_places.txt for
tests/console/mpc_e2e_test.cpp.

Usage: mpc_places.py EPHEMERIS.bsp (the test ephemeris, unpacked by the build)

Each output line: name jd_tt ra dec app_ra app_dec delta r phase mag
  name     the key the body is asked for by (no blanks)
  ra, dec  astrometric, ICRS, degrees (light time; no deflection, no aberration)
  app_*    apparent, true equator and equinox of date, degrees
  delta    light-time distance from the Earth, AU; r from the Sun, AU
  phase    Sun-body-Earth angle, degrees
  mag      by the systems' definitions on skyfield's geometry: the IAU's
           H, G (Bowell et al. 1989: A1 3.33, B1 0.63, A2 1.87, B2 1.22)
           and the MPC's comet g + 5 log delta + 2.5 k log r
"""
import io
import math
import os
import sys

import numpy as np
from skyfield.api import load
from skyfield.constants import GM_SUN_Pitjeva_2005_km3_s2 as GM_SUN
from skyfield.data import mpc

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, '..', 'console', 'data')


def hg(H, G, delta, r, alpha):
    t = math.tan(alpha / 2)
    p1 = math.exp(-3.33 * t ** 0.63)
    p2 = math.exp(-1.87 * t ** 1.22)
    return H + 5 * math.log10(r * delta) - 2.5 * math.log10((1 - G) * p1 + G * p2)


def main():
    eph = load(sys.argv[1])
    ts = load.timescale(builtin=True)
    sun, earth = eph['sun'], eph['earth']
    out = open(os.path.join(HERE, 'mpc_places.txt'), 'w')
    out.write('# written by mpc_places.py: name jd_tt ra dec app_ra app_dec delta r phase mag\n')

    bodies = []
    with open(os.path.join(DATA, 'mpcorb-extract.txt'), 'rb') as f:
        lines = f.read().split(b'\n')
    body = [l for l in lines if len(l) > 160]
    df = mpc.load_mpcorb_dataframe(io.BytesIO(b'\n'.join(body) + b'\n'))
    for _, row in df.iterrows():
        orb = mpc.mpcorb_orbit(row, ts, GM_SUN)
        name = row.designation.split(')')[-1].strip().replace(' ', '')
        G = row.magnitude_G if not math.isnan(row.magnitude_G) else 0.15
        epoch = orb.epoch.tt
        mag = lambda d, r, a, H=row.magnitude_H, G=G: hg(H, G, d, r, a)
        bodies.append((name, sun + orb, [epoch - 60, epoch, epoch + 90.25], mag))
    with open(os.path.join(DATA, 'comets-extract.txt'), 'rb') as f:
        cf = mpc.load_comets_dataframe(f)
    for _, row in cf.iterrows():
        orb = mpc.comet_orbit(row, ts, GM_SUN)
        name = row.designation.split('/')[0] if row.designation[0].isdigit() else \
            row.designation.split(' (')[0]
        name = name.replace(' ', '')
        T = ts.tt(row.perihelion_year, row.perihelion_month, row.perihelion_day).tt
        mag = lambda d, r, a, g=row.magnitude_g, k=row.magnitude_k: \
            g + 5 * math.log10(d) + 2.5 * k * math.log10(r)
        bodies.append((name, sun + orb, [math.floor(T - 60) + 0.5, math.floor(T) + 0.75, T + 30.125], mag))

    n = 0
    for name, target, dates, mag in bodies:
        for jd in dates:
            t = ts.tt_jd(jd)
            e = earth.at(t)
            astro = e.observe(target)
            ra, dec, dist = astro.radec()
            ara, adec, _ = astro.apparent().radec(epoch='date')
            # The body at the retarded time, from the Sun of that time.
            tr = ts.tt_jd(jd - astro.light_time)
            s = sun.at(tr).position.au
            b = target.at(tr).position.au
            rv = b - s
            ev = e.position.au - b
            r = np.linalg.norm(rv)
            d = np.linalg.norm(ev)
            alpha = math.acos(np.dot(-rv, ev) / (r * d))
            out.write('%s %.6f %.12f %.12f %.12f %.12f %.12f %.12f %.9f %.6f\n' % (
                name, jd, ra._degrees, dec.degrees, ara._degrees, adec.degrees, dist.au, r,
                math.degrees(alpha), mag(d, r, alpha)))
            n += 1
    out.close()
    print('%d places' % n)


main()
