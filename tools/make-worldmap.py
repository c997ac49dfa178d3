#!/usr/bin/env python3
"""Draws the location window's world map, resources/pictures/worldmap.bmp.

400 x 200 pixels, 8 bits per pixel with its own palette, equirectangular and
north up, in the picker's grid: column x is longitude (x - 200) * 0.9 degrees
(x = 0 is 180 W, x = 200 the prime meridian), row y is latitude
(100 - y) * 0.9 degrees (y = 100 the equator). Each pixel shows what lies at
that grid point, so the map agrees with what the window's caption says under
the pointer.

Land and sea from Natural Earth's 1:110m country outlines (public domain, see
naturalearth.py), borders one pixel wide where two countries meet (coasts show
as the change of colour), and a faint grid every 15 degrees, a little
stronger at the prime meridian and the equator; the meridians of the grid are
the edges of the whole-hour zones the window reads off the map.

    python3 tools/make-worldmap.py [--data FOLDER] [--check] [OUT.bmp]

--data keeps the downloaded package in FOLDER (and reuses it next time)
instead of a scratch folder that is removed afterwards.
"""
import argparse
import sys
import tempfile
from pathlib import Path

import bmp8
import naturalearth

WIDTH, HEIGHT = 400, 200
DEG_PER_PIXEL = 0.9
GRID_DEG = 15

# Palette order is part of the file: keep new colours at the end.
SEA, SEA_GRID, SEA_AXIS, LAND, LAND_GRID, LAND_AXIS, BORDER = range(7)
PALETTE = [
    (74, 128, 184),   # sea
    (94, 146, 198),   # grid over the sea
    (126, 170, 214),  # prime meridian and equator over the sea
    (196, 204, 146),  # land
    (178, 186, 128),  # grid over land
    (150, 158, 104),  # prime meridian and equator over land
    (104, 96, 72),    # border between countries
]


def column_longitude(x):
    return (x - WIDTH // 2) * DEG_PER_PIXEL


def row_latitude(y):
    return (HEIGHT // 2 - y) * DEG_PER_PIXEL


def crossings(rings, lat):
    """Longitudes where the rings' edges cross the parallel lat. Each ring is
    closed by its own last point, so no edge joins two rings."""
    xs = []
    for ring in rings:
        for (x1, y1), (x2, y2) in zip(ring, ring[1:]):
            if (y1 > lat) != (y2 > lat):
                xs.append(x1 + (lat - y1) * (x2 - x1) / (y2 - y1))
    xs.sort()
    return xs


def rings_of(shape):
    parts = list(shape.parts) + [len(shape.points)]
    rings = []
    for a, b in zip(parts, parts[1:]):
        ring = [tuple(p) for p in shape.points[a:b]]
        if ring[0] != ring[-1]:
            ring.append(ring[0])
        rings.append(ring)
    return rings


def owners(shapes):
    """For every pixel, 1 + the index of the country that holds its grid
    point, or 0 for the sea. Even-odd filling of all rings of a country, so
    holes (an enclave, an inland sea) stay open for whatever fills them."""
    grid = [[0] * WIDTH for _ in range(HEIGHT)]
    lons = [column_longitude(x) for x in range(WIDTH)]
    for number, shape in enumerate(shapes, start=1):
        rings = rings_of(shape)
        south = min(p[1] for p in shape.points)
        north = max(p[1] for p in shape.points)
        for y in range(HEIGHT):
            lat = row_latitude(y)
            if lat < south or lat > north:
                continue
            xs = crossings(rings, lat)
            row = grid[y]
            for west, east in zip(xs[0::2], xs[1::2]):
                # Half-open spans: a grid point on a ring's western edge
                # (180 W for the pieces cut at the date line) is inside.
                for x in range(WIDTH):
                    if west <= lons[x] < east:
                        row[x] = number
    return grid


def grid_lines(size, centre):
    """Pixel indices of the lines every GRID_DEG degrees, the centre line
    first; the poles (the map's edges) get none."""
    step = GRID_DEG / DEG_PER_PIXEL
    lines = []
    k = 0
    while centre + k * step < size - 0.5:
        lines.extend({int(centre + k * step + 0.5), int(centre - k * step + 0.5)})
        k += 1
    return sorted({i for i in lines if 0 <= i < size})


def pixel_of(lon, lat):
    return int(round(WIDTH // 2 + lon / DEG_PER_PIXEL)) % WIDTH, int(round(HEIGHT // 2 - lat / DEG_PER_PIXEL))


# Places whose country the map must show where the picker puts them: a map
# drawn mirrored, shifted or cut wrongly at the date line fails here.
LANDMARKS = [
    ("Greenwich", -0.0, 51.48, "United Kingdom"),
    ("Quito", -78.5, -0.2, "Ecuador"),
    ("Moscow", 37.6, 55.75, "Russia"),
    ("Anadyr (east of the date line)", 177.5, 64.7, "Russia"),
    ("Chukotka (west of the date line)", -177.0, 67.5, "Russia"),
    ("Vanua Levu (180 W)", -180.0, -16.2, "Fiji"),
    ("Viti Levu", 178.0, -17.8, "Fiji"),
    ("Alice Springs", 133.9, -23.7, "Australia"),
    ("South Pole", 0.0, -89.1, "Antarctica"),
    ("Gulf of Guinea", 0.0, 0.0, None),
    ("mid-Pacific", -150.0, 0.0, None),
]


def check_landmarks(own, names):
    for place, lon, lat, country in LANDMARKS:
        x, y = pixel_of(lon, lat)
        found = names[own[y][x] - 1] if own[y][x] else None
        if found != country:
            raise SystemExit(f"make-worldmap: {place} at pixel ({x}, {y}) shows {found}, not {country}")


def draw(shapes, names):
    own = owners(shapes)
    check_landmarks(own, names)
    meridians = set(grid_lines(WIDTH, WIDTH // 2))
    parallels = set(grid_lines(HEIGHT, HEIGHT // 2)) - {0}

    def index(x, y):
        land = own[y][x] != 0
        if land:
            for nx, ny in ((x + 1) % WIDTH, y), (x, y + 1):
                if ny < HEIGHT and own[ny][nx] not in (0, own[y][x]):
                    return BORDER
        if x == WIDTH // 2 or y == HEIGHT // 2:
            return LAND_AXIS if land else SEA_AXIS
        if x in meridians or y in parallels:
            return LAND_GRID if land else SEA_GRID
        return LAND if land else SEA

    return index


COMMITTED = Path(__file__).resolve().parent.parent / "resources" / "pictures" / "worldmap.bmp"


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--data", help="folder for the downloaded Natural Earth package")
    ap.add_argument("--check", action="store_true",
                    help="draw into a scratch file and fail when the committed map differs")
    ap.add_argument("out", nargs="?", default=str(COMMITTED))
    args = ap.parse_args(argv[1:])
    with naturalearth.Data(args.data) as data, tempfile.TemporaryDirectory() as scratch:
        out = Path(scratch) / "worldmap.bmp" if args.check else Path(args.out)
        countries = data.reader("naturalearth_lowres")
        names = [record["name"] for record in countries.records()]
        bmp8.write_indexed(out, WIDTH, HEIGHT, PALETTE, draw(countries.shapes(), names))
        if args.check:
            if COMMITTED.read_bytes() != out.read_bytes():
                print("make-worldmap: resources/pictures/worldmap.bmp differs from this script's map; "
                      "run python3 tools/make-worldmap.py and commit it")
                return 1
            print("make-worldmap: worldmap.bmp current")
        else:
            print(f"make-worldmap: {out} from {naturalearth.source_text()}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
