/*
 * Converts between calendar fields and day counts in integer arithmetic on 400-year eras. Encoding
 * checks the fields and then counts days; decoding rounds to whole milliseconds, splits off the
 * day and runs the inverse count. Both directions share the shift 719468, which puts day 0 on 1
 * January 1970, so they must change together.
 */
#include "sun/DateTime.h"

#include <cmath>
#include <ctime>

#include "core/Exception.h"

namespace sun {
namespace {

// Days from 1 January 1970 to the given civil date (proleptic Gregorian),
// counting in 400-year eras so every year works the same way.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years run from March here, so a leap day comes last and one formula fits the months before it.
  // 1 January 1970 becomes year 1969, era 4, yoe 369, doy 306, doe 135080, and 584388 + 135080 -
  // 719468 = 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The last term keeps day 146096, the era's closing 29 February, in year 399 instead of 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2);
}

constexpr int kMaxYear = 65535;

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool TryEncodeDate(int year, int month, int day, double& date) {
  // A month outside 1 .. 12 has 0 days, so this rejects it for any day.
  if (year < 1 || year > kMaxYear || day < 1 || day > DaysInMonth(year, month)) return false;
  date = static_cast<double>(DaysFromCivil(year, month, day));
  return true;
}

double EncodeDate(int year, int month, int day) {
  double date = 0;
  if (!TryEncodeDate(year, month, day, date)) throw EConvertError("Invalid argument to date encode");
  return date;
}

double EncodeTime(int hour, int minute, int second) {
  return (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

DateTimeParts DecodeDateTime(double dateTime) {
  static const double kFirst = static_cast<double>(DaysFromCivil(1, 1, 1));
  static const double kEnd = static_cast<double>(DaysFromCivil(kMaxYear + 1, 1, 1));
  // Negated so that a NaN, which fails both comparisons, throws too.
  if (!(dateTime >= kFirst && dateTime < kEnd)) throw EConvertError("Invalid argument to date decode");
  const int64_t ms = std::llround(dateTime * kMillisecondsPerDay);
  const int64_t msPerDay = 86400000;
  int64_t days = ms / msPerDay;
  int64_t msOfDay = ms % msPerDay;
  // Division truncates toward zero, so times before 1970 need a floor: -0.25 gives -21600000 ms,
  // which becomes 64800000 on day -1, 18:00 on 31 December 1969.
  if (msOfDay < 0) {
    msOfDay += msPerDay;
    --days;
  }
  DateTimeParts p;
  int64_t year = 0;
  CivilFromDays(days, year, p.month, p.day);
  // Rounding can carry a value just below kEnd into the next year.
  if (year > kMaxYear) throw EConvertError("Invalid argument to date decode");
  p.year = static_cast<int>(year);
  p.hour = static_cast<int>(msOfDay / 3600000);
  p.minute = static_cast<int>(msOfDay / 60000 % 60);
  p.second = static_cast<int>(msOfDay / 1000 % 60);
  p.millisecond = static_cast<int>(msOfDay % 1000);
  return p;
}

double SystemNow() {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  if (local == nullptr) return 0;
  return EncodeDate(local->tm_year + 1900, local->tm_mon + 1, local->tm_mday) +
         EncodeTime(local->tm_hour, local->tm_min, local->tm_sec);
}

TClock FixedClock(double dateTime) {
  return [dateTime] { return dateTime; };
}

}  // namespace sun
