// How far our elementary functions are from the exact values, in units in
// the last place of the exact result, against quad precision (__float128,
// libquadmath, 113 bits): over the arguments the sun model and the rig give
// them, and past them, where runs of many years take the day angle.
//
//   build/native/tools/bench/elementary_accuracy [--samples N] [--check]
//
// Each range is sampled at N random arguments and N/4 more bunched towards
// its ends and zero (a fixed seed, so a run repeats), its ends, and, for the
// sine and cosine, the doubles next to every multiple of pi/2 in it (or to
// 4N of them, evenly spread, where there are more): there the result is
// small and a reduction that loses bits shows at once. It prints each
// range's largest error and where it fell. With --check it fails when a
// range exceeds the bound written beside it, a little above what 4 million
// samples find (the figures in core/Elementary.h).
//
// The native build computes doubles as the Windows build does (SSE2, no
// contraction), and the Windows build of this program, run under Wine,
// prints the same figures.
#include <quadmath.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "core/Elementary.h"

namespace {

using Quad = __float128;

// The spacing of doubles at |exact|: 2^(e - 52) for exact in [2^e, 2^(e+1)),
// the subnormals' 2^-1074 below the normal range.
Quad UlpOf(Quad exact) {
  int e = 0;
  frexpq(fabsq(exact), &e);  // |exact| = m 2^e, m in [1/2, 1)
  return ldexpq(1, std::max(e - 1 - 52, -1074));
}

double UlpError(double ours, Quad exact) {
  if (std::isnan(ours)) return INFINITY;
  return static_cast<double>(fabsq(static_cast<Quad>(ours) - exact) / UlpOf(exact));
}

struct Function {
  const char* name;
  double (*ours)(double);
  Quad (*exact)(double);
  bool zerosAtQuarterTurns;  // sine and cosine of radians: probe next to k pi/2
};

// pi to 113 bits (the library's own constant, without the literal suffix
// that strict C++ lacks).
const Quad kQuadPi = acosq(-1);
const double kHalfPi = static_cast<double>(kQuadPi / 2);

// The sine and cosine of deg degrees: deg = 90 q + r is exact in quad
// precision (|deg| < 2^53, q whole), so a whole quarter turn gives exact
// zeros and ones, as the cosine of 90 degrees is 0.
struct QuadSinCos {
  Quad sin, cos;
};

QuadSinCos SinCosOfDegrees(double deg) {
  const Quad q = rintq(static_cast<Quad>(deg) / 90);
  const Quad r = (static_cast<Quad>(deg) - 90 * q) * (kQuadPi / 180);
  const Quad s = sinq(r), c = cosq(r);
  switch (static_cast<int>(q - 4 * floorq(q / 4))) {  // q mod 4, in 0 .. 3
    case 0: return {s, c};
    case 1: return {c, -s};
    case 2: return {-s, -c};
    default: return {-c, s};
  }
}

const Function kFunctions[] = {
    {"Sin", elem::Sin, [](double x) { return sinq(x); }, true},
    {"Cos", elem::Cos, [](double x) { return cosq(x); }, true},
    {"SinCos.sin", [](double x) { return elem::SinCos(x).sin; }, [](double x) { return sinq(x); }, true},
    {"SinCos.cos", [](double x) { return elem::SinCos(x).cos; }, [](double x) { return cosq(x); }, true},
    {"CosDeg", elem::CosDeg, [](double d) { return SinCosOfDegrees(d).cos; }, false},
    {"SinCosDeg.sin", [](double d) { return elem::SinCosDeg(d).sin; }, [](double d) { return SinCosOfDegrees(d).sin; },
     false},
    {"SinCosDeg.cos", [](double d) { return elem::SinCosDeg(d).cos; }, [](double d) { return SinCosOfDegrees(d).cos; },
     false},
    {"Asin", elem::Asin, [](double x) { return asinq(x); }, false},
    {"Acos", elem::Acos, [](double x) { return acosq(x); }, false},
    // As the azimuth calls it, with the square formed beside the argument:
    // here the double nearest x^2.
    {"Acos(x, x^2)", [](double x) { return elem::Acos(x, x * x); }, [](double x) { return acosq(x); }, false},
    // And with a square four ulps off, as a quotient of squares may form it.
    {"Acos(x, x^2+)", [](double x) { return elem::Acos(x, x * x * (1 + 0x1p-50)); }, [](double x) { return acosq(x); },
     false},
    {"Exp", elem::Exp, [](double x) { return expq(x); }, false},
};

const Function& Named(const char* name) {
  for (const Function& f : kFunctions)
    if (std::strcmp(f.name, name) == 0) return f;
  std::fprintf(stderr, "no function %s\n", name);
  std::exit(2);
}

struct Range {
  const char* function;
  double from, to;
  const char* what;
  double bound;  // ulps, for --check
};

// The day angle is (day + 284) 2 pi / 365 rad: 4.9 on 1 January, 17.5 at the
// end of the next year (the furthest a run ending by date reaches), 1,000
// after 57,800 days (158 years), 2^20 after 166,000 years; past 2^20 the
// functions hand over to the C library's. The hour angle in degrees stays
// within a day and a half of noon, the declination within 23.45 degrees.
const Range kRanges[] = {
    {"Sin", -20, 20, "the model's radians: latitude, day angle of two years, the rig's azimuth", 1.7},
    {"Cos", -20, 20, "the same", 1.7},
    {"SinCos.sin", -20, 20, "the same", 1.7},
    {"SinCos.cos", -20, 20, "the same", 1.7},
    {"SinCos.sin", 20, 1000, "day angles up to 158 years", 1.7},
    {"SinCos.cos", 20, 1000, "the same", 1.7},
    {"SinCos.sin", 1000, 0x1p20, "day angles past 158 years, up to 2^20 rad", 2.5},
    {"SinCos.cos", 1000, 0x1p20, "the same", 2.5},
    {"Sin", 1000, 0x1p20, "the same", 2.5},
    {"Cos", 1000, 0x1p20, "the same", 2.5},
    {"CosDeg", -720, 720, "the hour angle", 1.8},
    {"SinCosDeg.sin", -90, 90, "the declination, and on to the poles", 1.8},
    {"SinCosDeg.cos", -90, 90, "the same", 1.8},
    {"CosDeg", 720, 0x1p50, "far out, exact quarter turns", 1.8},
    {"Asin", -1, 1, "the altitude", 1.0},
    {"Acos", -1, 1, "", 1.0},
    {"Acos(x, x^2)", -1, 1, "the azimuth", 1.0},
    {"Acos(x, x^2+)", -1, 1, "the same, its square 4 ulps off", 1.0},
    {"Exp", -745.13, -0.3566749, "the air mass: ln 0.7 / sin h", 1.2},
    {"Exp", -745.13, 709.78, "its whole range", 1.2},
};

struct Worst {
  double ulps = 0, at = 0;
  long count = 0;
};

void Probe(const Function& f, double x, Worst& w) {
  const double e = UlpError(f.ours(x), f.exact(x));
  ++w.count;
  if (e > w.ulps) {
    w.ulps = e;
    w.at = x;
  }
}

// Arguments spread over the range: uniform, and bunched towards its ends
// and zero as well, where the arcs' and the exponential's branches change.
Worst Measure(const Function& f, const Range& r, long samples, std::mt19937_64& random) {
  Worst w;
  std::uniform_real_distribution<double> uniform(r.from, r.to);
  for (long i = 0; i < samples; ++i) Probe(f, uniform(random), w);
  std::uniform_real_distribution<double> exponent(-60, 0);
  for (long i = 0; i < samples / 4; ++i) {
    const double small = std::exp2(exponent(random));
    for (double x : {r.from + small * (r.to - r.from), r.to - small * (r.to - r.from), small, -small})
      if (x >= r.from && x <= r.to) Probe(f, x, w);
  }
  for (double x : {r.from, r.to, std::nextafter(r.from, r.to), std::nextafter(r.to, r.from)}) Probe(f, x, w);
  if (f.zerosAtQuarterTurns) {
    const double lo = std::ceil(r.from / kHalfPi), hi = std::floor(r.to / kHalfPi);
    const double stride = std::max(1.0, std::floor((hi - lo) / (4.0 * samples)));
    for (double k = lo; k <= hi; k += stride) {
      const double near = static_cast<double>(k * (kQuadPi / 2));
      double x = near;
      for (int i = 0; i < 2; ++i) x = std::nextafter(x, -INFINITY);
      for (int i = 0; i < 5; ++i, x = std::nextafter(x, INFINITY))
        if (x >= r.from && x <= r.to) Probe(f, x, w);
    }
  }
  return w;
}

}  // namespace

int main(int argc, char** argv) {
  long samples = 200000;
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--samples") == 0 && i + 1 < argc) {
      samples = std::atol(argv[++i]);
    } else if (std::strcmp(argv[i], "--check") == 0) {
      check = true;
    } else {
      std::fprintf(stderr, "usage: %s [--samples N] [--check]\n", argv[0]);
      return 2;
    }
  }
  const uint64_t seed = 20260611;
  std::printf("largest error against quad precision, in ulps of the exact result (%ld samples a range, seed %" PRIu64
              ")\n",
              samples, seed);
  std::printf("%-14s %-24s %12s %10s  %-24s %s\n", "function", "arguments", "arguments", "ulps", "at", "what");
  bool failed = false;
  for (const Range& r : kRanges) {
    std::mt19937_64 random(seed);
    const Worst w = Measure(Named(r.function), r, samples, random);
    char range[48];
    std::snprintf(range, sizeof range, "[%g, %g]", r.from, r.to);
    const bool over = w.ulps > r.bound;
    std::printf("%-14s %-24s %12ld %10.3f  %-24.17g %s%s\n", r.function, range, w.count, w.ulps, w.at, r.what,
                over ? "  (over the bound)" : "");
    failed = failed || over;
  }
  if (!check) return 0;
  std::printf(failed ? "a range is over its bound\n" : "every range within its bound\n");
  return failed ? 1 : 0;
}
