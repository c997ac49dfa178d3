// The locations file read from any bytes: a CR ends a line and an LF right
// after it is skipped, an LF elsewhere belongs to the line, 0x1A ends the
// data, a last line without an end counts. Reading the file gives the lines
// of its bytes; the lines written back read as the same lines, and the file
// written is the lines each followed by CR LF.
#include <cstdint>
#include <string>
#include <vector>

#include "locator/LocationsFile.h"
#include "tools/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  const std::vector<std::string> lines = locator::SplitLocationLines(bytes, size);
  // An independent count: a line per CR before the end of the data, and one
  // more for a last line without its CR.
  const std::string input(bytes, size);
  const size_t end = input.find('\x1A');
  const std::string body = input.substr(0, end);
  size_t crs = 0;
  for (char c : body) crs += c == '\r';
  const bool tail = !body.empty() && body.back() != '\r' &&
                    !(body.size() >= 2 && body[body.size() - 1] == '\n' && body[body.size() - 2] == '\r');
  FUZZ_CHECK(lines.size() == crs + (tail ? 1 : 0), "%zu lines from %zu CRs", lines.size(), crs);
  for (const std::string& line : lines)
    FUZZ_CHECK(line.find('\r') == std::string::npos && line.find('\x1A') == std::string::npos, "a line holds CR");

  const std::string joined = locator::JoinLocationLines(lines);
  FUZZ_CHECK(locator::SplitLocationLines(joined.data(), joined.size()) == lines, "lines written back differ");

  const std::string& path = ScratchPath("locations");
  if (!WriteWholeFile(path, data, size)) return 0;
  const locator::TLocationsFileContent read = locator::ReadLocationsFile(path);
  FUZZ_CHECK(read.state == locator::TLocationsFileState::kRead && read.lines == lines, "file read otherwise");
  const std::string out = path + ".out";
  FUZZ_CHECK(locator::WriteLocationsFile(out, lines), "write");
  FUZZ_CHECK(ReadWholeFile(out) == joined, "file written otherwise");
  return 0;
}
