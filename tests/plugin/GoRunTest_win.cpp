// Go in the main window against the stand-in scene: what goes before the new
// rig, a run without frames, a rig the host will not build, and the start
// intensities keyed once more after the last frame.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "plugin/Duz.h"
#include "plugin/tSXPluginHelper.h"
#include "settings/IniFile.h"
#include "sun/frmMain.h"
#include "tests/support/HostLibrary.h"
#include "tests/support/MessageBoxes.h"
#include "tests/plugin/MainWinSupport_win.h"

namespace {

using namespace mainwin;

const char kVendorPath[] = "SOFTWARE\\Vandrel";

HostLibrary& Host() {
  static HostLibrary lib;
  if (lib.module == nullptr) {
    // The plug-in loads tsxapi.dll by its bare name; this one is found first.
    SetDllDirectoryA(TsxApiDir().c_str());
    if (!lib.Load(TsxApiPath())) ADD_FAILURE() << "cannot load " << TsxApiPath();
  }
  return lib;
}

std::vector<std::string> reports;

// The plug-in loaded with default settings and templates, its main window
// open with the end given as a frame count.
class GoRun : public ::testing::Test {
 protected:
  void SetUp() override {
    RegDeleteTreeA(HKEY_CURRENT_USER, kVendorPath);
    DeleteFileA("Lights.dat");
    reports.clear();
    savedReport = ShowFailureReport;
    ShowFailureReport = [](const std::string& text) { reports.push_back(text); };
    ASSERT_NE(Host().module, nullptr);
    Fresh();
    RunMainModule();
    unsigned char block[kDataBlockSize] = {};
    ASSERT_EQ(PluginGetData(block, 0), 0);
    ASSERT_EQ(PluginLeftClick(), 0);
    Pump();
    ASSERT_NE(MainForm, nullptr);
    Press(Form().ECheck2);
  }
  void TearDown() override {
    if (PluginHost != nullptr) HandleDllNotification(kNotifyProcessDetach);
    MainForm = nullptr;
    ShowFailureReport = savedReport;
    EXPECT_EQ(reports, std::vector<std::string>{}) << "no failure report";
    RegDeleteTreeA(HKEY_CURRENT_USER, kVendorPath);
    DeleteFileA("Lights.dat");
  }

  TfMain& Form() { return *MainForm; }
  // An empty scene and call log.
  void Fresh() {
    Host().Reset();
    Host().SetMainViewHwnd(view.Handle());
  }

  wintest::MainView view;
  void (*savedReport)(const std::string&) = nullptr;
};

TEST_F(GoRun, ClearAllLightsDecidesWhetherTheUsersLightsGoToo) {
  TfMain& f = Form();
  Type(f.Eframes, "2");
  for (bool clearAll : {true, false}) {
    SCOPED_TRACE(clearAll ? "Clear all lights ticked" : "Clear all lights unticked");
    ASSERT_EQ(f.ClearLights->Checked(), clearAll);
    Fresh();
    tsxSOBJ* mine = Host().AddNode(nullptr, "Mine", KVHOST_TYPE_GROUP);
    tsxSOBJ* lamp = Host().AddNode(mine, "Lamp", KVHOST_TYPE_LIGHT);
    tsxSOBJ* key = Host().AddNode(nullptr, "Key", KVHOST_TYPE_LIGHT);
    tsxSOBJ* oldRig = Host().AddNode(nullptr, "SUN", KVHOST_TYPE_GROUP);
    Host().AddNode(oldRig, "SunRay", KVHOST_TYPE_LIGHT);
    Press(f.Go);
    EXPECT_EQ(Host().Info(oldRig).deleted, 1);
    EXPECT_EQ(Host().Info(lamp).deleted, clearAll ? 1 : 0);
    EXPECT_EQ(Host().Info(key).deleted, clearAll ? 1 : 0);
    EXPECT_EQ(Host().Info(mine).exists, 1) << "groups stay";
    tsxSOBJ* rig = Host().FindNode("SUN");
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(Host().Info(rig).keyCount, 2);
    // The old rig goes before the new one is built, and the scene is
    // redrawn in between.
    const std::vector<std::string> names = Host().Names();
    size_t deleted = 0, drawn = 0, made = 0;
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i] == "tsxSobjDelete") deleted = i;
      if (names[i] == "tsxSceneDraw" && drawn == 0) drawn = i;
      if (names[i] == "tsxLightCreateInScene" && made == 0) made = i;
    }
    EXPECT_LT(deleted, drawn);
    EXPECT_LT(drawn, made);
    Press(f.ClearLights);
  }
}

TEST_F(GoRun, NoFrameStillReplacesAndScriptsTheRig) {
  TfMain& f = Form();
  Press(f.ChangeLightIntensity);
  for (const char* frames : {"0", ""}) {
    SCOPED_TRACE(std::string("frames '") + frames + "'");
    Type(f.Eframes, frames);
    Fresh();
    Press(f.Go);
    tsxSOBJ* rig = Host().FindNode("SUN");
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(Host().Info(rig).hasScript, 1);
    EXPECT_EQ(Host().CallCount("tsxSobjSetFrame"), 0) << "no key, not even the start intensities";
    EXPECT_EQ(Host().CallCount("tsxAnimSetActiveTime"), 0);
    EXPECT_EQ(Host().CallCount("tsxSceneDraw"), 2);
  }
}

TEST_F(GoRun, ARigTheHostWillNotBuildEndsTheRunAfterItsMessage) {
  TfMain& f = Form();
  Type(f.Eframes, "3");
  for (int nth : {1, 2}) {  // the first light, or the second
    SCOPED_TRACE("tsxLightCreateInScene #" + std::to_string(nth));
    Fresh();
    Host().FailCall("tsxLightCreateInScene", nth);
    {
      MessageBoxAnswerer boxes;
      Press(f.Go);
      EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"There was an error. Please close ZEV."});
    }
    EXPECT_EQ(Host().CallCount("tsxSobjTreeCreateScript"), 0);
    EXPECT_EQ(Host().CallCount("tsxAnimSetActiveTime"), 0);
    EXPECT_EQ(Host().CallCount("tsxSobjSetFrame"), 0);
    EXPECT_EQ(Host().CallCount("tsxSceneDraw"), 1) << "no redraw after the message";
  }
  // The next Go builds and keys as usual.
  Fresh();
  Press(f.Go);
  ASSERT_NE(Host().FindNode("SUN"), nullptr);
  EXPECT_EQ(Host().Info(Host().FindNode("SUN")).keyCount, 3);
}

TEST_F(GoRun, StartIntensitiesAreKeyedAgainAfterTheLastFrame) {
  TfMain& f = Form();
  Type(f.Eframes, "3");
  Press(f.CreateReflection);
  Press(f.ChangeLightIntensity);
  Fresh();
  Press(f.Go);
  // After the third frame's rotation key: frame 0 again, the lights'
  // intensities in the order reflection, ray, shade, then the redraw.
  const std::vector<std::string> expected = {
      "tsxSobjSetFrame",      "tsxAnimSetActiveTime", "tsxLightSetColor",     "tsxLightSetIntensity",
      "tsxSobjSetFrame",      "tsxLightSetColor",     "tsxLightSetIntensity", "tsxSobjSetFrame",
      "tsxLightSetColor",     "tsxLightSetIntensity", "tsxSobjSetFrame",      "tsxSceneDraw"};
  const std::vector<std::string> names = Host().Names();
  ASSERT_GE(names.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(names.end() - static_cast<std::ptrdiff_t>(expected.size()), names.end()),
            expected);
  EXPECT_EQ(Host().ActiveTime(), 0.0f);
  for (const char* name : {"SUN/SunRay", "SUN/SunShade", "SUN/SunReflect"}) {
    SCOPED_TRACE(name);
    tsxSOBJ* light = Host().FindNode(name);
    ASSERT_NE(light, nullptr);
    kvKey first, second;
    ASSERT_EQ(Host().GetKey(light, 0, &first), 1);
    ASSERT_EQ(Host().GetKey(light, 1, &second), 1);
    EXPECT_EQ(first.frame, 0.0f);
    EXPECT_EQ(first.writes, 2) << "frame 0 keyed by the first frame and once more";
    EXPECT_NE(first.intensity, second.intensity) << "the sun moved between the frames";
  }
  // The second keying of frame 0 repeats the first frame's factor, handed on
  // in single precision (the template's intensity, applied before the light
  // had its name, is not among these lines).
  std::vector<double> rayIntensities;
  const std::string prefix = "tsxLightSetIntensity(<SunRay>, ";
  for (const std::string& line : Host().Lines())
    if (line.rfind(prefix, 0) == 0) rayIntensities.push_back(std::stod(line.substr(prefix.size())));
  ASSERT_EQ(rayIntensities.size(), 3u + 1u);
  EXPECT_NEAR(rayIntensities[3], rayIntensities[0], rayIntensities[0] * 1e-6);
  EXPECT_NE(rayIntensities[3], rayIntensities[2]);
}

}  // namespace
