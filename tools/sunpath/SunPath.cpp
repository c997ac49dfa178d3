/*
 * Turns option texts into a CSV of sun positions, or into the frame times for a host program. One
 * option table drives both the parser and the usage text. The parser only collects texts and
 * flags; Plan checks them, enters them in a form object as the main window would hold them, and
 * lets the form work out the run. Apart from the help, results are written only after Plan has
 * accepted the whole line. Refusals travel as exceptions up to SunPathMain, which turns them into
 * one line and a result of 2.
 */
#include "tools/sunpath/SunPath.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <stdexcept>

#include "core/Exception.h"
#include "core/SysUtils.h"
#include "host/hostapp/SunPathSvg.h"
#include "sun/PlainForm.h"
#include "sun/SunFrames.h"
#include "tools/scenariokey/Scenario.h"

using BadArgument = SunPathBadArgument;

namespace {

// Refusing a repeat here keeps one text per option in the map. The flag setters below accept
// repeats, since setting true twice changes nothing.
void StoreValue(SunPathCommandLine& line, const std::string& option, const std::string& value) {
  if (line.values.count(option)) throw BadArgument(option + " given twice");
  line.values[option] = value;
}
// The flag setters ignore the name and value; they take them to fit the table's function pointer
// type.
void SetSolar(SunPathCommandLine& line, const std::string&, const std::string&) { line.solar = true; }
void SetIntensity(SunPathCommandLine& line, const std::string&, const std::string&) { line.intensity = true; }
void SetHelp(SunPathCommandLine& line, const std::string&, const std::string&) { line.help = true; }
void SetHostTiming(SunPathCommandLine& line, const std::string&, const std::string&) { line.hostTiming = true; }

// The options: name, the argument it takes (none for a flag), what it does
// with it, and its line of the usage text, in which "{}" stands for the
// default: the scenario setting of the option's name.
struct SunPathOption {
  const char* name;
  // Empty for a flag: the parser and the usage text look at its first character to tell whether a
  // value follows.
  const char* argument;
  void (*act)(SunPathCommandLine& line, const std::string& option, const std::string& value);
  const char* help;
};

const SunPathOption kOptions[] = {
    {"--lat", "TEXT", StoreValue, "latitude, degrees and minutes (\"51,30\" is 51 deg 30 min); default {}"},
    {"--lat-hemi", "N|S", StoreValue, "default {}"},
    {"--long", "TEXT", StoreValue, "longitude, degrees and minutes; default {}"},
    {"--long-hemi", "E|W", StoreValue, "default {}"},
    {"--zone", "H", StoreValue, "time zone, whole hours east of Greenwich, -12 .. 12; default {}"},
    {"--north", "TEXT", StoreValue, "direction of north in the scene, degrees; default {}"},
    {"--solar", "", SetSolar, "the hours are local solar time (the zone is not used)"},
    {"--intensity", "", SetIntensity, "compute the intensity factor (else 0)"},
    {"--start-month", "M", StoreValue, "1 .. 12; default {}"},
    {"--start-day", "TEXT", StoreValue, "default {} (a day past the month's end is lowered to its last day)"},
    {"--start-hour", "TEXT", StoreValue, "hh:mm, 24 hour time; default {}"},
    {"--end-month", "M", StoreValue, "end given as a date (in the next year when before the start); default {}"},
    {"--end-day", "TEXT", StoreValue, "day of the end date; default {}"},
    {"--end-hour", "TEXT", StoreValue, "hh:mm of the end date; default {}"},
    {"--frames", "TEXT", StoreValue, "end given as a number of frames"},
    {"--step", "TEXT", StoreValue, "frame step count; default {}"},
    {"--unit", "U", StoreValue, "Minut, Hour, Day, Week or Month; default {}"},
    {"--sep", "C", StoreValue, "decimal separator of the number texts"},
    {"--year", "YYYY", StoreValue, "the year of the start instead of the clock's"},
    {"--host-timing", "", SetHostTiming,
     "instead of the frames, the host program's option that tells its exports\n"
     "                      the frames' times: --frame-times and its value, one a line"},
    {"--help", "", SetHelp, "this text"},
};

// Matches the whole name only, so "--lat=5" is not found; null then makes the parser refuse the
// argument.
const SunPathOption* FindOption(const std::string& name) {
  for (const SunPathOption& o : kOptions)
    if (name == o.name) return &o;
  return nullptr;
}

// An option left out has the default of the scenario setting of its name.
std::string DefaultOf(const std::string& option) { return ScenarioDefault(option.substr(2)); }

}  // namespace

std::string SunPathUsage() {
  std::string usage = "usage: sunpath [options]\n";
  for (const SunPathOption& o : kOptions) {
    std::string head = std::string(o.name) + (*o.argument ? " " : "") + o.argument;
    // Pads to 20 characters, but leaves at least one space after a longer head: "--lat TEXT" has
    // 10 characters and gets 10 spaces.
    head.resize(std::max<size_t>(head.size() + 1, 20), ' ');
    std::string help = o.help;
    const size_t mark = help.find("{}");
    // Replaces the first mark only, so a help text can show one default.
    if (mark != std::string::npos) help.replace(mark, 2, DefaultOf(o.name));
    usage += "  " + head + help + "\n";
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
    if (*o->argument) {
      if (i + 1 >= args.size()) throw BadArgument(args[i] + " needs a value");
      // The next argument is the value whatever it looks like. That lets "--zone -5" through, and
      // also gives "--lat --long" the latitude text "--long".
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

// Both bounds are allowed. The conversion is tested first, so the range test sees only a converted
// value.
int WholeInRange(const std::string& option, const std::string& text, int low, int high) {
  int32_t value = 0;
  if (!TryStrToIntDec(text, value) || value < low || value > high)
    throw BadArgument(option + " wants a whole number from " + IntToStr(low) + " to " + IntToStr(high) +
                      ", not '" + text + "'");
  return value;
}

// The colon is demanded before the parser is asked. The parsed hour is dropped: only whether it
// throws counts, and its message gets the option's name in front.
void CheckHour(const std::string& option, const std::string& text) {
  if (text.find(':') == std::string::npos) throw BadArgument(option + " wants hh:mm, not '" + text + "'");
  try {
    sun::ParseHourText(text);
  } catch (const Exception& e) {
    throw BadArgument(option + ": " + e.Message());
  }
}

// Tests against the length of the day list, not of the month, so a day the month lacks can pass
// here; Plan's form lowers it later.
void CheckDay(const std::string& option, const std::string& text) {
  int32_t day = 0;
  if (!TryStrToIntDec(text, day) || day < 1 || day > sun::kDayListItems)
    throw BadArgument(option + " wants a day from 1 to " + IntToStr(sun::kDayListItems) + ", not '" + text + "'");
}

// The run the command line describes, with the notes the command prints.
struct TPlan {
  sun::SunRunInputs run;
  int year = 0;  // of the start: the clock's, or --year's
  std::string notes;
};

// Takes the line by value because operator[] needs a map it may change. The order matters: texts
// are checked before the form is filled, and the form is read only after its own adjustments.
TPlan Plan(SunPathCommandLine line, char defaultSeparator) {
  std::map<std::string, std::string>& value = line.values;
  const bool solar = line.solar, intensity = line.intensity;
  // Not for options whose absence has a meaning of its own: --sep, --year and --frames are tested
  // with count instead.
  auto get = [&value](const std::string& key) {
    const auto it = value.find(key);
    return it == value.end() ? DefaultOf(key) : it->second;
  };

  char sep = defaultSeparator;
  if (value.count("--sep")) {
    const std::string s = value["--sep"];
    // A digit as separator could not be told from the digits of the number.
    if (s.size() != 1 || (s[0] >= '0' && s[0] <= '9'))
      throw BadArgument("--sep wants one character that is not a digit, not '" + s + "'");
    sep = s[0];
  }
  // One of the three end options is enough to choose a date; "--end-month 6" alone takes the
  // default day and hour. Comparing the two flags for equality catches both ends given and none
  // given.
  const bool byDate = value.count("--end-month") || value.count("--end-day") || value.count("--end-hour");
  const bool byFrames = value.count("--frames") > 0;
  if (byDate == byFrames)
    throw BadArgument(byDate ? "give the end either as a date or as --frames, not both"
                             : "give the end: --end-month/--end-day/--end-hour or --frames");

  sun::TClock clock = sun::SystemNow;
  if (value.count("--year")) {
    // The form takes its year from the clock, so --year swaps in one fixed at 1 January of that
    // year.
    const int year = WholeInRange("--year", value["--year"], 1, 65534);  // the end may lie in the next year
    clock = sun::FixedClock(sun::EncodeDate(year, 1, 1));
  }
  sun::TPlainSunForm form(clock, sep);

  const std::string latHemi = get("--lat-hemi"), longHemi = get("--long-hemi");
  if (latHemi != "N" && latHemi != "S") throw BadArgument("--lat-hemi wants N or S, not '" + latHemi + "'");
  if (longHemi != "E" && longHemi != "W") throw BadArgument("--long-hemi wants E or W, not '" + longHemi + "'");
  const int zone = WholeInRange("--zone", get("--zone"), sun::kFirstTimeZoneHours, sun::kLastTimeZoneHours);
  const int startMonth = WholeInRange("--start-month", get("--start-month"), 1, 12);
  // With --frames the end fields hold their defaults, which pass through the same checks.
  const int endMonth = WholeInRange("--end-month", get("--end-month"), 1, 12);
  CheckDay("--start-day", get("--start-day"));
  CheckDay("--end-day", get("--end-day"));
  CheckHour("--start-hour", get("--start-hour"));
  CheckHour("--end-hour", get("--end-hour"));
  // Stays -1 when no name matches. The comparison is case-sensitive, so "hour" is refused; the
  // index found is also the item chosen in the form's unit list.
  int unit = -1;
  const std::string unitName = get("--unit");
  for (int u = 0; u < sun::kStepUnitCount; ++u)
    if (unitName == sun::kStepUnitNames[u]) unit = u;
  if (unit < 0) throw BadArgument("--unit wants Minut, Hour, Day, Week or Month, not '" + unitName + "'");

  // Fill the fields as the window's creation does, with its guard set.
  form.Updating = true;
  form.LocLat->SetText(get("--lat"));
  form.LocLatN->SetChecked(latHemi == "N");
  form.LocLatS->SetChecked(latHemi == "S");
  form.LocLong->SetText(get("--long"));
  form.LocLongEast->SetChecked(longHemi == "E");
  form.LocLongWest->SetChecked(longHemi == "W");
  form.LocTimeZoneC->SetItemIndex(sun::TimeZoneIndex(zone));
  form.LocNorth->SetText(get("--north"));
  form.chkLST->SetChecked(solar);
  // The month lists count from 0, so month 3 is item 2.
  form.BMonth->SetItemIndex(startMonth - 1);
  form.BDay->SetText(get("--start-day"));
  form.BHour->SetText(get("--start-hour"));
  form.EMonth->SetItemIndex(endMonth - 1);
  form.EDay->SetText(get("--end-day"));
  form.EHour->SetText(get("--end-hour"));
  form.Echeck1->SetChecked(byDate);
  form.ECheck2->SetChecked(!byDate);
  form.Eframes->SetText(value.count("--frames") ? value["--frames"] : "");
  form.AniStep1->SetText(get("--step"));
  form.AniStep2->SetItemIndex(unit);
  form.ChangeLightIntensity->SetChecked(intensity);
  // Released only when all fields are filled, and before the calls below that work on them.
  form.Updating = false;

  // The window lowers an impossible start day when the start changes, and the
  // end day when it reads the end; the notes say so once the run is sure.
  std::string notes;
  form.BMonthChange(form.BMonth.get());
  if (form.BDay->Text() != get("--start-day"))
    notes += "sunpath: note: start day lowered to " + form.BDay->Text() + "\n";
  const float step = form.FrameStep();  // a step text that does not convert stops here
  if (byDate) {
    // Tested before the calculation, which needs a step to divide the span by. With --frames this
    // test is skipped, as the count is given.
    if (step == 0) throw BadArgument("a step of zero gives no frame count for an end date");
    form.CalculateFramesOrDate();
    // For a date the field was filled with an empty text, so any text here is the calculated
    // count.
    if (form.Eframes->Text().empty()) throw BadArgument("the span and the step give no usable frame count");
    if (form.EDay->Text() != get("--end-day"))
      notes += "sunpath: note: end day lowered to " + form.EDay->Text() + "\n";
  }

  TPlan plan;
  plan.run = sun::ReadSunRunInputs(form);
  plan.year = form.GetYear();
  plan.notes = notes;
  return plan;
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, char defaultSeparator) {
  const SunPathCommandLine line = ParseSunPathCommandLine(args);
  // Comes before Plan, which would refuse a line that gives no end.
  if (line.help) {
    out << SunPathUsage();
    return 0;
  }
  const TPlan plan = Plan(line, defaultSeparator);
  const sun::SunRunInputs& run = plan.run;
  // Notes go to the error stream so that they do not mix with the CSV.
  err << plan.notes;
  if (line.hostTiming) {
    // t0Days counts from 1 January, so adding that date makes it absolute: 31.5 becomes noon on 1
    // February.
    out << "--frame-times\n"
        << kvhost::FrameTimesText(sun::EncodeDate(plan.year, 1, 1) + run.t0Days, run.stepDays) << "\n";
    return 0;
  }
  out << "frame,t,altitude,azimuth,intensity\n";
  // Each frame is written as it is computed, so an exception part way leaves the header and the
  // earlier lines in the output. Nine decimals of a day are finer than a millisecond.
  sun::RunSunFrames(run.site, run.frames, run.stepDays, run.t0Days, line.intensity,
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
