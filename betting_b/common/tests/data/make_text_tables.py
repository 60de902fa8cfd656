#!/usr/bin/env python3
"""Writes the reference tables of the family-B text tests from Python's own formatting:
reward_texts.tsv (amount, format(amount, ','), negatives included) and countdown.tsv (seconds, days, the
hh:mm:ss clock of datetime.timedelta). Run it from this folder to regenerate them."""

import datetime
import random


def amounts():
    values = {0, 1, 9, 10, 99, 100, 999, 1000, 1001, 9999, 10000, 99999, 100000, 999999,
              1000000, 1000001, 9223372036854775807,
              -1, -999, -1000, -1234567, -9223372036854775808}
    for digits in range(1, 19):
        values.add(10 ** digits - 1)
        values.add(10 ** digits)
    rng = random.Random(43)
    for _ in range(60):
        values.add(rng.randrange(0, 10 ** rng.randrange(1, 19)))
    return sorted(values)


def seconds():
    values = {0, 1, 9, 10, 59, 60, 61, 599, 600, 3599, 3600, 3661, 35999, 36000, 86399, 86400,
              86401, 90061, 359999, 360000, 864000, 31536000}
    rng = random.Random(4343)
    for _ in range(60):
        values.add(rng.randrange(0, 10 ** rng.randrange(1, 9)))
    return sorted(values)


with open("reward_texts.tsv", "w") as out:
    for n in amounts():
        out.write(f"{n}\t{format(n, ',')}\n")

with open("countdown.tsv", "w") as out:
    for s in seconds():
        span = datetime.timedelta(seconds=s)
        clock = str(span).split(", ")[-1]  # "1 day, 1:01:01" -> "1:01:01"
        h, m, sec = clock.split(":")
        out.write(f"{s}\t{span.days}\t{int(h):02d}:{m}:{sec}\n")
