#include "tools/sunpath/SunPath.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <stdexcept>

#include "core/Exception.h"
#include "core/SysUtils.h"
#include "host/hostapp/SunPathSvg.h"
#include "sun/SunFrames.h"
#include "sun/SunModel.h"
#include "sun/Timing.h"
#include "tools/scenariokey/Scenario.h"

using BadArgument = SunPathBadArgument;

namespace {

void StoreValue(SunPathCommandLine& line, const std::string& option, const std::string& value) {
  if (line.values.count(option)) throw BadArgument(option + " given twice");
  line.values[option] = value;
}
void SetSwitch(SunPathCommandLine& line, const std::string& option, const std::string&) {
  if (option == "--solar") {
    line.solar = true;
  } else if (option == "--intensity") {
    line.intensity = true;
  } else {
    throw std::logic_error(option + ": a switch of the scenario table that the command does not know");
  }
}
void SetHelp(SunPathCommandLine& line, const std::string&, const std::string&) { line.help = true; }
void SetHostTiming(SunPathCommandLine& line, const std::string&, const std::string&) { line.hostTiming = true; }

// An option: its name, the argument it takes (none for a switch), what it
// does with it, and its line of the usage text.
struct SunPathOption {
  std::string name;
  std::string argument;
  void (*act)(SunPathCommandLine& line, const std::string& option, const std::string& value);
  std::string help;
};

// The settings of the scenario table that the command takes, the switches
// together where the first of them stands; then the command's own options.
const std::vector<SunPathOption>& Options() {
  static const std::vector<SunPathOption> options = [] {
    std::vector<SunPathOption> values, switches;
    size_t switchesAt = 0;
    for (const TSunPathSetting& s : SunPathSettings()) {
      if (s.isSwitch && switches.empty()) switchesAt = values.size();
      const SunPathOption option{"--" + s.name, s.argument, s.isSwitch ? SetSwitch : StoreValue, s.usage};
      (s.isSwitch ? switches : values).push_back(option);
    }
    std::vector<SunPathOption> all(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(switchesAt));
    all.insert(all.end(), switches.begin(), switches.end());
    all.insert(all.end(), values.begin() + static_cast<std::ptrdiff_t>(switchesAt), values.end());
    const SunPathOption own[] = {
        {"--sep", "C", StoreValue, "decimal separator of the number texts"},
        {"--year", "YYYY", StoreValue, "the year of the start instead of the clock's"},
        {"--host-timing", "", SetHostTiming,
         "instead of the frames, the host program's option that tells its exports\n"
         "                      the frames' times: --frame-times and its value, one a line"},
        {"--help", "", SetHelp, "this text"},
    };
    all.insert(all.end(), std::begin(own), std::end(own));
    return all;
  }();
  return options;
}

const SunPathOption* FindOption(const std::string& name) {
  for (const SunPathOption& o : Options())
    if (name == o.name) return &o;
  return nullptr;
}

// The scenario setting of an option's name.
const TSunPathSetting& SettingOf(const std::string& option) {
  static const std::vector<TSunPathSetting> settings = SunPathSettings();
  for (const TSunPathSetting& s : settings)
    if ("--" + s.name == option) return s;
  throw std::logic_error(option + " is no setting of the scenario table");
}

// An option left out has the default of the scenario setting of its name.
std::string DefaultOf(const std::string& option) { return SettingOf(option).defaultText; }

}  // namespace

std::string SunPathUsage() {
  std::string usage = "usage: sunpath [options]\n";
  for (const SunPathOption& o : Options()) {
    std::string head = o.name + (o.argument.empty() ? "" : " ") + o.argument;
    head.resize(std::max<size_t>(head.size() + 1, 20), ' ');
    usage += "  " + head + o.help + "\n";
  }
  return usage +
         "output: frame,t,altitude,azimuth,intensity - t in days since 1 January 00:00,\n"
         "altitude and azimuth in radians (the azimuth as handed to the rig: from south,\n"
         "positive to the east, plus the north in the scene and pi).\n";
}

SunPathCommandLine ParseSunPathCommandLine(const std::vector<std::string>& args) {
  SunPathCommandLine line;
  for (size_t i = 0; i < args.size() && !line.help; ++i) {
    const SunPathOption* o = FindOption(args[i]);
    if (o == nullptr) throw BadArgument("unknown argument '" + args[i] + "' (see --help)");
    std::string value;
    if (!o->argument.empty()) {
      if (i + 1 >= args.size()) throw BadArgument(args[i] + " needs a value");
      value = args[++i];
    }
    o->act(line, o->name, value);
  }
  return line;
}

namespace {

// to_chars ignores the locale, so the decimals have a point and cannot split a CSV column,
// whatever --sep says. A number too long for the buffer, such as 1e60 with 12 decimals, comes out
// as "nan".
std::string Fixed(double value, int decimals) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("nan");
}

int WholeInRange(const std::string& option, const std::string& text, int low, int high) {
  int32_t value = 0;
  if (!TryStrToIntDec(text, value) || value < low || value > high)
    throw BadArgument(option + " wants a whole number from " + IntToStr(low) + " to " + IntToStr(high) +
                      ", not '" + text + "'");
  return value;
}
int WholeOption(const std::string& option, const std::string& text) {
  const TSunPathSetting& s = SettingOf(option);
  return WholeInRange(option, text, s.low, s.high);
}

// The place of `text` among the option's choices.
int ChoiceOption(const std::string& option, const std::string& text) {
  const TSunPathSetting& s = SettingOf(option);
  for (size_t i = 0; i < s.choices.size(); ++i)
    if (text == s.choices[i]) return static_cast<int>(i);
  throw BadArgument(option + " wants " + s.choicesText + ", not '" + text + "'");
}

// The hour goes into the run as typed. A text without a colon reads as
// 00:00, as the window reads it, and the note says so; a part that is no
// number, which the window would skip without a word, is refused.
std::string CheckHour(const std::string& option, const std::string& what, const std::string& text) {
  if (text.find(':') == std::string::npos) {
    return "sunpath: note: " + what + " '" + text + "' read as 00:00 (no colon)\n";
  }
  try {
    sun::ParseHourText(text);
  } catch (const Exception& e) {
    throw BadArgument(option + ": " + e.Message());
  }
  return "";
}

// The day goes into the run as typed, which the day box would hold.
void CheckDay(const std::string& option, const std::string& text) {
  const TSunPathSetting& s = SettingOf(option);
  int32_t day = 0;
  if (!TryStrToIntDec(text, day) || day < s.low || day > s.high)
    throw BadArgument(option + " wants a day from " + IntToStr(s.low) + " to " + IntToStr(s.high) + ", not '" +
                      text + "'");
}

// The run the command line describes, with the notes the command prints.
struct TPlan {
  sun::SunRunInputs run;
  int year = 0;  // of the start: the clock's, or --year's
  std::string notes;
};

TPlan Plan(SunPathCommandLine line, char defaultSeparator) {
  std::map<std::string, std::string>& value = line.values;
  auto get = [&value](const std::string& key) {
    const auto it = value.find(key);
    return it == value.end() ? DefaultOf(key) : it->second;
  };

  char sep = defaultSeparator;
  if (value.count("--sep")) {
    const std::string s = value["--sep"];
    if (s.size() != 1 || (s[0] >= '0' && s[0] <= '9'))
      throw BadArgument("--sep wants one character that is not a digit, not '" + s + "'");
    sep = s[0];
  }
  const bool byDate = value.count("--end-month") || value.count("--end-day") || value.count("--end-hour");
  const bool byFrames = value.count("--frames") > 0;
  if (byDate == byFrames)
    throw BadArgument(byDate ? "give the end either as a date or as --frames, not both"
                             : "give the end: --end-month/--end-day/--end-hour or --frames");

  // The end may lie in the year after the start.
  const uint16_t year = value.count("--year") ? static_cast<uint16_t>(WholeInRange("--year", value["--year"], 1, 65534))
                                              : sun::GetYear(sun::SystemNow);

  // The entries as the user would type and choose them in the main window.
  sun::SunEntries e;
  e.south = ChoiceOption("--lat-hemi", get("--lat-hemi")) == 1;
  e.west = ChoiceOption("--long-hemi", get("--long-hemi")) == 1;
  e.timeZoneIndex = sun::TimeZoneIndex(WholeOption("--zone", get("--zone")));
  e.startMonthIndex = WholeOption("--start-month", get("--start-month")) - 1;
  e.endMonthIndex = WholeOption("--end-month", get("--end-month")) - 1;
  CheckDay("--start-day", get("--start-day"));
  CheckDay("--end-day", get("--end-day"));
  std::string notes = CheckHour("--start-hour", "start hour", get("--start-hour"));
  const std::string endHourNote = CheckHour("--end-hour", "end hour", get("--end-hour"));
  if (byDate) notes += endHourNote;
  e.stepUnitIndex = ChoiceOption("--unit", get("--unit"));
  e.latitude = get("--lat");
  e.longitude = get("--long");
  e.north = get("--north");
  e.solarTime = line.solar;
  e.startDay = get("--start-day");
  e.startHour = get("--start-hour");
  e.endByDate = byDate;
  e.endDay = get("--end-day");
  e.endHour = get("--end-hour");
  e.frames = byFrames ? value["--frames"] : "";
  e.step = get("--step");
  e.changeIntensity = line.intensity;

  // The window lowers an impossible start day when the start changes, and the
  // end day when it reads the end; the notes say so once the run is sure.
  sun::SunTimes times = sun::NewYearTimes(year);
  sun::BMonthChange(e, year);
  if (e.startDay != get("--start-day")) notes += "sunpath: note: start day lowered to " + e.startDay + "\n";
  const float step = sun::FrameStep(e, sep);  // a step text that does not convert stops here
  if (byDate) {
    if (step == 0) throw BadArgument("a step of zero gives no frame count for an end date");
    sun::CalculateFramesOrDate(e, year, sep, times);
    if (e.frames.empty()) throw BadArgument("the span and the step give no usable frame count");
    if (e.endDay != get("--end-day")) notes += "sunpath: note: end day lowered to " + e.endDay + "\n";
  }

  TPlan plan;
  sun::SunCorrections corrections;
  plan.run = sun::ReadSunRunInputs(e, year, sep, times, corrections);
  plan.year = year;
  plan.notes = notes;
  return plan;
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, char defaultSeparator) {
  const SunPathCommandLine line = ParseSunPathCommandLine(args);
  if (line.help) {
    out << SunPathUsage();
    return 0;
  }
  const TPlan plan = Plan(line, defaultSeparator);
  const sun::SunRunInputs& run = plan.run;
  err << plan.notes;
  if (line.hostTiming) {
    out << "--frame-times\n"
        << kvhost::FrameTimesText(sun::EncodeDate(plan.year, 1, 1) + run.t0Days, run.stepDays) << "\n";
    return 0;
  }
  out << "frame,t,altitude,azimuth,intensity\n";
  sun::RunSunFrames(run.site, run.frames, run.stepDays, run.t0Days, run.changeIntensity,
                    [&out](int32_t i, double t, const sun::SunSample& s) {
                      out << i << ',' << Fixed(t, 9) << ',' << Fixed(s.altitudeRad, 12) << ','
                          << Fixed(s.azimuthRad, 12) << ',' << Fixed(s.intensityFactor, 12) << '\n';
                    });
  return 0;
}

}  // namespace

int SunPathMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                char defaultSeparator) {
  // Two handlers, as one type gives its text through what() and the other through Message().
  // Exceptions of other types, such as std::bad_alloc, pass on to the caller.
  try {
    return Run(args, out, err, defaultSeparator);
  } catch (const BadArgument& e) {
    err << "sunpath: " << e.what() << "\n";
  } catch (const Exception& e) {
    err << "sunpath: " << e.Message() << "\n";
  }
  return 2;
}
