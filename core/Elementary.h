// Sine, cosine, arc sine, arc cosine and the exponential, made by the same
// polynomials on every build. The sun model and the rig call them for every
// frame of a run: on the Windows build the system's versions go through the
// x87 unit's own sine and cosine instructions (about 100 cycles each) and,
// for the arc sine, through the C runtime, which differs between one Windows
// and the next and takes several hundred cycles in some of them.
//
// Their largest error against quad precision, in ulps of the exact result
// (build/native/tools/bench/elementary_accuracy --samples 4000000: 4 million
// random arguments a range, and the doubles next to every multiple of pi/2,
// where the result is small):
//   Sin, Cos, SinCos, |x| up to 1,000 rad   1.59
//   the same, |x| from 1,000 rad to 2^20    2.36
//   CosDeg, SinCosDeg                      1.71
//   Asin, Acos on [-1, 1]                  0.90
//   Exp                                    1.06
// The model's day angle is (day + 284) 2 pi / 365: 17.5 rad at the end of
// a run's second year, 1,000 after 158 years. A longer run reaches the
// second row, where the reduction's parts of pi/2 leave a little more; past
// 2^20 rad (some 166,000 years) the sine and cosine are the C library's.
// CTest holds every range to a bound a little above these (fewer arguments).
//
// Arguments and results in radians. Outside the ranges below, and for
// infinities and not-a-numbers, they answer what the library does: a
// not-a-number for the sine of an infinity and the arc sine of a value
// beyond [-1, 1], 0 and infinity for the exponential's two ends.
#ifndef KELVANE_CORE_ELEMENTARY_H
#define KELVANE_CORE_ELEMENTARY_H

namespace elem {

// |x| up to 2^20 by our own reduction; beyond it the library's sin and cos.
double Sin(double x);
double Cos(double x);
struct SinCosPair {
  double sin, cos;
};
SinCosPair SinCos(double x);

// The cosine, and the sine and cosine, of an angle given in degrees, reduced
// by whole quarter turns of 90 degrees (exactly, as degrees are) before it
// is turned into radians; up to 315 degrees either way the quarter is found
// by comparisons alone, which leaves the argument one subtraction and one
// multiplication from the kernel. |deg| up to 2^50; beyond it the library's
// functions of deg x pi/180.
double CosDeg(double deg);
SinCosPair SinCosDeg(double deg);

// x in [-1, 1]; Asin in [-pi/2, pi/2], Acos in [0, pi].
double Asin(double x);
double Acos(double x);
// The same given x^2 as well, which a caller can often form sooner than x
// itself (from the squares of a quotient's terms): the polynomial of the
// middle range, |x| up to 1/2, then runs on it without waiting for x. Any
// value within a few ulps of x^2 serves.
double Acos(double x, double xSquared);

// 0 below about -745.13, infinity above about 709.78, subnormal results
// between.
double Exp(double x);

}  // namespace elem

#endif
