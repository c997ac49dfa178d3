/*
 * Reads the user's decimal separator and month names from Windows, each through LocaleText, which
 * fetches one locale item as ANSI text.
 */
#include <windows.h>

#include "core/UserLocale.h"

namespace {

std::string LocaleText(LCTYPE type) {
  // A text that does not fit the buffer fails the call too, and so reads as empty.
  char buffer[128] = {};
  const int length = GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer, sizeof buffer);
  // The length counts the terminating zero; 0 means the call failed.
  return length > 1 ? std::string(buffer, static_cast<size_t>(length - 1)) : std::string();
}

}  // namespace

char UserDecimalSeparator() {
  const std::string separator = LocaleText(LOCALE_SDECIMAL);
  return separator.empty() ? '.' : separator[0];
}

std::vector<std::string> UserLongMonthNames() {
  static const LCTYPE kMonths[12] = {LOCALE_SMONTHNAME1,  LOCALE_SMONTHNAME2,  LOCALE_SMONTHNAME3,
                                     LOCALE_SMONTHNAME4,  LOCALE_SMONTHNAME5,  LOCALE_SMONTHNAME6,
                                     LOCALE_SMONTHNAME7,  LOCALE_SMONTHNAME8,  LOCALE_SMONTHNAME9,
                                     LOCALE_SMONTHNAME10, LOCALE_SMONTHNAME11, LOCALE_SMONTHNAME12};
  std::vector<std::string> names;
  // A name that cannot be read stays in the list as an empty string, so index 0 is still January.
  for (LCTYPE month : kMonths) names.push_back(LocaleText(month));
  return names;
}
