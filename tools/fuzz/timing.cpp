// The timing driven as a user drives the window: a sequence of edits to the
// start, end, frame-count and step entries and the end mode, each followed
// by what the window's change events do (a recalculation after an end
// entry, the frame count or the step; a start day correction after the
// start month or day). After every edit the entries a recalculation writes
// are up to date (recalculating again changes nothing), and a start day the
// window writes back needs no further correction (its change event comes
// straight back). After an edit that works out the end from a frame count,
// the end the entries show gives that frame count back when the end is
// read as a date.
// Input: two year bytes, then edits: a byte choosing the entry, then its
// index byte or its text (up to 12 bytes, ended by a NUL).
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "core/Exception.h"
#include "core/SysUtils.h"
#include "sun/DateTime.h"
#include "sun/SunFrames.h"
#include "sun/Timing.h"
#include "tools/fuzz/FuzzCheck.h"

namespace {

using sun::SunEntries;

struct Shown {
  std::string frames, endDay, endHour;
  int endMonth;
  bool operator==(const Shown& o) const {
    return frames == o.frames && endDay == o.endDay && endHour == o.endHour && endMonth == o.endMonth;
  }
};

Shown ShownOf(const SunEntries& e) { return {e.frames, e.endDay, e.endHour, e.endMonthIndex}; }

// A choice in a list of `count` items: an index beyond it selects nothing.
int Chosen(int index, int count) { return index >= 0 && index < count ? index : -1; }

// The window's state: the entries it shows and the moments it keeps.
struct Window {
  SunEntries e;
  sun::SunTimes times;
  uint16_t year;
  char sep;
};

// The start as a fresh reading of the entries gives it, if they read.
bool FreshStart(const Window& w, double& start) {
  SunEntries g = w.e;
  try {
    const sun::HourMinute hm = sun::ParseHourText(g.startHour);
    start = sun::EncodeDateSoft(g.startMonthIndex, g.startDay, w.year) + sun::EncodeTime(hm.hour, hm.minute, 0);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// After the end was worked out from n frames: the shown end, read as a date
// with the same start and step, gives n frames again. The end shows hours
// and minutes only, so the step must be well above a minute, the span below
// a year (the end shows no year), and the end not on 29 February (read for
// the start's year first, a common year lowers it).
void CheckFramesGiveTheEndBack(const Window& w) {
  // Read as the recalculation reads it: "0" in front, a decimal number.
  double count = 0;
  if (!TryStrToFloat("0" + w.e.frames, w.sep, count) || count < 1 || count > 1e7 || count != std::floor(count))
    return;
  const int32_t n = static_cast<int32_t>(count);
  float step = 0;
  try {
    step = sun::FrameStep(w.e, w.sep);
  } catch (const Exception&) {
    return;
  }
  double start = 0;
  if (!(step >= 3.0 / 1440) || !(static_cast<double>(step) * (n - 1) < 360) || !FreshStart(w, start) ||
      start != w.times.StartTime || w.e.endMonthIndex < 0)
    return;
  const sun::DateTimeParts end = sun::DecodeDateTime(w.times.EndTime);
  if (end.month == 2 && end.day == 29) return;
  SunEntries g = w.e;
  g.endByDate = true;
  sun::SunTimes times = sun::NewYearTimes(w.year);
  sun::CalculateFramesOrDate(g, w.year, w.sep, times);
  FUZZ_CHECK(g.frames == IntToStr(n),
             "%d frames of step '%s' unit %d from month %d day '%s' '%s' end at month %d day '%s' '%s', "
             "which gives '%s' frames",
             n, w.e.step.c_str(), w.e.stepUnitIndex, w.e.startMonthIndex + 1, w.e.startDay.c_str(),
             w.e.startHour.c_str(), w.e.endMonthIndex + 1, w.e.endDay.c_str(), w.e.endHour.c_str(),
             g.frames.c_str());
}

// What the window's day box does with a start day written back: its change
// event reads it once more, which must find nothing left to correct.
void CheckStartDaySettled(const Window& w, int what) {
  SunEntries again = w.e;
  FUZZ_CHECK(!sun::BMonthChange(again, w.year).startDay, "start day '%s' corrected again after edit %d",
             w.e.startDay.c_str(), what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const int year = in.ConsumeIntegralInRange<int>(1, 9999);
  Window w;
  w.year = sun::GetYear(sun::FixedClock(sun::EncodeDate(year, 6, 15) + 0.5));
  w.sep = in.ConsumeBool() ? ',' : '.';
  w.times = sun::NewYearTimes(w.year);
  // A new window's entries: 1 January 12:00 to the same, a step of one hour.
  SunEntries& e = w.e;
  e.latitude = e.longitude = e.north = "0";
  e.timeZoneIndex = 12;
  e.startMonthIndex = e.endMonthIndex = 0;
  e.startDay = e.endDay = "1";
  e.startHour = e.endHour = "12:00";
  e.step = "1";
  e.stepUnitIndex = 1;
  sun::CalculateFramesOrDate(e, w.year, w.sep, w.times);
  for (int edits = 0; edits < 64 && in.remaining_bytes() > 0; ++edits) {
    const int what = in.ConsumeIntegralInRange<int>(0, 11);
    bool triggers = true;  // the edit's event recalculates
    switch (what) {
      case 0: e.endMonthIndex = Chosen(in.ConsumeIntegralInRange<int>(-1, 12), 12); break;
      case 1: e.endDay = in.ConsumeRandomLengthString(12); break;
      case 2: {
        const int day = Chosen(in.ConsumeIntegralInRange<int>(-1, 32), sun::kDayListItems);
        e.endDay = day >= 0 ? IntToStr(day + 1) : "";
        break;
      }
      case 3: e.endHour = in.ConsumeRandomLengthString(12); break;
      case 4: e.frames = in.ConsumeRandomLengthString(12); break;
      case 5: e.step = in.ConsumeRandomLengthString(12); break;
      case 6: e.stepUnitIndex = Chosen(in.ConsumeIntegralInRange<int>(-1, 5), sun::kStepUnitCount); break;
      case 7:
        e.startMonthIndex = Chosen(in.ConsumeIntegralInRange<int>(-1, 12), 12);
        triggers = false;
        break;
      case 8:
        e.startDay = in.ConsumeRandomLengthString(12);
        triggers = false;
        break;
      case 9:
        e.startHour = in.ConsumeRandomLengthString(12);
        triggers = false;
        break;
      case 10:
        // The end-mode buttons only enable fields; the user's next edit of
        // a triggering field recalculates.
        e.endByDate = in.ConsumeBool();
        triggers = false;
        break;
      case 11:
        e.solarTime = !e.solarTime;
        triggers = false;
        break;
    }
    if (what == 7 || what == 8) sun::BMonthChange(e, w.year);
    if (triggers) {
      sun::CalculateFramesOrDate(e, w.year, w.sep, w.times);
      const Shown before = ShownOf(e);
      const double endBefore = w.times.EndTime;
      sun::CalculateFramesOrDate(e, w.year, w.sep, w.times);
      FUZZ_CHECK(ShownOf(e) == before && (w.times.EndTime == endBefore || std::isnan(endBefore)),
                 "a second recalculation after edit %d changes '%s' %d '%s' '%s' to '%s' %d '%s' '%s'", what,
                 before.frames.c_str(), before.endMonth, before.endDay.c_str(), before.endHour.c_str(),
                 e.frames.c_str(), e.endMonthIndex, e.endDay.c_str(), e.endHour.c_str());
      if (!e.endByDate) CheckFramesGiveTheEndBack(w);
    }
    CheckStartDaySettled(w, what);
    // What Go would read now: it reads, or raises a conversion failure.
    try {
      sun::SunCorrections corrections;
      const sun::SunRunInputs run = sun::ReadSunRunInputs(e, w.year, w.sep, w.times, corrections);
      FUZZ_CHECK(run.frames >= 0 && std::isfinite(run.t0Days) && std::isfinite(run.stepDays), "run inputs");
    } catch (const EConvertError&) {
    }
  }
  return 0;
}
