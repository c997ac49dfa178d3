// The sun-path command: a site and a span in the forms the main window takes,
// one CSV line per frame. Kept apart from main() so tests run it in-process.
#ifndef KELVANE_TOOLS_SUNPATH_H
#define KELVANE_TOOLS_SUNPATH_H

#include <ostream>
#include <string>
#include <vector>

// Runs the command on `args` (without the program name). Frames go to `out`;
// a bad argument gives one line on `err` and a non-zero result.
// `defaultSeparator` is the decimal separator when --sep is not given.
int SunPathMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                char defaultSeparator);

// The usage text of --help.
std::string SunPathUsage();

#endif
