#!/usr/bin/env python3
"""Draws the plug-in's pictures and writes them as 8-bit palettised BMP files.

The pictures are ours, drawn from simple shapes so that they can be remade
exactly: run `python3 tools/make-pictures.py` and commit resources/pictures/.
The test suite re-runs it into a temporary folder and compares, so the
committed bitmaps always match this script.
"""
import math
import struct
import sys
from pathlib import Path

# One 256-colour palette for every picture: a 6x6x6 colour cube (216 entries)
# followed by a grey ramp. Index 0 is black.
PALETTE = []
for r in range(6):
    for g in range(6):
        for b in range(6):
            PALETTE.append((r * 51, g * 51, b * 51))
for i in range(40):
    v = 8 + i * 6
    PALETTE.append((v, v, v))
assert len(PALETTE) == 256


def nearest(rgb):
    r, g, b = rgb
    best, best_d = 0, 1 << 30
    for i, (pr, pg, pb) in enumerate(PALETTE):
        d = (pr - r) ** 2 + (pg - g) ** 2 + (pb - b) ** 2
        if d < best_d:
            best, best_d = i, d
    return best


def write_bmp(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b) with y = 0 at the top."""
    cache = {}
    stride = (width + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):  # bottom-up rows
        row = bytearray()
        for x in range(width):
            rgb = pixel(x, y)
            if rgb not in cache:
                cache[rgb] = nearest(rgb)
            row.append(cache[rgb])
        row.extend(b"\0" * (stride - width))
        rows.append(bytes(row))
    pixels = b"".join(rows)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
    Path(path).write_bytes(header + info + palette + pixels)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


SKY = (51, 102, 204)
GREY = (192, 192, 192)  # the button face, so small pictures sit on buttons
SUN = (255, 204, 0)
RAY = (255, 153, 0)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


def sun(width, height, background, rays=12, core=0.42, ray_len=0.95):
    cx, cy = (width - 1) / 2.0, (height - 1) / 2.0
    r = min(width, height) / 2.0

    def pixel(x, y):
        dx, dy = x - cx, y - cy
        d = math.hypot(dx, dy) / r
        if d <= core:
            return mix(WHITE, SUN, d / core * 1.4)
        a = math.atan2(dy, dx) * rays / (2 * math.pi)
        spoke = abs(a - round(a))
        if d <= ray_len and spoke < 0.18 * (1.0 - d):
            return RAY
        return background

    return pixel


def tool_button(x, y):
    # The host's tool button: a sun low over a horizon.
    horizon = 25
    if y >= horizon:
        return (0, 102, 0) if y > horizon else (0, 51, 0)
    base = sun(34, 34, mix(SKY, (153, 204, 255), y / horizon), rays=10)
    return base(x, y + 4)


def go(x, y):
    # The Go button: a play triangle beside a small sun.
    w, h = 20, 16
    if 2 <= x <= 9 and abs(y - h / 2 + 0.5) <= (9 - x) * 0.85 + 0.5 and abs(y - h / 2 + 0.5) <= 6:
        return (0, 128, 0) if x > 2 else (0, 102, 0)
    s = sun(10, 10, GREY, rays=8)
    if 10 <= x < 20 and 3 <= y < 13:
        return s(x - 10, y - 3)
    return GREY


def eyedropper(x, y):
    # Light-property buttons: a bulb with a small arrow into it.
    cx, cy = 7.5, 6.0
    d = math.hypot(x - cx, y - cy)
    if d <= 4.5:
        return mix((255, 255, 153), SUN, d / 4.5)
    if 5 <= x <= 10 and 10 <= y <= 13:
        return (102, 102, 102) if (y % 2 == 0) else (153, 153, 153)
    return GREY


def globe(x, y):
    cx, cy, r = 7.5, 7.5, 7.0
    d = math.hypot(x - cx, y - cy)
    if d > r:
        return GREY
    lat = (y - cy) / r
    lon = (x - cx) / r
    land = (math.sin(lon * 5.0 + 1.0) + math.cos(lat * 4.0)) > 0.7
    grid = abs((x - cx)) < 0.5 or abs((y - cy)) < 0.5
    if grid:
        return (204, 204, 204)
    return (0, 153, 51) if land else (0, 102, 204)


def about(x, y):
    return sun(64, 64, BLACK, rays=16)(x, y)


PICTURES = {
    "tool.bmp": (34, 34, tool_button),
    "go.bmp": (20, 16, go),
    "lightprop.bmp": (16, 16, eyedropper),
    "location.bmp": (16, 16, globe),
    "about.bmp": (64, 64, about),
}


def main(argv):
    out = Path(argv[1]) if len(argv) > 1 else Path(__file__).resolve().parent.parent / "resources" / "pictures"
    out.mkdir(parents=True, exist_ok=True)
    for name, (w, h, fn) in PICTURES.items():
        write_bmp(out / name, w, h, fn)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
