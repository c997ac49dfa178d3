#include "sun/Timing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/Exception.h"
#include "sun/PlainForm.h"
#include "sun/SunFrames.h"
#include "tests/support/FpuSetup.h"

namespace {

using namespace sun;

constexpr int kJanuary = 0, kFebruary = 1, kMarch = 2, kApril = 3, kDecember = 11;
constexpr int kMinut = 0, kHour = 1, kDay = 2, kWeek = 3;

// A window's worth of fields with a clock fixed in `year`, counting the
// change events of the frame count and whether each came while Updating.
class TimingForm : public ::testing::Test {
 protected:
  void MakeForm(int year, char sep = ',') {
    form_ = std::make_unique<TPlainSunForm>(FixedClock(EncodeDate(year, 5, 17) + 0.4), sep);
    form_->Eframes->OnChange = [this](TPlainControl* sender) {
      ++framesChanges_;
      if (!form_->Updating) ++framesChangesOutsideUpdate_;
      form_->UpdateFramesOrDate(sender);
    };
  }
  void SetUp() override {
    LoadPluginControlWord();
    MakeForm(2026);
  }

  // Sets fields as a user would, without recalculating on the way.
  void Span(int startMonth, const char* startDay, const char* startHour, int endMonth, const char* endDay,
            const char* endHour) {
    TPlainSunForm& f = *form_;
    f.Updating = true;
    f.BMonth->SetItemIndex(startMonth);
    f.BDay->SetText(startDay);
    f.BHour->SetText(startHour);
    f.EMonth->SetItemIndex(endMonth);
    f.EDay->SetText(endDay);
    f.EHour->SetText(endHour);
    f.Updating = false;
  }
  void Step(const char* count, int unit) {
    form_->Updating = true;
    form_->AniStep1->SetText(count);
    form_->AniStep2->SetItemIndex(unit);
    form_->Updating = false;
  }
  void EndByDate(bool byDate) {
    form_->Echeck1->SetChecked(byDate);
    form_->ECheck2->SetChecked(!byDate);
  }
  DateTimeParts End() const { return DecodeDateTime(form_->EndTime); }

  std::unique_ptr<TPlainSunForm> form_;
  int framesChanges_ = 0;
  int framesChangesOutsideUpdate_ = 0;
};

TEST(ReadHour, Texts) {
  struct Row {
    const char* text;
    int hour, minute;
  } rows[] = {{"7:5", 7, 5},   {"12:", 12, 0},  {":30", 0, 30},  {"25:70", 1, 10}, {"12", 0, 0},
              {"", 0, 0},      {"23:59", 23, 59}, {"0:0", 0, 0}, {"007:0005", 7, 5}, {"48:120", 0, 0}};
  for (const Row& r : rows) {
    const HourMinute hm = ParseHourText(r.text);
    EXPECT_EQ(hm.hour, r.hour) << r.text;
    EXPECT_EQ(hm.minute, r.minute) << r.text;
  }
}

TEST(ReadHour, MalformedPartsRaiseMinuteFirst) {
  struct Row {
    const char* text;
    const char* message;
  } rows[] = {
      {"ab:cd", "'0cd' is not a valid integer value"},  // the minute is read first
      {"ab:30", "'0ab' is not a valid integer value"},
      {" 12:00", "'0 12' is not a valid integer value"},
      {"12: 00", "'0 00' is not a valid integer value"},
      {"-1:00", "'0-1' is not a valid integer value"},
      {"12:+5", "'0+5' is not a valid integer value"},
      {"1:2:3", "'02:3' is not a valid integer value"},
      {"x10:00", "'0x10' is not a valid integer value"},  // decimal only, never hex
      {"99999999999:00", "'099999999999' is not a valid integer value"},
      {"12,5:00", "'012,5' is not a valid integer value"},
  };
  for (const Row& r : rows) {
    try {
      ParseHourText(r.text);
      ADD_FAILURE() << r.text << " converted";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), r.message) << r.text;
    }
  }
}

TEST(FormatHour, PadsHourAndMinute) {
  EXPECT_EQ(FormatHourText(9, 5), "09:05");
  EXPECT_EQ(FormatHourText(14, 30), "14:30");
  EXPECT_EQ(FormatHourText(0, 0), "00:00");
  EXPECT_EQ(FormatHourText(23, 9), "23:09");
  EXPECT_EQ(FormatHourText(10, 10), "10:10");
}

TEST_F(TimingForm, EncodeDateSoftLowersImpossibleDays) {
  struct Row {
    int year, month;
    const char* day;
    int expectedDay;  // 0: no date can be formed
    const char* boxAfter;
  } rows[] = {
      {2026, kFebruary, "31", 28, "28"}, {2028, kFebruary, "31", 29, "29"}, {2026, kFebruary, "29", 28, "28"},
      {2028, kFebruary, "29", 29, "29"}, {2100, kFebruary, "29", 28, "28"}, {2000, kFebruary, "29", 29, "29"},
      {2026, kApril, "31", 30, "30"},    {2026, kJanuary, "32", 31, "31"},  {2026, kDecember, "31", 31, "31"},
      {2026, kMarch, "x", 1, "1"},       {2026, kMarch, "", 1, "1"},        {2026, kMarch, "0x1F", 1, "1"},
      {2026, kMarch, " 7", 7, " 7"},     {2026, kMarch, "0", 0, "0"},       {2026, kMarch, "-3", 0, "-3"},
      {2026, -1, "2", 0, "1"},           {2026, -1, "15", 0, "1"},          {2026, -1, "1", 0, "1"},
      {2026, kMarch, "99999999999", 1, "1"},                                  {2026, kMarch, "-03", 0, "-3"},
      {2026, kJanuary, "2147483647", 31, "31"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.year << " " << r.month << " '" << r.day << "'");
    TPlainSunForm& f = *form_;
    f.Updating = true;
    f.EMonth->SetItemIndex(r.month);
    f.EDay->SetText(r.day);
    if (r.expectedDay == 0) {
      EXPECT_THROW(f.EncodeDateSoft(f.EMonth, f.EDay, static_cast<uint16_t>(r.year)), EConvertError);
    } else {
      EXPECT_EQ(f.EncodeDateSoft(f.EMonth, f.EDay, static_cast<uint16_t>(r.year)),
                EncodeDate(r.year, r.month + 1, r.expectedDay));
    }
    EXPECT_EQ(f.EDay->Text(), r.boxAfter);
    f.Updating = false;
  }
}

TEST_F(TimingForm, StartDayChangeCorrectsOnlyTheStartDay) {
  form_->BMonth->SetItemIndex(kFebruary);
  form_->EDay->SetText("31");
  form_->BDay->SetText("31");  // the change event lowers it at once
  EXPECT_EQ(form_->BDay->Text(), "28");
  EXPECT_EQ(form_->EDay->Text(), "31");
  form_->BDay->SetText("0");  // no date: nothing to report, the box stays
  EXPECT_EQ(form_->BDay->Text(), "0");

  // The box's own change event comes back for every write: a long typed day
  // must settle in a few of them, not one per day.
  int changes = 0;
  form_->BDay->OnChange = [this, &changes](TPlainControl* sender) {
    ++changes;
    form_->BMonthChange(sender);
  };
  form_->BDay->SetText("99999");
  EXPECT_EQ(form_->BDay->Text(), "28");
  EXPECT_EQ(changes, 2);
}

TEST_F(TimingForm, FramesForAnEndDate) {
  struct Row {
    const char* name;
    int startMonth;
    const char* startDay;
    const char* startHour;
    int endMonth;
    const char* endDay;
    const char* endHour;
    const char* step;
    int unit;
    const char* frames;
  } rows[] = {
      {"over the new year", kDecember, "10", "12:00", kJanuary, "5", "12:00", "1", kDay, "27"},
      {"start and end equal", kMarch, "3", "9:30", kMarch, "3", "9:30", "1", kHour, "1"},
      {"24 hours in hours", kMarch, "1", "12:00", kMarch, "2", "12:00", "1", kHour, "25"},
      {"24 hours in minutes", kMarch, "1", "12:00", kMarch, "2", "12:00", "1", kMinut, "1441"},
      {"a tie rounds to even (2)", kMarch, "1", "00:00", kMarch, "3", "12:00", "1", kDay, "3"},
      {"a tie rounds to even (4)", kMarch, "1", "00:00", kMarch, "4", "12:00", "1", kDay, "5"},
      {"weeks", kJanuary, "1", "00:00", kJanuary, "31", "00:00", "1", kWeek, "5"},
      {"fractional step", kMarch, "1", "00:00", kMarch, "8", "00:00", "0,5", kDay, "15"},
      {"negative step", kMarch, "1", "00:00", kMarch, "8", "00:00", "-1", kDay, "-6"},
      {"end 31 February lowered", kJanuary, "1", "00:00", kFebruary, "31", "00:00", "1", kDay, "59"},
  };
  EndByDate(true);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Span(r.startMonth, r.startDay, r.startHour, r.endMonth, r.endDay, r.endHour);
    Step(r.step, r.unit);
    form_->CalculateFramesOrDate();
    EXPECT_EQ(form_->Eframes->Text(), r.frames);
    EXPECT_FALSE(form_->Updating);
  }
  EXPECT_EQ(framesChangesOutsideUpdate_, 0);  // its own writes never recalculate again
  EXPECT_GT(framesChanges_, 0);
}

TEST_F(TimingForm, EndAcrossTheYearAndTwentyNinthOfFebruary) {
  EndByDate(true);
  Step("1", kDay);
  Span(kDecember, "10", "12:00", kJanuary, "5", "12:00");
  form_->CalculateFramesOrDate();
  EXPECT_EQ(form_->EndTime - form_->StartTime, 26.0);
  EXPECT_EQ(End().year, 2027);

  struct Row {
    int year;
    int startMonth;
    const char* endDayShown;
    double span;
  } rows[] = {
      {2026, kJanuary, "28", 58},  // no 29 February in a common year
      {2028, kJanuary, "29", 59},
      {2026, kMarch, "28", 364},   // before the start: 28 February of the next year
      {2027, kMarch, "28", 364},   // lowered in 2027 already, so 28 February 2028
      {2028, kMarch, "28", 364},   // 29 February 2028 lies before 1 March; 2029 has none
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.year << " from month " << r.startMonth + 1);
    MakeForm(r.year);
    EndByDate(true);
    Step("1", kDay);
    Span(r.startMonth, "1", "00:00", kFebruary, "29", "00:00");
    form_->CalculateFramesOrDate();
    EXPECT_EQ(form_->EDay->Text(), r.endDayShown);
    EXPECT_EQ(form_->EndTime - form_->StartTime, r.span);
    EXPECT_EQ(DecodeDateTime(form_->StartTime).year, r.year);
  }
}

TEST_F(TimingForm, EndDateForAFrameCount) {
  struct Row {
    const char* name;
    int startMonth;
    const char* startDay;
    const char* startHour;
    const char* frames;
    const char* step;
    int unit;
    int endMonth;
    int endDay;
    const char* endHour;
  } rows[] = {
      {"25 frames of an hour", kMarch, "1", "12:00", "25", "1", kHour, kMarch, 2, "12:00"},
      {"fractional count", kMarch, "1", "12:00", "2,5", "1", kDay, kMarch, 3, "00:00"},
      {"single-precision step", kMarch, "1", "00:00", "10", "0,7", kDay, kMarch, 7, "07:11"},
      {"into the next year", kDecember, "31", "23:00", "3", "1", kHour, kJanuary, 1, "01:00"},
      {"one frame", kApril, "9", "9:05", "1", "1", kWeek, kApril, 9, "09:05"},
      {"empty count: one step back", kApril, "9", "9:05", "", "1", kHour, kApril, 9, "08:05"},
  };
  EndByDate(false);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Span(r.startMonth, r.startDay, r.startHour, kJanuary, "1", "12:00");
    Step(r.step, r.unit);
    form_->Updating = true;
    form_->Eframes->SetText(r.frames);
    form_->Updating = false;
    form_->CalculateFramesOrDate();
    EXPECT_EQ(form_->EMonth->ItemIndex(), r.endMonth);
    EXPECT_EQ(form_->EDay->ItemIndex(), r.endDay - 1);
    EXPECT_EQ(form_->EDay->Text(), IntToStr(r.endDay));
    EXPECT_EQ(form_->EHour->Text(), r.endHour);
  }
  // 0,7 day in single precision is a hair short: 10 frames end just before 07:12.
  Span(kMarch, "1", "00:00", kJanuary, "1", "12:00");
  Step("0,7", kDay);
  form_->Updating = true;
  form_->Eframes->SetText("10");
  form_->Updating = false;
  form_->CalculateFramesOrDate();
  const double lateBy = form_->EndTime - (form_->StartTime + 6 + EncodeTime(7, 12, 0));
  EXPECT_LT(lateBy, 0);
  EXPECT_GT(lateBy, -1.0 / 86400);
}

TEST_F(TimingForm, EmptiedStepAbandonsOneRecalculationAndRecovers) {
  EndByDate(true);
  Span(kMarch, "1", "12:00", kMarch, "2", "12:00");
  Step("1", kHour);
  form_->CalculateFramesOrDate();
  ASSERT_EQ(form_->Eframes->Text(), "25");

  form_->AniStep1->SetText("");  // the user clears the box to type anew
  EXPECT_EQ(form_->Eframes->Text(), "25");
  EXPECT_FALSE(form_->Updating);
  form_->AniStep1->SetText("2");  // the next edit recalculates again
  EXPECT_EQ(form_->Eframes->Text(), "13");
  form_->AniStep1->SetText("0");  // a zero step gives no count either
  EXPECT_EQ(form_->Eframes->Text(), "13");
  form_->AniStep1->SetText("1e-30");  // nor a count beyond any frame number
  EXPECT_EQ(form_->Eframes->Text(), "13");
  form_->AniStep1->SetText("1");
  EXPECT_EQ(form_->Eframes->Text(), "25");

  // The end fields trigger it too; the start fields do not.
  form_->EHour->SetText("18:00");
  EXPECT_EQ(form_->Eframes->Text(), "31");
  form_->BHour->SetText("18:00");
  EXPECT_EQ(form_->Eframes->Text(), "31");
  form_->EDay->SetText("3");  // now from the new start, 1 March 18:00
  EXPECT_EQ(form_->Eframes->Text(), "49");
  EXPECT_EQ(framesChangesOutsideUpdate_, 0);
}

TEST_F(TimingForm, FrameCountTextsThatDoNotConvertKeepTheEnd) {
  EndByDate(false);
  Span(kMarch, "1", "12:00", kJanuary, "1", "12:00");
  Step("1", kHour);
  form_->Eframes->SetText("25");
  ASSERT_EQ(form_->EHour->Text(), "12:00");
  ASSERT_EQ(form_->EDay->Text(), "2");
  for (const char* bad : {"abc", "-3", "2.5", " 4", "1e400"}) {
    form_->Eframes->SetText(bad);
    EXPECT_EQ(form_->EDay->Text(), "2") << bad;
    EXPECT_FALSE(form_->Updating);
  }
  form_->Eframes->SetText("49");
  EXPECT_EQ(form_->EDay->Text(), "3");
  // An end beyond any calendar abandons too.
  Step("1e30", kDay);
  form_->Eframes->SetText("10");
  EXPECT_EQ(form_->EDay->Text(), "3");
}

TEST_F(TimingForm, ReadTimeStopsAtAMalformedHour) {
  Span(kMarch, "1", "06:00", kMarch, "2", "07:00");
  form_->ReadTime(true);
  const double start = form_->StartTime, end = form_->EndTime;
  Span(kApril, "1", "ab:cd", kApril, "2", "08:00");
  form_->ReadTime(true);
  EXPECT_EQ(form_->StartTime, start);
  EXPECT_EQ(form_->EndTime, end);
  Span(kApril, "1", "06:00", kApril, "2", "12:00 ");
  form_->ReadTime(true);
  EXPECT_EQ(form_->StartTime, EncodeDate(2026, 4, 1) + 0.25);  // assigned before the failure
  EXPECT_EQ(form_->EndTime, end);
}

TEST_F(TimingForm, StartBeforeAnyReadingIsNewYear) {
  EXPECT_EQ(form_->GetYear(), 2026);
  EXPECT_EQ(form_->StartTime, EncodeDate(2026, 1, 1));
  EXPECT_EQ(form_->EndTime, EncodeDate(2026, 1, 1));
}

TEST_F(TimingForm, FrameStepIsSinglePrecision) {
  struct Row {
    const char* text;
    int unit;
    float days;
  } rows[] = {
      {"1", kHour, static_cast<float>(1.0 / 24)}, {"1", kMinut, static_cast<float>(1.0 / 1440)},
      {"0,7", kDay, 0.7f},                        {"-2", kDay, -2.0f},
      {" 3 ", kWeek, 21.0f},                      {"1,5", 4, 45.0f},
      {"2", kHour, static_cast<float>(2 * static_cast<float>(1.0 / 24))},
  };
  for (const Row& r : rows) {
    Step(r.text, r.unit);
    EXPECT_EQ(form_->FrameStep(), r.days) << r.text;
  }
  EXPECT_NE(static_cast<double>(form_->FrameStep()), 1.0 / 24);
  for (const char* bad : {"", "abc", "0,7x", "0.7", "1e39", "1e400", "--1"}) {
    Step(bad, kDay);
    EXPECT_THROW(form_->FrameStep(), EConvertError) << bad;
  }
  Step("1", -1);
  EXPECT_THROW(form_->FrameStep(), EConvertError);
  Step("1", 7);
  EXPECT_THROW(form_->FrameStep(), EConvertError);
}

TEST_F(TimingForm, EndModeAndSolarTimeEnableTheirFields) {
  TPlainSunForm& f = *form_;
  f.Echeck1Click(f.ECheck2.get());  // "Frames:"
  EXPECT_TRUE(f.Eframes->Enabled());
  for (TPlainControl* c : {f.EHour.get(), f.EMonth.get(), f.EDay.get(), f.Label5.get(), f.Label6.get(), f.Label9.get()})
    EXPECT_FALSE(c->Enabled());
  f.Echeck1Click(f.Echeck1.get());  // "Month:"
  EXPECT_FALSE(f.Eframes->Enabled());
  for (TPlainControl* c : {f.EHour.get(), f.EMonth.get(), f.EDay.get(), f.Label5.get(), f.Label6.get(), f.Label9.get()})
    EXPECT_TRUE(c->Enabled());

  // The window's events carry a plain sender; a click from anything else
  // changes nothing.
  struct Sender {
    virtual ~Sender() = default;
  };
  struct Button : Sender, TPlainControl {
    explicit Button(int tag) : TPlainControl(tag) {}
  };
  struct SenderForm : TSunTiming<SenderForm> {
    std::unique_ptr<Button> Echeck1 = std::make_unique<Button>(0), ECheck2 = std::make_unique<Button>(1);
    TPlainControlPtr Eframes = std::make_unique<TPlainControl>(), EHour = std::make_unique<TPlainControl>(),
                     EMonth = std::make_unique<TPlainControl>(), EDay = std::make_unique<TPlainControl>(),
                     Label5 = std::make_unique<TPlainControl>(), Label6 = std::make_unique<TPlainControl>(),
                     Label9 = std::make_unique<TPlainControl>();
  } g;
  Sender other;
  g.Echeck1Click(static_cast<Sender*>(g.ECheck2.get()));
  EXPECT_TRUE(g.Eframes->Enabled());
  EXPECT_FALSE(g.EDay->Enabled());
  g.Echeck1Click(&other);
  EXPECT_FALSE(g.EDay->Enabled());
  g.Echeck1Click(static_cast<Sender*>(g.Echeck1.get()));
  EXPECT_TRUE(g.EDay->Enabled());
  EXPECT_FALSE(g.Eframes->Enabled());

  f.chkLST->SetChecked(true);
  f.chkLSTClick(f.chkLST.get());
  EXPECT_FALSE(f.LocTimeZoneC->Enabled());
  f.chkLST->SetChecked(false);
  f.chkLSTClick(f.chkLST.get());
  EXPECT_TRUE(f.LocTimeZoneC->Enabled());
}

// What a run reads, in its order, and the frame loop it feeds.
TEST_F(TimingForm, RunInputsAndFrames) {
  TPlainSunForm& f = *form_;
  Span(kJanuary, "2", "06:00", kJanuary, "1", "12:00");
  Step("30", kMinut);
  f.Updating = true;
  f.LocLat->SetText("51,30");
  f.LocLatS->SetChecked(true);
  f.LocLong->SetText("0,10");
  f.LocLongWest->SetChecked(true);
  f.LocTimeZoneC->SetItemIndex(13);
  f.LocNorth->SetText("90");
  f.Eframes->SetText("3");
  f.Updating = false;
  const SunRunInputs in = ReadSunRunInputs(f);
  EXPECT_NEAR(in.site.latitudeDeg, -51.5, 1e-12);
  EXPECT_NEAR(in.site.longitudeDeg, -1.0 / 6, 1e-15);
  EXPECT_EQ(in.site.timeZoneHours, 1);
  EXPECT_EQ(in.frames, 3);
  EXPECT_NEAR(in.site.northOffsetRad, 1.5 * kPi, 1e-15);
  EXPECT_EQ(in.stepDays, static_cast<float>(30 * static_cast<float>(1.0 / 1440)));
  EXPECT_EQ(in.t0Days, 1.25);
  EXPECT_FALSE(in.site.useSolarTime);

  std::vector<double> moments;
  RunSunFrames(in.site, in.frames, in.stepDays, in.t0Days, true, [&](int32_t i, double t, const SunSample& s) {
    EXPECT_EQ(i, static_cast<int32_t>(moments.size()));
    const SunSample direct = ComputeSunSample(in.site, t, true);
    EXPECT_EQ(s.altitudeRad, direct.altitudeRad);
    EXPECT_EQ(s.azimuthRad, direct.azimuthRad);
    moments.push_back(t);
  });
  ASSERT_EQ(moments.size(), 3u);
  EXPECT_EQ(moments[2], 2 * static_cast<double>(in.stepDays) + 1.25);
  int calls = 0;
  for (int32_t n : {0, -5})
    RunSunFrames(in.site, n, 1.0f, 0.0, false, [&](int32_t, double, const SunSample&) { ++calls; });
  EXPECT_EQ(calls, 0);

  // The first text that does not convert stops the reading, named as converted.
  struct Bad {
    TPlainControl* control;
    const char* text;
    const char* message;
  } bad[] = {
      {f.LocLat.get(), "-51,30", "'0-51,30' is not a valid floating point value"},
      {f.LocLong.get(), "0.10", "'00.10' is not a valid floating point value"},
      {f.Eframes.get(), "2,5", "'02,5' is not a valid integer value"},
      {f.LocNorth.get(), "x", "'0x' is not a valid floating point value"},
      {f.AniStep1.get(), "", "'' is not a valid floating point value"},
  };
  // Each bad text alone, then every two at once: the one read first is named.
  auto expectReport = [&f](std::vector<const Bad*> texts, const char* message) {
    f.Updating = true;
    std::vector<std::string> kept;
    for (const Bad* b : texts) {
      kept.push_back(b->control->Text());
      b->control->SetText(b->text);
    }
    try {
      ReadSunRunInputs(f);
      ADD_FAILURE() << "converted";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), message);
    }
    for (size_t i = 0; i < texts.size(); ++i) texts[i]->control->SetText(kept[i]);
    f.Updating = false;
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.text);
    expectReport({&b}, b.message);
  }
  for (const Bad& first : bad) {
    for (const Bad* later = &first + 1; later != std::end(bad); ++later) {
      SCOPED_TRACE(std::string(first.text) + " read before " + later->text);
      expectReport({later, &first}, first.message);
    }
  }
  // A start hour that does not convert keeps the start of the last reading.
  f.BHour->SetText("6h:00");
  EXPECT_EQ(ReadSunRunInputs(f).t0Days, 1.25);
}

// The fields a run reads without a report: what each text reads as. The
// start of the last good reading here is 2 January 06:00 (t0 1.25).
TEST_F(TimingForm, RunReadsTheseTextsSilently) {
  TPlainSunForm& f = *form_;
  Step("1", kHour);
  f.Updating = true;
  f.Eframes->SetText("1");
  f.Updating = false;
  struct Row {
    TPlainControl* control;
    const char* text;
    double t0Days;       // the start the run reads
    int32_t frames;      // the frame count it reads
    const char* shown;   // what the control shows afterwards
  } rows[] = {
      {f.BHour.get(), "12", 1.0, 1, "12"},                    // no colon: 00:00
      {f.BHour.get(), "25:70", 1 + EncodeTime(1, 10, 0), 1, "25:70"},  // mod 24, mod 60
      {f.BHour.get(), "ab:cd", 1.25, 1, "ab:cd"},             // the last good start
      {f.BHour.get(), " 06:00", 1.25, 1, " 06:00"},
      {f.BHour.get(), "06:00 ", 1.25, 1, "06:00 "},
      {f.BDay.get(), "x", 0.25, 1, "1"},     // day 1, and the box says so
      {f.BDay.get(), "32", 30.25, 1, "31"},  // lowered to the month's last day
      {f.BDay.get(), "0", 1.25, 1, "0"},     // no date: the last good start
      {f.Eframes.get(), "", 1.25, 0, ""},    // "0" + "": no frame
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.text));
    Span(kJanuary, "2", "06:00", kJanuary, "2", "06:00");
    ASSERT_EQ(ReadSunRunInputs(f).t0Days, 1.25);
    f.Updating = true;
    r.control->SetText(r.text);
    f.Updating = false;
    const SunRunInputs in = ReadSunRunInputs(f);
    EXPECT_NEAR(in.t0Days, r.t0Days, 1e-9);
    EXPECT_EQ(in.frames, r.frames);
    EXPECT_EQ(r.control->Text(), r.shown);
    f.Updating = true;
    f.Eframes->SetText("1");
    f.Updating = false;
  }
  // A time zone list without a selection (a stored zone out of range).
  f.LocTimeZoneC->SetItemIndex(-1);
  EXPECT_EQ(ReadSunRunInputs(f).site.timeZoneHours, -13);
}

// Before any good reading of the start, a run starts on 1 January 00:00.
TEST(RunInputs, AStartHourThatNeverConvertedStartsOnNewYear) {
  LoadPluginControlWord();
  TPlainSunForm f(FixedClock(EncodeDate(2026, 5, 17) + 0.4), ',');
  f.Updating = true;
  f.BMonth->SetItemIndex(kApril);
  f.BDay->SetText("10");
  f.BHour->SetText("ab:cd");
  f.Updating = false;
  EXPECT_EQ(ReadSunRunInputs(f).t0Days, 0.0);
}

}  // namespace
