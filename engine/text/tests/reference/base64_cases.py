#!/usr/bin/env python3
"""Writes Base64 cases made by Python's base64 module: one line per case, the bytes in
hexadecimal, a tab, and their standard Base64 text with padding."""
import base64
import random
import sys

rng = random.Random(4648)
cases = [b"", b"f", b"fo", b"foo", b"foob", b"fooba", b"foobar", bytes(range(256))]
cases += [bytes(rng.randrange(256) for _ in range(n)) for n in range(1, 64)]
with open(sys.argv[1], "w", encoding="ascii") as out:
    for data in cases:
        out.write(data.hex() + "\t" + base64.b64encode(data).decode("ascii") + "\n")
