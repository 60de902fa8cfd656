#!/usr/bin/env python3
"""Writes texts encoded by Python's base64 module: one line per case, the Base64 text, a tab,
and the UTF-8 bytes of the text in hexadecimal."""
import base64
import json
import sys

texts = [
    "",
    "Ludo",
    "语音房",
    "مرحبا بالعالم",
    "emoji 🎲 and Ünïcode",
    json.dumps({"DATA": [["id", "text"], [1, "请输入手机号"], [2, "x\ny"]]}, ensure_ascii=False),
]
with open(sys.argv[1], "w", encoding="ascii") as out:
    for text in texts:
        data = text.encode("utf-8")
        out.write(base64.b64encode(data).decode("ascii") + "\t" + data.hex() + "\n")
