// The timing driven as a user drives it: a sequence of edits to the start,
// end, frame-count and step fields and the end-mode buttons of a window's
// worth of fields, each raising the events the window raises. After every
// edit the guard is down and the fields a recalculation writes are up to
// date (recalculating again changes nothing). After an edit that works out
// the end from a frame count, the end the fields show gives that frame
// count back when the end is read as a date.
// Input: two year bytes, then edits: a byte choosing the field, then its
// index byte or its text (up to 12 bytes, ended by a NUL).
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "core/Exception.h"
#include "core/SysUtils.h"
#include "sun/DateTime.h"
#include "sun/PlainForm.h"
#include "sun/SunFrames.h"
#include "sun/Timing.h"
#include "tools/fuzz/FuzzCheck.h"

namespace {

using sun::TPlainControl;
using sun::TPlainSunForm;

struct Shown {
  std::string frames, endDay, endHour;
  int endMonth;
  bool operator==(const Shown& o) const {
    return frames == o.frames && endDay == o.endDay && endHour == o.endHour && endMonth == o.endMonth;
  }
};

Shown ShownOf(const TPlainSunForm& f) {
  return {f.Eframes->Text(), f.EDay->Text(), f.EHour->Text(), f.EMonth->ItemIndex()};
}

// A user's choice in a list: the selection, then the list's event.
void Choose(TPlainControl& list, int index) {
  list.SetItemIndex(index);
  if (list.OnChange) list.OnChange(&list);
}

// The start as a fresh reading of the fields gives it, if they read.
bool FreshStart(const TPlainSunForm& f, double& start) {
  TPlainSunForm g(f.Clock, f.DecimalSeparator);
  g.Updating = true;
  g.BMonth->SetItemIndex(f.BMonth->ItemIndex());
  g.BDay->SetText(f.BDay->Text());
  g.BHour->SetText(f.BHour->Text());
  g.Updating = false;
  try {
    const sun::HourMinute hm = g.ReadHour(g.BHour);
    start = g.EncodeDateSoft(g.BMonth, g.BDay, g.GetYear()) + sun::EncodeTime(hm.hour, hm.minute, 0);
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
void CheckFramesGiveTheEndBack(const TPlainSunForm& f) {
  // Read as the recalculation reads it: "0" in front, a decimal number.
  double count = 0;
  if (!TryStrToFloat("0" + f.Eframes->Text(), f.DecimalSeparator, count) || count < 1 || count > 1e7 ||
      count != std::floor(count))
    return;
  const int32_t n = static_cast<int32_t>(count);
  float step = 0;
  try {
    step = f.FrameStep();
  } catch (const Exception&) {
    return;
  }
  double start = 0;
  if (!(step >= 3.0 / 1440) || !(static_cast<double>(step) * (n - 1) < 360) || !FreshStart(f, start) ||
      start != f.StartTime || f.EMonth->ItemIndex() < 0)
    return;
  const sun::DateTimeParts end = sun::DecodeDateTime(f.EndTime);
  if (end.month == 2 && end.day == 29) return;
  TPlainSunForm g(f.Clock, f.DecimalSeparator);
  g.Updating = true;
  g.BMonth->SetItemIndex(f.BMonth->ItemIndex());
  g.BDay->SetText(f.BDay->Text());
  g.BHour->SetText(f.BHour->Text());
  g.EMonth->SetItemIndex(f.EMonth->ItemIndex());
  g.EDay->SetText(f.EDay->Text());
  g.EHour->SetText(f.EHour->Text());
  g.AniStep1->SetText(f.AniStep1->Text());
  g.AniStep2->SetItemIndex(f.AniStep2->ItemIndex());
  g.Echeck1->SetChecked(true);
  g.ECheck2->SetChecked(false);
  g.Updating = false;
  g.CalculateFramesOrDate();
  FUZZ_CHECK(g.Eframes->Text() == IntToStr(n),
             "%d frames of step '%s' unit %d from month %d day '%s' '%s' end at month %d day '%s' '%s', "
             "which gives '%s' frames",
             n, f.AniStep1->Text().c_str(), f.AniStep2->ItemIndex(), f.BMonth->ItemIndex() + 1,
             f.BDay->Text().c_str(), f.BHour->Text().c_str(), f.EMonth->ItemIndex() + 1, f.EDay->Text().c_str(),
             f.EHour->Text().c_str(), g.Eframes->Text().c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const int year = in.ConsumeIntegralInRange<int>(1, 9999);
  TPlainSunForm f(sun::FixedClock(sun::EncodeDate(year, 6, 15) + 0.5), in.ConsumeBool() ? ',' : '.');
  f.CalculateFramesOrDate();
  for (int edits = 0; edits < 64 && in.remaining_bytes() > 0; ++edits) {
    const int what = in.ConsumeIntegralInRange<int>(0, 11);
    bool triggers = true;  // the edit's event recalculates
    switch (what) {
      case 0: Choose(*f.EMonth, in.ConsumeIntegralInRange<int>(-1, 12)); break;
      case 1: f.EDay->SetText(in.ConsumeRandomLengthString(12)); break;
      case 2: Choose(*f.EDay, in.ConsumeIntegralInRange<int>(-1, 32)); break;
      case 3: f.EHour->SetText(in.ConsumeRandomLengthString(12)); break;
      case 4: f.Eframes->SetText(in.ConsumeRandomLengthString(12)); break;
      case 5: f.AniStep1->SetText(in.ConsumeRandomLengthString(12)); break;
      case 6: Choose(*f.AniStep2, in.ConsumeIntegralInRange<int>(-1, 5)); break;
      case 7:
        Choose(*f.BMonth, in.ConsumeIntegralInRange<int>(-1, 12));
        triggers = false;
        break;
      case 8:
        f.BDay->SetText(in.ConsumeRandomLengthString(12));
        triggers = false;
        break;
      case 9:
        f.BHour->SetText(in.ConsumeRandomLengthString(12));
        triggers = false;
        break;
      case 10: {
        // The end-mode buttons only enable fields; the user's next edit of
        // a triggering field recalculates.
        const bool byDate = in.ConsumeBool();
        f.Echeck1->SetChecked(byDate);
        f.ECheck2->SetChecked(!byDate);
        f.Echeck1Click(byDate ? f.Echeck1.get() : f.ECheck2.get());
        FUZZ_CHECK(f.Eframes->Enabled() == !byDate && f.EDay->Enabled() == byDate, "end mode %d", byDate);
        triggers = false;
        break;
      }
      case 11:
        f.chkLST->SetChecked(!f.chkLST->Checked());
        f.chkLSTClick(f.chkLST.get());
        FUZZ_CHECK(f.LocTimeZoneC->Enabled() == !f.chkLST->Checked(), "time zone list");
        triggers = false;
        break;
    }
    FUZZ_CHECK(!f.Updating, "the guard stays up after edit %d", what);
    if (triggers) {
      const Shown before = ShownOf(f);
      const double endBefore = f.EndTime;
      f.CalculateFramesOrDate();
      FUZZ_CHECK(ShownOf(f) == before && (f.EndTime == endBefore || std::isnan(endBefore)),
                 "a second recalculation after edit %d changes '%s' %d '%s' '%s' to '%s' %d '%s' '%s'", what,
                 before.frames.c_str(), before.endMonth, before.endDay.c_str(), before.endHour.c_str(),
                 f.Eframes->Text().c_str(), f.EMonth->ItemIndex(), f.EDay->Text().c_str(), f.EHour->Text().c_str());
      if (f.ECheck2->Checked()) CheckFramesGiveTheEndBack(f);
    }
    // What Go would read now: it reads, or raises a conversion failure.
    try {
      const sun::SunRunInputs run = sun::ReadSunRunInputs(f);
      FUZZ_CHECK(run.frames >= 0 && std::isfinite(run.t0Days) && std::isfinite(run.stepDays), "run inputs");
    } catch (const EConvertError&) {
    }
  }
  return 0;
}
