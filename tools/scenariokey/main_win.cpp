// scenariokey: puts a scenario into the plug-in's settings key, as if the
// user had entered it in the main window last time, and prints what the
// checks of the run need of it.
//   scenariokey <scenario file> <run folder>
// Decimal texts go in in the user's decimal separator, which the main window
// reads them in; the run folder (a Windows path) becomes Path. Prints one
// line per argument: "sunpath <argument>" for the sun-path command,
// "report <argument>" for run-report.py, "host <argument>" for the host
// program's exports (the frame rate and a caption; the sun-path command's
// --host-timing gives the rest of what the host does not know of the run). Exit code 2 when the scenario is refused
// (one line on stderr, the key left alone), 1 when the registry refuses a
// value.
#include <fstream>
#include <map>
#include <iostream>
#include <sstream>

#include "core/Exception.h"
#include "core/UserLocale.h"
#include "tools/scenariokey/Scenario.h"
#include "tools/scenariokey/ScenarioKey.h"

namespace {

// "46.03 N 14.30 E, zone +1": the place as a scenario gives it.
std::string Caption(const TIniValues& settings, char separator) {
  std::map<std::string, std::string> s;
  for (const auto& setting : ScenarioSettings(settings, separator)) s[setting.first] = setting.second;
  std::string zone = s["zone"];
  if (!zone.empty() && zone[0] != '-') zone = "+" + zone;
  return "Sun path at " + s["lat"] + " " + s["lat-hemi"] + " " + s["long"] + " " + s["long-hemi"] +
         " (degrees.minutes), " + (s["solar"] == "yes" ? "local solar time" : "zone " + zone);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: scenariokey <scenario file> <run folder>\n";
    return 2;
  }
  const std::string file = argv[1];
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) {
    std::cerr << "scenariokey: cannot read " << file << "\n";
    return 2;
  }
  const char separator = UserDecimalSeparator();
  const TScenario scenario = ReadScenario(text.str(), separator);
  if (!scenario.ok) {
    std::cerr << "scenariokey: " << file << ": " << scenario.error << "\n";
    return 2;
  }

  try {
    PutScenarioIntoKey(scenario.settings, argv[2]);
  } catch (const Exception& e) {
    std::cerr << "scenariokey: " << e.Message() << "\n";
    return 1;
  }

  for (const std::string& arg : SunPathArguments(scenario.settings, separator))
    std::cout << "sunpath " << arg << "\n";
  std::cout << "host --frame-rate\nhost " << scenario.host.framesPerSecond << "\n";
  std::cout << "host --caption\nhost " << Caption(scenario.settings, separator) << "\n";
  std::cout << "report --separator\nreport " << separator << "\n";
  for (const auto& setting : ScenarioSettings(scenario.settings, separator))
    std::cout << "report --setting\nreport " << setting.first << "=" << setting.second << "\n";
  return 0;
}
