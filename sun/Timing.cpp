/*
 * Works out when a run starts and ends and how far each frame moves, from the texts and list
 * indices entered. CalculateFramesOrDate first has ReadTime fill the caller's SunTimes, then
 * derives the frame count or the end date from those times and FrameStep. EncodeDateSoft can
 * rewrite a day text even when it then raises, so ReadTime and BMonthChange compare the text
 * before and after to report corrections. These three swallow conversion errors, while FrameStep
 * and EncodeDateSoft let them through.
 */
#include "sun/Timing.h"

#include <cmath>
#include <limits>

#include "core/Exception.h"
#include "core/Rounding.h"
#include "core/SysUtils.h"

namespace sun {

const char* const kStepUnitNames[kStepUnitCount] = {"Minut", "Hour", "Day", "Week", "Month"};

float StepUnitDays(int itemIndex) {
  static const float kDays[kStepUnitCount] = {static_cast<float>(1.0 / 1440.0), static_cast<float>(1.0 / 24.0),
                                              1.0f, 7.0f, 30.0f};
  return itemIndex >= 0 && itemIndex < kStepUnitCount ? kDays[itemIndex] : 0.0f;
}

HourMinute ParseHourText(const std::string& text) {
  HourMinute hm;
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return hm;
  // The remainder does not carry over: "9:75" gives 09:15. It is taken before the cast, so a large
  // number is not cut to 16 bits first.
  hm.minute = static_cast<uint16_t>(StrToIntDec("0" + text.substr(colon + 1)) % 60);
  hm.hour = static_cast<uint16_t>(StrToIntDec("0" + text.substr(0, colon)) % 24);
  return hm;
}

std::string FormatHourText(int hour, int minute) {
  std::string text = IntToStr(hour) + ":";
  if (text.size() == 2) text = "0" + text;
  if (minute < 10) text += "0";
  return text + IntToStr(minute);
}

SunCorrections& SunCorrections::operator|=(const SunCorrections& other) {
  startDay = startDay || other.startDay;
  endDay = endDay || other.endDay;
  frames = frames || other.frames;
  endDate = endDate || other.endDate;
  return *this;
}

SunTimes NewYearTimes(uint16_t year) {
  SunTimes times;
  double jan1 = 0;
  if (TryEncodeDate(year, 1, 1, jan1)) times.StartTime = times.EndTime = jan1;
  return times;
}

uint16_t GetYear(const TClock& clock) {
  try {
    return static_cast<uint16_t>(DecodeDateTime(clock()).year);
  } catch (const Exception&) {
    // TryEncodeDate refuses year 0, so a later ReadTime with it leaves the times as they were.
    return 0;
  }
}

double EncodeDateSoft(int monthIndex, std::string& dayText, uint16_t year) {
  int32_t day = 1;
  if (!TryStrToIntDec(dayText, day)) {
    day = 1;
    dayText = "1";
  }
  const int month = monthIndex + 1;
  double date = 0;
  if (TryEncodeDate(year, month, day, date)) return date;
  // An impossible day goes straight down to the month's last day, or to 1
  // when no day can work (no month selected); a day of 0 or below stays.
  // The day shown is then the one used, so reading it again changes nothing:
  // a window whose day box calls this from its own change event writes the
  // box once, however far the typed day lay beyond the month's end.
  double firstOfMonth = 0;
  const int lastDay = TryEncodeDate(year, month, 1, firstOfMonth) ? DaysInMonth(year, month) : 0;
  // For 31 in April lastDay is 30, so 30 is used; with no month selected lastDay is 0 and the day
  // becomes 1.
  const int32_t lowered = day > 1 ? (day > lastDay && lastDay >= 1 ? lastDay : 1) : day;
  dayText = IntToStr(lowered);
  // An unchanged day has already failed above, so only a lowered one is tried again.
  if (lowered != day && TryEncodeDate(year, month, lowered, date)) return date;
  throw EConvertError("Invalid argument to date encode");
}

SunCorrections ReadTime(SunEntries& entries, bool withEnd, uint16_t year, SunTimes& times) {
  // A day is rewritten exactly when its text changes: "1" for a text that is
  // no number, a lowered day only when it reads differently.
  const std::string startDay = entries.startDay, endDay = entries.endDay;
  try {
    const HourMinute start = ParseHourText(entries.startHour);
    // The sum is assigned only once hour and day have both been read, so a failure in either keeps
    // the previous StartTime and skips the end as well.
    times.StartTime = EncodeDateSoft(entries.startMonthIndex, entries.startDay, year) +
                      EncodeTime(start.hour, start.minute, 0);
    if (withEnd) {
      const HourMinute end = ParseHourText(entries.endHour);
      const double endTime = EncodeTime(end.hour, end.minute, 0);
      times.EndTime = EncodeDateSoft(entries.endMonthIndex, entries.endDay, year) + endTime;
      // From 20 December to 10 January the same-year end lies before the start, so it is encoded
      // again a year later; an end equal to the start stays.
      if (times.EndTime - times.StartTime < 0)
        times.EndTime =
            EncodeDateSoft(entries.endMonthIndex, entries.endDay, static_cast<uint16_t>(year + 1)) + endTime;
    }
  } catch (const Exception&) {
  }
  SunCorrections corrections;
  corrections.startDay = entries.startDay != startDay;
  corrections.endDay = entries.endDay != endDay;
  return corrections;
}

float FrameStep(const SunEntries& entries, char decimalSeparator) {
  const int unitIndex = entries.stepUnitIndex;
  if (unitIndex < 0 || unitIndex >= kStepUnitCount) throw EConvertError("No frame step unit selected");
  const double count = StrToFloat(entries.step, decimalSeparator);
  // One rounding to 64 bits, then to single, on every build alike.
  const float step = static_cast<float>(static_cast<long double>(count) * StepUnitDays(unitIndex));
  if (!std::isfinite(step)) throw EConvertError("'" + entries.step + "' is not a valid floating point value");
  return step;
}

SunCorrections CalculateFramesOrDate(SunEntries& entries, uint16_t year, char decimalSeparator, SunTimes& times) {
  SunCorrections corrections = ReadTime(entries, entries.endByDate, year, times);
  try {
    if (entries.endByDate) {
      const float step = FrameStep(entries, decimalSeparator);
      // Both ends count as frames: one day in steps of an hour is 24 steps and 25 frames. Rounding
      // absorbs the single-precision error of the step.
      const double frames = RoundHalfEven((times.EndTime - times.StartTime) / step) + 1;
      // Negated so that a NaN, which fails every ordered comparison, is refused too.
      if (!(std::fabs(frames) <= std::numeric_limits<int32_t>::max()))
        throw EConvertError("Frame count out of range");
      entries.frames = IntToStr(static_cast<int64_t>(frames));
      corrections.frames = true;
    } else {
      // The inverse of the count above: 25 frames span 24 steps.
      const double n = StrToFloat("0" + entries.frames, decimalSeparator) - 1;
      const float step = FrameStep(entries, decimalSeparator);
      const double endTime = step * n + times.StartTime;
      // Decoding precedes the assignments, so an end outside the supported years raises while
      // EndTime and the end entries are still untouched.
      const DateTimeParts end = DecodeDateTime(endTime);
      times.EndTime = endTime;
      entries.endMonthIndex = end.month - 1;
      entries.endDay = IntToStr(end.day);
      entries.endHour = FormatHourText(end.hour, end.minute);
      corrections.endDate = true;
    }
  } catch (const Exception&) {
  }
  return corrections;
}

SunCorrections BMonthChange(SunEntries& entries, uint16_t year) {
  const std::string typed = entries.startDay;
  try {
    // Called for its effect on the day text alone; the date is dropped.
    EncodeDateSoft(entries.startMonthIndex, entries.startDay, year);
  } catch (const Exception&) {
  }
  SunCorrections corrections;
  corrections.startDay = entries.startDay != typed;
  return corrections;
}

}  // namespace sun
