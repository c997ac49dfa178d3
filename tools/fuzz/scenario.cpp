// The main job's scenario reader on any text. It accepts, or refuses in one
// line naming the line it stopped at (or the end that is missing or given
// twice). What it accepts, written out again as a scenario, reads as the
// same settings, every one of the 31; the end is either a date or frames.
// Input: a first byte ',' reads the decimals for the comma, the rest is the
// scenario.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings/IniValues.h"
#include "tools/fuzz/FuzzCheck.h"
#include "tools/scenariokey/Scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char sep = size > 0 && data[0] == ',' ? ',' : '.';
  const std::string text = size > 0 ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : "";
  const TScenario s = ReadScenario(text, sep);
  if (!s.ok) {
    FUZZ_CHECK(!s.error.empty() && s.error.find('\n') == std::string::npos, "refusal '%s'", s.error.c_str());
    if (s.error.rfind("line ", 0) == 0) {
      size_t lines = 1;
      for (char c : text) lines += c == '\n';
      const long line = std::atol(s.error.c_str() + 5);
      FUZZ_CHECK(line >= 1 && static_cast<size_t>(line) <= lines, "'%s' in %zu lines", s.error.c_str(), lines);
    } else {
      FUZZ_CHECK(s.error.rfind("give the end", 0) == 0, "refusal '%s'", s.error.c_str());
    }
    return 0;
  }
  std::string written;
  for (const auto& setting : ScenarioSettings(s.settings, sep)) written += setting.first + " " + setting.second + "\n";
  const TScenario again = ReadScenario(written, sep);
  FUZZ_CHECK(again.ok, "written again, it is refused: %s\n%s", again.error.c_str(), written.c_str());
  std::string which;
  FUZZ_CHECK(SameIniValues(again.settings, s.settings, which), "written again, %s reads otherwise:\n%s", which.c_str(),
             written.c_str());
  return 0;
}
