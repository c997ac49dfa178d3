// A scenario on its way into the plug-in's real settings key, as the main
// job puts it there.
#include "tools/scenariokey/ScenarioKey.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "settings/IniFile.h"
#include "tests/settings/IniCases.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SettingsKey_win.h"
#include "tools/scenariokey/Scenario.h"

using namespace ini_cases;
using settingskey::RealKey;

namespace {

// A scenario read, then written by the store's Save over whatever an earlier
// run left, is what the plug-in's store then loads, the run's folder as Path.
TEST_F(RealKey, ScenarioThroughTheKeyIntoAStore) {
  Put("FromAnEarlierRun", Sz("x"));
  Put("TimeZone", Sz("3"));
  const std::string text = GetFile(KELVANE_SOURCE_DIR "/tests/host/hostapp/by-frames.scenario");
  ASSERT_FALSE(text.empty());
  const TScenario scenario = ReadScenario(text, ',');
  ASSERT_TRUE(scenario.ok) << scenario.error;
  PutScenarioIntoKey(scenario.settings, "Z:\\tmp\\run");
  EXPECT_EQ(ValueCount(), static_cast<DWORD>(kIniFieldCount));
  EXPECT_EQ(Query("FromAnEarlierRun").data, "<missing>");

  TIni loaded;
  loaded.Load();
  TIniValues expected = scenario.settings;
  expected.Path = "Z:\\tmp\\run\\";
  expected.PathLoc = "Z:\\tmp\\run\\Locations.txt";
  EXPECT_EQ(Differences(Fields(loaded), Fields(expected)), "");
}

}  // namespace
