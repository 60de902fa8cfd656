#!/usr/bin/env python3
"""Writes Arabic lines and their shaped forms, one case a line: input TAB expected (both as
UTF-8). The forms come from the Unicode character names (unicodedata): a letter with an
initial form joins on both sides, one with only a final form joins to the letter before it;
lam followed by alef takes the ligature's form; tashkeel is dropped."""
import sys
import unicodedata

def form(ch, kind):
    try:
        return unicodedata.lookup(unicodedata.name(ch) + " " + kind + " FORM")
    except KeyError:
        return None

def joins_after(ch):   # can join to the letter that follows (dual-joining)
    return form(ch, "INITIAL") is not None

def joins_before(ch):  # can join to the letter before it
    return form(ch, "FINAL") is not None

TASHKEEL = set(range(0x064B, 0x0660)) | {0x0670} | set(range(0x0610, 0x061B))

ALEF_LIGATURES = {
    "\u0627": "ARABIC LIGATURE LAM WITH ALEF",
    "\u0623": "ARABIC LIGATURE LAM WITH ALEF WITH HAMZA ABOVE",
    "\u0625": "ARABIC LIGATURE LAM WITH ALEF WITH HAMZA BELOW",
    "\u0622": "ARABIC LIGATURE LAM WITH ALEF WITH MADDA ABOVE",
}

def shape(text):
    chars = [c for c in text if ord(c) not in TASHKEEL]
    out = []
    i = 0
    while i < len(chars):
        c = chars[i]
        prev = chars[i - 1] if i > 0 else None
        nxt = chars[i + 1] if i + 1 < len(chars) else None
        linked_before = prev is not None and joins_after(prev) and joins_before(c)
        if c == "\u0644" and nxt in ALEF_LIGATURES:
            name = ALEF_LIGATURES[nxt] + (" FINAL FORM" if linked_before else " ISOLATED FORM")
            out.append(unicodedata.lookup(name))
            i += 2
            continue
        linked_after = nxt is not None and joins_after(c) and joins_before(nxt)
        kind = {(True, True): "MEDIAL", (True, False): "FINAL", (False, True): "INITIAL"}.get(
            (linked_before, linked_after), "ISOLATED")
        out.append(form(c, kind) or c)
        i += 1
    return "".join(out)

LINES = [
    "سلام",
    "مرحبا بالعالم",
    "لودو 2024",
    "كتاب",
    "الأرض",
    "لا",
    "سَلَامٌ عَلَيْكُمْ",
    "رقم 15 و 7",
    "مدرسة",
    "Ludo لعبة",
    "ي",
    "بيت!",
]

with open(sys.argv[1], "w", encoding="utf-8") as f:
    for line in LINES:
        f.write(line + "\t" + shape(line) + "\n")
