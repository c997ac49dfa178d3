#include "core/Elementary.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace elem {
namespace {

// --- made by make_elementary.py ---
// pi/2 in four parts; k times each of the first three is exact for |k| < 2^20.
constexpr double kHalfPi1 = 0x1.921fb54400000p+0;
constexpr double kHalfPi2 = 0x1.0b4611a600000p-34;
constexpr double kHalfPi3 = 0x1.3198a2e000000p-69;
constexpr double kHalfPi4 = 0x1.b839a252049c1p-104;
// pi/2, pi/4 and pi as a double and the rest.
constexpr double kHalfPiHi = 0x1.921fb54442d18p+0;
constexpr double kHalfPiLo = 0x1.1a62633145c07p-54;
constexpr double kQuarterPiHi = 0x1.921fb54442d18p-1;
constexpr double kPiHi = 0x1.921fb54442d18p+1;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// ln 2 in two parts; k times the first is exact for |k| < 2^20.
constexpr double kLn2Hi = 0x1.62e42fee00000p-1;
constexpr double kLn2Lo = 0x1.a39ef35793c76p-33;
constexpr double kLog2E = 0x1.71547652b82fep+0;
// Lowest power first; kernel error at most 1.8e-17 relative.
constexpr double kSinKernel[] = {
    -0x1.5555555555555p-3,
    0x1.1111111110bb2p-7,
    -0x1.a01a019e83aa2p-13,
    0x1.71de379689090p-19,
    -0x1.ae600b01a40ccp-26,
    0x1.5e0b1995f429ap-33,
};
// Lowest power first; kernel error at most 1.3e-18 relative.
constexpr double kCosKernel[] = {
    0x1.5555555555555p-5,
    -0x1.6c16c16c16967p-10,
    0x1.a01a019f4eafap-16,
    -0x1.27e4fa17d9864p-22,
    0x1.1eeb68e8b2372p-29,
    -0x1.907da304ce77bp-37,
};
// Lowest power first; kernel error at most 1.6e-17 relative.
constexpr double kExpKernel[] = {
    0x1.0000000000001p-1,
    0x1.5555555555556p-3,
    0x1.5555555553d68p-5,
    0x1.11111111109b5p-7,
    0x1.6c16c17889f3cp-10,
    0x1.a01a01a7c2f2cp-13,
    0x1.a019b914881bap-16,
    0x1.71de0db2eb873p-19,
    0x1.28917c9f3a495p-22,
    0x1.af389eea54156p-26,
};
// Lowest power first; kernel error at most 5.4e-18 relative.
constexpr double kAsinKernel[] = {
    0x1.5555555555556p-3,
    0x1.3333333332ecap-4,
    0x1.6db6db6e31f13p-5,
    0x1.f1c71c1db0623p-6,
    0x1.6e8bb1c8209a2p-6,
    0x1.1c4d35cf95421p-6,
    0x1.c9cf07674736ap-7,
    0x1.782651caa6547p-7,
    0x1.52420b04b37bep-7,
    0x1.65a9c4dfcf8b2p-8,
    0x1.1d189408314eep-6,
    -0x1.e6aaa8a0a04ccp-7,
    0x1.d72b2bc8155f8p-6,
};
// --- end of what make_elementary.py makes ---
// The exponential's ends: ln of the largest double, and ln of half the
// smallest subnormal, below which the result rounds to 0.
constexpr double kExpLargestArg = 0x1.62e42fefa39efp+9;
constexpr double kExpSmallestArg = -0x1.74910d52d3052p+9;
// Below it sin x and asin x round to x itself (the cube term is under half an
// ulp), and so keep the sign of a zero.
constexpr double kTinyArg = 0x1p-27;
constexpr double kDegToRadian = 0x1.1df46a2529d39p-6;  // pi/180
// Quarter turns of 90 degrees stay exact below it.
constexpr double kDegReduceLimit = 0x1p50;
// Beyond it the quarter turns would no longer fit the exact products above.
constexpr double kReduceLimit = 0x1p20;

// c[0] + c[1] x + ... by Estrin's scheme: pairs c[i] + c[i+1] x, pairs of
// pairs joined by x^2, and so on up, so that the unit works on many terms at
// once (Horner's single chain waits for each multiply and add in turn, and
// on the x87 each takes some 6 cycles).
constexpr int HalfPower(int count) {  // the largest power of two below count
  int h = 1;
  while (2 * h < count) h *= 2;
  return h;
}
constexpr int Log2(int power) { return power <= 1 ? 0 : 1 + Log2(power / 2); }

template <int First, int Count, int N>
double EstrinPart(const double (&c)[N], const double (&powers)[4]) {
  if constexpr (Count == 1) {
    return c[First];
  } else {
    constexpr int kHalf = HalfPower(Count);
    return EstrinPart<First, kHalf>(c, powers) + powers[Log2(kHalf)] * EstrinPart<First + kHalf, Count - kHalf>(c, powers);
  }
}

template <int N>
double Polynomial(const double (&c)[N], double x) {
  static_assert(N <= 16, "powers up to x^8");
  const double x2 = x * x, x4 = x2 * x2;
  const double powers[4] = {x, x2, x4, x4 * x4};
  return EstrinPart<0, N>(c, powers);
}

// x rounded to a whole number (|x| < 2^50), and its low 32 bits as a
// two's-complement integer. The shift puts the units in the last place of a
// double. On the x87 the sum would keep 11 more bits in its register, so it
// goes through memory to be rounded there; it is then rounded twice, and at
// a tie may come out one off the nearest, which every caller allows for.
struct Whole {
  double value;
  uint32_t low;
};

Whole NearWhole(double x) {
  constexpr double kShift = 0x1.8p52;
#if FLT_EVAL_METHOD == 0
  const double shifted = x + kShift;
#else
  volatile double stored = x + kShift;
  const double shifted = stored;
#endif
  uint64_t bits;
  std::memcpy(&bits, &shifted, sizeof bits);
  return {shifted - kShift, static_cast<uint32_t>(bits)};
}

// x to 24 bits, rounded as a float: its square is exact in a double. It goes
// through memory, or the x87 build might keep all the bits in its register.
double UpperHalf(double x) {
#if FLT_EVAL_METHOD == 0
  return static_cast<float>(x);
#else
  volatile float stored = static_cast<float>(x);
  return stored;
#endif
}

// 2^n for n in [-126, 127], made as a float: one 32-bit word, which the x87
// build loads straight back from the store that wrote it (a double written
// as two words must wait for both to reach the cache, some 20 cycles).
double PowerOfTwo(int32_t n) {
  const uint32_t bits = static_cast<uint32_t>(n + 127) << 23;
  float x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// x = k pi/2 + r with |r| at most a little over pi/4; the quadrant is k mod 4.
struct QuarterTurns {
  double r;
  uint32_t quadrant;
};

QuarterTurns ReduceQuarterTurns(double x) {
  const Whole k = NearWhole(x * kTwoOverPi);
  double r = x - k.value * kHalfPi1;  // exact: the two are close
  r -= k.value * kHalfPi2;
  r -= k.value * kHalfPi3;
  r -= k.value * kHalfPi4;
  return {r, k.low & 3u};
}

double SinKernel(double r) {
  const double w = r * r;
  return r + r * w * Polynomial(kSinKernel, w);
}

// 1 - w/2 is formed first and its rounding error carried on, which keeps the
// result within an ulp near r = pi/4.
double CosKernel(double r) {
  const double w = r * r;
  const double halfW = 0.5 * w;
  const double lead = 1 - halfW;
  return lead + (((1 - lead) - halfW) + w * w * Polynomial(kCosKernel, w));
}

// asin z - z over z, for z^2 = w in [0, 1/4].
double AsinRest(double w) { return w * Polynomial(kAsinKernel, w); }

// sqrt(w) split into a part with an exact square and the rest, for the
// arcs near +-1 where 2 asin sqrt((1 - |x|)/2) is taken.
struct SplitRoot {
  double root, upper, rest;
};

SplitRoot SplitSquareRoot(double w) {
  const double root = std::sqrt(w);
  const double upper = UpperHalf(root);
  return {root, upper, root > 0 ? (w - upper * upper) / (root + upper) : 0.0};
}

// The sine, the cosine and both of k pi/2 + r, from the kernels of r.
double SinOfQuarter(const QuarterTurns& q) {
  switch (q.quadrant) {
    case 0: return SinKernel(q.r);
    case 1: return CosKernel(q.r);
    case 2: return -SinKernel(q.r);
    default: return -CosKernel(q.r);
  }
}

double CosOfQuarter(const QuarterTurns& q) {
  switch (q.quadrant) {
    case 0: return CosKernel(q.r);
    case 1: return -SinKernel(q.r);
    case 2: return -CosKernel(q.r);
    default: return SinKernel(q.r);
  }
}

SinCosPair SinCosOfQuarter(const QuarterTurns& q) {
  const double s = SinKernel(q.r), c = CosKernel(q.r);
  switch (q.quadrant) {
    case 0: return {s, c};
    case 1: return {c, -s};
    case 2: return {-s, -c};
    default: return {-c, s};
  }
}

// |deg| = 90 q + r with r in [-45, 45] degrees, r returned in radians and q
// mod 4 as the quadrant. The differences are exact, as degrees are.
QuarterTurns ReduceDegrees(double a) {
  if (a <= 45) return {a * kDegToRadian, 0};
  if (a <= 135) return {(a - 90) * kDegToRadian, 1};
  if (a <= 225) return {(a - 180) * kDegToRadian, 2};
  if (a <= 315) return {(a - 270) * kDegToRadian, 3};
  const Whole q = NearWhole(a * (1.0 / 90));
  return {(a - q.value * 90) * kDegToRadian, q.low & 3u};
}

}  // namespace

double Sin(double x) {
  if (std::fabs(x) < kTinyArg) return x;
  if (!(std::fabs(x) <= kReduceLimit)) return std::sin(x);
  return SinOfQuarter(ReduceQuarterTurns(x));
}

double Cos(double x) {
  if (!(std::fabs(x) <= kReduceLimit)) return std::cos(x);
  return CosOfQuarter(ReduceQuarterTurns(x));
}

SinCosPair SinCos(double x) {
  if (std::fabs(x) < kTinyArg) return {x, 1.0};
  if (!(std::fabs(x) <= kReduceLimit)) return {std::sin(x), std::cos(x)};
  return SinCosOfQuarter(ReduceQuarterTurns(x));
}

double CosDeg(double deg) {
  const double a = std::fabs(deg);
  if (!(a <= kDegReduceLimit)) return std::cos(deg * kDegToRadian);
  return CosOfQuarter(ReduceDegrees(a));
}

SinCosPair SinCosDeg(double deg) {
  const double a = std::fabs(deg);
  if (!(a <= kDegReduceLimit)) return {std::sin(deg * kDegToRadian), std::cos(deg * kDegToRadian)};
  SinCosPair p = SinCosOfQuarter(ReduceDegrees(a));
  if (deg < 0) p.sin = -p.sin;
  return p;
}

double Asin(double x) {
  const double a = std::fabs(x);
  if (!(a <= 1)) return (x - x) / (x - x);  // beyond [-1, 1] or not a number
  if (a < kTinyArg) return x;
  if (a <= 0.5) return x + x * AsinRest(x * x);
  if (a == 1) return x > 0 ? kHalfPiHi : -kHalfPiHi;  // as doubles, on the x87 too
  // asin a = pi/2 - 2 asin s with s = sqrt((1 - a)/2), summed so that the
  // rounding of s and of pi/2 is carried on.
  const double w = (1 - a) * 0.5;
  const SplitRoot s = SplitSquareRoot(w);
  const double tail = 2 * s.root * AsinRest(w) - (kHalfPiLo - 2 * s.rest);
  const double lead = kQuarterPiHi - 2 * s.upper;
  const double result = kQuarterPiHi - (tail - lead);
  return x < 0 ? -result : result;
}

double Acos(double x) { return Acos(x, x * x); }

double Acos(double x, double xSquared) {
  const double a = std::fabs(x);
  if (!(a <= 1)) return (x - x) / (x - x);
  if (xSquared <= 0.25) return kHalfPiHi - (x - (kHalfPiLo - x * AsinRest(xSquared)));
  // The clamped ends, which callers compare with 0 and pi: as doubles, where
  // the x87 would otherwise hand back pi to 64 bits.
  if (a == 1) return x > 0 ? 0.0 : kPiHi;
  // Twice each term is twice the sum to the bit (doubling is exact), and
  // keeps the doubling off the end of the chain.
  const double w = (1 - a) * 0.5;
  const double root = std::sqrt(w), twiceRest = 2 * AsinRest(w);
  if (x < 0) return kPiHi - (2 * root + (root * twiceRest - 2 * kHalfPiLo));
  const double upper = UpperHalf(root);
  return 2 * upper + ((w - upper * upper) / (0.5 * (root + upper)) + root * twiceRest);
}

double Exp(double x) {
  if (std::isnan(x)) return x + x;
  if (x > kExpLargestArg) return std::numeric_limits<double>::infinity();
  if (x < kExpSmallestArg) return 0;
  const Whole k = NearWhole(x * kLog2E);
  const double r = (x - k.value * kLn2Hi) - k.value * kLn2Lo;
  const double p = 1 + (r + r * r * Polynomial(kExpKernel, r));
  const int32_t n = static_cast<int32_t>(k.low);
  // Outside the float's exponents (results beyond 2^127, or below 2^-126,
  // subnormal ones included) the library scales, rounding once.
  if (n < -126 || n > 127) return std::ldexp(p, n);
  return p * PowerOfTwo(n);
}

}  // namespace elem
