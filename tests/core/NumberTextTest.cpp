#include "core/SysUtils.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <limits>
#include <string>

#include "core/Exception.h"
#include "tests/support/FpuSetup.h"

namespace {

uint64_t Bits(double d) {
  uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

class NumberText : public ::testing::Test {
 protected:
  void SetUp() override { LoadPluginControlWord(); }
};

// Cases where a conversion that is not correctly rounded, or that rounds
// twice through the x87 unit's extended precision, picks the wrong neighbour.
TEST_F(NumberText, RoundsToTheNearestDouble) {
  const std::string tail(790, '0');
  struct Row {
    std::string text;
    uint64_t bits;
  } rows[] = {
      {"0.1", 0x3FB999999999999Aull},
      {"9007199254740993", 0x4340000000000000ull},           // halfway: to even (2^53)
      {"9007199254740995", 0x4340000000000002ull},           // halfway: to even (2^53 + 4)
      {"9007199254740993." + tail + "1", 0x4340000000000001ull},  // a hair above halfway, 800 digits on
      {"264.8554059355e26", 0x45d56514d82322c1ull},
      {"82433319.621e22", 0x4624cf20e05a47b9ull},
      {"04846612923.594583e15", 0x4510093da6f605e7ull},
      {"2.2250738585072011e-308", 0x000FFFFFFFFFFFFFull},  // largest subnormal
      {"2.2250738585072014e-308", 0x0010000000000000ull},  // smallest normal
      {"4.9406564584124654e-324", 0x0000000000000001ull},
      {"2.4703282292062328e-324", 0x0000000000000001ull},  // just above half the smallest: up
      {"2.4703282292062327e-324", 0x0000000000000000ull},  // just below: 0
      {"1e-400", 0x0000000000000000ull},
      {"1.7976931348623157e308", 0x7FEFFFFFFFFFFFFFull},
      {"1.7976931348623158e308", 0x7FEFFFFFFFFFFFFFull},  // still rounds down to the largest
      {"-0", 0x8000000000000000ull},
      {"1e-99999999999999", 0x0000000000000000ull},
      {"0.000000000000000000000000000001e30", 0x3FF0000000000000ull},
  };
  for (const Row& r : rows) {
    double v = 0;
    ASSERT_TRUE(TryStrToFloat(r.text, '.', v)) << r.text.substr(0, 40);
    EXPECT_EQ(Bits(v), r.bits) << r.text.substr(0, 40);
  }
  EXPECT_EQ(StrToFloat("46,3", ','), 46.3);
  EXPECT_EQ(StrToFloat("046,30", ','), 46.3);
}

TEST_F(NumberText, ShapesBothSeparators) {
  struct Row {
    const char* text;
    bool ok;
    double value;
  } rows[] = {
      {"0", true, 0},           {"2,5", true, 2.5},        {" -1,5 ", true, -1.5},   {"+3", true, 3},
      {",5", true, 0.5},        {"5,", true, 5},           {"1e3", true, 1000},      {"1E-3", true, 0.001},
      {"2,5e+2", true, 250},    {"\t7", true, 7},          {"", false, 0},           {" ", false, 0},
      {",", false, 0},          {"-", false, 0},           {"1e", false, 0},         {"e5", false, 0},
      {"1,2,3", false, 0},      {"2.5", false, 0},         {"0-46", false, 0},       {"1 000", false, 0},
      {"1e400", false, 0},      {"1,7976931348623159e308", false, 0},                {"nan", false, 0},
      {"inf", false, 0},        {"0x10", false, 0},        {"$10", false, 0},        {"--1", false, 0},
      {"1e99999999999", false, 0},
  };
  for (const Row& r : rows) {
    for (char sep : {',', '.'}) {
      std::string text = r.text;
      // The same texts in the other locale: swap the two separators.
      if (sep == '.')
        for (char& c : text) c = c == ',' ? '.' : (c == '.' ? ',' : c);
      double v = -99;
      EXPECT_EQ(TryStrToFloat(text, sep, v), r.ok) << text << " with " << sep;
      if (r.ok) {
        EXPECT_EQ(v, r.value) << text;
      }
    }
  }
  try {
    StrToFloat("0abc", ',');
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'0abc' is not a valid floating point value");
  }
}

// A host may switch the C library to a locale with a decimal comma; the
// conversions must not notice.
TEST_F(NumberText, IgnoresTheProcessLocale) {
#ifdef _WIN32
  const char* name = std::setlocale(LC_ALL, "German");
#else
  const char* name = std::setlocale(LC_ALL, "de_DE.UTF-8");
#endif
  if (name == nullptr) GTEST_SKIP() << "no German C locale on this system";
  EXPECT_EQ(StrToFloat("046.30", '.'), 46.3);
  EXPECT_EQ(StrToFloat("046,30", ','), 46.3);
  EXPECT_EQ(StrToFloat("1.5e2", '.'), 150.0);
  std::setlocale(LC_ALL, "C");
}

TEST_F(NumberText, DecimalIntegersOnly) {
  struct Row {
    const char* text;
    bool ok;
    int32_t value;
  } rows[] = {
      {"012", true, 12},       {" 7", true, 7},          {"-5", true, -5},     {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},                   {"2147483648", false, 0},
      {"0x10", false, 0},      {"$10", false, 0},        {"7 ", false, 0},     {"", false, 0},
      {"0 5", false, 0},       {"2,5", false, 0},        {"99999999999999999999", false, 0},
  };
  for (const Row& r : rows) {
    int32_t v = 0;
    EXPECT_EQ(TryStrToIntDec(r.text, v), r.ok) << r.text;
    if (r.ok) {
      EXPECT_EQ(v, r.value) << r.text;
    }
  }
  int32_t hex = 0;
  EXPECT_TRUE(TryStrToInt("0x10", hex));  // the general form keeps hex for its callers
  EXPECT_EQ(hex, 16);
  try {
    StrToIntDec("0x10");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'0x10' is not a valid integer value");
  }
}

}  // namespace
