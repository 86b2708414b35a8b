#!/usr/bin/python3
"""Greenwich sidereal time from ERFA for the tests of sidrlt.

Usage: /usr/bin/python3 topo_gmst.py > ../topocentric/gmst_erfa.txt

Each row: UT (Julian date, taken as UT1), TT (Julian date, UT + 69.184 s),
then in radians: eraGmst82(UT), eraEqeq94(TT), and the equation of the
equinoxes without eraEqeq94's complementary terms, dpsi cos(eps0) from
eraNut80 and eraObl80.  Dates: 0h UT, 12h UT and odd times from 1960 to
2060, and a few far from J2000.
"""
import math

import erfa

DT = 69.184


def row(ut):
    tt = ut + DT / 86400.0
    gmst = erfa.gmst82(2400000.5, ut - 2400000.5)
    eqeq = erfa.eqeq94(2400000.5, tt - 2400000.5)
    dpsi, _ = erfa.nut80(2400000.5, tt - 2400000.5)
    eps0 = erfa.obl80(2400000.5, tt - 2400000.5)
    print('%.17g %.17g %.15e %.15e %.15e'
          % (ut, tt, gmst, eqeq, dpsi * math.cos(eps0)))


def main():
    print('# ut tt gmst82 eqeq94 dpsi_cos_eps0')
    dates = [2451545.0, 2451544.5, 2451545.5]
    n = 40
    for k in range(n):
        d = 2436934.5 + k * 36525.0 / n
        dates.append(d)                          # 0h UT
        dates.append(d + 0.5)                    # 12h UT
        dates.append(d + (0.137 + 0.0731 * k) % 1.0)
    dates += [2415020.31, 2488069.77, 2378496.5]  # 1900, 2100, 1800
    for ut in dates:
        row(ut)


main()
