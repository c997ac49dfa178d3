#include "tools/scenariokey/Scenario.h"

#include <cstdint>
#include <limits>

#include "core/SysUtils.h"
#include "sun/SunModel.h"
#include "sun/Timing.h"

namespace {

// How a value is written in a scenario.
enum class TForm {
  Text,     // as it stands
  Decimal,  // a decimal text, written with a point
  Whole,    // a whole number in a range
  Choice,   // one of a list of names; the number stored is its place
  Flag,     // one of two names, the first meaning true
};

// The setting belongs to one way of giving the end.
enum class TEnd { Either, ByDate, ByFrames };

// How the sun-path command takes the setting.
enum class TSunPath {
  Value,   // --name <text>
  Switch,  // --name when true
  None,    // the main window's own option
};

struct TSetting {
  const char* name;
  TForm form;
  std::string TIniValues::*text = nullptr;
  int TIniValues::*number = nullptr;
  bool TIniValues::*flag = nullptr;
  // Whole: the range a scenario gives, and what is added to it to store it
  // (the window's lists count from 0, a scenario's months and days from 1).
  int low = 0, high = 0, offset = 0;
  // Choice: every name, in the order of the numbers stored. Flag: the name
  // for true, then the one for false.
  const char* const* names = nullptr;
  int nameCount = 0;
  TEnd end = TEnd::Either;
  TSunPath sunPath = TSunPath::Value;
  // The sun-path command's option: what its usage shows after the name
  // (nullptr: "TEXT", a flag's names, or nothing for a switch) and its line
  // of the usage text, in which "{}" stands for the default, "{range}" for
  // the whole number's range and "{choices}" for the names.
  const char* sunPathArgument = nullptr;
  const char* sunPathUsage = "";
};

constexpr TSetting Text(const char* name, std::string TIniValues::*field, TForm form = TForm::Text) {
  TSetting s{name, form};
  s.text = field;
  return s;
}
constexpr TSetting Decimal(const char* name, std::string TIniValues::*field) {
  return Text(name, field, TForm::Decimal);
}
constexpr TSetting Whole(const char* name, int TIniValues::*field, int low, int high, int offset) {
  TSetting s{name, TForm::Whole};
  s.number = field;
  s.low = low;
  s.high = high;
  s.offset = offset;
  return s;
}
constexpr TSetting Choice(const char* name, int TIniValues::*field, const char* const* names, int count) {
  TSetting s{name, TForm::Choice};
  s.number = field;
  s.names = names;
  s.nameCount = count;
  return s;
}
constexpr TSetting Flag(const char* name, bool TIniValues::*field, const char* const (&names)[2],
                        TSunPath sunPath) {
  TSetting s{name, TForm::Flag};
  s.flag = field;
  s.names = names;
  s.nameCount = 2;
  s.sunPath = sunPath;
  return s;
}
constexpr TSetting Ending(TEnd end, TSetting s) {
  s.end = end;
  return s;
}
// The usage of the sun-path command's option for the setting.
constexpr TSetting Option(const char* usage, TSetting s) {
  s.sunPathUsage = usage;
  return s;
}
constexpr TSetting Option(const char* argument, const char* usage, TSetting s) {
  s.sunPathArgument = argument;
  return Option(usage, s);
}
// A setting of the main window alone, which the sun-path command has no
// option for.
constexpr TSetting WindowOnly(TSetting s) {
  s.sunPath = TSunPath::None;
  return s;
}

constexpr const char* kYesNo[2] = {"yes", "no"};
constexpr const char* kNorthSouth[2] = {"N", "S"};
constexpr const char* kEastWest[2] = {"E", "W"};
constexpr const char* kOpenFolded[2] = {"open", "folded"};

// A window's left or top in screen pixels: negative where it stands left of
// or above the primary screen, as on a second screen there.
constexpr int kLowestPixel = -32768;
constexpr int kHighestPixel = 32767;

// Every setting a scenario may give, in the order a scenario lists them.
constexpr TSetting kSettings[] = {
    // The latitude text is kept under Longitude and the longitude text under
    // Latitude, as the main window keeps them.
    Option("latitude, degrees and minutes (\"51,30\" is 51 deg 30 min); default {}",
           Decimal("lat", &TIniValues::Longitude)),
    Option("default {}", Flag("lat-hemi", &TIniValues::NnS, kNorthSouth, TSunPath::Value)),
    Option("longitude, degrees and minutes; default {}", Decimal("long", &TIniValues::Latitude)),
    Option("default {}", Flag("long-hemi", &TIniValues::EnW, kEastWest, TSunPath::Value)),
    Option("H", "time zone, whole hours east of Greenwich, {range}; default {}",
           Whole("zone", &TIniValues::TimeZone, sun::kFirstTimeZoneHours, sun::kLastTimeZoneHours, 0)),
    Option("direction of north in the scene, degrees; default {}", Decimal("north", &TIniValues::NorthInScene)),
    Option("the hours are local solar time (the zone is not used)",
           Flag("solar", &TIniValues::LocalSolarTime, kYesNo, TSunPath::Switch)),
    Option("M", "{range}; default {}", Whole("start-month", &TIniValues::StartMonthIdx, 1, 12, -1)),
    // The day lists hold 1 .. 32 whatever the month; the window lowers an
    // impossible day itself.
    Option("default {} (a day past the month's end is lowered to its last day)",
           Whole("start-day", &TIniValues::StartDayIdx, 1, sun::kDayListItems, -1)),
    Option("hh:mm, 24 hour time; default {}", Text("start-hour", &TIniValues::StartHour)),
    Option("M", "end given as a date (in the next year when before the start); default {}",
           Ending(TEnd::ByDate, Whole("end-month", &TIniValues::EndMonthIdx, 1, 12, -1))),
    Option("day of the end date; default {}",
           Ending(TEnd::ByDate, Whole("end-day", &TIniValues::EndDayIdx, 1, sun::kDayListItems, -1))),
    Option("hh:mm of the end date; default {}", Ending(TEnd::ByDate, Text("end-hour", &TIniValues::EndHour))),
    Option("end given as a number of frames",
           Ending(TEnd::ByFrames,
                  Whole("frames", &TIniValues::FrameCount, 0, std::numeric_limits<std::int32_t>::max(), 0))),
    Option("frame step count; default {}", Decimal("step", &TIniValues::FrameStep)),
    Option("U", "{choices}; default {}",
           Choice("unit", &TIniValues::FrameStepUnit, sun::kStepUnitNames, sun::kStepUnitCount)),
    Option("compute the intensity factor (else 0)", Flag("intensity", &TIniValues::MiscD, kYesNo, TSunPath::Switch)),
    Flag("light2", &TIniValues::MiscB, kYesNo, TSunPath::None),
    Flag("reflection", &TIniValues::MiscC, kYesNo, TSunPath::None),
    Flag("clear-lights", &TIniValues::MiscA, kYesNo, TSunPath::None),
    // Where the main window and the location window open, and which of the
    // main window's sections are open.
    WindowOnly(Whole("main-window-left", &TIniValues::WinPosAA, kLowestPixel, kHighestPixel, 0)),
    WindowOnly(Whole("main-window-top", &TIniValues::WinPosAB, kLowestPixel, kHighestPixel, 0)),
    WindowOnly(Whole("location-window-left", &TIniValues::WinPosBA, kLowestPixel, kHighestPixel, 0)),
    WindowOnly(Whole("location-window-top", &TIniValues::WinPosBB, kLowestPixel, kHighestPixel, 0)),
    Flag("location-section", &TIniValues::SetOpnB, kOpenFolded, TSunPath::None),
    Flag("time-section", &TIniValues::SetOpnC, kOpenFolded, TSunPath::None),
    Flag("animation-section", &TIniValues::SetOpnD, kOpenFolded, TSunPath::None),
    Flag("options-section", &TIniValues::SetOpnE, kOpenFolded, TSunPath::None),
};
constexpr int kSettingCount = static_cast<int>(sizeof kSettings / sizeof kSettings[0]);

// The host's own settings, whole numbers in a range; after the store's.
struct THostSetting {
  const char* name;
  int THostSettings::*number;
  int low, high;
};
constexpr THostSetting kHostSettings[] = {
    {"frame-rate", &THostSettings::framesPerSecond, 1, 1000},
};
constexpr int kHostSettingCount = static_cast<int>(sizeof kHostSettings / sizeof kHostSettings[0]);

const THostSetting* FindHost(const std::string& name) {
  for (const THostSetting& s : kHostSettings)
    if (name == s.name) return &s;
  return nullptr;
}

// What a scenario leaves out: a new store's settings, but for the main
// window's place, where runs have always opened it (a new store's is the
// screen's corner).
const TIniValues& RunDefaults() {
  static const TIniValues defaults = [] {
    TIniValues d = IniDefaults();
    d.WinPosAA = 520;
    d.WinPosAB = 110;
    return d;
  }();
  return defaults;
}

const TSetting* Find(const std::string& name) {
  for (const TSetting& s : kSettings)
    if (name == s.name) return &s;
  return nullptr;
}

std::string Replaced(std::string text, char from, char to) {
  for (char& c : text)
    if (c == from) c = to;
  return text;
}

// "N or S", "Minut, Hour, Day, Week or Month".
std::string Alternatives(const TSetting& s) {
  std::string out;
  for (int i = 0; i < s.nameCount; ++i) {
    if (i > 0) out += i + 1 == s.nameCount ? " or " : ", ";
    out += s.names[i];
  }
  return out;
}

// A text of the scenario as a refusal echoes it: every byte outside
// printable ASCII as \xNN, so that what the file holds reaches a terminal
// as text, never as control codes (the main job's scripts print theirs so).
std::string Printable(const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127) {
      out += c;
    } else {
      out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
    }
  }
  return out;
}

std::string NotWhole(const std::string& name, int low, int high, const std::string& value) {
  return "'" + name + "' wants a whole number from " + IntToStr(low) + " to " + IntToStr(high) + ", not '" +
         Printable(value) + "'";
}

// Stores `value` into its field; the reason when it does not fit.
std::string Apply(const TSetting& s, const std::string& value, char decimalSeparator, TIniValues& settings) {
  const std::string refused = "'" + std::string(s.name) + "' wants ";
  switch (s.form) {
    case TForm::Text:
      settings.*s.text = value;
      return "";
    case TForm::Decimal:
      settings.*s.text = Replaced(value, '.', decimalSeparator);
      return "";
    case TForm::Whole: {
      std::int32_t number = 0;
      if (!TryStrToIntDec(value, number) || number < s.low || number > s.high)
        return NotWhole(s.name, s.low, s.high, value);
      settings.*s.number = number + s.offset;
      return "";
    }
    case TForm::Choice:
    case TForm::Flag:
      for (int i = 0; i < s.nameCount; ++i) {
        if (value != s.names[i]) continue;
        if (s.form == TForm::Flag) {
          settings.*s.flag = i == 0;
        } else {
          settings.*s.number = i;
        }
        return "";
      }
      return refused + Alternatives(s) + ", not '" + Printable(value) + "'";
  }
  return "";
}

// The setting's text as the main window holds it.
std::string WindowText(const TSetting& s, const TIniValues& settings) {
  switch (s.form) {
    case TForm::Text:
    case TForm::Decimal:
      return settings.*s.text;
    case TForm::Whole:
      return IntToStr(static_cast<std::int64_t>(settings.*s.number) - s.offset);
    case TForm::Choice: {
      const int i = settings.*s.number;
      return i >= 0 && i < s.nameCount ? s.names[i] : IntToStr(i);
    }
    case TForm::Flag:
      return s.names[settings.*s.flag ? 0 : 1];
  }
  return "";
}

// The setting's text as a scenario writes it.
std::string ScenarioText(const TSetting& s, const TIniValues& settings, char decimalSeparator) {
  const std::string text = WindowText(s, settings);
  return s.form == TForm::Decimal ? Replaced(text, decimalSeparator, '.') : text;
}

bool InTheRun(const TSetting& s, const TIniValues& settings) {
  return s.end == TEnd::Either || (s.end == TEnd::ByDate) == settings.UseStopDate;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The blank-separated words of a line, up to its first '#'.
std::vector<std::string> Words(const std::string& text, size_t begin, size_t end) {
  std::vector<std::string> words;
  size_t i = begin;
  while (i < end && text[i] != '#') {
    if (IsBlank(text[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < end && text[i] != '#' && !IsBlank(text[i])) ++i;
    words.push_back(text.substr(start, i - start));
  }
  return words;
}

TScenario Refused(std::string error) {
  TScenario result;
  result.error = std::move(error);
  return result;
}

}  // namespace

TScenario ReadScenario(const std::string& text, char decimalSeparator) {
  TIniValues settings = RunDefaults();
  bool given[kSettingCount] = {};
  bool hostGiven[kHostSettingCount] = {};
  THostSettings host;
  bool byDate = false, byFrames = false;

  size_t lineNumber = 0;
  for (size_t begin = 0; begin < text.size();) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    ++lineNumber;
    const std::vector<std::string> words = Words(text, begin, end);
    begin = end + 1;
    if (words.empty()) continue;

    const std::string where = "line " + IntToStr(static_cast<std::int64_t>(lineNumber)) + ": ";
    const THostSetting* h = FindHost(words[0]);
    const TSetting* s = h ? nullptr : Find(words[0]);
    if (!h && !s) return Refused(where + "unknown setting '" + Printable(words[0]) + "'");
    const std::string name = h ? h->name : s->name;
    if (words.size() != 2) return Refused(where + "'" + name + "' wants one value");
    bool& seen = h ? hostGiven[h - kHostSettings] : given[s - kSettings];
    if (seen) return Refused(where + "'" + name + "' given twice");
    seen = true;
    if (h) {
      std::int32_t number = 0;
      if (!TryStrToIntDec(words[1], number) || number < h->low || number > h->high)
        return Refused(where + NotWhole(name, h->low, h->high, words[1]));
      host.*h->number = number;
      continue;
    }
    const std::string why = Apply(*s, words[1], decimalSeparator, settings);
    if (!why.empty()) return Refused(where + why);
    byDate = byDate || s->end == TEnd::ByDate;
    byFrames = byFrames || s->end == TEnd::ByFrames;
  }

  if (byDate && byFrames) return Refused("give the end as a date or as frames, not both");
  if (!byDate && !byFrames) {
    std::string dateNames;
    for (const TSetting& s : kSettings)
      if (s.end == TEnd::ByDate) dateNames += (dateNames.empty() ? "" : "/") + std::string(s.name);
    return Refused("give the end: " + dateNames + " or frames");
  }
  settings.UseStopDate = byDate;
  // A part of the end date left out is the start's.
  if (!given[Find("end-month") - kSettings]) settings.EndMonthIdx = settings.StartMonthIdx;
  if (!given[Find("end-day") - kSettings]) settings.EndDayIdx = settings.StartDayIdx;
  if (!given[Find("end-hour") - kSettings]) settings.EndHour = settings.StartHour;

  TScenario result;
  result.ok = true;
  result.settings = settings;
  result.host = host;
  return result;
}

std::vector<std::pair<std::string, std::string>> ScenarioSettings(const TIniValues& settings,
                                                                  char decimalSeparator) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const TSetting& s : kSettings)
    if (InTheRun(s, settings)) out.emplace_back(s.name, ScenarioText(s, settings, decimalSeparator));
  return out;
}

std::vector<std::string> SunPathArguments(const TIniValues& settings, char decimalSeparator) {
  std::vector<std::string> args = {"--sep", std::string(1, decimalSeparator)};
  for (const TSetting& s : kSettings) {
    if (!InTheRun(s, settings)) continue;
    const std::string option = std::string("--") + s.name;
    if (s.sunPath == TSunPath::Value) {
      args.push_back(option);
      args.push_back(WindowText(s, settings));
    } else if (s.sunPath == TSunPath::Switch && settings.*s.flag) {
      args.push_back(option);
    }
  }
  return args;
}

std::string ScenarioDefault(const std::string& name) {
  const TSetting* s = Find(name);
  return s ? ScenarioText(*s, RunDefaults(), '.') : std::string();
}

std::vector<TSunPathSetting> SunPathSettings() {
  std::vector<TSunPathSetting> options;
  for (const TSetting& s : kSettings) {
    if (s.sunPath == TSunPath::None) continue;
    TSunPathSetting o;
    o.name = s.name;
    o.isSwitch = s.sunPath == TSunPath::Switch;
    o.low = s.low;
    o.high = s.high;
    for (int i = 0; i < s.nameCount; ++i) o.choices.push_back(s.names[i]);
    o.choicesText = Alternatives(s);
    if (s.sunPathArgument != nullptr) {
      o.argument = s.sunPathArgument;
    } else if (!o.isSwitch) {
      for (int i = 0; i < s.nameCount; ++i) o.argument += (i > 0 ? "|" : "") + std::string(s.names[i]);
      if (o.argument.empty()) o.argument = "TEXT";
    }
    o.defaultText = ScenarioText(s, RunDefaults(), '.');
    o.usage = s.sunPathUsage;
    const std::pair<const char*, std::string> marks[] = {
        {"{}", o.defaultText},
        {"{range}", IntToStr(s.low) + " .. " + IntToStr(s.high)},
        {"{choices}", o.choicesText},
    };
    for (const auto& mark : marks) {
      const size_t at = o.usage.find(mark.first);
      if (at != std::string::npos) o.usage.replace(at, std::string(mark.first).size(), mark.second);
    }
    options.push_back(o);
  }
  return options;
}
