// The sun-path command: a site and a span in the forms the main window takes,
// one CSV line per frame. Kept apart from main() so tests run it in-process.
#ifndef KELVANE_TOOLS_SUNPATH_H
#define KELVANE_TOOLS_SUNPATH_H

#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

// Runs the command on `args` (without the program name). Frames go to `out`;
// a bad argument gives one line on `err` and a non-zero result.
// `defaultSeparator` is the decimal separator when --sep is not given.
int SunPathMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                char defaultSeparator);

// The usage text of --help, made from the option table.
std::string SunPathUsage();

// What the command line asks for, read by the option table alone: the texts
// of the options given (by name, dashes included) and the flags. Whether a
// text makes sense is the run's to check.
struct SunPathCommandLine {
  std::map<std::string, std::string> values;
  bool solar = false;
  bool intensity = false;
  bool help = false;  // --help: the arguments after it are not read
  bool hostTiming = false;  // --host-timing: the timing instead of the frames
};

// A bad argument: its message is the one line the command prints.
struct SunPathBadArgument : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A pure function of `args`; raises SunPathBadArgument for an unknown
// argument, an option without its value and a value option given twice.
SunPathCommandLine ParseSunPathCommandLine(const std::vector<std::string>& args);

#endif
