#!/usr/bin/env python3
"""Writes the avatar pictures of the user-model tests into OUT.

avatar.png: a 3 x 2 RGBA PNG written with zlib and struct; avatar.jpg: a 4 x 4 colour JPEG
written by cjpeg from a PPM; broken.png: a PNG whose image data is cut off.

usage: make_avatars.py OUT CJPEG
"""
import os
import struct
import subprocess
import sys
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, pixels):
    rows = b"".join(b"\x00" + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def main(out, cjpeg):
    os.makedirs(out, exist_ok=True)
    pixels = [(x * 80) % 256 for x in range(3 * 2 * 4)]
    whole = png(3, 2, pixels)
    with open(os.path.join(out, "avatar.png"), "wb") as f:
        f.write(whole)
    with open(os.path.join(out, "broken.png"), "wb") as f:
        f.write(whole[:45])
    ppm = b"P6\n4 4\n255\n" + bytes((i * 37) % 256 for i in range(4 * 4 * 3))
    jpg = subprocess.run([cjpeg, "-quality", "90"], input=ppm, stdout=subprocess.PIPE, check=True).stdout
    with open(os.path.join(out, "avatar.jpg"), "wb") as f:
        f.write(jpg)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
