#!/usr/bin/env python3
"""Draws the two about-box pictures (256 x 128) and writes them as PNG files beside this script.

about1.png: the product artwork with the name drawn in.
about2.png: the same artwork with a dark strip along the bottom, behind the scrolling line.

Only the Python 3 standard library is used, so the pictures can be redrawn anywhere:
    python3 make_about_pictures.py
"""

import math
import os
import struct
import zlib

WIDTH, HEIGHT = 256, 128
SAMPLES = 4  # supersampling per axis, for smooth edges

# A 5 x 7 dot font for the letters of the name.
GLYPHS = {
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "a": [".....", ".....", ".###.", "....#", ".####", "#...#", ".####"],
    "r": [".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."],
    "l": [".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "i": ["..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."],
    "n": [".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#"],
    "o": [".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."],
}

NAME = "Parlino"
DOT = 3.5          # pixels from one dot centre to the next
DOT_RADIUS = 1.55
NAME_LEFT, NAME_TOP = 16, 18

STRIP_TOP = 109    # the dark strip of the second picture


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def name_dots():
    dots = []
    x0 = NAME_LEFT
    for ch in NAME:
        rows = GLYPHS[ch]
        for r, row in enumerate(rows):
            for c, cell in enumerate(row):
                if cell == "#":
                    dots.append((x0 + c * DOT + DOT / 2, NAME_TOP + r * DOT + DOT / 2))
        x0 += 6 * DOT
    return dots


DOTS = name_dots()


def in_rounded_rect(x, y, left, top, right, bottom, radius):
    if x < left or x > right or y < top or y > bottom:
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def in_triangle(x, y, a, b, c):
    def side(p, q):
        return (x - q[0]) * (p[1] - q[1]) - (p[0] - q[0]) * (y - q[1])
    d1, d2, d3 = side(a, b), side(b, c), side(c, a)
    neg = d1 < 0 or d2 < 0 or d3 < 0
    pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)


def bubble(x, y, left, top, right, bottom, tail):
    return in_rounded_rect(x, y, left, top, right, bottom, 7) or in_triangle(x, y, *tail)


def sample(x, y, with_strip):
    """Colour of one point of the picture."""
    # Paper background: a soft diagonal wash from warm white to pale blue.
    t = (x / WIDTH * 0.6 + y / HEIGHT * 0.4)
    colour = mix((250, 246, 236), (214, 229, 243), t)

    # A wide arc behind everything, like the edge of a globe.
    d = math.hypot(x - 250, y - 190)
    if d < 150:
        colour = mix(colour, (188, 212, 236), 0.55)
        if 140 < d < 143:
            colour = mix(colour, (120, 160, 205), 0.6)

    # Two speech bubbles: the words going out and coming back translated.
    if bubble(x, y, 178, 14, 236, 46, ((190, 45), (200, 45), (186, 56))):
        colour = (44, 98, 168)
        for k, (lx, rx) in enumerate(((186, 226), (186, 218), (186, 208))):
            if lx <= x <= rx and 21 + k * 8 <= y <= 24 + k * 8:
                colour = (232, 240, 250)
    if bubble(x, y, 200, 40, 248, 68, ((232, 67), (240, 67), (244, 77))):
        colour = (232, 128, 44)
        for k, (lx, rx) in enumerate(((208, 240), (208, 230))):
            if lx <= x <= rx and 47 + k * 9 <= y <= 50 + k * 9:
                colour = (255, 244, 230)

    # The name as a row of dots, with a faint shadow.
    for cx, cy in DOTS:
        if (x - cx - 1) ** 2 + (y - cy - 1) ** 2 <= DOT_RADIUS ** 2:
            colour = mix(colour, (120, 130, 150), 0.5)
    for cx, cy in DOTS:
        if (x - cx) ** 2 + (y - cy) ** 2 <= DOT_RADIUS ** 2:
            colour = mix((24, 58, 110), (44, 98, 168), (cy - NAME_TOP) / (7 * DOT))

    # A thin rule under the name.
    if NAME_LEFT <= x <= NAME_LEFT + len(NAME) * 6 * DOT - 2 * DOT and 49 <= y <= 50:
        colour = (232, 128, 44)

    if with_strip and y >= STRIP_TOP:
        colour = mix((16, 22, 34), (34, 44, 64), (y - STRIP_TOP) / (HEIGHT - STRIP_TOP))
        if y < STRIP_TOP + 1:
            colour = (232, 128, 44)
    return colour


def render(with_strip):
    rows = []
    step = 1.0 / SAMPLES
    for py in range(HEIGHT):
        row = bytearray()
        for px in range(WIDTH):
            acc = [0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = sample(px + (sx + 0.5) * step, py + (sy + 0.5) * step, with_strip)
                    acc[0] += c[0]
                    acc[1] += c[1]
                    acc[2] += c[2]
            n = SAMPLES * SAMPLES
            row.extend(int(round(v / n)) for v in acc)
        rows.append(bytes(row))
    return rows


def write_png(path, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    write_png(os.path.join(here, "about1.png"), render(False))
    write_png(os.path.join(here, "about2.png"), render(True))


if __name__ == "__main__":
    main()
