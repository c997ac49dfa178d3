// Runs with LC_ALL=de_DE.UTF-8 on the Wine command line (see CMakeLists.txt),
// which gives the process a German user locale.
#include "core/UserLocale.h"

#include <gtest/gtest.h>

#include "core/SysUtils.h"

namespace {

TEST(UserLocale, GermanSeparatorAndMonthNames) {
  EXPECT_EQ(UserDecimalSeparator(), ',');
  const std::vector<std::string> months = UserLongMonthNames();
  ASSERT_EQ(months.size(), 12u);
  EXPECT_EQ(months[0], "Januar");
  EXPECT_EQ(months[2], "M\xE4rz");  // code page 1252
  EXPECT_EQ(months[11], "Dezember");
  // What the window does with them: a typed latitude in this locale.
  EXPECT_EQ(StrToFloat("046,30", UserDecimalSeparator()), 46.3);
}

}  // namespace
