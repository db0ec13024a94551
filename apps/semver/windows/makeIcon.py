#!/usr/bin/env python3
"""Draws Vernick's icon, a white V on a blue rounded square, and writes it as a Windows icon file with
the sizes Explorer, the taskbar and the title bar ask for: 32-bit images with alpha, 256 pixels as PNG.
Usage: makeIcon.py OUTPUT.ico"""
import math
import struct
import sys
import zlib

BLUE = (0x2B, 0x57, 0x97)
EDGE = (0x1D, 0x3D, 0x6B)
WHITE = (0xFF, 0xFF, 0xFF)


def inside_rounded_square(x, y, margin, radius):
    lo, hi = margin + radius, 1 - margin - radius
    dx = max(lo - x, 0, x - hi)
    dy = max(lo - y, 0, y - hi)
    return dx * dx + dy * dy <= radius * radius


def near_segment(x, y, a, b, half_width):
    (ax, ay), (bx, by) = a, b
    t = max(0.0, min(1.0, ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)))
    return math.hypot(x - ax - t * (bx - ax), y - ay - t * (by - ay)) <= half_width


def colour_at(x, y):
    """The colour of one point of the unit square, y downwards, or None outside the shape."""
    if not inside_rounded_square(x, y, 0.03, 0.2):
        return None
    bottom = (0.5, 0.76)
    if near_segment(x, y, (0.27, 0.26), bottom, 0.075) or near_segment(x, y, (0.73, 0.26), bottom, 0.075):
        return WHITE
    return BLUE if inside_rounded_square(x, y, 0.07, 0.16) else EDGE


def render(size):
    """Rows of (r, g, b, a), top row first, each pixel averaged over 4 x 4 samples."""
    samples = 4
    rows = []
    for row in range(size):
        pixels = []
        for column in range(size):
            total = [0, 0, 0]
            covered = 0
            for sy in range(samples):
                for sx in range(samples):
                    colour = colour_at((column + (sx + 0.5) / samples) / size, (row + (sy + 0.5) / samples) / size)
                    if colour:
                        covered += 1
                        total = [t + c for t, c in zip(total, colour)]
            if covered:
                pixels.append(tuple(round(t / covered) for t in total) + (round(255 * covered / samples**2),))
            else:
                pixels.append((0, 0, 0, 0))
        rows.append(pixels)
    return rows


def bmp_image(size, rows):
    """An icon image as Windows keeps it: a BITMAPINFOHEADER of twice the height, BGRA rows bottom up,
    then the 1-bit AND mask, rows padded to 4 bytes."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for pixels in reversed(rows) for r, g, b, a in pixels)
    stride = (size + 31) // 32 * 4
    mask = bytearray()
    for pixels in reversed(rows):
        line = bytearray(stride)
        for column, (_, _, _, a) in enumerate(pixels):
            if a == 0:
                line[column // 8] |= 0x80 >> (column % 8)
        mask += line
    return header + colour + bytes(mask)


def png_image(size, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    raw = b"".join(b"\0" + bytes(channel for pixel in pixels for channel in pixel) for pixels in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    sizes = [16, 20, 24, 32, 40, 48, 64, 256]
    images = [(size, png_image(size, render(size)) if size == 256 else bmp_image(size, render(size)))
              for size in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(data for _, data in images)
    with open(sys.argv[1], "wb") as file:
        file.write(out)


main()
