#!/usr/bin/env python3
"""Writes texts and their MD5 digests (hashlib), one a line: text TAB digest."""
import hashlib
import sys

TEXTS = ["", "mac", "Ludo", "飞行棋", "لودو", "mac0.51700000000000", "a\u00e9\u00fc", "emoji \U0001F3B2"]
with open(sys.argv[1], "w", encoding="utf-8") as f:
    for t in TEXTS:
        f.write(t + "\t" + hashlib.md5(t.encode("utf-8")).hexdigest() + "\n")
