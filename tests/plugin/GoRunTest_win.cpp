// Go in the main window against the stand-in scene: what goes before the new
// rig, a run without frames, a rig the host will not build, the start
// intensities keyed once more after the last frame, the wait cursor, and a
// run of 100,000 frames checked key by key against the sun-path command.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "sun/SunFrames.h"
#include "sun/SunModel.h"
#include "tests/plugin/DuzInProcess_win.h"
#include "tests/support/ChildProcess_win.h"
#include "tests/support/MessageBoxes.h"

namespace {

using namespace formtest;

// The plug-in loaded with default settings and templates, its main window
// open with the end given as a frame count.
class GoRun : public DuzInProcess {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DuzInProcess::SetUp());
    ASSERT_NO_FATAL_FAILURE(Start());
    if (!storedStartHour.empty()) Ini->StartHour = storedStartHour;
    ASSERT_NO_FATAL_FAILURE(Query());
    ASSERT_EQ(PluginLeftClick(), 0);
    Pump();
    ASSERT_NE(MainForm, nullptr);
    Press(Form().ECheck2);
  }

  TfMain& Form() { return *MainForm; }

  // The start hour the window is made with, when not the stored default.
  std::string storedStartHour;
};

// The window made with a stored start hour that does not convert.
class GoRunFromAStartHourThatNeverConverted : public GoRun {
 protected:
  void SetUp() override {
    storedStartHour = "ab:cd";
    GoRun::SetUp();
  }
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
      EXPECT_EQ(boxes.Described(), std::vector<std::string>{"[error; OK] There was an error. Please close ZEV."});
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

// The host takes the frame number as a 32-bit float, which cannot tell
// frame 16,777,217 from 16,777,216: Go refuses a count with such frames
// before it changes anything in the scene.
TEST_F(GoRun, AFrameCountTheHostCannotTellApartIsRefusedFirst) {
  TfMain& f = Form();
  ASSERT_TRUE(f.ClearLights->Checked()) << "Go would clear every light";
  Type(f.Eframes, "16777218");
  Fresh();
  tsxSOBJ* lamp = Host().AddNode(nullptr, "Lamp", KVHOST_TYPE_LIGHT);
  tsxSOBJ* oldRig = Host().AddNode(nullptr, "SUN", KVHOST_TYPE_GROUP);
  {
    MessageBoxAnswerer boxes;
    Press(f.Go);
    EXPECT_EQ(boxes.Described(),
              std::vector<std::string>{"[error; OK] Too many frames: Go keys at most 16777217 frames (0 to "
                                       "16777216), as the host cannot tell later frame numbers apart. Please "
                                       "choose fewer frames or a longer frame step."});
  }
  EXPECT_EQ(Host().Names(), std::vector<std::string>{}) << "not one call to the host";
  EXPECT_EQ(Host().CallCount("tsxSceneDraw"), 0);
  EXPECT_EQ(Host().Info(lamp).deleted, 0);
  EXPECT_EQ(Host().Info(oldRig).deleted, 0);
  EXPECT_EQ(f.Eframes->Text(), "16777218") << "the count stays as typed";
}

// Go reads latitude, longitude, time zone, frame count, north and step in
// this order; the first text that does not convert stops the run before its
// first key with the framework's report naming that text, the rig already
// replaced and scripted.
TEST_F(GoRun, TheFirstTextThatDoesNotConvertStopsTheRunAndIsNamed) {
  TfMain& f = Form();
  Type(f.Eframes, "2");
  Type(f.LocLong, "x");
  Type(f.AniStep1, "");
  const struct {
    TEdit* mended;  // then put right, which uncovers the next one
    const char* text;
    const char* report;
  } steps[] = {
      {f.LocLong, "0", "[error; OK] '0x' is not a valid floating point value"},
      {f.AniStep1, "1", "[error; OK] '' is not a valid floating point value"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.report);
    Fresh();
    {
      MessageBoxAnswerer boxes;
      Press(f.Go);
      EXPECT_EQ(boxes.Described(), std::vector<std::string>{step.report});
    }
    tsxSOBJ* rig = Host().FindNode("SUN");
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(Host().Info(rig).hasScript, 1);
    EXPECT_EQ(Host().Info(rig).keyCount, 0);
    EXPECT_EQ(Host().CallCount("tsxSceneDraw"), 1) << "no redraw after the report";
    Type(step.mended, step.text);
  }
  Fresh();
  Press(f.Go);
  EXPECT_EQ(Host().Info(Host().FindNode("SUN")).keyCount, 2);
}

// A start hour that does not convert stops nothing: with no good reading
// since the window was made, the run starts on 1 January 00:00, silently.
TEST_F(GoRunFromAStartHourThatNeverConverted, ItKeysFromNewYearWithoutAMessage) {
  TfMain& f = Form();
  ASSERT_EQ(TextOf(H(f.BHour)), "ab:cd");
  Type(f.Eframes, "1");
  Choose(f.BMonth, 6);  // a start month the run does not reach
  Fresh();
  {
    MessageBoxAnswerer boxes;
    Press(f.Go);
    EXPECT_EQ(boxes.Stop(), std::vector<std::string>{});
  }
  tsxSOBJ* rig = Host().FindNode("SUN");
  ASSERT_NE(rig, nullptr);
  kvKey key, none;
  EXPECT_EQ(Host().GetKey(rig, 1, &none), 0) << "one frame";
  ASSERT_EQ(Host().GetKey(rig, 0, &key), 1);
  // The sun of 1 January 00:00 at 0 N 0 E, zone 0, north 0.
  sun::SunSite site;
  const sun::SunSample s = sun::ComputeSunSample(site, 0.0, false);
  const double expected[3] = {-std::cos(s.altitudeRad) * std::cos(s.azimuthRad),
                              -std::cos(s.altitudeRad) * std::sin(s.azimuthRad), -std::sin(s.altitudeRad)};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(key.direction[i], expected[i], 1e-6) << i;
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

// The cursor the thread shows whenever the host fails a call on purpose,
// seen from inside the run.
std::vector<HCURSOR> cursorsInCalls;
LONG CALLBACK NoteCursor(EXCEPTION_POINTERS* info) {
  if (info->ExceptionRecord->ExceptionCode == KVHOST_FAILURE_CODE) cursorsInCalls.push_back(GetCursor());
  return EXCEPTION_CONTINUE_SEARCH;
}

TEST_F(GoRun, TheWaitCursorShowsUntilTheRunEnds) {
  TfMain& f = Form();
  Type(f.Eframes, "3");
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW), wait = LoadCursor(nullptr, IDC_WAIT);
  SetCursor(arrow);
  void* handler = AddVectoredExceptionHandler(1, NoteCursor);
  cursorsInCalls.clear();
  // The first redraw, before the rig, and the last, after every key; then a
  // run that fails on its way.
  const struct {
    const char* call;
    int nth;
  } fails[] = {{"tsxSceneDraw", 1}, {"tsxSceneDraw", 2}, {"tsxSobjSetFrame", 2}};
  for (const auto& fail : fails) {
    SCOPED_TRACE(std::string(fail.call) + " #" + std::to_string(fail.nth));
    Fresh();
    Host().FailCall(fail.call, fail.nth);
    {
      MessageBoxAnswerer boxes;
      Press(f.Go);
      const std::vector<SeenMessageBox> seen = boxes.Seen();
      ASSERT_EQ(seen.size(), 1u) << "the framework reports the failed call";
      EXPECT_EQ(seen[0].kind, "error; OK");
    }
    EXPECT_EQ(GetCursor(), arrow) << "the cursor before the run comes back";
  }
  // A run the host lets through.
  Fresh();
  Press(f.Go);
  EXPECT_EQ(GetCursor(), arrow);
  RemoveVectoredExceptionHandler(handler);
  EXPECT_EQ(cursorsInCalls, std::vector<HCURSOR>(3, wait));
}

// A frame with the sun at the zenith: at solar noon on a day whose
// declination is the latitude (a latitude the window's texts cannot give
// exactly, so the window's rig is keyed by hand from the frame loop, as Go
// keys it). The rig turns by differences from frame to frame, so a NaN in
// one frame would spoil every key after it: each day's noon and the minute
// after it are keyed in turn into one run, and every key must point from its
// sun.
TEST_F(GoRun, AFrameAtTheZenithLeavesEveryKeyAfterItWhereTheSunIs) {
  TLight& light = *Form().Light;
  ASSERT_TRUE(light.CreateRig(true, true));
  tsxSobjTreeCreateScript(light.Rig);
  std::vector<sun::SunSample> samples;
  for (int day = 0; day < 365; ++day) {
    sun::SunSite site;
    site.latitudeDeg = sun::ComputeSunDay(site, day).declinationDeg;
    site.useSolarTime = true;
    sun::RunSunFrames(site, 2, static_cast<float>(1.0 / 1440), day + 0.5, true,
                      [&](int32_t, double, const sun::SunSample& s) {
                        light.KeySunPosition(true, static_cast<float>(samples.size()), s.azimuthRad, s.altitudeRad,
                                             s.intensityFactor);
                        samples.push_back(s);
                      });
  }
  int wrong = 0;
  for (size_t i = 0; i < samples.size() && wrong < 5; ++i) {
    kvKey k;
    ASSERT_EQ(Host().GetKey(light.Rig, static_cast<int>(i), &k), 1);
    const double ca = std::cos(samples[i].altitudeRad);
    const double want[3] = {-ca * std::cos(samples[i].azimuthRad), -ca * std::sin(samples[i].azimuthRad),
                            -std::sin(samples[i].altitudeRad)};
    double worst = 0;
    for (int c = 0; c < 3; ++c) {
      const double off = std::fabs(k.direction[c] - want[c]);
      if (!(off <= worst)) worst = off;  // a NaN stays
    }
    const bool ok = worst <= 1e-5;
    EXPECT_TRUE(ok) << "key " << i << " (day " << i / 2 << "): -z axis off by " << worst << ", altitude "
                    << samples[i].altitudeRad;
    wrong += !ok;
  }
  EXPECT_TRUE(std::isfinite(light.LastTilt));
  EXPECT_TRUE(std::isfinite(light.LastAzimuth));
}

// What the sun-path command prints for the window's texts.
struct Frame {
  double altitude, azimuth, intensity;
};
std::vector<Frame> SunPathFrames(const std::vector<std::string>& args) {
  std::string command = "\"" KELVANE_SUNPATH_PATH "\"";
  for (const std::string& a : args) command += " \"" + a + "\"";
  const char* out = "sunpath-frames.csv";
  HANDLE file = wintest::InheritableFile(out, GENERIC_WRITE, 0, CREATE_ALWAYS);
  wintest::ChildProcess sunpath;
  const bool started = sunpath.Start(command, nullptr, file, GetStdHandle(STD_ERROR_HANDLE));
  CloseHandle(file);
  if (!started) {
    ADD_FAILURE() << "cannot run " << command;
    return {};
  }
  sunpath.Wait(INFINITE);
  EXPECT_EQ(sunpath.ExitCode(1), 0u) << command;
  std::ifstream in(out);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "frame,t,altitude,azimuth,intensity");
  std::vector<Frame> frames;
  while (std::getline(in, line)) {
    Frame fr;
    long frame;
    double t;
    if (std::sscanf(line.c_str(), "%ld,%lf,%lf,%lf,%lf", &frame, &t, &fr.altitude, &fr.azimuth, &fr.intensity) != 5 ||
        frame != static_cast<long>(frames.size())) {
      ADD_FAILURE() << "sun-path line " << frames.size() << ": " << line;
      break;
    }
    frames.push_back(fr);
  }
  return frames;
}

void SetChecked(TCheckBox* box, bool checked) {
  if (box->Checked() != checked) Press(box);
}

// A run at full size: 100,000 frames stepped in minutes, three lights,
// intensities keyed. Every key of the rig and of its lights is checked
// against the sun-path command's frame for the same texts, as the main job
// checks its runs.
TEST_F(GoRun, HundredThousandFramesKeyEveryFrameWhereTheSunPathCommandPutsTheSun) {
  TfMain& f = Form();
  const int n = 100000;
  Type(f.LocLat, "51.30");
  Type(f.LocLong, "0.07");
  Choose(f.BMonth, 0);
  Choose(f.BDay, 0);
  Type(f.BHour, "00:00");
  Type(f.AniStep1, "1");
  Choose(f.AniStep2, 0);  // minutes
  Type(f.Eframes, std::to_string(n));
  SetChecked(f.CreateLight2, true);
  SetChecked(f.CreateReflection, true);
  SetChecked(f.ChangeLightIntensity, true);
  Fresh();
  Press(f.Go);

  std::vector<std::string> args = {
      "--sep", std::string(1, f.DecimalSeparator), "--lat", TextOf(H(f.LocLat)),
      "--lat-hemi", f.LocLatS->Checked() ? "S" : "N", "--long", TextOf(H(f.LocLong)),
      "--long-hemi", f.LocLongWest->Checked() ? "W" : "E",
      "--zone", std::to_string(f.LocTimeZoneC->ItemIndex() - 12), "--north", TextOf(H(f.LocNorth)),
      "--start-month", std::to_string(f.BMonth->ItemIndex() + 1),
      "--start-day", std::to_string(f.BDay->ItemIndex() + 1), "--start-hour", TextOf(H(f.BHour)),
      "--step", TextOf(H(f.AniStep1)), "--unit", "Minut", "--frames", std::to_string(n), "--intensity"};
  if (f.chkLST->Checked()) args.push_back("--solar");
  const std::vector<Frame> frames = SunPathFrames(args);
  ASSERT_EQ(frames.size(), static_cast<size_t>(n));

  tsxSOBJ* rig = Host().FindNode("SUN");
  ASSERT_NE(rig, nullptr);
  ASSERT_EQ(Host().Info(rig).keyCount, n);
  int wrong = 0;
  for (int i = 0; i < n && wrong < 5; ++i) {
    kvKey k;
    ASSERT_EQ(Host().GetKey(rig, i, &k), 1);
    // The rig's -z axis points where the light goes: away from the sun.
    const double ca = std::cos(frames[i].altitude);
    const double want[3] = {-ca * std::cos(frames[i].azimuth), -ca * std::sin(frames[i].azimuth),
                            -std::sin(frames[i].altitude)};
    double worst = 0;
    for (int c = 0; c < 3; ++c) worst = std::max(worst, std::fabs(k.direction[c] - want[c]));
    const bool ok = k.frame == static_cast<float>(i) && k.code == kTsxFrameRotation && k.writes == 1 && worst <= 1e-5;
    EXPECT_TRUE(ok) << "rig key " << i << ": frame " << k.frame << ", code " << k.code << ", writes " << k.writes
                    << ", -z axis off by " << worst;
    wrong += !ok;
  }

  // The frame with the most light gives each light's full intensity; every
  // key is that times its frame's factor, frame 0 keyed twice.
  size_t top = 0;
  for (size_t i = 1; i < frames.size(); ++i)
    if (frames[i].intensity > frames[top].intensity) top = i;
  ASSERT_GT(frames[top].intensity, 0.0);
  for (const char* name : {"SUN/SunRay", "SUN/SunShade", "SUN/SunReflect"}) {
    SCOPED_TRACE(name);
    tsxSOBJ* light = Host().FindNode(name);
    ASSERT_NE(light, nullptr);
    ASSERT_EQ(Host().Info(light).keyCount, n);
    kvKey k;
    ASSERT_EQ(Host().GetKey(light, static_cast<int>(top), &k), 1);
    const double full = k.intensity / frames[top].intensity;
    for (int i = 0; i < n && wrong < 5; ++i) {
      ASSERT_EQ(Host().GetKey(light, i, &k), 1);
      const bool ok = k.frame == static_cast<float>(i) && k.code == kTsxFrameLight && k.writes == (i == 0 ? 2 : 1) &&
                      std::fabs(k.intensity - full * frames[i].intensity) <= 1e-6 * std::max(1.0, full);
      EXPECT_TRUE(ok) << "key " << i << ": frame " << k.frame << ", code " << k.code << ", writes " << k.writes
                      << ", intensity " << k.intensity << " for " << full << " x " << frames[i].intensity;
      wrong += !ok;
    }
  }
}

}  // namespace
