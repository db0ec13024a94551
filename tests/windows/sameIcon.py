#!/usr/bin/env python3
"""Compares two icon files image for image: the same sizes and depths in the same order, the same
bitmaps, and for PNG images the same header and pixel rows, whatever compressor wrote them (zlib's
output differs between its versions).
Usage: sameIcon.py FIRST.ico SECOND.ico"""
import struct
import sys
import zlib


def images(path):
    data = open(path, "rb").read()
    _, kind, count = struct.unpack_from("<HHH", data)
    found = [kind]
    for index in range(count):
        entry = struct.unpack_from("<BBBBHHII", data, 6 + 16 * index)
        image = data[entry[7]:entry[7] + entry[6]]
        if image.startswith(b"\x89PNG\r\n\x1a\n"):
            chunks, at = [], 8
            while at < len(image):
                length, name = struct.unpack_from(">I4s", image, at)
                chunks.append((name, image[at + 8:at + 8 + length]))
                at += 12 + length
            header = [body for name, body in chunks if name == b"IHDR"]
            rows = zlib.decompress(b"".join(body for name, body in chunks if name == b"IDAT"))
            image = ("png", header, rows)
        found.append((entry[:6], image))
    return found


first, second = images(sys.argv[1]), images(sys.argv[2])
if first != second:
    print(f"{sys.argv[1]} and {sys.argv[2]} differ")
    sys.exit(1)
print("same icon")
