#!/usr/bin/env python3
"""Prints the constants of Elementary.cpp: the polynomial kernels of sine,
cosine, arc sine and the exponential, and the split constants of the range
reductions. Needs mpmath (pip or Debian's python3-mpmath); run it only to
change the kernels, then paste its output over the block it names.

    python3 core/make_elementary.py

Each kernel is the Chebyshev fit of the part of the function that the
leading terms leave (mpmath.chebyfit, near the best uniform fit), its
coefficients rounded to double. The printed error is the largest, over a
dense grid, of the kernel's contribution to the function's relative error
with the rounded coefficients (the evaluation's own rounding comes on top)."""
import mpmath as mp

mp.mp.dps = 60
QUARTER_PI = mp.pi / 4
# The sine and cosine kernels run on |r| <= pi/4 and a little beyond: the
# quarter turn that the reduction takes may be one off the nearest.
TRIG_W = (QUARTER_PI * (1 + mp.mpf(2) ** -20)) ** 2
EXP_R = mp.log(2) / 2 * (1 + mp.mpf(2) ** -20)


def sin_rest(w):  # sin r = r + r^3 S(r^2)
    r = mp.sqrt(w)
    return -mp.mpf(1) / 6 if w == 0 else (mp.sin(r) - r) / (w * r)


def cos_rest(w):  # cos r = 1 - r^2/2 + r^4 C(r^2)
    r = mp.sqrt(w)
    return mp.mpf(1) / 24 if w == 0 else (mp.cos(r) - 1 + w / 2) / (w * w)


def exp_rest(r):  # e^r = 1 + r + r^2 E(r)
    return mp.mpf(1) / 2 if r == 0 else (mp.exp(r) - 1 - r) / (r * r)


def asin_rest(w):  # asin z = z + z^3 A(z^2)
    z = mp.sqrt(w)
    return mp.mpf(1) / 6 if w == 0 else (mp.asin(z) - z) / (w * z)


def as_double(x):
    return mp.mpf(float(x))


def hex_double(x):
    return float(x).hex()


# name, rest function, interval, degree, weight: the factor by which an
# error of the rest reaches the function's relative error at worst.
KERNELS = [
    ("kSinKernel", sin_rest, (0, TRIG_W), 5, lambda w: w),
    ("kCosKernel", cos_rest, (0, TRIG_W), 5, lambda w: w * w / mp.cos(mp.sqrt(w))),
    ("kExpKernel", exp_rest, (-EXP_R, EXP_R), 9, lambda r: r * r / mp.exp(r)),
    ("kAsinKernel", asin_rest, (0, mp.mpf(1) / 4), 12, lambda w: w),
]


def kernel(name, f, interval, degree, weight):
    coefficients, _ = mp.chebyfit(f, interval, degree + 1, error=True)
    rounded = [as_double(c) for c in coefficients]  # highest power first
    a, b = interval
    worst = max(abs(mp.polyval(rounded, x) - f(x)) * weight(x) for x in mp.linspace(a, b, 2001))
    lines = ["// Lowest power first; kernel error at most %.2g relative." % float(worst),
             "constexpr double %s[] = {" % name]
    lines += ["    %s," % hex_double(c) for c in reversed(rounded)]
    lines.append("};")
    return "\n".join(lines)


def split(x, bits):
    """x as parts whose leading ones hold `bits` bits each (the last all 53)."""
    parts = []
    rest = x
    for b in bits:
        if b >= 53:
            part = as_double(rest)
        else:
            e = mp.floor(mp.log(abs(rest), 2))
            scale = mp.mpf(2) ** (b - 1 - e)
            part = mp.floor(rest * scale) / scale
        parts.append(part)
        rest -= part
    return parts


def constants():
    out = []
    p = split(mp.pi / 2, [33, 33, 33, 53])
    out.append("// pi/2 in four parts; k times each of the first three is exact for |k| < 2^20.")
    for name, v in zip(["kHalfPi1", "kHalfPi2", "kHalfPi3", "kHalfPi4"], p):
        out.append("constexpr double %s = %s;" % (name, hex_double(v)))
    h = split(mp.pi / 2, [53, 53])
    out.append("// pi/2, pi/4 and pi as a double and the rest.")
    out.append("constexpr double kHalfPiHi = %s;" % hex_double(h[0]))
    out.append("constexpr double kHalfPiLo = %s;" % hex_double(h[1]))
    out.append("constexpr double kQuarterPiHi = %s;" % hex_double(as_double(mp.pi / 4)))
    out.append("constexpr double kPiHi = %s;" % hex_double(as_double(mp.pi)))
    out.append("constexpr double kTwoOverPi = %s;" % hex_double(2 / mp.pi))
    l = split(mp.log(2), [32, 53])
    out.append("// ln 2 in two parts; k times the first is exact for |k| < 2^20.")
    out.append("constexpr double kLn2Hi = %s;" % hex_double(l[0]))
    out.append("constexpr double kLn2Lo = %s;" % hex_double(l[1]))
    out.append("constexpr double kLog2E = %s;" % hex_double(1 / mp.log(2)))
    return "\n".join(out)


def main():
    print("// --- made by make_elementary.py ---")
    print(constants())
    for k in KERNELS:
        print(kernel(*k))
    print("// --- end of what make_elementary.py makes ---")


if __name__ == "__main__":
    main()
