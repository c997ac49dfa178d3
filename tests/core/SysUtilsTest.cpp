/*
 * Checks the conversions between text and numbers with tables of cases. The parsing tables go
 * through the Try forms, which report success and fill a variable; single calls to the throwing
 * forms check that a refusal becomes an EConvertError. Formatting runs the other way, from a
 * double to text under a limit on significant digits and one on decimals, the coarser of which
 * decides. The tests share no state, so their order does not matter.
 */
#include "core/SysUtils.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/Exception.h"

namespace {

// A $ marks hexadecimal, so $1F gives 16 + 15 = 31, while a leading zero leaves the number
// decimal: 012 is 12, not 10 as in octal. Leading blanks pass, trailing ones do not, and
// 2147483648 is one past the largest int32_t.
TEST(StrToInt, AcceptsAndRejects) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {
      {"0", true, 0},          {"012", true, 12},      {"  7", true, 7},        {"-5", true, -5},
      {"+5", true, 5},         {"$1F", true, 31},      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},                {"2147483648", false, 0},
      {"", false, 0},          {"-", false, 0},        {"0-5", false, 0},       {"0 5", false, 0},
      {"7 ", false, 0},        {"2,5", false, 0},      {"abc", false, 0},
  };
  for (const Case& c : cases) {
    int32_t v = 0;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
    // On a refusal only the flag is compared; these cases promise nothing about what v then holds.
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(StrToInt, ErrorNamesTheText) {
  try {
    StrToInt("02,5");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'02,5' is not a valid integer value");
    EXPECT_STREQ(e.ClassName(), "EConvertError");
  }
}

TEST(StrToFloat, UsesTheGivenSeparator) {
  struct Case {
    const char* text;
    char sep;
    bool ok;
    double value;
  } cases[] = {
      {"046,30", ',', true, 46.3}, {"046.30", '.', true, 46.3}, {"046.30", ',', false, 0},
      {"046,30", '.', false, 0},   {"0", ',', true, 0},         {" -1,5 ", ',', true, -1.5},
      {"1e3", ',', true, 1000},    {"1e", ',', false, 0},       {",", ',', false, 0},
      {"0-46", ',', false, 0},     {"1e400", ',', false, 0},    {"nan", '.', false, 0},
      {"0x10", '.', false, 0},     {"", '.', false, 0},
  };
  for (const Case& c : cases) {
    double v = 0;
    EXPECT_EQ(TryStrToFloat(c.text, c.sep, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
  EXPECT_THROW(StrToFloat("0abc", ','), EConvertError);
}

// Significant digits also limit the whole part: with 4 of them 12345678 becomes 12350000, zeros
// filling the places dropped. A precision of 20 still yields only 15 digits, hence the zeros that
// end 123456789012346000.
TEST(FloatToStrFixed, RoundsOnceToTheCoarserLimit) {
  struct Case {
    double value;
    int precision, decimals;
    char sep;
    const char* text;
  } cases[] = {
      // Four significant digits leave a three-digit value one decimal.
      {123.36, 4, 2, '.', "123.40"},
      {99.54, 4, 2, ',', "99,54"},
      {0.54, 4, 2, '.', "0.54"},
      {45.54, 4, 2, '.', "45.54"},
      {180, 4, 2, '.', "180.00"},
      {0, 4, 2, ',', "0,00"},
      {-0.0, 4, 2, '.', "0.00"},
      {-5, 4, 2, '.', "-5.00"},
      // The 15-digit form decides: 123.35 is held a hair below, typed as a half.
      {123.35, 4, 2, '.', "123.40"},
      {1.005, 4, 2, '.', "1.01"},
      {-1.005, 4, 2, '.', "-1.01"},
      // Rounded once to two decimals, not first to four digits (5.345) and then again.
      {5.3449, 4, 2, '.', "5.34"},
      {99.995, 4, 2, '.', "100.00"},
      {9999.5, 4, 2, '.', "10000.00"},
      {0.004, 4, 2, '.', "0.00"},
      {0.005, 4, 2, '.', "0.01"},
      {-0.004, 4, 2, '.', "0.00"},
      {0.0004, 4, 2, '.', "0.00"},
      {1e-300, 4, 2, '.', "0.00"},
      {12345678, 4, 2, '.', "12350000.00"},
      {1.5, 4, 0, '.', "2"},
      {0.123456789, 20, 3, '.', "0.123"},
      {123456789012345678.0, 20, 1, '.', "123456789012346000.0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FloatToStrFixed(c.value, c.precision, c.decimals, c.sep), c.text) << c.value;
  }
  EXPECT_EQ(FloatToStrFixed(1e300, 4, 2, '.'), "1" + std::string(300, '0') + ".00");
  EXPECT_EQ(FloatToStrFixed(std::numeric_limits<double>::quiet_NaN(), 4, 2, '.'), "NAN");
  EXPECT_EQ(FloatToStrFixed(-std::numeric_limits<double>::infinity(), 4, 2, '.'), "-INF");
}

}  // namespace
