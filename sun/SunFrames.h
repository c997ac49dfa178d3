// The frame loop of a run: frame i holds the sun of the moment
// t = i x step + t0. The Go run keys the rig from it, the sun-path command
// prints it; both go through RunSunFrames, so they cannot disagree.
#ifndef KELVANE_SUN_SUNFRAMES_H
#define KELVANE_SUN_SUNFRAMES_H

#include <cstdint>
#include <limits>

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

// The most frames a run can key: the host takes a frame number as a 32-bit
// float, which holds every whole number up to 2^24 exactly and no more
// (16,777,217 lands on 16,777,216), and frames are numbered from 0.
constexpr int32_t kMostKeyableFrames = (int32_t{1} << 24) + 1;
// Whether the host can tell every frame of a run of `frames` apart.
constexpr bool FramesTellApart(int32_t frames) { return frames <= kMostKeyableFrames; }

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

}  // namespace sun

#endif
