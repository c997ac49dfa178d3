// The animation's time span from what the user entered: start and end as
// date-time values, the frame step in days, and the end date and frame count
// kept consistent with each other while the user edits.
//
// The rules work on SunEntries, the entries as typed, and say what they
// corrected in them (a lowered day, a recounted frame count, an end date):
// a window shows the entries in its boxes and writes the corrections back;
// the sun-path command makes the entries from its arguments. The state a
// reading keeps (StartTime, EndTime) is the caller's, in SunTimes.
#ifndef KELVANE_SUN_TIMING_H
#define KELVANE_SUN_TIMING_H

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "core/Exception.h"
#include "core/Rounding.h"
#include "core/SysUtils.h"
#include "sun/DateTime.h"

namespace sun {

// The day lists hold 1 .. kDayListItems whatever the month; an impossible
// day is lowered when the date is read.
constexpr int kDayListItems = 32;

// The items of the step-unit list, in order.
constexpr int kStepUnitCount = 5;
extern const char* const kStepUnitNames[kStepUnitCount];  // "Minut", "Hour", "Day", "Week", "Month"
// Days per unit, as single-precision values (a minute and an hour are not
// exact in binary, which the frame counts show).
float StepUnitDays(int itemIndex);

struct HourMinute {
  uint16_t hour = 0;
  uint16_t minute = 0;
};

// "hh:mm": everything before the first colon is the hour, everything after
// it the minute, each prefixed with "0" and read as a whole decimal number
// (minute first), then taken mod 60 and mod 24. No colon reads as 00:00.
HourMinute ParseHourText(const std::string& text);
// The end-hour text: "9:05" shows as "09:05", "14:30" as "14:30".
std::string FormatHourText(int hour, int minute);

// What the user entered for a run, as typed: the texts as they stand, the
// lists' indices (-1: nothing selected), the choices. The main window holds
// them in its boxes; the sun-path command makes them from its arguments.
struct SunEntries {
  // The place: degrees-minutes texts and their hemispheres, the index of the
  // zone list (the zones from kFirstTimeZoneHours up, in order), north in
  // the scene in degrees, and whether the hours are local solar time.
  std::string latitude;
  bool south = false;
  std::string longitude;
  bool west = false;
  int timeZoneIndex = -1;
  std::string north;
  bool solarTime = false;
  // The start: the month list's index (0 is January), the day as typed or
  // chosen (the list holds 1 .. kDayListItems), "hh:mm".
  int startMonthIndex = -1;
  std::string startDay;
  std::string startHour;
  // The end, given as a date or as a frame count; both are kept, and the
  // one not given follows the other.
  bool endByDate = true;
  int endMonthIndex = -1;
  std::string endDay;
  std::string endHour;
  std::string frames;
  // The step: a number and the index of its unit in kStepUnitNames.
  std::string step;
  int stepUnitIndex = -1;
  // Whether the run keys the lights' intensities as well.
  bool changeIntensity = false;
};

// Which entries a reading rewrote, in the order a window writes them back:
// a day lowered to the month's last day, or set to "1" for a text that is no
// number; the frame count worked out for an end date; the end month, day
// (a day of the list) and hour worked out for a frame count.
struct SunCorrections {
  bool startDay = false;
  bool endDay = false;
  bool frames = false;
  bool endDate = false;

  SunCorrections& operator|=(const SunCorrections& other);
};

// The moments a reading sets, kept from one reading to the next: what a
// reading does not reach keeps its previous value.
struct SunTimes {
  double StartTime = 0;
  double EndTime = 0;
};

// Before the first successful reading both stand at 1 January 00:00 of
// `year` (0 for a year out of range), so a run without a readable start
// begins on New Year's Day.
SunTimes NewYearTimes(uint16_t year);

// Year of the clock's current date; 0 if the clock reads nonsense. The start
// lies in it, the end in it or in the next.
uint16_t GetYear(const TClock& clock);

// The date at 00:00 of day `dayText` of month `monthIndex` + 1 in `year`. A
// day text that is not a number becomes "1"; an impossible day is lowered to
// the month's last day (to 1 when no day can work: no month selected), and
// `dayText` shows what was used. Raises EConvertError when no date can be
// formed (a day of 0 or below, no month selected, a year out of range).
double EncodeDateSoft(int monthIndex, std::string& dayText, uint16_t year);

// Sets times.StartTime from the start entries of `year`, and when `withEnd`
// times.EndTime from the end entries (in the next year when it would come
// before the start). Stops silently at the first failure: what was assigned
// stays, the rest keeps its previous value.
SunCorrections ReadTime(SunEntries& entries, bool withEnd, uint16_t year, SunTimes& times);

// Step length in days, single precision: the step text (fractions and a
// sign accepted, no "0" prefix) times the unit. Raises EConvertError for no
// unit selected, a text that is not a number or a step too large for single
// precision, in that order.
float FrameStep(const SunEntries& entries, char decimalSeparator);

// Works out the frame count (end given as a date) or the end date (end given
// as a frame count) into `entries`. A text that does not convert, a zero
// step or a count out of range abandons it silently, and the entries keep
// what they held; a day lowered on the way stays lowered.
SunCorrections CalculateFramesOrDate(SunEntries& entries, uint16_t year, char decimalSeparator, SunTimes& times);

// What a change of the start month or day does: the start day is lowered as
// it is read; nothing else follows until an end entry changes.
SunCorrections BMonthChange(SunEntries& entries, uint16_t year);

template <class F>
class TSunTiming {
 public:
  explicit TSunTiming(TClock clock = SystemNow, char decimalSeparator = '.')
      : Clock(std::move(clock)), DecimalSeparator(decimalSeparator) {
    // Before the first successful reading both stand at the start of the
    // clock's year, so a run without a readable start begins on 1 January.
    double jan1 = 0;
    if (TryEncodeDate(GetYear(), 1, 1, jan1)) StartTime = EndTime = jan1;
  }

  double StartTime = 0;
  double EndTime = 0;
  // While set, UpdateFramesOrDate does nothing: set while fields are written
  // from code, whose change events would otherwise recalculate.
  bool Updating = false;
  TClock Clock;
  char DecimalSeparator;

  // Year of the clock's current date; 0 if the clock reads nonsense.
  uint16_t GetYear() const {
    try {
      return static_cast<uint16_t>(DecodeDateTime(Clock()).year);
    } catch (const Exception&) {
      return 0;
    }
  }

  // Raises EConvertError for a part that is not a whole decimal number.
  template <class E>
  HourMinute ReadHour(const E& edit) const {
    return ParseHourText(edit->Text());
  }

  // The date at 00:00 of the day in `dayBox` of the month selected in
  // `monthList`. A day text that is not a number becomes "1"; an impossible
  // day is lowered to the month's last day, and the box shows what was used.
  // Raises EConvertError when no date can be formed (day 0 or below, no
  // month selected, a year out of range).
  template <class L, class D>
  double EncodeDateSoft(const L& monthList, const D& dayBox, uint16_t year) {
    int32_t day = 1;
    if (!TryStrToIntDec(dayBox->Text(), day)) {
      day = 1;
      dayBox->SetText("1");
    }
    const int month = monthList->ItemIndex() + 1;
    double date = 0;
    if (TryEncodeDate(year, month, day, date)) return date;
    // An impossible day goes down to the month's last day, or to 1 when no
    // day can work (no month selected); a day of 0 or below stays. One
    // write, and only of a changed text: the start day's change event comes
    // straight back here, and lowering one day per write would nest one
    // call per day (a typed 99999 would overflow the stack).
    double firstOfMonth = 0;
    const int lastDay = TryEncodeDate(year, month, 1, firstOfMonth) ? DaysInMonth(year, month) : 0;
    const int32_t lowered = day > 1 ? (day > lastDay && lastDay >= 1 ? lastDay : 1) : day;
    const std::string shown = IntToStr(lowered);
    if (dayBox->Text() != shown) dayBox->SetText(shown);
    if (lowered != day && TryEncodeDate(year, month, lowered, date)) return date;
    throw EConvertError("Invalid argument to date encode");
  }

  // Sets StartTime, and EndTime when `withEnd` (in the next year when it
  // would come before the start). Stops silently at the first failure; what
  // was assigned stays, the rest keeps its previous value.
  void ReadTime(bool withEnd) {
    F& f = Form();
    try {
      const HourMinute start = ReadHour(f.BHour);
      StartTime = EncodeDateSoft(f.BMonth, f.BDay, GetYear()) + EncodeTime(start.hour, start.minute, 0);
      if (!withEnd) return;
      const HourMinute end = ReadHour(f.EHour);
      const double endTime = EncodeTime(end.hour, end.minute, 0);
      EndTime = EncodeDateSoft(f.EMonth, f.EDay, GetYear()) + endTime;
      if (EndTime - StartTime < 0)
        EndTime = EncodeDateSoft(f.EMonth, f.EDay, static_cast<uint16_t>(GetYear() + 1)) + endTime;
    } catch (const Exception&) {
    }
  }

  // Step length in days, single precision: the AniStep1 number (fractions
  // and a sign accepted, no "0" prefix) times the unit. Raises
  // EConvertError for a text that is not a number, a step too large for
  // single precision, or no unit selected.
  float FrameStep() const {
    const F& f = Form();
    const int unitIndex = f.AniStep2->ItemIndex();
    if (unitIndex < 0 || unitIndex >= kStepUnitCount) throw EConvertError("No frame step unit selected");
    const std::string text = f.AniStep1->Text();
    const double count = StrToFloat(text, DecimalSeparator);
    // One rounding to 64 bits, then to single, on every build alike.
    const float step = static_cast<float>(static_cast<long double>(count) * StepUnitDays(unitIndex));
    if (!std::isfinite(step)) throw EConvertError("'" + text + "' is not a valid floating point value");
    return step;
  }

  // Writes the frame count (end given as a date) or the end date (end given
  // as a frame count). A text that does not convert, a zero step or a count
  // out of range abandons it silently; the fields keep what they showed.
  void CalculateFramesOrDate() {
    F& f = Form();
    Updating = true;
    try {
      if (f.Echeck1->Checked()) {
        ReadTime(true);
        const float step = FrameStep();
        const double frames = RoundHalfEven((EndTime - StartTime) / step) + 1;
        if (!(std::fabs(frames) <= std::numeric_limits<int32_t>::max()))
          throw EConvertError("Frame count out of range");
        f.Eframes->SetText(IntToStr(static_cast<int64_t>(frames)));
      } else {
        ReadTime(false);
        const double n = StrToFloat("0" + f.Eframes->Text(), DecimalSeparator) - 1;
        const float step = FrameStep();
        const double endTime = step * n + StartTime;
        const DateTimeParts end = DecodeDateTime(endTime);
        EndTime = endTime;
        f.EMonth->SetItemIndex(end.month - 1);
        f.EDay->SetItemIndex(end.day - 1);
        f.EHour->SetText(FormatHourText(end.hour, end.minute));
      }
    } catch (const Exception&) {
    }
    Updating = false;
  }

  template <class S>
  void UpdateFramesOrDate(S* /*sender*/) {
    if (!Updating) CalculateFramesOrDate();
  }

  // Flag set: the end date fields are enabled; clear: the frame count.
  void EnableDate(bool flag) {
    F& f = Form();
    f.Eframes->SetEnabled(!flag);
    f.EHour->SetEnabled(flag);
    f.EMonth->SetEnabled(flag);
    f.EDay->SetEnabled(flag);
    f.Label5->SetEnabled(flag);
    f.Label6->SetEnabled(flag);
    f.Label9->SetEnabled(flag);
  }

  // Sender: Echeck1 (tag 0, end date) or ECheck2 (tag 1, frame count). The
  // sender may come as the toolkit's plain event sender, so it is matched
  // against the two buttons and the tag read from the one it is.
  template <class S>
  void Echeck1Click(S* sender) {
    F& f = Form();
    if (sender == nullptr) return;
    if (sender == static_cast<S*>(&*f.Echeck1)) {
      EnableDate(f.Echeck1->Tag() == 0);
    } else if (sender == static_cast<S*>(&*f.ECheck2)) {
      EnableDate(f.ECheck2->Tag() == 0);
    }
  }

  // Only corrects the start day; the frame count follows on the next edit of
  // an end field.
  template <class S>
  void BMonthChange(S* /*sender*/) {
    F& f = Form();
    try {
      EncodeDateSoft(f.BMonth, f.BDay, GetYear());
    } catch (const Exception&) {
    }
  }

  // Solar time ignores the time zone.
  template <class S>
  void chkLSTClick(S* /*sender*/) {
    F& f = Form();
    f.LocTimeZoneC->SetEnabled(!f.chkLST->Checked());
  }

 private:
  F& Form() { return static_cast<F&>(*this); }
  const F& Form() const { return static_cast<const F&>(*this); }
};

}  // namespace sun

#endif
