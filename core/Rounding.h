// Rounding to the nearest integer with ties to the even one, whatever the
// FPU's rounding mode. Portable.
#ifndef KELVANE_CORE_ROUNDING_H
#define KELVANE_CORE_ROUNDING_H

// x rounded to the nearest integer, an exact half to the even one.
double RoundHalfEven(double x);

#endif
