// The two halves of StrToFloat on their own: what the scanner makes of a
// text (the digits as typed and the power of ten), and the exact conversion
// of digits and a power of ten, including exponents no short text reaches.
#include "core/DecimalText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "core/NearestDouble.h"

namespace {

TEST(ScanDecimalText, KeepsTheDigitsAsTypedAndCountsTheFractionIntoTheExponent) {
  const struct {
    const char* text;
    char sep;
    bool negative;
    const char* digits;
    long exponent10;
  } cases[] = {
      {"0", '.', false, "0", 0},
      {" -012,50e-3\t", ',', true, "01250", -5},
      {"+,5", ',', false, "5", -1},
      {"5.", '.', false, "5", 0},
      {"1E+7", '.', false, "1", 7},
      {"0.000e0", '.', false, "0000", -3},
      // Exponents saturate at 9999999: nothing that far out is a finite double
      // or anything but 0.
      {"1e99999999999", '.', false, "1", 9999999},
      {"1.5e-99999999999", '.', false, "15", -10000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    DecimalDigits n;
    ASSERT_TRUE(ScanDecimalText(c.text, c.sep, n));
    EXPECT_EQ(n.negative, c.negative);
    EXPECT_EQ(n.digits, c.digits);
    EXPECT_EQ(n.exponent10, c.exponent10);
  }
  DecimalDigits untouched;
  untouched.digits = "7";
  for (const char* bad : {"", " ", ".", "1e", "e1", "1.5", "1,5,", "1 5", "--1", "1e+", "0x1", "\xb2"}) {
    EXPECT_FALSE(ScanDecimalText(bad, ',', untouched)) << bad;
  }
  EXPECT_EQ(untouched.digits, "7") << "a refused text leaves the number as it was";
}

uint64_t Bits(double d) {
  uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

TEST(NearestDouble, RoundsDigitsAndPowerOfTenToTheNearestDouble) {
  const struct {
    bool negative;
    std::string digits;
    long exponent10;
    bool ok;
    uint64_t bits;
  } cases[] = {
      {false, "1", 0, true, 0x3FF0000000000000ull},
      {false, "00100", -2, true, 0x3FF0000000000000ull},  // leading and trailing zeros count for nothing
      {true, "0", 0, true, 0x8000000000000000ull},
      {true, "000", 5000, true, 0x8000000000000000ull},  // zero however large the power
      {false, "1", -1, true, 0x3FB999999999999Aull},
      {false, "17976931348623157", 292, true, 0x7FEFFFFFFFFFFFFFull},
      {false, "1", 309, false, 0},
      {false, "1", 10000000, false, 0},
      {false, "1", -10000001, true, 0},
      {false, "5", -324, true, 0x0000000000000001ull},  // above half the smallest subnormal
      {false, "2", -324, true, 0},                      // below it
      // 2^53 + 1 is halfway: to even, unless anything follows, however far down.
      {false, "9007199254740993", 0, true, 0x4340000000000000ull},
      {false, "9007199254740993" + std::string(2000, '0') + "1", -2001, true, 0x4340000000000001ull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.digits.substr(0, 24) + " e" + std::to_string(c.exponent10));
    DecimalDigits n;
    n.negative = c.negative;
    n.digits = c.digits;
    n.exponent10 = c.exponent10;
    double v = 12345;
    ASSERT_EQ(NearestDouble(n, v), c.ok);
    EXPECT_EQ(Bits(v), c.ok ? c.bits : Bits(12345)) << "an overflow leaves the value as it was";
  }
}

}  // namespace
