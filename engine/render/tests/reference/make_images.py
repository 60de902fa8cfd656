#!/usr/bin/env python3
"""Writes the picture fixtures of the image decoder tests into OUT.

PNGs are written here with zlib and struct, one per colour type and bit depth (palette, grey,
16-bit, transparency, interlaced); expected.txt gives each file's size and RGBA pixels (rows
top-down, hex) as a decoder that expands to 8-bit RGBA must give them: low grey depths
stretched to 0..255, 16-bit samples scaled to the nearest 8-bit value, tRNS as alpha.
JPEGs are written by cjpeg from PPM/PGM sources; djpeg's decoding of each is stored beside it
(NAME.pnm) for the test to compare with. huge.png and huge.jpg claim far more pixels than they
hold. wide.jpg is a whole picture of 60000 x 10, and wide_stray.jpg the same with a stray byte
before its frame header (libjpeg skips it with a warning). scans_N.jpg are progressive
pictures of N scans: a whole progression, then its last scan again and again.

usage: make_images.py OUT CJPEG DJPEG
"""
import os
import random
import struct
import subprocess
import sys
import zlib

ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def pack_row(samples, depth):
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    if depth == 8:
        return bytes(samples)
    out, acc, bits = bytearray(), 0, 0
    for s in samples:
        acc = (acc << depth) | s
        bits += depth
        if bits == 8:
            out.append(acc)
            acc, bits = 0, 0
    if bits:
        out.append(acc << (8 - bits))
    return bytes(out)


def png(width, height, colour, depth, rows, palette=None, trns=None, interlace=0):
    """rows: height lists of width tuples of samples."""
    def scanlines(xs, ys):
        data = b""
        for y in ys:
            samples = [s for x in xs for s in rows[y][x]]
            data += b"\0" + pack_row(samples, depth)
        return data

    if interlace:
        raw = b""
        for x0, y0, dx, dy in ADAM7:
            xs, ys = list(range(x0, width, dx)), list(range(y0, height, dy))
            if xs and ys:
                raw += scanlines(xs, ys)
    else:
        raw = scanlines(range(width), range(height))
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace))
    if palette:
        out += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    if trns is not None:
        out += chunk(b"tRNS", trns)
    out += chunk(b"IDAT", zlib.compress(raw, 9))
    out += chunk(b"IEND", b"")
    return out


def to8(v, depth):
    if depth == 16:
        return (v * 255 + 32895) >> 16
    return v * 255 // ((1 << depth) - 1)


def expected_rgba(pixel, colour, depth, palette, trns):
    if colour == 3:
        r, g, b = palette[pixel[0]]
        a = trns[pixel[0]] if trns and pixel[0] < len(trns) else 255
        return (r, g, b, a)
    key = None
    if trns is not None:
        n = len(trns) // 2
        key = struct.unpack(">%dH" % n, trns)
    c = [to8(s, depth) for s in pixel]
    if colour == 0:
        a = 0 if key and pixel[0] == key[0] else 255
        return (c[0], c[0], c[0], a)
    if colour == 4:
        return (c[0], c[0], c[0], c[1])
    if colour == 2:
        a = 0 if key and tuple(pixel) == key else 255
        return (c[0], c[1], c[2], a)
    return tuple(c)


def make_png_cases(out, expected):
    rnd = random.Random(45)
    cases = []
    for depth in (1, 2, 4, 8, 16):
        cases.append(("grey%d" % depth, 0, depth, None, None, 0))
    for depth in (8, 16):
        cases.append(("rgb%d" % depth, 2, depth, None, None, 0))
        cases.append(("greyalpha%d" % depth, 4, depth, None, None, 0))
        cases.append(("rgba%d" % depth, 6, depth, None, None, 0))
    for depth in (1, 2, 4, 8):
        cases.append(("palette%d" % depth, 3, depth, "palette", "alpha", 0))
    cases.append(("grey8_key", 0, 8, None, "key", 0))
    cases.append(("rgb16_key", 2, 16, None, "key", 0))
    cases.append(("rgba8_interlaced", 6, 8, None, None, 1))
    cases.append(("grey2_interlaced", 0, 2, None, None, 1))
    cases.append(("palette4_interlaced", 3, 4, "palette", None, 1))
    cases.append(("rgb16_interlaced", 2, 16, None, None, 1))
    for name, colour, depth, pal, trns, interlace in cases:
        width, height = (11, 9) if interlace else (7, 3)
        top = (1 << depth) - 1
        palette = None
        if pal:
            count = 1 << depth
            palette = [tuple(rnd.randrange(256) for _ in range(3)) for _ in range(count)]
        rows = [[tuple(rnd.randint(0, top) for _ in range(CHANNELS[colour])) for _ in range(width)]
                for _ in range(height)]
        trns_bytes = None
        if trns == "alpha":
            trns_bytes = bytes(rnd.randrange(256) for _ in range(len(palette) - 1))
        elif trns == "key":
            key = rows[1][2]
            rows[0][0] = key
            trns_bytes = b"".join(struct.pack(">H", s) for s in key)
        data = png(width, height, colour, depth, rows, palette, trns_bytes, interlace)
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(data)
        alpha = list(trns_bytes) if trns == "alpha" else trns_bytes
        pixels = "".join("%02x%02x%02x%02x" % expected_rgba(rows[y][x], colour, depth, palette, alpha)
                         for y in range(height) for x in range(width))
        expected.write("%s.png %d %d %s\n" % (name, width, height, pixels))


def make_jpegs(out, cjpeg, djpeg):
    width, height = 37, 23
    rgb = bytearray()
    grey = bytearray()
    for y in range(height):
        for x in range(width):
            rgb += bytes(((x * 7) % 256, (y * 11) % 256, ((x + y) * 5) % 256))
            grey.append((x * 3 + y * 5) % 256)
    with open(os.path.join(out, "source.ppm"), "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height) + bytes(rgb))
    with open(os.path.join(out, "source.pgm"), "wb") as f:
        f.write(b"P5\n%d %d\n255\n" % (width, height) + bytes(grey))
    jobs = [("baseline", [], "source.ppm"), ("progressive", ["-progressive"], "source.ppm"),
            ("grey", [], "source.pgm"), ("progressive_grey", ["-progressive"], "source.pgm"),
            ("baseline_444", ["-sample", "1x1"], "source.ppm")]
    for name, options, source in jobs:
        jpeg = os.path.join(out, name + ".jpg")
        subprocess.run([cjpeg, "-quality", "85"] + options + ["-outfile", jpeg, os.path.join(out, source)], check=True)
        subprocess.run([djpeg, "-pnm", "-outfile", os.path.join(out, name + ".pnm"), jpeg], check=True)


def splice_stray_byte(jpeg):
    at = jpeg.index(b"\xff\xc0")
    return jpeg[:at] + b"\x00" + jpeg[at:]


def repeat_last_scan(jpeg, scans):
    """The file with its last scan (and the tables just before it) repeated up to `scans` scans."""
    last = jpeg.rindex(b"\xff\xda")
    previous = jpeg.rindex(b"\xff\xda", 0, last)
    tables = jpeg.find(b"\xff\xc4", previous, last)
    start = tables if tables >= 0 else last
    end = jpeg.rindex(b"\xff\xd9")
    have = jpeg.count(b"\xff\xda")
    return jpeg[:end] + jpeg[start:end] * (scans - have) + jpeg[end:]


def make_wide_and_scans(out, cjpeg):
    width, height = 60000, 10
    with open(os.path.join(out, "wide.pgm"), "wb") as f:
        f.write(b"P5\n%d %d\n255\n" % (width, height) + bytes((x // 100) % 256 for _ in range(height) for x in range(width)))
    wide = os.path.join(out, "wide.jpg")
    subprocess.run([cjpeg, "-quality", "50", "-outfile", wide, os.path.join(out, "wide.pgm")], check=True)
    os.remove(os.path.join(out, "wide.pgm"))
    with open(wide, "rb") as f:
        data = f.read()
    with open(os.path.join(out, "wide_stray.jpg"), "wb") as f:
        f.write(splice_stray_byte(data))
    script = os.path.join(out, "scans.txt")
    with open(script, "w") as f:
        f.write("0,1,2: 0-0, 0, 0;\n0: 1-63, 0, 0;\n1: 1-63, 0, 0;\n2: 1-63, 0, 0;\n")
    whole = os.path.join(out, "scans_4.jpg")
    subprocess.run([cjpeg, "-quality", "85", "-scans", script, "-outfile", whole, os.path.join(out, "source.ppm")],
                   check=True)
    with open(whole, "rb") as f:
        data = f.read()
    for scans in (200, 201):
        with open(os.path.join(out, "scans_%d.jpg" % scans), "wb") as f:
            f.write(repeat_last_scan(data, scans))


def make_oversized(out):
    """Headers claiming 100000 x 100000 pixels over a few bytes of data."""
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 100000, 100000, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(b"\0" * 64)) + chunk(b"IEND", b"")
    with open(os.path.join(out, "huge.png"), "wb") as f:
        f.write(data)
    with open(os.path.join(out, "baseline.jpg"), "rb") as f:
        jpeg = bytearray(f.read())
    at = jpeg.index(b"\xff\xc0")
    jpeg[at + 5:at + 9] = struct.pack(">HH", 50000, 60000)  # height, width; the largest a JPEG can claim is 65535 x 65535
    with open(os.path.join(out, "huge.jpg"), "wb") as f:
        f.write(bytes(jpeg))


def main():
    out, cjpeg, djpeg = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "expected.txt"), "w") as expected:
        make_png_cases(out, expected)
    make_jpegs(out, cjpeg, djpeg)
    make_oversized(out)
    make_wide_and_scans(out, cjpeg)
    with open(os.path.join(out, "stamp"), "w") as f:
        f.write("ok\n")


if __name__ == "__main__":
    main()
