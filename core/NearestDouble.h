// Decimal digits and a power of ten to the nearest double, by exact integer
// arithmetic: independent of the C library, its locale and the x87
// precision setting, so every build reads the same number as the same value.
// Portable.
#ifndef KELVANE_NEAREST_DOUBLE_H
#define KELVANE_NEAREST_DOUBLE_H

#include "core/DecimalText.h"

// The double nearest to the number (ties to even), its sign kept (so "-0"
// is -0.0). False when the number is too large for a double; a number too
// small for one is 0 or the nearest subnormal. Digits beyond 800 significant
// ones count only as a nonzero tail, which cannot move the rounding.
bool NearestDouble(const DecimalDigits& number, double& value);

#endif
