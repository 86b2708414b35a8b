#!/usr/bin/python3
"""Places of the made-up moon of the test kernel by skyfield, from two files.

Loads the test ephemeris (the Jupiter barycentre relative to the
solar-system barycentre, the Earth) and jupiter-moon.bsp (body 598 relative
to the Jupiter barycentre, written by tools/make-moon-kernel.py into the
build tree's data directory), chains them, and observes the moon from the
Earth's centre.  Writes kernel_places.txt for tests/ephemeris/kernels_test.cpp.

Usage: kernel_places.py EPHEMERIS.bsp [KERNEL_DIR]   (KERNEL_DIR: build/data)

Each output line: jd_tt ra dec app_ra app_dec delta
  ra, dec   astrometric ICRS, degrees; app_* apparent of date, degrees;
  delta     light-time distance, AU
"""
import os
import sys

from skyfield.api import load

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    planets = load(sys.argv[1])
    kdir = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, '..', '..', 'build', 'data')
    sat = load(os.path.join(kdir, 'jupiter-moon.bsp'))
    ts = load.timescale(builtin=True)
    moon = planets['jupiter barycenter'] + sat[598]
    earth = planets['earth']
    out = open(os.path.join(HERE, 'kernel_places.txt'), 'w')
    out.write('# written by kernel_places.py: jd_tt ra dec app_ra app_dec delta\n')
    for jd in (2460601.5, 2460605.5, 2460611.25, 2460620.75, 2460626.125, 2460631.0):
        a = earth.at(ts.tt_jd(jd)).observe(moon)
        ra, dec, d = a.radec()
        ara, adec, _ = a.apparent().radec(epoch='date')
        out.write('%.6f %.12f %.12f %.12f %.12f %.12f\n' % (
            jd, ra._degrees, dec.degrees, ara._degrees, adec.degrees, d.au))
    out.close()


main()
