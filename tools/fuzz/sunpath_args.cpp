// The sun-path command's arguments, as a user types them: one argument a
// line of the input (a year is added unless one is given, so that a run does
// not depend on the clock). A run either prints the header and frames
// 0 .. n-1 with t stepping evenly, altitudes within a half turn and factors
// between 0 and 1/0.7, and only notes on the error stream; or it ends with a
// non-zero status, one line on the error stream and no frame; with
// --host-timing, the host's option and its one line of value stand in for
// the frames. Runs are cut after a few thousand lines.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "tools/fuzz/FuzzCheck.h"
#include "tools/sunpath/SunPath.h"

namespace {

// Enough lines; the rest of a long run is more of the same.
struct Enough {};

class CappedLines : public std::streambuf {
 public:
  std::string text;

 protected:
  int overflow(int c) override {
    if (c == traits_type::eof()) return 0;
    text += static_cast<char>(c);
    if (c == '\n' && ++lines_ >= kMaxLines) throw Enough();
    return c;
  }

 private:
  static constexpr int kMaxLines = 3000;
  int lines_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  const std::string input(reinterpret_cast<const char*>(data), size);
  bool hasYear = false;
  for (size_t begin = 0; begin <= input.size();) {
    size_t end = input.find('\n', begin);
    if (end == std::string::npos) end = input.size();
    args.push_back(input.substr(begin, end - begin));
    hasYear = hasYear || args.back() == "--year";
    begin = end + 1;
  }
  if (args.size() == 1 && args[0].empty()) args.clear();
  if (!hasYear) args.insert(args.end(), {"--year", "2026"});
  if (std::find(args.begin(), args.end(), "--help") != args.end()) return 0;

  CappedLines outBuffer;
  std::ostream out(&outBuffer);
  out.exceptions(std::ios::badbit);
  std::ostringstream err;
  int status = 0;
  bool cut = false;
  try {
    status = SunPathMain(args, out, err, '.');
  } catch (const Enough&) {
    cut = true;
  }
  const std::string& o = outBuffer.text;
  const std::string e = err.str();
  if (!cut && status != 0) {
    FUZZ_CHECK(o.empty(), "a refused run printed '%.80s'", o.c_str());
    FUZZ_CHECK(e.rfind("sunpath: ", 0) == 0 && e.find('\n') == e.size() - 1, "refusal '%s'", e.c_str());
    return 0;
  }
  for (size_t at = 0; at < e.size(); at = e.find('\n', at) + 1)
    FUZZ_CHECK(e.compare(at, 15, "sunpath: note: ") == 0, "not a note: '%s'", e.c_str());
  if (ParseSunPathCommandLine(args).hostTiming) {
    FUZZ_CHECK(o.rfind("--frame-times\n", 0) == 0 && o.find('\n', 14) == o.size() - 1, "host timing '%.80s'",
               o.c_str());
    return 0;
  }
  FUZZ_CHECK(o.rfind("frame,t,altitude,azimuth,intensity\n", 0) == 0, "header of '%.80s'", o.c_str());
  std::istringstream lines(o);
  std::string line;
  std::getline(lines, line);
  long expected = 0;
  double firstT = 0, step = 0;
  while (std::getline(lines, line)) {
    long frame = -1;
    double t, altitude, azimuth, intensity;
    FUZZ_CHECK(std::sscanf(line.c_str(), "%ld,%lf,%lf,%lf,%lf", &frame, &t, &altitude, &azimuth, &intensity) == 5 ||
                   (std::sscanf(line.c_str(), "%ld,", &frame) == 1 && line.find("nan") != std::string::npos),
               "line '%s'", line.c_str());
    FUZZ_CHECK(frame == expected, "frame %ld where %ld belongs", frame, expected);
    if (line.find("nan") == std::string::npos) {
      FUZZ_CHECK(std::fabs(altitude) <= 1.5707963268 && intensity >= 0 && intensity <= 1.428571429 + 1e-9,
                 "line '%s'", line.c_str());
      if (frame == 0) firstT = t;
      if (frame == 1) step = t - firstT;
      // t is printed to 1e-9; it grows by the same step each frame.
      if (frame >= 1)
        FUZZ_CHECK(std::fabs(t - (firstT + frame * step)) <= 1e-8 * (1 + frame) + 1e-12 * std::fabs(t),
                   "frame %ld at t %.9f, not %.9f", frame, t, firstT + frame * step);
    }
    ++expected;
  }
  return 0;
}
