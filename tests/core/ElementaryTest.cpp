// Our sine, cosine, arc sine, arc cosine and exponential against the
// library's, over the arguments the sun model and the rig give them, and at
// the ends where the masked x87 lets infinities and not-a-numbers through.
// On the Windows build both sides run at the plug-in's control word.
#include "core/Elementary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "tests/support/FpuSetup.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Distance in units in the last place: the count of doubles between the two.
double UlpDistance(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : kInf;
  auto ordered = [](double x) {
    int64_t i;
    std::memcpy(&i, &x, sizeof i);
    return i < 0 ? std::numeric_limits<int64_t>::min() - i : i;
  };
  const int64_t i = ordered(a), j = ordered(b);
  return static_cast<double>(i > j ? static_cast<uint64_t>(i) - static_cast<uint64_t>(j)
                                   : static_cast<uint64_t>(j) - static_cast<uint64_t>(i));
}

struct Function {
  const char* name;
  double (*ours)(double);
  double (*library)(double);
  bool x87Reduction = false;  // the library's sin or cos
};

// What the library itself may be off by, beyond its last place. The 32-bit
// Windows library's sine and cosine are the x87 unit's instructions, whatever
// unit our own code computes on; they reduce by a 66-bit pi, so near the
// zeros their absolute error grows with |x| (measured: |x| 2^-69.4);
// ours are the ones that agree with exact values there.
double LibraryError(const Function& f, double x) {
#if defined(__i386__) && defined(_WIN32)
  if (f.x87Reduction) return std::fabs(x) * 0x1p-66;
#endif
  (void)f;
  (void)x;
  return 0;
}

double OurSinOfPair(double x) { return elem::SinCos(x).sin; }
double OurCosOfPair(double x) { return elem::SinCos(x).cos; }
double LibSin(double x) { return std::sin(x); }
double LibCos(double x) { return std::cos(x); }
double LibAsin(double x) { return std::asin(x); }
double LibAcos(double x) { return std::acos(x); }
double LibExp(double x) { return std::exp(x); }

const Function kSin{"Sin", elem::Sin, LibSin, true};
const Function kCos{"Cos", elem::Cos, LibCos, true};
const Function kPairSin{"SinCos.sin", OurSinOfPair, LibSin, true};
const Function kPairCos{"SinCos.cos", OurCosOfPair, LibCos, true};
const Function kAsin{"Asin", elem::Asin, LibAsin};
const Function kAcos{"Acos", elem::Acos, LibAcos};
// Given its square as well, exactly and as a quotient of squares forms it, a
// few ulps off: the middle range's polynomial runs on the square.
const Function kAcosOfSquare{"Acos(x, x^2)", [](double x) { return elem::Acos(x, x * x); }, LibAcos};
const Function kAcosNearSquare{"Acos(x, x^2 + 4 ulps)", [](double x) { return elem::Acos(x, x * x * (1 + 0x1p-50)); },
                               LibAcos};
const Function kExp{"Exp", elem::Exp, LibExp};

// The largest distance over `count` arguments spread evenly over [from, to]
// and their neighbours, where the reductions change branch; a distance
// within the library's own error counts as none.
double WorstUlps(const Function& f, double from, double to, int count, double* where) {
  double worst = 0;
  for (int i = 0; i <= count; ++i) {
    const double x = from + (to - from) * (static_cast<double>(i) / count);
    for (double y : {x, std::nextafter(x, -kInf), std::nextafter(x, kInf)}) {
      const double ours = f.ours(y), library = f.library(y);
      const double d = std::fabs(ours - library) <= LibraryError(f, y) ? 0 : UlpDistance(ours, library);
      if (d > worst) {
        worst = d;
        *where = y;
      }
    }
  }
  return worst;
}

class Elementary : public ::testing::Test {
 protected:
  void SetUp() override { LoadPluginControlWord(); }
};

// Where the model and the rig use them: the hour angle (up to a day and a
// half either side of noon, as the solar time's single wrap leaves it), the
// day angle of the first years (and far beyond, for long runs), latitude and
// declination, the azimuth plus any north in the scene; the sine of the
// altitude and the azimuth's cosine; the air mass's exponent, from -0.357
// down past the smallest subnormal result.
TEST_F(Elementary, WithinTwoUlpsOfTheLibraryWhereTheModelUsesThem) {
  struct Range {
    const Function* f;
    double from, to;
    int count;
  } ranges[] = {
      {&kSin, -10, 10, 200000},        {&kCos, -10, 10, 200000},
      {&kPairSin, -10, 10, 200000},    {&kPairCos, -10, 10, 200000},
      {&kSin, -0.8, 0.8, 100000},      {&kCos, -0.8, 0.8, 100000},
      {&kSin, 0, 1e4, 100000},         {&kCos, 0, 1e4, 100000},
      {&kSin, -1.04e6, 1.04e6, 100000}, {&kCos, -1.04e6, 1.04e6, 100000},
      {&kAsin, -1, 1, 400000},         {&kAcos, -1, 1, 400000},
      {&kAsin, 0.49, 0.51, 20000},     {&kAcos, -0.51, -0.49, 20000},
      {&kAsin, 0.999, 1, 20000},       {&kAcos, -1, -0.999, 20000},
      {&kAcos, 0.999, 1, 20000},       {&kAsin, -1e-6, 1e-6, 20000},
      {&kAcosOfSquare, -1, 1, 400000}, {&kAcosNearSquare, -1, 1, 400000},
      {&kAcosNearSquare, 0.49, 0.51, 20000}, {&kAcosNearSquare, -0.51, -0.49, 20000},
      {&kExp, -0.3566749, -0.3, 20000}, {&kExp, -50, -0.3566749, 200000},
      {&kExp, -745.2, -50, 200000},    {&kExp, -745.14, -708, 50000},
      {&kExp, -1, 1, 20000},           {&kExp, 1, 709.7, 50000},
  };
  for (const Range& r : ranges) {
    double where = 0;
    const double worst = WorstUlps(*r.f, r.from, r.to, r.count, &where);
    SCOPED_TRACE(std::string(r.f->name) + " on [" + std::to_string(r.from) + ", " + std::to_string(r.to) + "]");
    EXPECT_LE(worst, 2) << "at " << where << ": " << r.f->ours(where) << " against " << r.f->library(where);
  }
}

// The hour angle's cosine and the declination's sine and cosine take
// degrees. Against the library's functions of the angle turned into radians
// first, they differ by what that rounding moved the argument (an ulp of
// it, times the derivative); far out, where the library's argument is off by
// whole degrees, the reduction is checked against the same angle brought
// into [0, 360) exactly.
TEST_F(Elementary, DegreeFunctionsAgreeWithTheLibraryAndReduceExactly) {
  constexpr double kDegToRad = 3.14159265358979323846 / 180;
  struct DegreeFunction {
    const char* name;
    double (*ours)(double deg);
    double (*library)(double rad);
    double (*derivative)(double rad);
  } functions[] = {
      {"CosDeg", elem::CosDeg, LibCos, LibSin},
      {"SinCosDeg.sin", [](double d) { return elem::SinCosDeg(d).sin; }, LibSin, LibCos},
      {"SinCosDeg.cos", [](double d) { return elem::SinCosDeg(d).cos; }, LibCos, LibSin},
  };
  for (const DegreeFunction& f : functions) {
    SCOPED_TRACE(f.name);
    double worst = 0, where = 0;
    for (int i = -300000; i <= 300000; ++i) {
      const double deg = i * (600.0 / 300000);
      for (double d : {deg, std::nextafter(deg, -kInf), std::nextafter(deg, kInf)}) {
        const double rad = d * kDegToRad;
        const double allowed =
            std::fabs(f.derivative(rad)) * std::fabs(rad) * 0x1p-52 + LibraryError(kCos, rad);
        const double ours = f.ours(d), library = f.library(rad);
        const double ulps = std::fabs(ours - library) <= allowed ? 0 : UlpDistance(ours, library);
        if (ulps > worst) {
          worst = ulps;
          where = d;
        }
      }
    }
    EXPECT_LE(worst, 2) << "at " << where << " degrees";
    for (double deg = 600; deg < 1e15; deg = deg * 1.37 + 0.1) {
      for (double d : {deg, -deg}) {
        const double inTurn = std::copysign(std::fmod(std::fabs(d), 360.0), d);
        EXPECT_LE(UlpDistance(f.ours(d), f.ours(inTurn)), 1) << d;
      }
    }
    EXPECT_TRUE(std::isnan(f.ours(kNaN)));
    EXPECT_TRUE(std::isnan(f.ours(kInf)));
    EXPECT_TRUE(std::isnan(f.ours(-kInf)));
  }
  // Whole quarter turns are exact.
  EXPECT_EQ(elem::CosDeg(0), 1.0);
  EXPECT_EQ(elem::CosDeg(90), 0.0);
  EXPECT_EQ(elem::CosDeg(-180), -1.0);
  EXPECT_EQ(elem::CosDeg(270), 0.0);
  EXPECT_EQ(elem::CosDeg(360), 1.0);
  EXPECT_EQ(elem::SinCosDeg(-90).sin, -1.0);
  EXPECT_EQ(elem::SinCosDeg(-90).cos, 0.0);
  EXPECT_EQ(elem::SinCosDeg(180).sin, 0.0);
  EXPECT_EQ(elem::SinCosDeg(-0.0).sin, 0.0);
  EXPECT_LE(UlpDistance(elem::CosDeg(0x1p50), std::cos(std::fmod(0x1p50, 360.0) * kDegToRad)), 2);
}

TEST_F(Elementary, EndsInfinitiesAndNotANumbers) {
  auto same = [](double got, double want) {
    return std::isnan(want) ? std::isnan(got) : got == want && std::signbit(got) == std::signbit(want);
  };
  struct Row {
    const Function* f;
    double x, want;
  } rows[] = {
      {&kSin, kNaN, kNaN},   {&kSin, kInf, kNaN},    {&kSin, -kInf, kNaN}, {&kSin, 0.0, 0.0},
      {&kSin, -0.0, -0.0},   {&kCos, kNaN, kNaN},    {&kCos, kInf, kNaN},  {&kCos, 0.0, 1.0},
      {&kPairSin, kInf, kNaN}, {&kPairCos, kNaN, kNaN},
      {&kAsin, kNaN, kNaN},  {&kAsin, 1.0000000000000002, kNaN}, {&kAsin, -kInf, kNaN},
      {&kAsin, 1.0, std::asin(1.0)}, {&kAsin, -1.0, std::asin(-1.0)}, {&kAsin, -0.0, -0.0},
      {&kAcos, kNaN, kNaN},  {&kAcos, -1.0000000000000002, kNaN}, {&kAcos, kInf, kNaN},
      {&kAcos, 1.0, 0.0},    {&kAcos, -1.0, std::acos(-1.0)}, {&kAcos, 0.0, std::acos(0.0)},
      {&kAcosOfSquare, kNaN, kNaN}, {&kAcosOfSquare, 1.0, 0.0}, {&kAcosOfSquare, -1.0, std::acos(-1.0)},
      {&kExp, kNaN, kNaN},   {&kExp, -kInf, 0.0},    {&kExp, kInf, kInf},  {&kExp, 0.0, 1.0},
      {&kExp, -746, 0.0},    {&kExp, 710, kInf},     {&kExp, -1e308, 0.0},
  };
  for (const Row& r : rows) {
    const double got = r.f->ours(r.x);
    EXPECT_TRUE(same(got, r.want)) << r.f->name << "(" << r.x << ") = " << got << ", want " << r.want;
    EXPECT_TRUE(same(r.f->library(r.x), r.want)) << "the library's " << r.f->name << "(" << r.x << ")";
  }
  // The smallest subnormal results, as the library rounds them.
  for (double x : {-745.13, -745.0, -740.0, -730.0, -709.0, -708.4}) {
    EXPECT_LE(UlpDistance(elem::Exp(x), std::exp(x)), 1) << x;
  }
}

}  // namespace
