#!/usr/bin/python3
"""Heliocentric positions of Keplerian orbits by an independent method.

Solves the two-body problem from perihelion with universal variables and
Stumpff functions at 40 digits (mpmath), for elliptic, parabolic and
hyperbolic orbits alike, and writes kepler_orbits.txt for
tests/ephemeris/kepj_test.cpp.  Elements refer to the ecliptic and equinox
of J2000 (obliquity 84381.412"), so no precession enters.

Each output line: epoch i W w a dm ecc M equinox J x y z r
(a is the perihelion distance q for ecc >= 1; x, y, z equatorial J2000, AU).
"""
import mpmath as mp

mp.mp.dps = 40
DTR = mp.pi / 180
KGAUSS = mp.mpf('0.985607828') * DTR           # rad/day at 1 AU (ellipse, hyperbola)
KBARKER = mp.mpf('0.0364911624') * mp.sqrt(2) / 3  # the parabola's constant
EPS = mp.mpf('84381.412') / 3600 * DTR
J2000 = mp.mpf('2451545.0')


def stumpff(z):
    if abs(z) < mp.mpf('1e-3'):
        c = s = mp.mpf(0)
        for k in range(30):
            c += (-z) ** k / mp.factorial(2 * k + 2)
            s += (-z) ** k / mp.factorial(2 * k + 3)
        return c, s
    if z > 0:
        w = mp.sqrt(z)
        return (1 - mp.cos(w)) / z, (w - mp.sin(w)) / w ** 3
    w = mp.sqrt(-z)
    return (mp.cosh(w) - 1) / (-z), (mp.sinh(w) - w) / w ** 3


def position(i, W, w, q, e, mu, t):
    """Ecliptic position t days after perihelion."""
    alpha = (1 - e) / q
    sm = mp.sqrt(mu)
    target = sm * t

    def F(x):
        c, s = stumpff(alpha * x * x)
        return e * x ** 3 * s + q * x - target

    lo, hi = (mp.mpf(0), target / q) if t >= 0 else (target / q, mp.mpf(0))
    for _ in range(400):
        mid = (lo + hi) / 2
        if F(mid) < 0:
            lo = mid
        else:
            hi = mid
    x = (lo + hi) / 2
    c, s = stumpff(alpha * x * x)
    f = 1 - x * x * c / q
    g = t - x ** 3 * s / sm
    px, py = f * q, g * mp.sqrt(mu * (1 + e) / q)
    i, W, w = i * DTR, W * DTR, w * DTR
    P = (mp.cos(W) * mp.cos(w) - mp.sin(W) * mp.sin(w) * mp.cos(i),
         mp.sin(W) * mp.cos(w) + mp.cos(W) * mp.sin(w) * mp.cos(i),
         mp.sin(w) * mp.sin(i))
    Q = (-mp.cos(W) * mp.sin(w) - mp.sin(W) * mp.cos(w) * mp.cos(i),
         -mp.sin(W) * mp.sin(w) + mp.cos(W) * mp.cos(w) * mp.cos(i),
         mp.cos(w) * mp.sin(i))
    return [px * P[k] + py * Q[k] for k in range(3)]


# epoch, i, W, w, a (q), dm, ecc, M, days after epoch
CASES = [
    (2451545.0, 0, 0, 0, 1.0, 0, 0.5, 90, 0),
    (2451545.0, 10.5, 80.25, 73.1, 2.7, 0, 0.2, 20, 500),
    (2451545.0, 23.4, 310.0, 150.0, 5.2, 0.0831, 0.048, 300, -4000.25),
    (2451545.0, 162.2, 58.4, 111.3, 17.8, 0, 0.967, 0.5, 100),
    (2451545.0, 45.0, 120.0, 30.0, 100.0, 0, 0.9999, 0, 0.3),
    (2451545.0, 45.0, 120.0, 30.0, 100.0, 0, 0.9999, 0, -2.0),
    (2451545.0, 45.0, 120.0, 30.0, 100.0, 0, 0.9999, 1e-4, 0),
    (2451545.0, 5.0, 10.0, 250.0, 10.0, 0, 0.9999, 180, 0),
    (2451545.0, 5.0, 10.0, 250.0, 10.0, 0, 0.9999, 359.999, 1),
    (2451545.0, 0, 0, 0, 1.0, 0, 1.0, 0, 100),
    (2451545.0, 120.0, 200.0, 10.0, 0.5, 0, 1.0, 0, -40),
    (2451545.0, 70.0, 0.0, 90.0, 2.0, 0, 1.0, 0, 20000),
    (2451545.0, 70.0, 0.0, 90.0, 2.0, 0, 1.0, 0, 1e-3),
    (2451545.0, 30.0, 40.0, 50.0, 2.0, 0, 1.5, 0, 300),
    (2451545.0, 150.0, 300.0, 200.0, 0.3, 0, 1.0001, 0, 5),
    (2451545.0, 150.0, 300.0, 200.0, 0.3, 0, 1.0001, 0, -50),
    (2451545.0, 10.0, 20.0, 30.0, 1.0, 0, 5.0, 0, 10000),
    (2451545.0, 10.0, 20.0, 30.0, 1.0, 0, 1.2, 0, 0),
]

with open(__file__.replace('.py', '.txt'), 'w') as out:
    out.write('# written by kepler_orbits.py: epoch i W w a dm ecc M equinox J x y z r\n')
    for epoch, i, W, w, a, dm, e, M, dt in CASES:
        J = epoch + dt
        dt = mp.mpf(J) - mp.mpf(epoch)  # the interval the C++ test's dates hold
        e_ = mp.mpf(e)
        a_ = mp.mpf(a)
        if e == 1.0:
            q, mu, t = a_, KBARKER ** 2, dt
        elif e > 1.0:
            q, mu, t = a_, KGAUSS ** 2, dt
        else:
            q = a_ * (1 - e_)
            n = mp.mpf(dm) * DTR if dm else KGAUSS / a_ ** mp.mpf(1.5)
            mu = n * n * a_ ** 3
            t = mp.mpf(M) * DTR / n + dt
        x, y, z = position(mp.mpf(i), mp.mpf(W), mp.mpf(w), q, e_, mu, t)
        X, Y, Z = x, mp.cos(EPS) * y - mp.sin(EPS) * z, mp.sin(EPS) * y + mp.cos(EPS) * z
        r = mp.sqrt(x * x + y * y + z * z)
        out.write('%.1f %r %r %r %r %r %r %r %.1f %r %s %s %s %s\n' % (
            epoch, float(i), float(W), float(w), float(a), float(dm), float(e), float(M),
            2451545.0, J, mp.nstr(X, 20), mp.nstr(Y, 20), mp.nstr(Z, 20), mp.nstr(r, 20)))
