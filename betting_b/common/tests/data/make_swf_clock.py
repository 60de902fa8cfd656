#!/usr/bin/env python3
"""Writes swf_clock.tsv: 1,000 random engine frames through the swf frame clock at 24 fps.

Columns: the frame's milliseconds as the ticker passes them in H (rounded up) and in P
(unrounded), then for each game the time gathered after the frame and whether it advanced.
"""
import math
import random

random.seed(50)


def step(current, period, time):
    current += time
    if current < period:
        return current, 0
    rest = current - period
    return (0 if rest > period else rest), 1


h, p = 0, 0.0
rows = []
for _ in range(1000):
    seconds = random.uniform(0.001, 0.1)
    th = math.ceil(seconds * 1000)
    tp = seconds * 1000
    h, ah = step(h, 1000 // 24, th)
    p, ap = step(p, 1000 / 24, tp)
    rows.append(f"{th}\t{tp!r}\t{h}\t{ah}\t{p!r}\t{ap}")
with open("swf_clock.tsv", "w") as f:
    f.write("h_ms\tp_ms\th_gathered\th_advanced\tp_gathered\tp_advanced\n")
    f.write("\n".join(rows) + "\n")
