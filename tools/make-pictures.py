#!/usr/bin/env python3
"""Draws the plug-in's pictures and writes them as 8-bit palettised BMP files.

The pictures are ours, drawn from simple shapes so that they can be remade
exactly: run `python3 tools/make-pictures.py` and commit resources/pictures/.
The test suite runs it with --check, which draws into a scratch folder and
compares, so the committed bitmaps always match this script. (The world map
has a script of its own, make-worldmap.py.)
"""
import argparse
import math
import sys
import tempfile
from pathlib import Path

import bmp8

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

PICTURE_FOLDER = Path(__file__).resolve().parent.parent / "resources" / "pictures"


def write_bmp(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b) with y = 0 at the top."""
    bmp8.write_rgb(path, width, height, PALETTE, pixel)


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


# The location window's tool buttons: 16 x 16, drawn without anti-aliasing
# so that no edge pixel blends with the grey that the button makes
# transparent (the bottom-left pixel's colour).
OUTLINE = (51, 51, 51)
FOLDER = (255, 204, 51)
FOLDER_DARK = (204, 153, 0)
PIN = (204, 0, 0)
PIN_DARK = (102, 0, 0)
PLUS = (0, 153, 0)
MINUS = (204, 0, 0)
GLASS = (153, 204, 255)


FOLDER_ART = (
    "................",
    "................",
    ".####...........",
    "#dddd#..........",
    "#ddddd#######...",
    "#ddddddddddd#...",
    "#ddddddddddd#...",
    "#dd############.",
    "#dd#fffffffffff#",
    "#d#fffffffffff#.",
    "#d#ffffffffff#..",
    "##ffffffffff#...",
    "##fffffffff#....",
    "############....",
    "................",
    "................",
)


def art(rows, colours):
    # A picture drawn as text: one character a pixel, '.' the background.
    def pixel(x, y):
        return colours.get(rows[y][x], GREY)

    return pixel


def pin(x, y):
    """A map pin in the upper left of the picture, or None outside it: a
    round head with a highlight over a point at (5, 14)."""
    d = math.hypot(x - 5.0, y - 5.0)
    if d <= 4.4:
        if x in (3, 4) and y in (3, 4):
            return WHITE
        return PIN_DARK if d > 3.5 else PIN
    if 9 <= y <= 14 and abs(x - 5) <= (14 - y) // 2:
        return PIN_DARK
    return None


def sign(x, y, colour, vertical):
    # A plus (or with vertical False, a minus) in the lower right, outlined.
    cx, cy, arm = 11, 11, 3
    core = abs(y - cy) <= 1 and abs(x - cx) <= arm or vertical and abs(x - cx) <= 1 and abs(y - cy) <= arm
    if core:
        return colour
    near = any(abs(y + dy - cy) <= 1 and abs(x + dx - cx) <= arm
               or vertical and abs(x + dx - cx) <= 1 and abs(y + dy - cy) <= arm
               for dx in (-1, 0, 1) for dy in (-1, 0, 1))
    return OUTLINE if near else None


def pin_with(colour, vertical):
    def pixel(x, y):
        s = sign(x, y, colour, vertical)
        if s is not None:
            return s
        p = pin(x, y)
        return p if p is not None else GREY

    return pixel


def crosshair(x, y):
    # A sight: a ring with four ticks pointing at an open centre.
    cx = cy = 7.5
    d = math.hypot(x - cx, y - cy)
    if 4.6 <= d <= 5.8:
        return OUTLINE
    if x in (7, 8) and (y <= 5 or y >= 10) and 0 <= y <= 15:
        return PIN if 3 <= y <= 12 else OUTLINE
    if y in (7, 8) and (x <= 5 or x >= 10):
        return PIN if 3 <= x <= 12 else OUTLINE
    return GREY


def magnifier(x, y):
    # A lens at the upper left with its handle to the lower right.
    cx = cy = 6.0
    d = math.hypot(x - cx, y - cy)
    if d <= 3.6:
        return WHITE if math.hypot(x - 4.5, y - 4.5) <= 1.0 else GLASS
    if d <= 5.2:
        return OUTLINE
    along = (x + y) / 2.0
    across = abs(x - y)
    if 9.5 <= along <= 14.5 and across <= 1:
        return (102, 51, 0)
    return GREY


def about(x, y):
    return sun(64, 64, BLACK, rays=16)(x, y)


PICTURES = {
    "tool.bmp": (34, 34, tool_button),
    "go.bmp": (20, 16, go),
    "lightprop.bmp": (16, 16, eyedropper),
    "location.bmp": (16, 16, globe),
    "about.bmp": (64, 64, about),
    "locopen.bmp": (16, 16, art(FOLDER_ART, {"#": OUTLINE, "d": FOLDER_DARK, "f": FOLDER})),
    "locadd.bmp": (16, 16, pin_with(PLUS, True)),
    "locremove.bmp": (16, 16, pin_with(MINUS, False)),
    "locselect.bmp": (16, 16, crosshair),
    "loczoom.bmp": (16, 16, magnifier),
}


def main(argv):
    ap = argparse.ArgumentParser(description="Draws the plug-in's pictures.")
    ap.add_argument("out", nargs="?", default=str(PICTURE_FOLDER), help="folder to write to")
    ap.add_argument("--check", action="store_true",
                    help="draw into a scratch folder and fail when a committed picture differs")
    args = ap.parse_args(argv[1:])
    if not args.check:
        out = Path(args.out)
        out.mkdir(parents=True, exist_ok=True)
        for name, (w, h, fn) in PICTURES.items():
            write_bmp(out / name, w, h, fn)
        return 0
    with tempfile.TemporaryDirectory() as scratch:
        stale = []
        for name, (w, h, fn) in PICTURES.items():
            write_bmp(Path(scratch) / name, w, h, fn)
            committed = PICTURE_FOLDER / name
            if not committed.exists() or committed.read_bytes() != (Path(scratch) / name).read_bytes():
                stale.append(name)
    if stale:
        print(f"make-pictures: differs from this script: {', '.join(stale)}; "
              "run python3 tools/make-pictures.py and commit resources/pictures/")
        return 1
    print(f"make-pictures: {len(PICTURES)} pictures current")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
