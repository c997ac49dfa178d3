// The animation's time span from the main window's fields: start and end as
// date-time values, the frame step in days, and the end date and frame count
// kept consistent with each other while the user edits.
//
// TSunTiming<F> is a mixin for the window class F (TfMain derives from
// TSunTiming<TfMain>); the operations read and write F's controls by their
// names and need nothing else, so a plain holder of those controls drives
// them just as well (the sun-path command and the tests do).
//
// Contract with F. F has these members, each a pointer (raw or smart) to a
// control:
//   BMonth, EMonth, AniStep2, LocTimeZoneC   drop-down lists
//   BDay, EDay                               combo boxes (text and items)
//   BHour, EHour, Eframes, AniStep1          one-line edits
//   Echeck1 (tag 0), ECheck2 (tag 1)         radio buttons
//   chkLST                                   check box
//   Label5 "Day:", Label6 "Hour:", Label9 "(hh:mm) , 24 hour time"
// and the controls offer:
//   edit, combo:  std::string Text() const; void SetText(const std::string&)
//                 (setting the text from code raises the change event);
//   list, combo:  int ItemIndex() const; void SetItemIndex(int) (-1 = none;
//                 a combo then shows the item's text); int ItemCount() const;
//                 std::string Item(int) const; void AddItem(const std::string&);
//   radio, check: bool Checked() const; void SetChecked(bool);
//   every control: int Tag() const; void SetEnabled(bool); bool Enabled() const.
// The window wires the change events: EMonth, EDay (change and click), EHour,
// Eframes, AniStep1, AniStep2 -> UpdateFramesOrDate; BMonth, BDay (change and
// click) -> BMonthChange; Echeck1, ECheck2 click -> Echeck1Click; chkLST
// click -> chkLSTClick. BHour has no handler.
//
// The state lives here, in the window object (there is one window):
// StartTime, EndTime, Updating, the clock and the decimal separator.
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
