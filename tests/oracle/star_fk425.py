#!/usr/bin/python3
"""FK4 B1950 to FK5 J2000 conversions from ERFA's eraFk425.

Inputs are in orl430's record units: RA, Dec (radians), proper motions in
radians per Julian century (RA as dRA/dt), parallax in radians, radial
velocity in km/s.  eraFk425 takes motions per tropical year and the
parallax in arcseconds.

Usage: star_fk425.py > star_fk425.txt
Columns: ra dec mura mudec px v (B1950 input), then the same six at J2000.
"""
import erfa

RTS = 206264.80624709636
TROPICAL_PER_JULIAN = 36524.2198781 / 36525.0

# (ra, dec, mura, mudec, px, v)
CASES = [
    # Arcturus as the sample catalogue gives it at B1950
    (3.7232628513, 0.3393398985, -5.684277e-04, -9.680873e-04,
     4.494272e-07, 0.0),
    # southern star with parallax and radial velocity
    (1.3, -1.05, 2.0e-04, -7.5e-04, 2.4240684e-06, 40.0),
    # near the north pole, receding
    (0.4, 1.48, 3.0e-03, 1.0e-04, 1.0e-06, -25.0),
    # no parallax: the radial velocity stays as it is
    (5.5, 0.2, -1.0e-05, 2.0e-05, 0.0, 12.5),
    # no motion at all: E-terms and the frame change only
    (2.0, -0.3, 0.0, 0.0, 0.0, 0.0),
]

print("# ra dec mura mudec px v -> ra dec mura mudec px v")
for ra, dec, mura, mudec, px, v in CASES:
    f = TROPICAL_PER_JULIAN / 100.0
    r2, d2, dr2, dd2, p2, v2 = erfa.fk425(ra, dec, mura * f, mudec * f,
                                          px * RTS, v)
    print(" ".join("%.15e" % x for x in
                   (ra, dec, mura, mudec, px, v,
                    r2, d2, dr2 * 100.0, dd2 * 100.0, p2 / RTS, v2)))
