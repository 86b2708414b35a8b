#!/usr/bin/python3
"""Magnitudes, phase angles, illuminated fractions and bright-limb position
angles of the planets, the Sun and the Moon, and the Moon's librations and
colongitude from the lunar orientation file, computed with Skyfield and
jplephem on the same files the program reads.

Usage: /usr/bin/python3 physical_oracle.py EPHEMERIS.bsp LUNAR.bpc > physical_oracle.txt

Planet rows:  P objnum tdt magnitude phase_deg illuminated bright_limb_pa_deg
Moon rows:    M tdt phase_deg illuminated bright_limb_pa_deg libration_lon_deg
              libration_lat_deg colongitude_deg pole_pa_deg

The geometry is the light-time-corrected one: the body at the time of
emission seen from the Earth at the date, the Sun at the time of emission.
The magnitudes are Skyfield's functions of Mallama and Hilton (2018) called
on that geometry (Skyfield's planetary_magnitude puts the Sun at the
barycentre).  Position angles are Skyfield's, from the apparent place of
date: the bright limb's is that of the direction from the body to the Sun
at the time of emission (the apparent Sun of date would be off by up to a
degree near conjunction, where its own light time and aberration matter).
The librations use the angles phi, theta, psi of the orientation
file as read by jplephem: the rotation R3(psi) R1(theta) R3(phi) takes ICRF
vectors to the Moon's principal axes.
"""
import math
import sys

import numpy as np
from jplephem.pck import PCK
from skyfield import magnitudelib as ml
from skyfield.api import load
from skyfield.constants import C_AUDAY, DAY_S
from skyfield.functions import angle_between, length_of, to_spherical
from skyfield.trigonometry import position_angle_of
from skyfield.units import Angle


def lat_of(pole, v):
    return angle_between(pole, v) * 180.0 / math.pi - 90.0


def rot(axis, a):
    c, s = math.cos(a), math.sin(a)
    if axis == 1:
        return np.array([[1, 0, 0], [0, c, s], [0, -s, c]])
    return np.array([[c, s, 0], [-s, c, 0], [0, 0, 1]])


def radec_angles(v):
    _, dec, ra = to_spherical(v)
    return Angle(radians=dec, signed=True), Angle(radians=ra, preference='hours')


def main():
    eph = load(sys.argv[1])
    pck = PCK.open(sys.argv[2])
    seg = pck.segments[0]
    ts = load.timescale(builtin=True)
    earth, sun, moon = eph['earth'], eph['sun'], eph['moon']
    funcs = {1: ml._mercury_magnitude, 2: ml._venus_magnitude, 4: ml._mars_magnitude,
             5: ml._jupiter_magnitude, 6: ml._saturn_magnitude, 7: ml._uranus_magnitude,
             8: ml._neptune_magnitude}
    names = {1: 'mercury barycenter', 2: 'venus barycenter', 4: 'mars barycenter',
             5: 'jupiter barycenter', 6: 'saturn barycenter', 7: 'uranus barycenter',
             8: 'neptune barycenter'}
    print('# P objnum tdt magnitude phase_deg illuminated bright_limb_pa_deg')
    print('# M tdt phase_deg illuminated bright_limb_pa_deg libration_lon_deg '
          'libration_lat_deg colongitude_deg pole_pa_deg')
    # Dates every 29.3 days for 5 years from 2020: the inner planets pass through
    # their whole range of phase angles, the outer ones through theirs.
    dates = [2458850.5 + 29.3 * k + 0.21 for k in range(63)]
    for obj in sorted(funcs):
        body = eph[names[obj]]
        for k, jd in enumerate(dates):
            if obj >= 5 and k % 3:
                continue
            t = ts.tt_jd(jd)
            astrometric = earth.at(t).observe(body)
            geo = astrometric.position.au
            te = ts.tt_jd(jd - astrometric.light_time)
            helio = body.at(te).position.au - sun.at(te).position.au
            r, delta = length_of(helio), length_of(geo)
            ph = angle_between(helio, geo) * 180.0 / math.pi
            if obj == 6:
                mag = funcs[obj](r, delta, ph, lat_of(ml._SATURN_POLE, helio),
                                 lat_of(ml._SATURN_POLE, geo))
            elif obj == 7:
                mag = funcs[obj](r, delta, ph, lat_of(ml._URANUS_POLE, helio),
                                 lat_of(ml._URANUS_POLE, geo))
            elif obj == 8:
                mag = funcs[obj](r, delta, ph, t.J)
            else:
                mag = funcs[obj](r, delta, ph)
            if not np.isfinite(mag):
                continue
            app = astrometric.apparent().radec(epoch='date')
            pa = position_angle_of(app, radec_angles(t.M @ -helio)).degrees
            print('P %d %.8f %.6f %.6f %.8f %.6f' % (obj, jd, mag, ph,
                                                    (1 + math.cos(math.radians(ph))) / 2, pa))

    for k in range(40):
        jd = 2451545.0 + 0.7 + 26.37 * k * 7.1
        if jd > 2472000.0:
            break
        t = ts.tt_jd(jd)
        astrometric = earth.at(t).observe(moon)
        geo = astrometric.position.au
        tau = astrometric.light_time
        te = ts.tt_jd(jd - tau)
        mb = moon.at(te).position.au
        tosun = sun.at(te).position.au - mb
        ph = angle_between(tosun, -geo) * 180.0 / math.pi
        phi, theta, psi = seg.compute(jd - tau, 0.0, derivative=False)
        M = rot(3, psi) @ rot(1, theta) @ rot(3, phi)
        v = M @ (-geo)
        s = M @ tosun
        lon = math.degrees(math.atan2(v[1], v[0]))
        lat = math.degrees(math.atan2(v[2], math.hypot(v[0], v[1])))
        colong = (90.0 - math.degrees(math.atan2(s[1], s[0]))) % 360.0
        app = astrometric.apparent().radec(epoch='date')
        limb = position_angle_of(app, radec_angles(t.M @ tosun)).degrees
        pole = t.M @ M[2]
        ppa = position_angle_of(app, radec_angles(pole)).degrees
        print('M %.8f %.6f %.8f %.6f %.6f %.6f %.6f %.6f' % (
            jd, ph, (1 + math.cos(math.radians(ph))) / 2, limb, lon, lat, colong, ppa))


if __name__ == '__main__':
    main()
