// The user's locale settings that the windows show and read numbers with.
// Declared portably; defined for Windows only (UserLocale_win.cpp): portable
// code takes the separator and the names as parameters instead.
#ifndef KELVANE_CORE_USERLOCALE_H
#define KELVANE_CORE_USERLOCALE_H

#include <string>
#include <vector>

// The first character of the user's decimal separator; '.' if the locale
// gives none.
char UserDecimalSeparator();
// The twelve long month names of the user's locale, January first, in the
// ANSI code page.
std::vector<std::string> UserLongMonthNames();

#endif
