/*
 * Turns the typed entries into the numbers a run needs, in one pass ahead of its first frame.
 */
#include "sun/SunFrames.h"

#include "core/SysUtils.h"

namespace sun {

SunRunInputs ReadSunRunInputs(SunEntries& entries, uint16_t year, char decimalSeparator, SunTimes& times,
                              SunCorrections& corrections) {
  SunRunInputs in;
  in.site.latitudeDeg = ParseDegreesMinutes(entries.latitude, entries.south, decimalSeparator);
  in.site.longitudeDeg = ParseDegreesMinutes(entries.longitude, entries.west, decimalSeparator);
  in.site.timeZoneHours = TimeZoneFromIndex(entries.timeZoneIndex);
  in.frames = StrToIntDec("0" + entries.frames);
  in.site.northOffsetRad = NorthOffsetRad(entries.north, decimalSeparator);
  in.stepDays = FrameStep(entries, decimalSeparator);
  // Only the start is read, so times.EndTime stays as it was, and flags already set in
  // `corrections` survive.
  corrections |= ReadTime(entries, false, year, times);
  // For 1 March 12:00 of a common year this gives 59.5.
  in.t0Days = times.StartTime - EncodeDate(year, 1, 1);
  in.site.useSolarTime = entries.solarTime;
  in.changeIntensity = entries.changeIntensity;
  return in;
}

}  // namespace sun
