#!/usr/bin/env python3
"""Writes texts encoded by Python's base64 module: one line per case, the Base64 text of the
UTF-8 bytes, a tab, and the text itself (none of them holds a tab or a line break)."""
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
with open(sys.argv[1], "w", encoding="utf-8") as out:
    for text in texts:
        out.write(base64.b64encode(text.encode("utf-8")).decode("ascii") + "\t" + text + "\n")
