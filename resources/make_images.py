#!/usr/bin/env python3
"""Draws Parlino's command images, tray animation frames and application icon as PNG files.

    python3 make_images.py [images folder [icons folder]]
                                   (default: images/ and icons/ beside this script)

Only the standard library is used: shapes are sampled several times per pixel for smooth edges,
composited over a transparent canvas and written as 8-bit RGBA PNG with zlib. The output holds
no time stamps, so running the script again gives the same bytes.

    cmd0.png .. cmd9.png    16x16  command images: 0 translator service, 1 about, 2 look up,
                                   3 translate, 4 hide, 5 exit, 6 reverse, 7 clipboard, 8 show,
                                   9 copy
    tray0.png .. tray13.png 16x16  tray icon: 0 at rest, 0..13 a turning globe with a dot running
                                   round it while a request runs, 4 also carries a red failure mark
    parlino.png             64x64  application icon
    cmdN@2x.png, trayN@2x.png      the same at 32x32, for screens scaled by two
    icons/hicolor/NxN/apps/parlino.png  the application icon for the desktop's icon theme
"""

import math
import os
import struct
import sys
import zlib

SAMPLES = 4  # per pixel and axis

# ---------------------------------------------------------------------------------------------
# Shapes: predicates over continuous coordinates (pixel (i, j) covers [i, i+1) x [j, j+1)).


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, outer, inner):
    return lambda x, y: inner * inner < (x - cx) ** 2 + (y - cy) ** 2 <= outer * outer


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        qx = min(max(x, x0 + r), x1 - r)
        qy = min(max(y, y0 + r), y1 - r)
        return (x - qx) ** 2 + (y - qy) ** 2 <= r * r

    return inside


def segment(x0, y0, x1, y1, width):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy or 1e-9
    half2 = (width / 2.0) ** 2

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx - x, y0 + t * dy - y
        return px * px + py * py <= half2

    return inside


def polyline(points, width):
    parts = [segment(a[0], a[1], b[0], b[1], width) for a, b in zip(points, points[1:])]
    return union(*parts)


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result

    return inside


def outline(points, width):
    return polyline(list(points) + [points[0]], width)


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def intersect(a, b):
    return lambda x, y: a(x, y) and b(x, y)


# ---------------------------------------------------------------------------------------------
# Canvas


def rgba(hex_colour, alpha=255):
    v = int(hex_colour.lstrip("#"), 16)
    return ((v >> 16) & 255, (v >> 8) & 255, v & 255, alpha)


class Canvas:
    """A square of `size` pixels; shapes are given in design units, `scale` pixels to a unit."""

    def __init__(self, size, scale=1.0):
        self.size = size
        self.scale = scale
        self.pixels = [[(0.0, 0.0, 0.0, 0.0) for _ in range(size)] for _ in range(size)]

    def fill(self, shape, colour):
        r, g, b, a = colour
        alpha = a / 255.0
        step = 1.0 / SAMPLES
        offsets = [(i + 0.5) * step for i in range(SAMPLES)]
        unit = 1.0 / self.scale
        total = SAMPLES * SAMPLES
        for py in range(self.size):
            for px in range(self.size):
                hits = 0
                for oy in offsets:
                    for ox in offsets:
                        if shape((px + ox) * unit, (py + oy) * unit):
                            hits += 1
                if hits:
                    self._blend(px, py, (r, g, b), alpha * hits / total)

    def _blend(self, px, py, rgb, src_a):
        dr, dg, db, da = self.pixels[py][px]
        out_a = src_a + da * (1.0 - src_a)
        if out_a <= 0.0:
            return
        mix = [(s * src_a + d * da * (1.0 - src_a)) / out_a for s, d in zip(rgb, (dr, dg, db))]
        self.pixels[py][px] = (mix[0], mix[1], mix[2], out_a)

    def png(self):
        rows = bytearray()
        for row in self.pixels:
            rows.append(0)  # filter: none
            for r, g, b, a in row:
                rows += bytes((round(r), round(g), round(b), round(a * 255)))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.size, self.size, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


# ---------------------------------------------------------------------------------------------
# Palette

BLUE = rgba("#2a6ad0")
BLUE_DARK = rgba("#17407f")
BLUE_LIGHT = rgba("#cfe2ff")
SEA_LINE = rgba("#9cc3ff")
WHITE = rgba("#ffffff")
GREY = rgba("#6b7380")
GREY_LIGHT = rgba("#c4c9d0")
INK = rgba("#2b2f36")
GREEN = rgba("#2f9e44")
GREEN_DARK = rgba("#1c6a2c")
ORANGE = rgba("#e8871e")
ORANGE_DARK = rgba("#a35a0c")
RED = rgba("#d7262b")
RED_DARK = rgba("#8e1114")
BROWN = rgba("#a8733a")
BROWN_DARK = rgba("#6e4718")
YELLOW = rgba("#ffd43b")
YELLOW_DARK = rgba("#b58800")


# ---------------------------------------------------------------------------------------------
# Pieces


MERIDIANS = 6
MERIDIAN_SPACING = 2 * math.pi / MERIDIANS


def globe(c, cx, cy, r, turn=0.0, line=1.0):
    """A blue globe with an equator, two parallels and meridians turned by `turn` radians."""
    disk = circle(cx, cy, r)
    c.fill(disk, BLUE)
    inner = circle(cx, cy, r - line * 0.5)
    for lat in (-math.pi / 4, 0.0, math.pi / 4):
        y = cy - r * math.sin(lat)
        half = r * math.cos(lat)
        c.fill(intersect(inner, segment(cx - half, y, cx + half, y, line)), SEA_LINE)
    steps = 24
    for k in range(MERIDIANS):
        lon = turn + k * MERIDIAN_SPACING
        if math.cos(lon) <= 0.05:
            continue  # on the far side
        points = []
        for s in range(steps + 1):
            lat = -math.pi / 2 + math.pi * s / steps
            points.append((cx + r * math.sin(lon) * math.cos(lat), cy - r * math.sin(lat)))
        c.fill(intersect(inner, polyline(points, line)), BLUE_LIGHT)
    c.fill(ring(cx, cy, r, r - line), BLUE_DARK)


def arrow(c, pointing_right, fill, edge, y0=3.0, y1=13.0):
    mid = (y0 + y1) / 2
    shaft_half = (y1 - y0) * 0.17
    if pointing_right:
        pts = [(1.5, mid - shaft_half), (8.0, mid - shaft_half), (8.0, y0), (14.5, mid), (8.0, y1),
               (8.0, mid + shaft_half), (1.5, mid + shaft_half)]
    else:
        pts = [(14.5, mid - shaft_half), (8.0, mid - shaft_half), (8.0, y0), (1.5, mid), (8.0, y1),
               (8.0, mid + shaft_half), (14.5, mid + shaft_half)]
    c.fill(polygon(pts), fill)
    c.fill(outline(pts, 1.0), edge)


def window(c, x0, y0, x1, y1):
    c.fill(rect(x0, y0, x1, y1), WHITE)
    c.fill(rect(x0, y0, x1, y0 + 3.0), BLUE)
    c.fill(outline([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], 1.0), INK)


def page(c, x0, y0, x1, y1, edge):
    c.fill(rect(x0, y0, x1, y1), WHITE)
    c.fill(outline([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], 1.0), edge)


def failure_mark(c, x0, y0, x1, y1):
    """A bold red cross with a white rim, readable on anything at 16 pixels."""
    for width, colour in ((4.0, WHITE), (2.4, RED)):
        c.fill(segment(x0, y0, x1, y1, width), colour)
        c.fill(segment(x0, y1, x1, y0, width), colour)


# ---------------------------------------------------------------------------------------------
# Images


def cmd_translator_service(c):
    globe(c, 8.0, 8.0, 7.0, turn=0.35)


def cmd_about(c):
    c.fill(circle(8.0, 8.0, 7.0), BLUE)
    c.fill(ring(8.0, 8.0, 7.0, 6.2), BLUE_DARK)
    c.fill(circle(8.0, 4.6, 1.3), WHITE)
    c.fill(rect(6.9, 6.8, 9.1, 12.4), WHITE)
    c.fill(rect(6.0, 11.3, 10.0, 12.4), WHITE)


def cmd_look_up(c):
    c.fill(segment(9.8, 9.8, 14.2, 14.2, 2.6), BROWN_DARK)
    c.fill(circle(6.5, 6.5, 4.3), rgba("#dcecff", 220))
    c.fill(ring(6.5, 6.5, 5.3, 3.9), GREY)
    c.fill(segment(4.6, 5.0, 5.6, 4.0, 1.0), WHITE)


def cmd_translate(c):
    arrow(c, True, GREEN, GREEN_DARK)


def cmd_hide(c):
    window(c, 1.5, 2.5, 14.5, 13.5)
    c.fill(rect(1.5, 5.5, 14.5, 13.0), GREY_LIGHT)
    c.fill(rect(4.0, 9.5, 12.0, 11.5), INK)  # the minimise bar


def cmd_exit(c):
    c.fill(circle(8.0, 8.0, 7.0), RED)
    c.fill(ring(8.0, 8.0, 7.0, 6.2), RED_DARK)
    c.fill(segment(5.2, 5.2, 10.8, 10.8, 2.0), WHITE)
    c.fill(segment(5.2, 10.8, 10.8, 5.2, 2.0), WHITE)


def cmd_reverse(c):
    arrow(c, False, ORANGE, ORANGE_DARK)


def cmd_clipboard(c):
    c.fill(rounded_rect(2.0, 2.5, 14.0, 15.5, 1.5), BROWN)
    c.fill(outline([(2.5, 3.0), (13.5, 3.0), (13.5, 15.0), (2.5, 15.0)], 1.0), BROWN_DARK)
    c.fill(rect(4.0, 4.5, 12.0, 13.5), WHITE)
    for y in (7.0, 9.0, 11.0):
        c.fill(rect(5.0, y, 11.0, y + 0.9), GREY)
    c.fill(rounded_rect(5.0, 0.8, 11.0, 4.6, 1.0), GREY_LIGHT)
    c.fill(outline([(5.5, 1.3), (10.5, 1.3), (10.5, 4.1), (5.5, 4.1)], 0.9), GREY)


def cmd_show(c):
    window(c, 1.5, 2.5, 14.5, 13.5)
    for y in (7.5, 9.5, 11.5):
        c.fill(rect(3.5, y, 12.5, y + 0.9), GREY_LIGHT)


def cmd_copy(c):
    page(c, 1.5, 1.5, 10.5, 11.5, GREY)
    page(c, 5.5, 4.5, 14.5, 14.5, BLUE_DARK)
    for y in (7.0, 9.0, 11.0):
        c.fill(rect(7.0, y, 13.0, y + 0.9), GREY)


COMMANDS = [cmd_translator_service, cmd_about, cmd_look_up, cmd_translate, cmd_hide, cmd_exit,
            cmd_reverse, cmd_clipboard, cmd_show, cmd_copy]

TRAY_FRAMES = 14
FAILURE_FRAME = 4


def tray_frame(c, index):
    # The globe turns by one meridian spacing over the whole cycle, so the loop is seamless.
    globe(c, 8.0, 8.0, 6.6, turn=MERIDIAN_SPACING * index / TRAY_FRAMES)
    if index == FAILURE_FRAME:
        failure_mark(c, 7.6, 7.6, 14.2, 14.2)
    elif index > 0:
        angle = 2 * math.pi * index / TRAY_FRAMES
        x, y = 8.0 + 6.3 * math.sin(angle), 8.0 - 6.3 * math.cos(angle)
        c.fill(circle(x, y, 1.9), YELLOW_DARK)
        c.fill(circle(x, y, 1.3), YELLOW)


def app_icon(c):
    globe(c, 28.0, 28.0, 25.0, turn=0.35, line=2.2)
    # A speech bubble over the globe's lower right: its dark rim is the same shape drawn larger.
    c.fill(union(rounded_rect(31.5, 34.5, 63.5, 58.5, 6.5), polygon([(38.5, 56.0), (49.5, 56.0), (35.5, 64.0)])),
           INK)
    c.fill(union(rounded_rect(33.0, 36.0, 62.0, 57.0, 5.0), polygon([(40.0, 55.0), (47.5, 55.0), (38.0, 61.5)])),
           WHITE)
    for y, x1 in ((41.0, 57.0), (45.5, 53.0), (50.0, 56.0)):
        c.fill(rounded_rect(38.0, y, x1, y + 2.4, 1.2), GREY)


def draw(size, painter, *args, scale=1.0):
    c = Canvas(size, scale)
    painter(c, *args)
    return c.png()


# The application icon's sizes for the desktop's icon theme; the design is 64 units wide.
THEME_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def write(folder, images):
    for name, data in images.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    out = argv[1] if len(argv) > 1 else os.path.join(here, "images")
    icons_out = argv[2] if len(argv) > 2 else os.path.join(here, "icons")
    images = {}
    # Each small picture is drawn again at twice the pixels from the same shapes, so a screen
    # scaled by two shows it sharp instead of blown up.
    for i, painter in enumerate(COMMANDS):
        images["cmd%d.png" % i] = draw(16, painter)
        images["cmd%d@2x.png" % i] = draw(32, painter, scale=2.0)
    for i in range(TRAY_FRAMES):
        images["tray%d.png" % i] = draw(16, tray_frame, i)
        images["tray%d@2x.png" % i] = draw(32, tray_frame, i, scale=2.0)
    images["parlino.png"] = draw(64, app_icon)
    write(out, images)
    write(icons_out, {"hicolor/%dx%d/apps/parlino.png" % (n, n): draw(n, app_icon, scale=n / 64.0)
                      for n in THEME_SIZES})
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
