"""Writes 8-bit palettised, bottom-up BMP files, the kind the plug-in's
resources hold (BITMAPINFOHEADER, a full 256-entry palette, rows padded to
four bytes). Shared by the picture scripts so that every bitmap has the same
layout."""
import struct
from pathlib import Path


def nearest_index(palette, rgb):
    r, g, b = rgb
    best, best_d = 0, 1 << 30
    for i, (pr, pg, pb) in enumerate(palette):
        d = (pr - r) ** 2 + (pg - g) ** 2 + (pb - b) ** 2
        if d < best_d:
            best, best_d = i, d
    return best


def write_indexed(path, width, height, palette, index):
    """index(x, y) -> palette index, with y = 0 at the top. The palette is
    padded with black to 256 entries."""
    assert len(palette) <= 256
    palette = list(palette) + [(0, 0, 0)] * (256 - len(palette))
    stride = (width + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):  # bottom-up rows
        row = bytearray(index(x, y) for x in range(width))
        row.extend(b"\0" * (stride - width))
        rows.append(bytes(row))
    pixels = b"".join(rows)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
    Path(path).write_bytes(header + info + table + pixels)


def write_rgb(path, width, height, palette, pixel):
    """pixel(x, y) -> (r, g, b), y = 0 at the top; each colour is stored as
    the nearest palette entry."""
    cache = {}

    def index(x, y):
        rgb = pixel(x, y)
        if rgb not in cache:
            cache[rgb] = nearest_index(palette, rgb)
        return cache[rgb]

    write_indexed(path, width, height, palette, index)
