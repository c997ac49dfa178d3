/*
 * Pins RoundHalfEven for either sign: ties go to the even integer, other inputs to the nearest.
 */
#include "core/Rounding.h"

#include <gtest/gtest.h>

namespace {

TEST(RoundHalfEven, Ties) {
  struct Row {
    double in, out;
  } rows[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {23.999999, 24}, {0.49999999999999994, 0}, {-0.6, -1}};
  for (const Row& r : rows) EXPECT_EQ(RoundHalfEven(r.in), r.out) << r.in;
}

}  // namespace
