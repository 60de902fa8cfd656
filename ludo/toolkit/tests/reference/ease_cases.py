#!/usr/bin/env python3
"""Evaluates the ease table at 101 points per curve, rounding every step to a 32-bit float
(struct), and writes one line per point: ease number, t and the eased value."""
import math
import struct
import sys


def f(x):
    """x rounded to the nearest 32-bit float."""
    return struct.unpack("f", struct.pack("f", x))[0]


PI, HALF_PI, TWO_PI = f(3.1415927), f(1.5707964), f(6.2831855)
BACK, BACK1 = f(1.70158), f(2.70158)
BACK_IO, BACK_IO1 = f(2.5949094), f(3.5949094)


def add(a, b): return f(a + b)
def sub(a, b): return f(a - b)
def mul(*xs):
    r = xs[0]
    for x in xs[1:]:
        r = f(r * x)
    return r
def div(a, b): return f(a / b)
def pow2(x): return f(math.pow(2.0, x))
def sin(x): return f(math.sin(x))
def cos(x): return f(math.cos(x))
def sqrt(x): return f(math.sqrt(x)) if x >= 0 else float("nan")


def wave(x):
    return sin(div(mul(sub(x, f(0.075)), TWO_PI), f(0.3)))


def bounce(t):
    if t < f(0.363636):
        return mul(f(7.5625), t, t)
    for limit, centre, top in ((0.727272, 0.545454, 0.75), (0.90909, 0.818181, 0.9375)):
        if t < f(limit):
            d = sub(t, f(centre))
            return add(mul(f(7.5625), d, d), top)
    d = sub(t, f(0.9545454))
    return add(mul(f(7.5625), d, d), f(0.984375))


def ease(n, t):
    u = mul(2.0, t)
    a = sub(t, 1.0)
    if n == 0:
        return t
    if n == 1:
        c = min(max(t, 0.0), 1.0)
        inner = mul(PI, c, add(f(0.2), mul(2.5, c, c, c)))
        return mul(add(c, mul(sin(inner), f(math.pow(sub(1.0, c), f(2.2))))), add(1.0, mul(f(1.2), sub(1.0, c))))
    if n == 2:
        return mul(t, t)
    if n == 3:
        return mul(-t, sub(t, 2.0))
    if n == 4:
        return mul(0.5, u, u) if u < 1 else mul(-0.5, sub(mul(sub(u, 1.0), sub(u, 3.0)), 1.0))
    if n == 5:
        return mul(t, t, t)
    if n == 6:
        return add(mul(a, a, a), 1.0)
    if n == 7:
        return mul(0.5, u, u, u) if u < 1 else mul(0.5, add(mul(sub(u, 2.0), sub(u, 2.0), sub(u, 2.0)), 2.0))
    if n == 8:
        return mul(t, t, t, t)
    if n == 9:
        return sub(1.0, mul(a, a, a, a))
    if n == 10:
        g = sub(u, 2.0)
        return mul(0.5, u, u, u, u) if u < 1 else sub(1.0, mul(0.5, mul(g, g, g, g)))
    if n == 11:
        return mul(t, t, t, t, t)
    if n == 12:
        return add(mul(a, a, a, a, a), 1.0)
    if n == 13:
        g = sub(u, 2.0)
        return mul(0.5, u, u, u, u, u) if u < 1 else add(mul(0.5, mul(g, g, g, g, g)), 1.0)
    if n == 14:
        return sub(1.0, cos(mul(t, HALF_PI)))
    if n == 15:
        return sin(mul(t, HALF_PI))
    if n == 16:
        return sub(0.5, mul(0.5, cos(mul(PI, t))))
    if n == 17:
        return div(sub(pow2(mul(10.0, a)), f(0.0009765625)), f(0.9990234375))
    if n == 18:
        return div(sub(1.0, pow2(mul(-10.0, t))), f(0.99902338))
    if n == 19:
        w = sub(u, 1.0)
        if u < 1:
            return div(sub(mul(0.5, pow2(mul(10.0, w))), f(0.0004882813)), f(0.9990234375))
        return div(sub(sub(1.0, mul(0.5, pow2(mul(-10.0, w)))), f(0.0004882813)), f(0.9990234375))
    if n == 20:
        return sub(1.0, sqrt(sub(1.0, mul(t, t))))
    if n == 21:
        return sqrt(sub(1.0, mul(a, a)))
    if n == 22:
        g = sub(u, 2.0)
        return sub(0.5, mul(0.5, sqrt(sub(1.0, mul(u, u))))) if u < 1 else add(mul(0.5, sqrt(sub(1.0, mul(g, g)))), 0.5)
    if n == 23:
        return sub(1.0, bounce(sub(1.0, t)))
    if n == 24:
        return bounce(t)
    if n == 25:
        return mul(0.5, bounce(u)) if t < 0.5 else add(mul(0.5, bounce(sub(u, 1.0))), 0.5)
    if n == 26:
        return mul(t, t, sub(mul(BACK1, t), BACK))
    if n == 27:
        return add(mul(a, a, add(mul(BACK1, a), BACK)), 1.0)
    if n == 28:
        g = sub(u, 2.0)
        if u < 1:
            return mul(0.5, u, u, sub(mul(BACK_IO1, u), BACK_IO))
        return mul(0.5, add(mul(g, g, add(mul(BACK_IO1, g), BACK_IO)), 2.0))
    if n in (29, 30):
        if t == 0:
            return 0.0
        if t == 1:
            return 1.0
        if n == 29:
            return mul(-pow2(mul(10.0, a)), wave(a))
        return add(mul(pow2(mul(-10.0, t)), wave(t)), 1.0)
    if n == 31:
        if t == 0:
            return 0.0
        if u == 2:
            return 1.0
        w = sub(u, 1.0)
        if u < 1:
            return mul(-0.5, pow2(mul(10.0, w)), wave(w))
        return add(mul(0.5, pow2(mul(-10.0, w)), wave(w)), 1.0)
    return 0.0


with open(sys.argv[1], "w", encoding="ascii") as out:
    for n in range(32):
        for i in range(101):
            t = f(i / 100.0)
            out.write("%d %.9g %.9g\n" % (n, t, ease(n, t)))
