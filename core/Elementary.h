// Sine, cosine, arc sine, arc cosine and the exponential, within about one
// unit in the last place, made by the same polynomials on every build. The
// sun model and the rig call them for every frame of a run: on the Windows
// build the system's versions go through the x87 unit's own sine and cosine
// instructions (about 100 cycles each) and, for the arc sine, through the C
// runtime, which differs between one Windows and the next and takes several
// hundred cycles in some of them.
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
