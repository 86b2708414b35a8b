#!/usr/bin/env python3
"""Writes two small SPK kernels of made-up satellites, for the tests.

Each file is a DAF/SPK of NAIF's layout (DAF file record, one summary
record, one name record, then the segments' data), little-endian.
jupiter-moon.bsp holds

  598  a made-up moon of Jupiter relative to the Jupiter barycentre (5):
       a circular orbit of 1.2 million km, 8 days, inclined 20 degrees to
       the J2000 equator; type 2 (Chebyshev position), 2-day records of 16
       coefficients, JD 2460600.5 to 2460632.5
  596  a made-up moon relative to Jupiter itself (599), which the planetary
       file does not hold: a chain with a missing link; type 2
and type9-body.bsp holds
  597  a made-up body in a type 9 segment (Lagrange interpolation of
       states), which the almanac does not evaluate

Only Python's standard library is used, so that the files can be made again
anywhere: the build runs python3 tools/make-moon-kernel.py build/data
"""
import os
import math
import struct
import sys

J2000 = 2451545.0
DAY = 86400.0
J0, J1 = 2460600.5, 2460632.5
INTLEN = 2 * DAY
NCOEF = 16


def circular(radius, period, inc, node, phase):
    """Position (km) at seconds past J2000 of a circular orbit."""
    ci, si, cn, sn = math.cos(inc), math.sin(inc), math.cos(node), math.sin(node)
    n1 = (cn, sn, 0.0)
    n2 = (-sn * ci, cn * ci, si)

    def at(et):
        u = phase + 2 * math.pi * (et / DAY) / period
        return [radius * (math.cos(u) * n1[k] + math.sin(u) * n2[k]) for k in range(3)]
    return at


def chebyshev(f, mid, radius):
    """Coefficients of f on [mid - radius, mid + radius], by interpolation at
    the Chebyshev nodes, per component."""
    xs = [math.cos(math.pi * (k + 0.5) / NCOEF) for k in range(NCOEF)]
    vals = [f(mid + radius * x) for x in xs]
    coef = []
    for comp in range(3):
        c = []
        for j in range(NCOEF):
            s = sum(vals[k][comp] * math.cos(j * math.pi * (k + 0.5) / NCOEF) for k in range(NCOEF))
            c.append(s * 2.0 / NCOEF * (0.5 if j == 0 else 1.0))
        coef.extend(c)
    return coef


def type2(f):
    et0, et1 = (J0 - J2000) * DAY, (J1 - J2000) * DAY
    n = int(round((et1 - et0) / INTLEN))
    words = []
    for r in range(n):
        mid = et0 + (r + 0.5) * INTLEN
        words += [mid, INTLEN / 2] + chebyshev(f, mid, INTLEN / 2)
    words += [et0, INTLEN, 2 + 3 * NCOEF, n]
    return et0, et1, 2, words


def type9():
    # Four states (km, km/s) a day apart, degree 3.
    et0 = (J0 - J2000) * DAY
    f = circular(5.0e5, 4.0, 0.1, 0.2, 0.0)
    epochs = [et0 + k * DAY for k in range(4)]
    states = []
    for et in epochs:
        p, q = f(et), f(et + 1.0)
        states += p + [q[i] - p[i] for i in range(3)]
    return epochs[0], epochs[-1], 9, states + epochs + [3.0, 4.0]


def write(path, segs):
    data = b''
    summaries = b''
    names = b''
    addr = 3 * 128 + 1  # the first word after the file, summary and name records
    for target, centre, (et0, et1, typ, words), name in segs:
        first, last = addr, addr + len(words) - 1
        data += struct.pack('<%dd' % len(words), *words)
        summaries += struct.pack('<2d6i', et0, et1, target, centre, 1, typ, first, last)
        names += name.ljust(40).encode('ascii')
        addr = last + 1
    frec = bytearray(1024)
    frec[0:8] = b'DAF/SPK '
    frec[8:16] = struct.pack('<2i', 2, 6)
    frec[16:76] = b'orl430 test kernel of made-up satellites'.ljust(60)
    frec[76:88] = struct.pack('<3i', 2, 2, addr)
    frec[88:96] = b'LTL-IEEE'
    frec[699:727] = b'FTPSTR:\r:\n:\r\n:\r\x00:\x81:\x10\xce:ENDFTP'
    srec = struct.pack('<3d', 0.0, 0.0, len(segs)) + summaries
    srec += bytes(1024 - len(srec))
    nrec = names + bytes(1024 - len(names))
    with open(path, 'wb') as out:
        out.write(bytes(frec) + srec + nrec + data)


def main(directory):
    write(os.path.join(directory, 'jupiter-moon.bsp'), [
        (598, 5, type2(circular(1.2e6, 8.0, math.radians(20), math.radians(30), 0.3)),
         'MADE-UP MOON 598'),
        (596, 599, type2(circular(8.0e5, 5.0, math.radians(5), 0.0, 1.0)), 'MADE-UP MOON 596'),
    ])
    write(os.path.join(directory, 'type9-body.bsp'), [
        (597, 5, type9(), 'MADE-UP BODY 597, TYPE 9'),
    ])


main(sys.argv[1] if len(sys.argv) > 1 else '.')
