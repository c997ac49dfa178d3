#include "core/SysUtils.h"

#include <gtest/gtest.h>

#include "core/Exception.h"

namespace {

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

}  // namespace
