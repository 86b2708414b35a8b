#!/usr/bin/python3
"""IAU 1980 nutation in longitude and obliquity by ERFA (erfa.nut80), for
tests/frames/frames_test.cpp.  Writes nut80_erfa.txt: JD (TT)  dpsi deps
(radians).  Dates from 1800 to 2200, most of them within 1960-2060.
"""
import erfa

DATES = [2378496.5, 2415020.0, 2436934.5, 2440000.5, 2444239.5, 2446895.25,
         2448000.75, 2451544.5, 2451545.0, 2451545.125, 2453371.8125,
         2455197.5, 2457023.5, 2459000.3, 2461771.0, 2465000.5, 2469807.5,
         2473459.5, 2488069.5, 2524594.5]

with open(__file__.replace('.py', '.txt'), 'w') as out:
    out.write('# written by nut80_erfa.py (ERFA %s, nut80): JD dpsi deps\n' % erfa.__version__)
    for jd in DATES:
        dpsi, deps = erfa.nut80(jd, 0.0)
        out.write('%r %r %r\n' % (jd, dpsi, deps))
