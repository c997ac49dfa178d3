/*
 * Runs the command on the process's arguments and standard streams, returning its result as the
 * exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/sunpath/SunPath.h"
#ifdef _WIN32
#include "core/UserLocale.h"
#endif

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
#ifdef _WIN32
  const char separator = UserDecimalSeparator();
#else
  // Outside Windows the default ignores the user's locale.
  const char separator = '.';
#endif
  return SunPathMain(args, std::cout, std::cerr, separator);
}
