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

#include <cstdint>
#include <string>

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

}  // namespace sun

#endif
