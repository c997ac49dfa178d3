#include "sun/Timing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/Exception.h"
#include "core/SysUtils.h"
#include "sun/SunFrames.h"
#include "tests/support/FpuSetup.h"

namespace {

using namespace sun;

// Item indices of the month lists, counted from 0; EncodeDate counts from 1, hence the month + 1
// further down.
constexpr int kJanuary = 0, kFebruary = 1, kMarch = 2, kApril = 3, kDecember = 11;
// Item indices of the step's unit list AniStep2. Index 4 is valid too and stands for 30 days; -1
// and 7 are refused, see FrameStepIsSinglePrecision.
constexpr int kMinut = 0, kHour = 1, kDay = 2, kWeek = 3;

// The entries of a window's span and step with the clock's year fixed, read
// as the window reads them: what the user typed, then a recalculation.
class Timing : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadPluginControlWord();
    InYear(2026);
  }
  void InYear(int year) {
    year_ = static_cast<uint16_t>(year);
    times_ = NewYearTimes(year_);
  }

  void Span(int startMonth, const char* startDay, const char* startHour, int endMonth, const char* endDay,
            const char* endHour) {
    e_.startMonthIndex = startMonth;
    e_.startDay = startDay;
    e_.startHour = startHour;
    e_.endMonthIndex = endMonth;
    e_.endDay = endDay;
    e_.endHour = endHour;
  }
  void Step(const char* count, int unit) {
    e_.step = count;
    e_.stepUnitIndex = unit;
  }
  SunCorrections Recalculate() { return CalculateFramesOrDate(e_, year_, ',', times_); }
  SunRunInputs Run() {
    SunCorrections ignored;
    return ReadSunRunInputs(e_, year_, ',', times_, ignored);
  }
  DateTimeParts End() const { return DecodeDateTime(times_.EndTime); }

  SunEntries e_;
  uint16_t year_ = 0;
  SunTimes times_;
};

// The text is split at the colon and a missing part counts as 0, but without a colon the whole
// text gives 0:0, so "12" is not noon. Each part wraps on its own with no carry: 25:70 is 25 mod
// 24 = 1 and 70 mod 60 = 10, not 2:10.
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

// Each part is converted with a "0" put in front, which is how an empty part becomes 0 and a sign
// becomes an error ("0-1"). The message quotes the text with that zero. Only the first colon
// splits, so in "1:2:3" the minute is "2:3" and is reported as '02:3'.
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
      // Reached only if nothing was thrown; without it a text that converts would pass unnoticed.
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

TEST(EncodeDateSoft, LowersImpossibleDays) {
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
    std::string day = r.day;
    if (r.expectedDay == 0) {
      EXPECT_THROW(EncodeDateSoft(r.month, day, static_cast<uint16_t>(r.year)), EConvertError);
    } else {
      EXPECT_EQ(EncodeDateSoft(r.month, day, static_cast<uint16_t>(r.year)),
                EncodeDate(r.year, r.month + 1, r.expectedDay));
    }
    EXPECT_EQ(day, r.boxAfter);
  }
}

TEST_F(Timing, StartDayChangeCorrectsOnlyTheStartDay) {
  e_.startMonthIndex = kFebruary;
  e_.endDay = "31";
  e_.startDay = "31";
  EXPECT_TRUE(BMonthChange(e_, year_).startDay);
  EXPECT_EQ(e_.startDay, "28");
  EXPECT_EQ(e_.endDay, "31");
  e_.startDay = "0";  // no date: nothing to report, the box stays
  EXPECT_FALSE(BMonthChange(e_, year_).startDay);
  EXPECT_EQ(e_.startDay, "0");

  // A window's day box raises its own change event for the correction it
  // writes: a long typed day must settle in that one write, the corrected
  // day needing none.
  e_.startDay = "99999";
  EXPECT_TRUE(BMonthChange(e_, year_).startDay);
  EXPECT_EQ(e_.startDay, "28");
  const SunCorrections again = BMonthChange(e_, year_);
  EXPECT_FALSE(again.startDay || again.endDay || again.frames || again.endDate);
}

TEST_F(Timing, FramesForAnEndDate) {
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
  e_.endByDate = true;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Span(r.startMonth, r.startDay, r.startHour, r.endMonth, r.endDay, r.endHour);
    Step(r.step, r.unit);
    const SunCorrections c = Recalculate();
    EXPECT_EQ(e_.frames, r.frames);
    EXPECT_TRUE(c.frames);
    EXPECT_FALSE(c.endDate) << "the end is given";
    EXPECT_EQ(c.endDay, e_.endDay != r.endDay);
  }
}

TEST_F(Timing, EndAcrossTheYearAndTwentyNinthOfFebruary) {
  e_.endByDate = true;
  Step("1", kDay);
  Span(kDecember, "10", "12:00", kJanuary, "5", "12:00");
  Recalculate();
  EXPECT_EQ(times_.EndTime - times_.StartTime, 26.0);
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
    InYear(r.year);
    Span(r.startMonth, "1", "00:00", kFebruary, "29", "00:00");
    const SunCorrections c = Recalculate();
    EXPECT_EQ(e_.endDay, r.endDayShown);
    EXPECT_EQ(c.endDay, std::string(r.endDayShown) != "29");
    EXPECT_EQ(times_.EndTime - times_.StartTime, r.span);
    EXPECT_EQ(DecodeDateTime(times_.StartTime).year, r.year);
  }
  // Lowered in a leap year first, then again in the common year after it:
  // the day shows the last one used.
  InYear(2028);
  Span(kMarch, "1", "00:00", kFebruary, "31", "00:00");
  EXPECT_TRUE(Recalculate().endDay);
  EXPECT_EQ(e_.endDay, "28");
  EXPECT_EQ(End().year, 2029);
}

TEST_F(Timing, EndDateForAFrameCount) {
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
  e_.endByDate = false;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Span(r.startMonth, r.startDay, r.startHour, kJanuary, "1", "12:00");
    Step(r.step, r.unit);
    e_.frames = r.frames;
    const SunCorrections c = Recalculate();
    EXPECT_TRUE(c.endDate);
    EXPECT_FALSE(c.frames) << "the count is given";
    EXPECT_EQ(e_.endMonthIndex, r.endMonth);
    EXPECT_EQ(e_.endDay, IntToStr(r.endDay)) << "a day of the list";
    EXPECT_EQ(e_.endHour, r.endHour);
    EXPECT_EQ(e_.frames, r.frames);
  }
  // 0,7 day in single precision is a hair short: 10 frames end just before 07:12.
  Span(kMarch, "1", "00:00", kJanuary, "1", "12:00");
  Step("0,7", kDay);
  e_.frames = "10";
  Recalculate();
  const double lateBy = times_.EndTime - (times_.StartTime + 6 + EncodeTime(7, 12, 0));
  EXPECT_LT(lateBy, 0);
  EXPECT_GT(lateBy, -1.0 / 86400);
  // A start day lowered on the way is a correction of its own.
  Span(kFebruary, "30", "00:00", kJanuary, "1", "12:00");
  const SunCorrections c = Recalculate();
  EXPECT_TRUE(c.startDay);
  EXPECT_TRUE(c.endDate);
  EXPECT_EQ(e_.startDay, "28");
}

// Each edit below is one a window recalculates after (an end field, the
// frame count, the step); an edit of a start field only corrects its day.
TEST_F(Timing, EmptiedStepAbandonsOneRecalculationAndRecovers) {
  e_.endByDate = true;
  Span(kMarch, "1", "12:00", kMarch, "2", "12:00");
  Step("1", kHour);
  Recalculate();
  ASSERT_EQ(e_.frames, "25");

  struct Edit {
    const char* what;
    std::string SunEntries::*entry;
    const char* text;
    const char* frames;  // shown afterwards
    bool recounted;
  } edits[] = {
      {"the user clears the step to type anew", &SunEntries::step, "", "25", false},
      {"the next edit recalculates again", &SunEntries::step, "2", "13", true},
      {"a zero step gives no count either", &SunEntries::step, "0", "13", false},
      {"nor a count beyond any frame number", &SunEntries::step, "1e-30", "13", false},
      {"a step of one hour again", &SunEntries::step, "1", "25", true},
      {"an end field", &SunEntries::endHour, "18:00", "31", true},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.what);
    e_.*edit.entry = edit.text;
    EXPECT_EQ(Recalculate().frames, edit.recounted);
    EXPECT_EQ(e_.frames, edit.frames);
  }
  // A start field: the window does not recalculate, the count stays until
  // the next edit of an end field, which reads the new start.
  e_.startHour = "18:00";
  EXPECT_FALSE(BMonthChange(e_, year_).startDay);
  EXPECT_EQ(e_.frames, "31");
  e_.endDay = "3";  // now from the new start, 1 March 18:00
  Recalculate();
  EXPECT_EQ(e_.frames, "49");
}

TEST_F(Timing, FrameCountTextsThatDoNotConvertKeepTheEnd) {
  e_.endByDate = false;
  Span(kMarch, "1", "12:00", kJanuary, "1", "12:00");
  Step("1", kHour);
  e_.frames = "25";
  Recalculate();
  ASSERT_EQ(e_.endHour, "12:00");
  ASSERT_EQ(e_.endDay, "2");
  for (const char* bad : {"abc", "-3", "2.5", " 4", "1e400"}) {
    e_.frames = bad;
    EXPECT_FALSE(Recalculate().endDate) << bad;
    EXPECT_EQ(e_.endDay, "2") << bad;
  }
  e_.frames = "49";
  Recalculate();
  EXPECT_EQ(e_.endDay, "3");
  // An end beyond any calendar abandons too.
  Step("1e30", kDay);
  e_.frames = "10";
  EXPECT_FALSE(Recalculate().endDate);
  EXPECT_EQ(e_.endDay, "3");
}

TEST_F(Timing, ReadTimeStopsAtAMalformedHour) {
  Span(kMarch, "1", "06:00", kMarch, "2", "07:00");
  ReadTime(e_, true, year_, times_);
  const double start = times_.StartTime, end = times_.EndTime;
  Span(kApril, "1", "ab:cd", kApril, "2", "08:00");
  ReadTime(e_, true, year_, times_);
  EXPECT_EQ(times_.StartTime, start);
  EXPECT_EQ(times_.EndTime, end);
  Span(kApril, "1", "06:00", kApril, "2", "12:00 ");
  ReadTime(e_, true, year_, times_);
  EXPECT_EQ(times_.StartTime, EncodeDate(2026, 4, 1) + 0.25);  // assigned before the failure
  EXPECT_EQ(times_.EndTime, end);
}

TEST_F(Timing, StartBeforeAnyReadingIsNewYear) {
  EXPECT_EQ(GetYear(FixedClock(EncodeDate(2026, 5, 17) + 0.4)), 2026);
  EXPECT_EQ(times_.StartTime, EncodeDate(2026, 1, 1));
  EXPECT_EQ(times_.EndTime, EncodeDate(2026, 1, 1));
  // A clock that reads nonsense gives year 0, in which no date exists.
  EXPECT_EQ(GetYear(FixedClock(std::nan(""))), 0);
  EXPECT_EQ(NewYearTimes(0).StartTime, 0);
}

TEST_F(Timing, FrameStepIsSinglePrecision) {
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
    EXPECT_EQ(FrameStep(e_, ','), r.days) << r.text;
  }
  EXPECT_NE(static_cast<double>(FrameStep(e_, ',')), 1.0 / 24);
  for (const char* bad : {"", "abc", "0,7x", "0.7", "1e39", "1e400", "--1"}) {
    Step(bad, kDay);
    EXPECT_THROW(FrameStep(e_, ','), EConvertError) << bad;
  }
  Step("1", -1);
  EXPECT_THROW(FrameStep(e_, ','), EConvertError);
  Step("1", 7);
  EXPECT_THROW(FrameStep(e_, ','), EConvertError);
}

// What a run reads, in its order, and the frame loop it feeds.
TEST_F(Timing, RunInputsAndFrames) {
  Span(kJanuary, "2", "06:00", kJanuary, "1", "12:00");
  Step("30", kMinut);
  e_.latitude = "51,30";
  e_.south = true;
  e_.longitude = "0,10";
  e_.west = true;
  e_.timeZoneIndex = 13;
  e_.north = "90";
  e_.frames = "3";
  e_.changeIntensity = true;
  const SunRunInputs in = Run();
  EXPECT_NEAR(in.site.latitudeDeg, -51.5, 1e-12);
  EXPECT_NEAR(in.site.longitudeDeg, -1.0 / 6, 1e-15);
  EXPECT_EQ(in.site.timeZoneHours, 1);
  EXPECT_EQ(in.frames, 3);
  EXPECT_NEAR(in.site.northOffsetRad, 1.5 * kPi, 1e-15);
  EXPECT_EQ(in.stepDays, static_cast<float>(30 * static_cast<float>(1.0 / 1440)));
  EXPECT_EQ(in.t0Days, 1.25);
  EXPECT_FALSE(in.site.useSolarTime);
  EXPECT_TRUE(in.changeIntensity);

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
    std::string SunEntries::*entry;
    const char* text;
    const char* message;
  } bad[] = {
      {&SunEntries::latitude, "-51,30", "'0-51,30' is not a valid floating point value"},
      {&SunEntries::longitude, "0.10", "'00.10' is not a valid floating point value"},
      {&SunEntries::frames, "2,5", "'02,5' is not a valid integer value"},
      {&SunEntries::north, "x", "'0x' is not a valid floating point value"},
      {&SunEntries::step, "", "'' is not a valid floating point value"},
  };
  // Each bad text alone, then every two at once: the one read first is named.
  auto expectReport = [this](std::vector<const Bad*> texts, const char* message) {
    const SunEntries kept = e_;
    for (const Bad* b : texts) e_.*b->entry = b->text;
    try {
      Run();
      ADD_FAILURE() << "converted";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), message);
    }
    e_ = kept;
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
  e_.startHour = "6h:00";
  EXPECT_EQ(Run().t0Days, 1.25);
}

// The fields a run reads without a report: what each text reads as. The
// start of the last good reading here is 2 January 06:00 (t0 1.25).
TEST_F(Timing, RunReadsTheseTextsSilently) {
  Step("1", kHour);
  e_.latitude = e_.longitude = e_.north = "0";
  e_.timeZoneIndex = 12;
  e_.frames = "1";
  struct Row {
    std::string SunEntries::*entry;
    const char* text;
    double t0Days;       // the start the run reads
    int32_t frames;      // the frame count it reads
    const char* shown;   // what the entry shows afterwards
  } rows[] = {
      {&SunEntries::startHour, "12", 1.0, 1, "12"},                    // no colon: 00:00
      {&SunEntries::startHour, "25:70", 1 + EncodeTime(1, 10, 0), 1, "25:70"},  // mod 24, mod 60
      {&SunEntries::startHour, "ab:cd", 1.25, 1, "ab:cd"},             // the last good start
      {&SunEntries::startHour, " 06:00", 1.25, 1, " 06:00"},
      {&SunEntries::startHour, "06:00 ", 1.25, 1, "06:00 "},
      {&SunEntries::startDay, "x", 0.25, 1, "1"},     // day 1, and the box says so
      {&SunEntries::startDay, "32", 30.25, 1, "31"},  // lowered to the month's last day
      {&SunEntries::startDay, "0", 1.25, 1, "0"},     // no date: the last good start
      {&SunEntries::frames, "", 1.25, 0, ""},         // "0" + "": no frame
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.text));
    Span(kJanuary, "2", "06:00", kJanuary, "2", "06:00");
    ASSERT_EQ(Run().t0Days, 1.25);
    e_.*r.entry = r.text;
    SunCorrections c;
    const SunRunInputs in = ReadSunRunInputs(e_, year_, ',', times_, c);
    EXPECT_NEAR(in.t0Days, r.t0Days, 1e-9);
    EXPECT_EQ(in.frames, r.frames);
    EXPECT_EQ(e_.*r.entry, r.shown);
    EXPECT_EQ(c.startDay, r.entry == &SunEntries::startDay && r.shown != std::string(r.text));
    EXPECT_FALSE(c.endDay || c.frames || c.endDate) << "a run reads no end";
    e_.frames = "1";
  }
  // A time zone list without a selection (a stored zone out of range).
  e_.timeZoneIndex = -1;
  EXPECT_EQ(Run().site.timeZoneHours, -13);
  // A start day corrected before a later failure is still a correction.
  e_.startDay = "32";
  e_.timeZoneIndex = 12;
  SunCorrections c;
  EXPECT_THROW(ReadSunRunInputs(e_, 0, ',', times_, c), EConvertError) << "no 1 January in year 0";
  EXPECT_TRUE(c.startDay);
  EXPECT_EQ(e_.startDay, "1");
}

// Before any good reading of the start, a run starts on 1 January 00:00.
TEST_F(Timing, AStartHourThatNeverConvertedStartsOnNewYear) {
  e_.latitude = e_.longitude = e_.north = "0";
  e_.frames = "1";
  Step("1", kHour);
  e_.startMonthIndex = kApril;
  e_.startDay = "10";
  e_.startHour = "ab:cd";
  EXPECT_EQ(Run().t0Days, 0.0);
}

}  // namespace
