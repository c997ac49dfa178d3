// The frame loop of a run: frame i holds the sun of the moment
// t = i x step + t0. The Go run keys the rig from it, the sun-path command
// prints it; both go through RunSunFrames, so they cannot disagree.
#ifndef KELVANE_SUN_SUNFRAMES_H
#define KELVANE_SUN_SUNFRAMES_H

#include <cstdint>
#include <limits>

#include "core/SysUtils.h"
#include "sun/DateTime.h"
#include "sun/SunModel.h"
#include "sun/Timing.h"

namespace sun {

// Calls sink(i, t, sample) for i = 0 .. frames - 1 (nothing when frames is 0
// or less). `stepDays` is single precision, as the window computes it;
// `t0Days` is the start in days since 1 January 00:00 of the year.
// The day's quantities are computed when the day index changes and kept
// while it stays (1440 frames of a run stepped in minutes); each sample is
// the one ComputeSunSample gives, to the bit.
template <class Sink>
void RunSunFrames(const SunSite& site, int32_t frames, float stepDays, double t0Days, bool changeIntensity,
                  Sink&& sink) {
  // The kept day starts with a NaN index, which nothing equals: the first
  // frame computes its day, as does every frame whose own index is a NaN.
  SunDay day;
  day.dayIndex = std::numeric_limits<double>::quiet_NaN();
  for (int32_t i = 0; i < frames; ++i) {
    const double t = i * static_cast<double>(stepDays) + t0Days;
    const double dayIndex = DayIndex(t);
    if (!(dayIndex == day.dayIndex)) day = ComputeSunDay(site, dayIndex);
    sink(i, t, ComputeSunSampleOfDay(site, day, t, changeIntensity));
  }
}

// What a run reads once from the entries before its first frame.
struct SunRunInputs {
  SunSite site;
  int32_t frames = 0;
  float stepDays = 0;
  double t0Days = 0;  // StartTime minus 1 January 00:00 of the year
  bool changeIntensity = false;
};

// Reads the run's inputs from the entries in the order the run reads them:
// latitude, longitude, time zone, frame count, north, step, start. A text
// that does not convert raises EConvertError (naming the text as converted,
// with its "0" prefix except for the step) and nothing after it is read; a
// start hour that does not convert keeps the previous start. `corrections`
// says what the reading rewrote in the entries, also when it raised.
SunRunInputs ReadSunRunInputs(SunEntries& entries, uint16_t year, char decimalSeparator, SunTimes& times,
                              SunCorrections& corrections);

// Reads the run's inputs from form F in the order the run reads them:
// latitude, longitude, time zone, frame count, north, step, start. A text
// that does not convert raises EConvertError (naming the text as converted,
// with its "0" prefix except for the step) and nothing after it is read; a
// start hour that does not convert keeps the previous start.
//
// F: the timing mixin (TSunTiming<F>) and the controls LocLat, LocLong,
// LocNorth, Eframes (edits: Text()), LocLatS, LocLongWest (radio buttons:
// Checked()), LocTimeZoneC (list: ItemIndex()), chkLST (check box).
template <class F>
SunRunInputs ReadSunRunInputs(F& form) {
  SunRunInputs in;
  const char sep = form.DecimalSeparator;
  in.site.latitudeDeg = ParseDegreesMinutes(form.LocLat->Text(), form.LocLatS->Checked(), sep);
  in.site.longitudeDeg = ParseDegreesMinutes(form.LocLong->Text(), form.LocLongWest->Checked(), sep);
  in.site.timeZoneHours = TimeZoneFromIndex(form.LocTimeZoneC->ItemIndex());
  in.frames = StrToIntDec("0" + form.Eframes->Text());
  in.site.northOffsetRad = NorthOffsetRad(form.LocNorth->Text(), sep);
  in.stepDays = form.FrameStep();
  form.ReadTime(false);
  in.t0Days = form.StartTime - EncodeDate(form.GetYear(), 1, 1);
  in.site.useSolarTime = form.chkLST->Checked();
  return in;
}

}  // namespace sun

#endif
