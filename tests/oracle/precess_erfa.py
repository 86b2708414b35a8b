#!/usr/bin/python3
"""Precession from J2000 to other epochs by ERFA's IAU 2006 precession
matrix (erfa.bp06, the precession part without frame bias), for
tests/frames/frames_test.cpp.  Writes precess_erfa.txt:
JD  x y z (mean equator and equinox of J2000)  x' y' z' (of the date JD).
"""
import math
import erfa

DATES = [2305447.5, 2378496.5, 2415020.0, 2433282.42345905, 2440000.5,
         2451545.0 + 3652.5, 2469807.5, 2488069.5, 2524594.5]
VECTORS = [(1.0, 0.0, 0.0), (0.0, 1.0, 0.0), (0.0, 0.0, 1.0),
           (0.3, -0.5, 0.8), (-0.7, 0.2, -0.4)]

with open(__file__.replace('.py', '.txt'), 'w') as out:
    out.write('# written by precess_erfa.py (ERFA %s, bp06): JD x y z x\' y\' z\'\n' % erfa.__version__)
    for jd in DATES:
        rb, rp, rbp = erfa.bp06(jd, 0.0)
        for v in VECTORS:
            n = math.sqrt(sum(c * c for c in v))
            u = [c / n for c in v]
            w = [sum(rp[i][k] * u[k] for k in range(3)) for i in range(3)]
            out.write('%r %r %r %r %r %r %r\n' % (jd, u[0], u[1], u[2], w[0], w[1], w[2]))
