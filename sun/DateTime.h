// Date-time values: a double counting days, the whole part the calendar date
// (Gregorian), the fraction the time of day (0.5 is 12:00). Only differences,
// the fraction and conversions to and from calendar fields are used, so the
// epoch (day 0 = 1 January 1970) is ours to choose. Portable.
#ifndef KELVANE_SUN_DATETIME_H
#define KELVANE_SUN_DATETIME_H

#include <cstdint>
#include <functional>

namespace sun {

constexpr double kHoursPerDay = 24.0;
constexpr double kMinutesPerDayF = 1440.0;
constexpr double kMillisecondsPerDay = 86400000.0;

bool IsLeapYear(int year);
// 28 .. 31; 0 for a month outside 1 .. 12.
int DaysInMonth(int year, int month);

// The date at 00:00, or false for a date that does not exist (31 April,
// 29 February of a common year, month 0, day 0, year 0).
bool TryEncodeDate(int year, int month, int day, double& date);
// As TryEncodeDate; raises EConvertError "Invalid argument to date encode".
double EncodeDate(int year, int month, int day);
// Fraction of a day for hh:mm:ss.
double EncodeTime(int hour, int minute, int second);

struct DateTimeParts {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};
// Calendar fields of a date-time, rounded to the nearest millisecond first
// (so a moment a hair before 12:00 from float steps still reads 12:00, and
// one a fraction of a second before 07:12 reads 07:11). Raises EConvertError
// for values that are not finite or lie outside the years 1 .. 65535.
DateTimeParts DecodeDateTime(double dateTime);

// The clock: returns the local date-time now. Injectable so that tests fix
// the year.
using TClock = std::function<double()>;
// The computer's local clock.
double SystemNow();
// A clock that always reads `dateTime`.
TClock FixedClock(double dateTime);

}  // namespace sun

#endif
