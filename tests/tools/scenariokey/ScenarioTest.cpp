// The scenario reader: what it refuses, where each setting lands in the
// store, and that what it hands on to the sun-path command describes the
// same run.
#include "tools/scenariokey/Scenario.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/settings/IniCases.h"
#include "tests/support/ScratchFolder.h"
#include "tools/sunpath/SunPath.h"

using ini_cases::Differences;
using ini_cases::FieldTexts;
using ini_cases::Fields;

namespace {

TEST(ScenarioRead, RefusesWithOneLineNamingTheLine) {
  struct Row {
    const char* text;
    const char* error;
  } rows[] = {
      {"frames 3\nlattitude 46.03\n", "line 2: unknown setting 'lattitude'"},
      {"frames 3\nlat\n", "line 2: 'lat' wants one value"},
      {"frames 3\nlat 46.03 N\n", "line 2: 'lat' wants one value"},
      {"frames 3\n# a comment\n\nframes 4\n", "line 4: 'frames' given twice"},
      {"frames 3\nFrames 4\n", "line 2: unknown setting 'Frames'"},
      {"zone 13\nframes 3", "line 1: 'zone' wants a whole number from -12 to 12, not '13'"},
      {"zone -13\nframes 3", "line 1: 'zone' wants a whole number from -12 to 12, not '-13'"},
      {"zone 1.5\nframes 3", "line 1: 'zone' wants a whole number from -12 to 12, not '1.5'"},
      {"zone 0x1\nframes 3", "line 1: 'zone' wants a whole number from -12 to 12, not '0x1'"},
      {"start-month 0\nframes 3", "line 1: 'start-month' wants a whole number from 1 to 12, not '0'"},
      {"start-day 33\nframes 3", "line 1: 'start-day' wants a whole number from 1 to 32, not '33'"},
      {"end-month 13", "line 1: 'end-month' wants a whole number from 1 to 12, not '13'"},
      {"end-day 0", "line 1: 'end-day' wants a whole number from 1 to 32, not '0'"},
      {"frames -1", "line 1: 'frames' wants a whole number from 0 to 2147483647, not '-1'"},
      {"frames 2147483648", "line 1: 'frames' wants a whole number from 0 to 2147483647, not '2147483648'"},
      {"frames 99999999999999999999999",
       "line 1: 'frames' wants a whole number from 0 to 2147483647, not '99999999999999999999999'"},
      {"frames 3\nsolar maybe", "line 2: 'solar' wants yes or no, not 'maybe'"},
      {"frames 3\nlight2 YES", "line 2: 'light2' wants yes or no, not 'YES'"},
      {"frames 3\nlat-hemi n", "line 2: 'lat-hemi' wants N or S, not 'n'"},
      {"frames 3\nlong-hemi West", "line 2: 'long-hemi' wants E or W, not 'West'"},
      {"frames 3\nunit Minute", "line 2: 'unit' wants Minut, Hour, Day, Week or Month, not 'Minute'"},
      {"frames 3\nmain-window-left 32768",
       "line 2: 'main-window-left' wants a whole number from -32768 to 32767, not '32768'"},
      {"location-window-top -32769\nframes 3",
       "line 1: 'location-window-top' wants a whole number from -32768 to 32767, not '-32769'"},
      {"frames 3\noptions-section closed", "line 2: 'options-section' wants open or folded, not 'closed'"},
      {"frames 3\nend-hour 13:00\n", "give the end as a date or as frames, not both"},
      {"", "give the end: end-month/end-day/end-hour or frames"},
      {"# nothing but a comment\n\n   \n", "give the end: end-month/end-day/end-hour or frames"},
      {"lat 46.03\n", "give the end: end-month/end-day/end-hour or frames"},
      // What the refusal echoes of the text, every byte outside printable
      // ASCII as \xNN: it reaches a terminal as text, never as control codes.
      {"frames 3\n\x1b[2J\xff\\ 4\n", "line 2: unknown setting '\\x1b[2J\\xff\\'"},
      {"frames 3\nlat-hemi \xc3\x89\n", "line 2: 'lat-hemi' wants N or S, not '\\xc3\\x89'"},
      {"zone 1\x7f\nframes 3", "line 1: 'zone' wants a whole number from -12 to 12, not '1\\x7f'"},
      {"frame-rate 3\x01\nframes 3", "line 1: 'frame-rate' wants a whole number from 1 to 1000, not '3\\x01'"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    const TScenario s = ReadScenario(r.text, '.');
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.error, r.error);
  }
}

// Every setting given, none at its default: each lands in its own field,
// the latitude text under Longitude and the longitude text under Latitude.
TEST(ScenarioRead, EverySettingLandsInItsField) {
  const TScenario s = ReadScenario(
      "lat 33.52\nlat-hemi S\nlong 151.13\nlong-hemi W\nzone -10\nnorth 30.5\nsolar yes\n"
      "start-month 12\nstart-day 31\nstart-hour 04:30\nframes 5\nstep 2.5\nunit Week\n"
      "intensity yes\nlight2 no\nreflection yes\nclear-lights no\n"
      "main-window-left -1280\nmain-window-top 40\nlocation-window-left 1930\nlocation-window-top -16\n"
      "location-section folded\ntime-section folded\nanimation-section folded\noptions-section folded\n",
      ',');
  ASSERT_TRUE(s.ok) << s.error;
  EXPECT_EQ(Differences(Fields(s.settings), FieldTexts{
      {"WinPosAA", "-1280"}, {"WinPosAB", "40"}, {"WinPosBA", "1930"}, {"WinPosBB", "-16"},
      {"SetOpnB", "false"}, {"SetOpnC", "false"}, {"SetOpnD", "false"}, {"SetOpnE", "false"},
      {"Longitude", "\"33,52\""}, {"Latitude", "\"151,13\""}, {"NorthInScene", "\"30,5\""},
      {"NnS", "false"}, {"EnW", "false"}, {"TimeZone", "-10"}, {"LocalSolarTime", "true"},
      {"StartMonthIdx", "11"}, {"StartDayIdx", "30"}, {"StartHour", "\"04:30\""},
      // The end date of a run by frames is its start.
      {"EndMonthIdx", "11"}, {"EndDayIdx", "30"}, {"EndHour", "\"04:30\""},
      {"UseStopDate", "false"}, {"FrameCount", "5"}, {"FrameStep", "\"2,5\""},
      {"FrameStepUnit", "3"},
      // The run's folder is the caller's.
      {"Path", "\"\""}, {"PathLoc", "\"\""},
      {"MiscA", "false"}, {"MiscB", "false"}, {"MiscC", "true"}, {"MiscD", "true"}}), "");
}

// The windows' places and the sections, one at a time: each lands in its own
// field and moves nothing else. Left out, the main window opens where runs
// open it, the location window and the sections as a new store has them.
TEST(ScenarioRead, WindowPlacesAndSectionsEachInTheirField) {
  const TScenario plain = ReadScenario("frames 3\n", '.');
  ASSERT_TRUE(plain.ok) << plain.error;
  FieldTexts expected = Fields(IniDefaults());
  expected["WinPosAA"] = "520";
  expected["WinPosAB"] = "110";
  expected["UseStopDate"] = "false";
  expected["FrameCount"] = "3";
  EXPECT_EQ(Differences(Fields(plain.settings), expected), "");

  struct Row {
    const char* line;
    const char* field;
    const char* value;
  } rows[] = {
      {"main-window-left -32768", "WinPosAA", "-32768"}, {"main-window-top 32767", "WinPosAB", "32767"},
      {"location-window-left 0", "WinPosBA", "0"},       {"location-window-top -1", "WinPosBB", "-1"},
      {"location-section folded", "SetOpnB", "false"},   {"time-section folded", "SetOpnC", "false"},
      {"animation-section folded", "SetOpnD", "false"},  {"options-section folded", "SetOpnE", "false"},
      {"options-section open", "SetOpnE", "true"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    const TScenario s = ReadScenario(std::string("frames 3\n") + r.line + "\n", '.');
    ASSERT_TRUE(s.ok) << s.error;
    FieldTexts changed = expected;
    changed[r.field] = r.value;
    EXPECT_EQ(Differences(Fields(s.settings), changed), "");
  }
}

TEST(ScenarioRead, TheEndAsADateTakesTheStartsForWhatItLeavesOut) {
  const TScenario s = ReadScenario("start-month 3\nstart-day 9\nstart-hour 06:00\nend-hour 18:00\n", '.');
  ASSERT_TRUE(s.ok) << s.error;
  EXPECT_TRUE(s.settings.UseStopDate);
  EXPECT_EQ(s.settings.EndMonthIdx, 2);
  EXPECT_EQ(s.settings.EndDayIdx, 8);
  EXPECT_EQ(s.settings.EndHour, "18:00");
  EXPECT_EQ(s.settings.FrameCount, IniDefaults().FrameCount);
}

TEST(ScenarioRead, LayoutAndTextsTheWindowJudges) {
  // Tabs, CR LF line ends, a comment after a value, no newline at the end;
  // texts the main window cannot read pass unchanged, for it to report.
  const TScenario s = ReadScenario("\tlat 46.03   # degrees.minutes\r\nstep 1x\r\nstart-hour 25:99\r\nframes 0", ',');
  ASSERT_TRUE(s.ok) << s.error;
  EXPECT_EQ(s.settings.Longitude, "46,03");
  EXPECT_EQ(s.settings.FrameStep, "1x");
  EXPECT_EQ(s.settings.StartHour, "25:99");
  EXPECT_EQ(s.settings.FrameCount, 0);
}

// The shipped scenarios read, and writing a scenario's settings back as a
// scenario gives the same store, in either decimal separator.
TEST(ScenarioRead, ShippedScenariosReadAndWriteBackTheSame) {
  for (const char* file : {"tools/scenarios/default.scenario", "tests/host/hostapp/by-date.scenario",
                           "tests/host/hostapp/by-frames.scenario"}) {
    for (char separator : {'.', ','}) {
      SCOPED_TRACE(std::string(file) + " with '" + separator + "'");
      const std::string text = GetFile(std::string(KELVANE_SOURCE_DIR) + "/" + file);
      ASSERT_FALSE(text.empty());
      const TScenario first = ReadScenario(text, separator);
      ASSERT_TRUE(first.ok) << first.error;
      std::string written;
      for (const auto& setting : ScenarioSettings(first.settings, separator))
        written += setting.first + " " + setting.second + "\n";
      const TScenario again = ReadScenario(written, separator);
      ASSERT_TRUE(again.ok) << again.error << "\n" << written;
      EXPECT_EQ(Differences(Fields(again.settings), Fields(first.settings)), "");
    }
  }
}

// What the writer gives for a store set by hand, written out by hand too:
// every setting in the scenario's order, decimals with a point whatever the
// separator, and the end as the store gives it, by frames or as a date.
TEST(ScenarioWrite, EverySettingAsAScenarioWritesIt) {
  TIniValues v = IniDefaults();
  v.Longitude = "33,52";
  v.NnS = false;
  v.Latitude = "151,13";
  v.EnW = false;
  v.TimeZone = -10;
  v.NorthInScene = "30,5";
  v.LocalSolarTime = true;
  v.StartMonthIdx = 11;
  v.StartDayIdx = 30;
  v.StartHour = "04:30";
  v.UseStopDate = false;
  v.FrameCount = 5;
  v.FrameStep = "2,5";
  v.FrameStepUnit = 3;
  v.MiscD = true;
  v.MiscB = false;
  v.MiscC = true;
  v.MiscA = false;
  v.WinPosAA = -1280;
  v.WinPosAB = 40;
  v.WinPosBA = 1930;
  v.WinPosBB = -16;
  v.SetOpnB = v.SetOpnC = v.SetOpnD = v.SetOpnE = false;
  using Settings = std::vector<std::pair<std::string, std::string>>;
  const Settings head = {{"lat", "33.52"},         {"lat-hemi", "S"},       {"long", "151.13"},
                         {"long-hemi", "W"},       {"zone", "-10"},         {"north", "30.5"},
                         {"solar", "yes"},         {"start-month", "12"},   {"start-day", "31"},
                         {"start-hour", "04:30"}};
  const Settings tail = {{"step", "2.5"},
                         {"unit", "Week"},
                         {"intensity", "yes"},
                         {"light2", "no"},
                         {"reflection", "yes"},
                         {"clear-lights", "no"},
                         {"main-window-left", "-1280"},
                         {"main-window-top", "40"},
                         {"location-window-left", "1930"},
                         {"location-window-top", "-16"},
                         {"location-section", "folded"},
                         {"time-section", "folded"},
                         {"animation-section", "folded"},
                         {"options-section", "folded"}};
  Settings byFrames = head;
  byFrames.push_back({"frames", "5"});
  byFrames.insert(byFrames.end(), tail.begin(), tail.end());
  EXPECT_EQ(ScenarioSettings(v, ','), byFrames);

  v.UseStopDate = true;
  v.EndMonthIdx = 0;
  v.EndDayIdx = 4;
  v.EndHour = "18:00";
  v.Longitude = "33.52";
  v.Latitude = "151.13";
  v.FrameStep = "2.5";
  v.NorthInScene = "30.5";
  Settings byDate = head;
  byDate.insert(byDate.end(), {{"end-month", "1"}, {"end-day", "5"}, {"end-hour", "18:00"}});
  byDate.insert(byDate.end(), tail.begin(), tail.end());
  EXPECT_EQ(ScenarioSettings(v, '.'), byDate);
}

TEST(ScenarioDefaults, AreANewStoresAsAScenarioWritesThem) {
  EXPECT_EQ(ScenarioDefault("lat"), "0");
  EXPECT_EQ(ScenarioDefault("lat-hemi"), "N");
  EXPECT_EQ(ScenarioDefault("start-month"), "1");
  EXPECT_EQ(ScenarioDefault("start-day"), "1");
  EXPECT_EQ(ScenarioDefault("start-hour"), "12:00");
  EXPECT_EQ(ScenarioDefault("unit"), "Hour");
  EXPECT_EQ(ScenarioDefault("clear-lights"), "yes");
  EXPECT_EQ(ScenarioDefault("reflection"), "no");
  EXPECT_EQ(ScenarioDefault("main-window-left"), "520");
  EXPECT_EQ(ScenarioDefault("location-window-left"), "210");
  EXPECT_EQ(ScenarioDefault("time-section"), "open");
  EXPECT_EQ(ScenarioDefault("no-such-setting"), "");
}

std::string SunPathFrames(std::vector<std::string> args) {
  args.insert(args.end(), {"--year", "2026"});
  std::ostringstream out, err;
  EXPECT_EQ(SunPathMain(args, out, err, '.'), 0) << err.str();
  return out.str();
}

// The sun-path command takes every argument handed on to it, and they
// describe the run the scenario describes: a scenario of nothing but its
// end gives the frames the command gives with nothing but that end.
TEST(ScenarioSunPath, ArgumentsDescribeTheSameRun) {
  struct Row {
    const char* scenario;
    std::vector<std::string> sunPath;
  } rows[] = {
      {"frames 4\n", {"--frames", "4", "--sep", ","}},
      // The main window's own settings are no options of the command.
      {"frames 4\nlight2 no\nmain-window-left -40\nlocation-window-top 7\nanimation-section folded\n",
       {"--frames", "4", "--sep", ","}},
      {"end-hour 18:00\nstep 30\nunit Minut\n",
       {"--end-hour", "18:00", "--step", "30", "--unit", "Minut", "--sep", ","}},
      {"lat 33.52\nlat-hemi S\nlong 151.13\nlong-hemi W\nzone -10\nnorth 30.5\nsolar yes\n"
       "start-month 12\nstart-day 31\nstart-hour 04:30\nframes 5\nstep 2.5\nunit Hour\nintensity yes\n",
       {"--lat", "33,52", "--lat-hemi", "S", "--long", "151,13", "--long-hemi", "W", "--zone", "-10", "--north",
        "30,5", "--solar", "--start-month", "12", "--start-day", "31", "--start-hour", "04:30", "--frames", "5",
        "--step", "2,5", "--unit", "Hour", "--intensity", "--sep", ","}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.scenario);
    const TScenario s = ReadScenario(r.scenario, ',');
    ASSERT_TRUE(s.ok) << s.error;
    EXPECT_EQ(SunPathFrames(SunPathArguments(s.settings, ',')), SunPathFrames(r.sunPath));
  }
}

// A scenario far larger than any real one reads in one pass.
TEST(ScenarioRead, LongTextsReadWhole) {
  const std::string longHour(1 << 20, '9');
  std::string text = "frames 3\n";
  text += std::string(100000, '\n');
  text += "start-hour " + longHour + "\n";
  const TScenario s = ReadScenario(text, '.');
  ASSERT_TRUE(s.ok) << s.error;
  EXPECT_EQ(s.settings.StartHour, longHour);
}

}  // namespace
