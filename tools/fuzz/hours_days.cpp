// Hour and day texts as the timing reads them. An hour ("hh:mm") reads as a
// time of day or raises naming its minute part first; written back as the
// end hour shows it, it reads as the same time. A day text with a month and
// a year forms a date that exists, lowering an impossible day and showing
// the day it used, or raises; a second reading of what the box then shows
// changes nothing.
// Input: month index byte (-1 .. 12 used), two year bytes, then the hour
// text and the day text, separated by the first NUL.
#include <cstdint>
#include <string>

#include "core/Exception.h"
#include "core/SysUtils.h"
#include "sun/DateTime.h"
#include "sun/Timing.h"
#include "tools/fuzz/FuzzCheck.h"

namespace {

void CheckHour(const std::string& text) {
  const size_t colon = text.find(':');
  try {
    const sun::HourMinute hm = sun::ParseHourText(text);
    FUZZ_CHECK(hm.hour < 24 && hm.minute < 60, "'%s' -> %u:%u", text.c_str(), hm.hour, hm.minute);
    if (colon == std::string::npos) FUZZ_CHECK(hm.hour == 0 && hm.minute == 0, "'%s' has no colon", text.c_str());
    const std::string shown = sun::FormatHourText(hm.hour, hm.minute);
    const sun::HourMinute again = sun::ParseHourText(shown);
    FUZZ_CHECK(again.hour == hm.hour && again.minute == hm.minute && shown.size() == 5 && shown[2] == ':',
               "'%s' -> '%s'", text.c_str(), shown.c_str());
  } catch (const EConvertError& e) {
    FUZZ_CHECK(colon != std::string::npos, "'%s' without a colon raised", text.c_str());
    // The minute part is read first; each part with its "0" in front.
    int32_t ignored;
    const std::string minute = "0" + text.substr(colon + 1), hour = "0" + text.substr(0, colon);
    const std::string named = TryStrToIntDec(minute, ignored) ? hour : minute;
    FUZZ_CHECK(e.Message() == "'" + named + "' is not a valid integer value", "'%s': %s", text.c_str(),
               e.Message().c_str());
  }
}

void CheckDay(int monthIndex, uint16_t year, const std::string& text) {
  // A month list holds twelve months; any other index is no selection.
  const int month = monthIndex >= 0 && monthIndex < 12 ? monthIndex : -1;
  std::string day = text;
  const auto encode = [&day, month, year](double& date) {
    try {
      date = sun::EncodeDateSoft(month, day, year);
      return true;
    } catch (const EConvertError&) {
      return false;
    }
  };
  double date = 0;
  const bool formed = encode(date);
  const std::string shown = day;
  int32_t typed = 0;
  const bool number = TryStrToIntDec(text, typed);
  if (!number) FUZZ_CHECK(shown == "1", "day '%s' shows '%s', not 1", text.c_str(), shown.c_str());
  if (formed) {
    const sun::DateTimeParts p = sun::DecodeDateTime(date);
    FUZZ_CHECK(p.year == year && p.month == month + 1 && p.hour == 0 && p.minute == 0,
               "day '%s' of month %d %u -> %d-%d-%d", text.c_str(), monthIndex + 1, year, p.year, p.month, p.day);
    // A day that was used as typed stays as typed; one lowered, only from
    // above the month's end and to its last day, shows the day used.
    if (number && typed == p.day) {
      FUZZ_CHECK(shown == text, "day '%s' shows '%s'", text.c_str(), shown.c_str());
    } else {
      FUZZ_CHECK(shown == IntToStr(p.day), "day '%s' used %d but shows '%s'", text.c_str(), p.day, shown.c_str());
      if (number)
        FUZZ_CHECK(typed > p.day && p.day == sun::DaysInMonth(year, p.month), "day %d lowered to %d", typed, p.day);
    }
  }
  // What the box shows now reads the same way and stays.
  double again = 0;
  const bool formedAgain = encode(again);
  FUZZ_CHECK(formedAgain == formed && (!formed || again == date) && day == shown,
             "day '%s': a second reading of '%s' differs", text.c_str(), shown.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int monthIndex = static_cast<int>(data[0] % 14) - 1;
  const uint16_t year = static_cast<uint16_t>(data[1] | data[2] << 8);
  const std::string rest(reinterpret_cast<const char*>(data) + 3, size - 3);
  const size_t nul = rest.find('\0');
  const std::string hour = rest.substr(0, nul);
  const std::string day = nul == std::string::npos ? "" : rest.substr(nul + 1);
  CheckHour(hour);
  CheckDay(monthIndex, year, day);
  return 0;
}
