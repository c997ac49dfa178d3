#!/usr/bin/env python3
"""Writes Reference.inc: expected sun samples and sun-path outputs, computed
here independently of the C++ code, step by step from the model's formula in
double precision (Python floats are IEEE doubles; math is the C library's).

    python3 tests/sun/data/make_reference.py          # rewrite Reference.inc
    python3 tests/sun/data/make_reference.py --check  # fail if it is stale

The C++ builds must agree with these numbers to 1e-9 rad (the Windows build
runs its doubles through the x87 unit, whose extended precision moves the
last bits)."""
import datetime
import math
import os
import struct
import sys

DEG = math.pi / 180


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def trunc(x):
    return float(math.trunc(x))


def sample(lat, lon, zone, north_rad, solar, t, intensity):
    d = t - (t - trunc(t))
    m = (t - trunc(t)) * 1440.0
    b = (d + 284) * (2 * math.pi / 365)
    decl = 23.45 * math.sin(b)
    eot = 9.87 * math.sin(2 * b) - 7.53 * math.cos(b) - 1.5 * math.sin(b)
    T = m if solar else (lon - 15 * zone) * 4.0 + m + eot
    if T < 0:
        T += 1440.0
    if T >= 1440.0:
        T -= 1440.0
    omega = (T - 720.0) * 0.25 * -1
    s = math.cos(lat * DEG) * math.cos(decl * DEG) * math.cos(omega * DEG) + math.sin(lat * DEG) * math.sin(decl * DEG)
    h = math.asin(s)
    num = math.sin(lat * DEG) * math.sin(h) - math.sin(decl * DEG)
    den = math.cos(h) * math.cos(lat * DEG)
    if den == 0:
        c = math.nan if num == 0 else math.copysign(math.inf, num) * (1 if math.copysign(1, den) > 0 else -1)
    else:
        c = num / den
    if not (c >= -1):
        c = -1.0
    elif c > 1:
        c = 1.0
    A = math.acos(c)
    if lat == 90:
        A = 0.0
    if not (A * omega >= 0):
        A = -A
    f = 0.0
    if intensity:
        f = 0.0 if not (h > 0) else math.exp(-0.3566749 / math.sin(h)) * 1.428571429
    return h, A + north_rad, f


def degmin(text, negate=False):
    x = float(("0" + text).replace(",", "."))
    v = trunc(x) + (x - trunc(x)) * (5.0 / 3.0)
    return -v if negate else v


def north(text):
    return float(("0" + text).replace(",", ".")) * DEG + math.pi


def days(y, mo, d):
    return float((datetime.date(y, mo, d) - datetime.date(1970, 1, 1)).days)


def round_half_even(x):
    return float(round(x))  # Python rounds halves to even


# Model cases: (comment, latitude deg, longitude deg, zone, north text, solar, t, intensity)
CASES = [
    ("51,30 N at 12:00 of day 171", degmin("51,30"), 0.0, 0, "0", False, 171.5, True),
    ("51,30 N at 08:00 of day 171", degmin("51,30"), 0.0, 0, "0", False, 171 + 8 / 24, True),
    ("51,30 N at 18:00 of day 171", degmin("51,30"), 0.0, 0, "0", False, 171.75, True),
    ("equator, solar noon of day 0", 0.0, 0.0, 0, "0", True, 0.5, True),
    ("north pole, morning", 90.0, 0.0, 0, "0", False, 100.25, True),
    ("south pole, morning", -90.0, 0.0, 0, "0", False, 100.25, True),
    ("midnight sun below 66,33 N", degmin("70"), degmin("25"), 2, "0", False, 171.0, True),
    ("winter night 46,03 N 14,30 E", degmin("46,03"), degmin("14,30"), 1, "45", False, 10.0 + 2 / 24, True),
    ("west longitude, zone -5", degmin("40,43"), degmin("74,00", True), -5, "0", False, 200.6, True),
    ("southern summer, north 90", degmin("33,55", True), degmin("18,25"), 2, "90", False, 350.75, True),
    ("T below 0 wraps up", 10.0, -100.0, 0, "0", False, 50.1, True),
    ("T of a day and more wraps down once", 10.0, 170.0, -12, "0", False, 50.95, True),
    ("T more than a day out stays", 10.0, 180.0, -12, "0", False, 300.995, True),
    ("day index 365", 20.0, 0.0, 0, "0", True, 365.3, True),
    ("day index 400, past the year", 20.0, 0.0, 0, "0", True, 400.3, False),
    ("negative moment", 20.0, 0.0, 0, "0", False, -0.75, True),
    ("north in scene 359,99", 30.0, 0.0, 0, "359,99", True, 80.4, False),
]


def frame_lines(lat, lon, zone, north_rad, solar, intensity, n, step, t0):
    out = ["frame,t,altitude,azimuth,intensity"]
    for i in range(n):
        t = i * step + t0
        h, az, f = sample(lat, lon, zone, north_rad, solar, t, intensity)
        out.append("%d,%.9f,%.12f,%.12f,%.12f" % (i, t, h, az, f))
    return "\n".join(out) + "\n"


def golden_london():
    # --lat 51,30 --sep , --intensity --start-month 6 --start-day 21
    # --start-hour 8:00 --frames 6 --step 2 --unit Hour --year 2026
    step = f32(2 * f32(1 / 24))
    start = days(2026, 6, 21) + (8 * 3600.0) / 86400.0
    t0 = start - days(2026, 1, 1)
    return frame_lines(degmin("51,30"), 0.0, 0, north("0"), False, True, 6, step, t0)


def golden_cape():
    # --lat 33,55 --lat-hemi S --long 18,25 --zone 2 --north 90 --sep ,
    # --start-month 12 --start-day 10 --start-hour 18:00 --end-month 1
    # --end-day 5 --end-hour 18:00 --step 1 --unit Week --year 2026
    step = f32(7.0)
    start = days(2026, 12, 10) + (18 * 3600.0) / 86400.0
    end = days(2026, 1, 5) + (18 * 3600.0) / 86400.0
    if end - start < 0:
        end = days(2027, 1, 5) + (18 * 3600.0) / 86400.0
    n = int(round_half_even((end - start) / step) + 1)
    t0 = start - days(2026, 1, 1)
    return frame_lines(degmin("33,55", True), degmin("18,25"), 2, north("90"), False, False, n, step, t0)


def render():
    lines = [
        "// Generated by tests/sun/data/make_reference.py; do not edit.",
        "// {comment, latitude deg, longitude deg, zone, north rad, solar, t, intensity,",
        "//  altitude rad, azimuth rad, factor}",
        "static const ModelReference kModelReference[] = {",
    ]
    for (comment, lat, lon, zone, ntext, solar, t, inten) in CASES:
        nr = north(ntext)
        h, az, f = sample(lat, lon, zone, nr, solar, t, inten)
        lines.append(
            '    {"%s", %.17g, %.17g, %d, %.17g, %s, %.17g, %s, %.17g, %.17g, %.17g},'
            % (comment, lat, lon, zone, nr, "true" if solar else "false", t, "true" if inten else "false", h, az, f)
        )
    lines.append("};")
    lines.append('static const char kGoldenLondon[] = R"(' + golden_london() + ')";')
    lines.append('static const char kGoldenCape[] = R"(' + golden_cape() + ')";')
    return "\n".join(lines) + "\n"


def main():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "Reference.inc")
    text = render()
    if "--check" in sys.argv:
        with open(path) as f:
            if f.read() != text:
                print("Reference.inc is stale: run make_reference.py", file=sys.stderr)
                return 1
        return 0
    with open(path, "w") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
