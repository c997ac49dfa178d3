// The main job's scenarios: the settings a user would have left in the main
// window before a Go run, as a text file. One setting a line, a name and one
// value; '#' starts a comment. The names are the sun-path command's options
// without their dashes, then the main window's own options, the windows'
// places and the main window's sections; a setting left out keeps the
// store's default, but for the main window's place (520, 110)
// (tools/scenarios/default.scenario names them all). Portable: the reading
// is a pure function, so that it can be tested and fuzzed alone;
// scenariokey (main_win.cpp) puts its result into the registry through the
// store (ScenarioKey.h).
#ifndef KELVANE_TOOLS_SCENARIOKEY_SCENARIO_H
#define KELVANE_TOOLS_SCENARIOKEY_SCENARIO_H

#include <string>
#include <utility>
#include <vector>

#include "settings/IniValues.h"

// What the stand-in host takes from a scenario beside the plug-in's
// settings: the time line its exports play the frames on.
struct THostSettings {
  int framesPerSecond = 30;  // "frame-rate", 1 .. 1000
};

struct TScenario {
  // False when the text is refused; `error` then says why in one line.
  bool ok = false;
  std::string error;
  // Every setting of the store as the run leaves it for the main window.
  // Decimal texts are in the separator the scenario was read for; Path and
  // PathLoc are empty, the run's folder being the caller's
  // (SetPathsForFolder).
  TIniValues settings;
  THostSettings host;
};

// Reads `text`. Decimal texts (lat, long, north, step) are written with a
// point and put into `decimalSeparator`, the one the main window reads them
// in. Refuses, naming the line: an unknown name, a setting given twice or
// without its one value, a choice (yes/no, N/S, E/W, open/folded, the unit) that is none
// of its choices, a whole number out of its range; and an end given both as
// a date and as frames, or not at all. Other texts are taken as they are: one
// the main window cannot read (a step of "1x") is the window's to report.
// What a refusal echoes of the text has every byte outside printable ASCII
// written as \xNN.
TScenario ReadScenario(const std::string& text, char decimalSeparator);

// Every setting of a scenario by name, as a scenario would write it
// (decimals with a point), defaults included; the end either as a date or as
// frames, as the settings give it.
std::vector<std::pair<std::string, std::string>> ScenarioSettings(const TIniValues& settings,
                                                                  char decimalSeparator);

// The sun-path command's arguments for the same run: --sep, then every
// setting that is one of its options, with its text as the main window
// holds it.
std::vector<std::string> SunPathArguments(const TIniValues& settings, char decimalSeparator);

// A setting's default as a scenario writes it ("12:00" for start-hour, "520"
// for main-window-left); empty for a name that is no setting.
std::string ScenarioDefault(const std::string& name);

// A setting that the sun-path command takes, as "--" and its name: a switch,
// or an option with a text.
struct TSunPathSetting {
  std::string name;
  bool isSwitch = false;
  std::string argument;  // what the usage shows after the option: "TEXT", "N|S", "H"; empty for a switch
  std::string usage;     // the option's line of the usage text, its default filled in
  int low = 0, high = 0;               // a whole number's range, as a scenario gives it
  std::vector<std::string> choices;    // a choice's or a flag's names
  std::string choicesText;             // "N or S", "Minut, Hour, Day, Week or Month"
  std::string defaultText;             // what the option left out takes, as a scenario writes it
};
// Those settings, in the table's order.
std::vector<TSunPathSetting> SunPathSettings();

#endif
