// Turning and keying the rig per frame: where the rig points after each key,
// the order of the host calls, and the intensity keys.
#include <cmath>

#include "tests/lights/LightsFixture.h"

namespace {

using KeysTest = LightsTest;

std::string F(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<float>(v));
  return buf;
}

// Where light from a sun at azimuth a (from +x towards +y) and altitude h
// goes: the rig's -z axis after the key.
void ExpectLightDirection(const double* got, double a, double h, const std::string& what) {
  const double want[3] = {-std::cos(h) * std::cos(a), -std::cos(h) * std::sin(a), -std::sin(h)};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-5) << what << " component " << i;
}

struct Sun {
  double azimuth, altitude;
};

// Includes a jump of nearly a full circle each way, the sun below the
// horizon and at the zenith.
const Sun kRun[] = {{0.3, 0.2},  {1.0, 0.5},     {6.25, 0.1},  {0.05, -0.3},
                    {-2.0, 1.2}, {3.0, kPi / 2}, {3.0, kPi / 2}, {-6.2, 0.7}};

TEST_F(KeysTest, AfterEachKeyTheRigPointsFromTheSun) {
  for (bool extraLights : {true, false}) {
    SCOPED_TRACE(extraLights ? "rig of three lights" : "rig of one light");
    host.Reset();
    TLight light;
    ASSERT_TRUE(light.CreateRig(extraLights, extraLights));
    tsxSobjTreeCreateScript(light.Rig);
    for (size_t i = 0; i < std::size(kRun); ++i) {
      const Sun& s = kRun[i];
      light.KeySunPosition(false, static_cast<float>(i), s.azimuth, s.altitude, 1.0);
      const std::string frame = "frame " + std::to_string(i);
      ExpectLightDirection(host.Info(light.Rig).direction, s.azimuth, s.altitude, frame + " rig");
      ExpectLightDirection(host.Info(light.RayLight).direction, s.azimuth, s.altitude, frame + " SunRay");
      kvKey key;
      ASSERT_EQ(host.GetKey(light.Rig, static_cast<int>(i), &key), 1);
      EXPECT_EQ(key.frame, static_cast<float>(i));
      EXPECT_EQ(key.code, kTsxFrameRotation);
      ExpectLightDirection(key.direction, s.azimuth, s.altitude, frame + " key");
      if (extraLights) {
        // Turned half a circle when made, it sends its light the other way.
        const kvNodeInfo reflect = host.Info(light.ReflectLight);
        const double* d = reflect.direction;
        const double up[3] = {-d[0], -d[1], -d[2]};
        ExpectLightDirection(up, s.azimuth, s.altitude, frame + " SunReflect reversed");
      }
      EXPECT_EQ(light.LastAzimuth, s.azimuth);
      EXPECT_EQ(light.LastTilt, s.altitude + kPi / 2);
    }
    EXPECT_EQ(host.Info(light.Rig).keyCount, static_cast<int>(std::size(kRun)));
  }
}

TEST_F(KeysTest, OneFrameWithAllThreeLightsCallsTheHostInOrder) {
  TLight light;
  ASSERT_TRUE(light.CreateRig(true, true));
  tsxSobjTreeCreateScript(light.Rig);
  host.ClearLog();
  const double a = 2.0, h = 0.4, factor = 0.5;
  light.KeySunPosition(true, 0.0f, a, h, factor);
  std::vector<std::string> expected = {"tsxAnimSetActiveTime(0)"};
  for (const char* name : {"SunReflect", "SunRay", "SunShade"}) {
    const std::string n = std::string("<") + name + ">";
    Append(expected, {"tsxLightSetColor(" + n + ", [255 255 255 0])",
                      "tsxLightSetIntensity(" + n + ", 100)",
                      "tsxSobjSetFrame(" + n + ", 14)"});
  }
  Append(expected,
         {"tsxGNodeRotate(<SUN>, (0 0 0), (0 0 1), " + F(a) + ", 0)",
          "tsxGNodeRotate(<SUN>, (0 0 0), (" + F(std::sin(a)) + " " + F(-std::cos(a)) + " 0), " +
              F(h + kPi / 2 - kPi) + ", 0)",
          "tsxSobjSetFrame(<SUN>, 2)"});
  EXPECT_EQ(host.Lines(), expected);
}

TEST_F(KeysTest, WithoutIntensitiesNoLightIsTouched) {
  TLight light;
  ASSERT_TRUE(light.CreateRig(true, true));
  tsxSobjTreeCreateScript(light.Rig);
  host.ClearLog();
  light.KeySunPosition(false, 5.0f, 1.0, 0.3, 0.25);
  light.KeySunPosition(false, 6.0f, 1.0, 0.3, 0.25);
  const std::vector<std::string> names = {"tsxAnimSetActiveTime", "tsxGNodeRotate", "tsxGNodeRotate",
                                          "tsxSobjSetFrame",      "tsxAnimSetActiveTime",
                                          "tsxGNodeRotate",       "tsxGNodeRotate", "tsxSobjSetFrame"};
  EXPECT_EQ(host.Names(), names);
  const auto lines = host.Lines();
  EXPECT_EQ(lines[5], "tsxGNodeRotate(<SUN>, (0 0 0), (0 0 1), 0, 0)") << "same angles: a turn by 0, still keyed";
  EXPECT_EQ(lines[7], "tsxSobjSetFrame(<SUN>, 2)");
  for (tsxSOBJ* l : {light.RayLight, light.ShadeLight, light.ReflectLight}) {
    kvLightProps p;
    host.GetLightProps(l, &p);
    EXPECT_EQ(p.intensity, 200.0f);
    EXPECT_EQ(host.Info(l).keyCount, 0);
  }
  EXPECT_EQ(light.RayProps.CurrentIntensity, 0.0f);
}

// All three lights, each template with an intensity of its own (300, 70,
// 12.5), the rig scripted.
bool ScriptedRigOfThreeIntensities(TLight& light) {
  light.RayProps.Intensity = 300.0f;
  light.ShadeProps.Intensity = 70.0f;
  light.ReflectProps.Intensity = 12.5f;
  if (!light.CreateRig(true, true)) return false;
  tsxSobjTreeCreateScript(light.Rig);
  return true;
}

TEST_F(KeysTest, FrameZeroIsKeyedTwiceWithTheStartIntensities) {
  TLight light;
  ASSERT_TRUE(ScriptedRigOfThreeIntensities(light));
  const double factors[] = {0.123456789, 0.8, 0.0};  // the last: the sun is down
  for (int i = 0; i < 3; ++i) light.KeySunPosition(true, static_cast<float>(i), 0.5 * i, 0.3, factors[i]);
  const double rigBefore = host.Info(light.Rig).direction[0];
  const float f0 = static_cast<float>(factors[0]);
  light.KeyStartIntensity(f0, f0, f0);

  EXPECT_EQ(host.ActiveTime(), 0.0f);
  EXPECT_EQ(host.Info(light.Rig).direction[0], rigBefore) << "the rig is not turned";
  EXPECT_EQ(light.LastAzimuth, 1.0);
  const struct {
    tsxSOBJ* handle;
    const TLightProps& props;
  } lights[] = {{light.RayLight, light.RayProps},
                {light.ShadeLight, light.ShadeProps},
                {light.ReflectLight, light.ReflectProps}};
  for (const auto& l : lights) {
    SCOPED_TRACE(host.Info(l.handle).name);
    ASSERT_EQ(host.Info(l.handle).keyCount, 3);
    kvKey k;
    host.GetKey(l.handle, 0, &k);
    EXPECT_EQ(k.frame, 0.0f);
    EXPECT_EQ(k.writes, 2);
    EXPECT_EQ(k.intensity, static_cast<float>(static_cast<double>(l.props.Intensity) * f0));
    EXPECT_EQ(l.props.CurrentIntensity, k.intensity);
    host.GetKey(l.handle, 1, &k);
    EXPECT_EQ(k.intensity, static_cast<float>(static_cast<double>(l.props.Intensity) * 0.8));
    host.GetKey(l.handle, 2, &k);
    EXPECT_EQ(k.intensity, 0.0f) << "a key with intensity 0 below the horizon";
    EXPECT_EQ(k.writes, 1);
  }
  // The order of the second keying: reflection, ray, shade, no turn.
  const auto names = host.Names();
  const std::vector<std::string> tail(names.end() - 10, names.end());
  const std::vector<std::string> expected = {
      "tsxAnimSetActiveTime", "tsxLightSetColor", "tsxLightSetIntensity", "tsxSobjSetFrame",
      "tsxLightSetColor",     "tsxLightSetIntensity", "tsxSobjSetFrame",  "tsxLightSetColor",
      "tsxLightSetIntensity", "tsxSobjSetFrame"};
  EXPECT_EQ(tail, expected);
}

// Each light takes its own factor: ray, shade, reflect, in that order of the
// arguments, so a swap of any two shows.
TEST_F(KeysTest, EachLightTakesItsOwnStartFactor) {
  TLight light;
  ASSERT_TRUE(ScriptedRigOfThreeIntensities(light));
  light.KeySunPosition(true, 0.0f, 0.5, 0.3, 1.0);
  light.KeyStartIntensity(0.25f, 0.5f, 0.75f);
  const struct {
    tsxSOBJ* handle;
    float intensity;  // its own base intensity times its own factor
  } lights[] = {{light.RayLight, 75.0f}, {light.ShadeLight, 35.0f}, {light.ReflectLight, 9.375f}};
  for (const auto& l : lights) {
    SCOPED_TRACE(host.Info(l.handle).name);
    kvKey k;
    ASSERT_EQ(host.GetKey(l.handle, 0, &k), 1);
    EXPECT_EQ(k.intensity, l.intensity);
    EXPECT_EQ(k.writes, 2);
  }
  EXPECT_EQ(light.RayProps.CurrentIntensity, 75.0f);
  EXPECT_EQ(light.ShadeProps.CurrentIntensity, 35.0f);
  EXPECT_EQ(light.ReflectProps.CurrentIntensity, 9.375f);
}

TEST_F(KeysTest, OnlyTheLightsThatExistAreKeyed) {
  for (bool reflection : {true, false}) {
    host.Reset();
    TLight light;
    ASSERT_TRUE(light.CreateRig(reflection, false));
    tsxSobjTreeCreateScript(light.Rig);
    for (int i = 0; i < 4; ++i) light.KeySunPosition(true, static_cast<float>(i), 0.2 * i, 0.1 * i, 0.5);
    light.KeyStartIntensity(0.5f, 0.5f, 0.5f);
    EXPECT_EQ(host.FlagCount("null"), 0) << host.CallLog();
    EXPECT_EQ(host.FlagCount("badhandle"), 0);
    EXPECT_EQ(host.FlagCount("noscript"), 0) << "every key lands on the scripted rig";
    EXPECT_EQ(std::string(host.CallLog()).find("SunShade"), std::string::npos);
    EXPECT_EQ(host.CallCount("tsxSobjSetFrame"), 4 + (reflection ? 2 : 1) * 5);
  }
}

// A host call that fails in the middle of a frame: the frame's error names
// it, no call after it is made, the rig keeps the angles of the frame before,
// and the next frame makes all its calls again.
TEST_F(KeysTest, AFailedCallEndsTheFrameThere) {
  const struct {
    const char* function;
    int nth;  // within the frame: 3 lights, intensities keyed
  } cases[] = {{"tsxAnimSetActiveTime", 1}, {"tsxLightSetColor", 1}, {"tsxLightSetIntensity", 2},
               {"tsxSobjSetFrame", 3},      {"tsxGNodeRotate", 2},   {"tsxSobjSetFrame", 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.function) + " #" + std::to_string(c.nth));
    host.Reset();
    TLight light;
    ASSERT_TRUE(light.CreateRig(true, true));
    tsxSobjTreeCreateScript(light.Rig);
    light.KeySunPosition(true, 0.0f, 0.3, 0.2, 0.5);
    host.FailCall(c.function, c.nth);
    host.ClearLog();
    try {
      light.KeySunPosition(true, 1.0f, 1.0, 0.5, 0.8);
      ADD_FAILURE() << "no error";
    } catch (const EtsxHostCallFailed& e) {
      EXPECT_EQ(e.Message(), std::string("The host failed in ") + c.function + " (exception code 0xE0545358)");
    }
    const auto lines = host.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind(c.function, 0), 0u) << lines.back();
    EXPECT_NE(lines.back().find("!failed"), std::string::npos) << "nothing after the failed call";
    EXPECT_EQ(light.LastAzimuth, 0.3);
    EXPECT_EQ(light.LastTilt, 0.2 + kPi / 2);
    host.ClearLog();
    light.KeySunPosition(true, 2.0f, 2.0, 0.7, 0.9);
    EXPECT_EQ(host.Lines().size(), 13u);
    EXPECT_EQ(host.FlagCount("failed"), 0) << "the armed failure fired once";
  }
}

}  // namespace
