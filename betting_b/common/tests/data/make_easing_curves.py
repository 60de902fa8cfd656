#!/usr/bin/env python3
"""Writes easing_curves.tsv: the nine position curves at 101 points each, in single precision.

Each step of a curve is rounded to a 32-bit float (struct.pack('f')) in the order the curves
are computed: u = t / d, the powers of u one after another, the sum of the terms from the
first degree up, then b + c * sum (the linear curve: t * c / d + b). The move is 4500 units
over 20000 ms, sampled every 200 ms; each row is the curve's name, the sample's time and the
position (the float's exact value).
"""
import struct


def f(x):
    return struct.unpack('f', struct.pack('f', x))[0]


CURVES = [
    ('heroLayerEasing', (2, -3, 4, -3.5, 1.5)),
    ('easing1', (2.25, -4, 5, -3.75, 1.5)),
    ('easing2', (2, -3, 3.8, -3.35, 1.55)),
    ('easing3', (2, -3, 3.8, -3.2, 1.4)),
    ('easing4', (1.5, 0, -3, 3.25, -0.75)),
    ('easing5', (2.25, -3, 1.5, 0.25, -2.0 ** -50)),
    ('easing6', (2, -3, 3, -1.5, 0.5)),
    ('easing7', (1.5, 0, -3, 3.5, -1)),
]
B, C, D = 0.0, 4500.0, 20000.0


def poly(t, coefficients):
    a = [f(x) for x in coefficients]
    u = f(t / D)
    powers = [u]
    for _ in range(4):
        powers.append(f(powers[-1] * u))
    s = f(a[0] * powers[0])
    for k in range(1, 5):
        s = f(s + f(a[k] * powers[k]))
    return f(B + f(C * s))


rows = []
for i in range(101):
    t = f(i * 200.0)
    rows.append(f"noEasing\t{int(t)}\t{f(f(f(t * C) / D) + B)!r}")
for name, coefficients in CURVES:
    for i in range(101):
        t = f(i * 200.0)
        rows.append(f"{name}\t{int(t)}\t{poly(t, coefficients)!r}")
with open('easing_curves.tsv', 'w') as out:
    out.write('\n'.join(rows) + '\n')
