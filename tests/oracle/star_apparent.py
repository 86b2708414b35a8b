#!/usr/bin/python3
"""Apparent places of catalogue stars from ERFA.

The chain is that of ERFA's eraAtci13 with the observer's vectors taken
from the DE ephemeris (through skyfield): eraPmpx (space motion and
parallax), eraLdsun (deflection by the Sun), eraAb (annual aberration);
then IAU 2006 precession without frame bias (bp06) and IAU 1980 nutation
(nutm80) to the true equator and equinox of date, the frame orl430
reports in.  B1950 entries go through eraFk425 first.

Usage: star_apparent.py EPHEMERIS.bsp star.cat > star_apparent.txt
Columns: entry number, TDT (JD), apparent RA and Dec of date (radians).
"""
import math
import sys

import erfa
import numpy as np
from skyfield.api import load, load_file

DATES = [2461041.5, 2446000.5]   # 2026 January 1, 1984 October 27
J2000 = 2451545.0
B1950 = 2433282.42345905
RTS = 206264.80624709636
C_AUDAY = 173.1446326742403      # speed of light, AU per day
TROPICAL_PER_JULIAN = 36524.2198781 / 36525.0


def read_catalogue(path):
    """Entries as the catalogue format defines them, in catalogue units."""
    stars = []
    for line in open(path):
        if line.startswith('-'):
            break
        f = line.split()
        year = float(f[0])
        ra = 2.0 * math.pi * (3600.0 * float(f[1]) + 60.0 * float(f[2])
                              + float(f[3])) / 86400.0
        dd, dm, ds = float(f[4]), float(f[5]), float(f[6])
        dec = (3600.0 * abs(dd) + 60.0 * abs(dm) + abs(ds)) / RTS
        if dd < 0 or dm < 0 or ds < 0 or f[4].startswith('-'):
            dec = -dec
        mura = float(f[7]) * 15.0 / RTS      # rad per Julian century
        mudec = float(f[8]) / RTS
        px = float(f[10])   # arcseconds below 1, parsecs from 1 on
        px = 1.0 / px if px >= 1.0 else max(px, 0.0)
        stars.append(dict(year=year, ra=ra, dec=dec, mura=mura,
                          mudec=mudec, rv=float(f[9]), px=px))
    return stars


def apparent(s, tdt, eph, ts):
    ra, dec, pr, pd = s['ra'], s['dec'], s['mura'] / 100.0, s['mudec'] / 100.0
    px, rv = s['px'], s['rv']
    if s['year'] == 1950.0:
        # eraFk425 takes motions per tropical year.
        ra, dec, pr, pd, px, rv = erfa.fk425(
            ra, dec, pr * TROPICAL_PER_JULIAN, pd * TROPICAL_PER_JULIAN,
            px, rv)
    elif s['year'] != 2000.0:
        raise SystemExit('only J2000 and B1950 entries are handled')
    t = ts.tdb_jd(tdt)
    e = eph['earth'].at(t)
    pob = e.position.au
    vob = e.velocity.au_per_d / C_AUDAY
    eh = pob - eph['sun'].at(t).position.au
    em = np.linalg.norm(eh)
    pmt = (tdt - J2000) / 365.25
    p = erfa.pmpx(ra, dec, pr, pd, px, rv, pmt, pob)
    p = erfa.ldsun(p, eh / em, em)
    p = erfa.ab(p, vob, em, math.sqrt(1.0 - vob.dot(vob)))
    _, rp, _ = erfa.bp06(tdt, 0.0)
    p = erfa.nutm80(tdt, 0.0) @ rp @ p
    return (math.atan2(p[1], p[0]) % (2.0 * math.pi),
            math.asin(p[2] / np.linalg.norm(p)))


def main():
    eph = load_file(sys.argv[1])
    ts = load.timescale(builtin=True)
    stars = read_catalogue(sys.argv[2])
    print("# entry TDT ra dec")
    for tdt in DATES:
        for n, s in enumerate(stars, start=1):
            ra, dec = apparent(s, tdt, eph, ts)
            print("%d %.6f %.15e %.15e" % (n, tdt, ra, dec))


main()
