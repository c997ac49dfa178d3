// What the host program's view and exporters read of a scene: the rig found
// as the plug-in finds it, its rotation keys as the sun's path, the lights
// with their intensity keys and their directions at any frame. The scenes
// are built as the plug-in builds its rig, turn for turn.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "host/tsxapi/KeyedScene.h"
#include "host/tsxapi/SceneJson.h"

namespace {

using kvhost::KeyedScene;
using kvhost::ModelSource;
using kvhost::Node;
using kvhost::Scene;
using kvhost::Vec3;

constexpr double kPi = 3.141592653589793;

void ExpectNear(const Vec3& a, const Vec3& b, double tolerance, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// Where the rig's light travels for the sun at (azimuth, altitude), radians.
Vec3 Travel(double azimuth, double altitude) {
  return Vec3{-std::cos(altitude) * std::cos(azimuth), -std::cos(altitude) * std::sin(azimuth), -std::sin(altitude)};
}

// A rig as the plug-in makes and keys it: three lights grouped as "SUN"
// (here inside a user's group), the reflection light turned half a circle,
// one key per frame after the relative turns, intensity keys first.
struct RigScene {
  Scene scene;
  Node *user, *rig, *ray, *shade, *reflect, *lamp;
  std::vector<std::pair<double, double>> sun;  // (azimuth, altitude) per frame

  explicit RigScene(int frames, bool reversed = false) {
    user = scene.Add(nullptr, "Props", KVHOST_TYPE_GROUP);
    scene.Add(nullptr, "sun", 7);  // not the rig: the name is compared exactly
    rig = scene.Add(user, "SUN", KVHOST_TYPE_GROUP);
    ray = scene.Add(rig, "SunRay", KVHOST_TYPE_NEW_LIGHT);
    shade = scene.Add(rig, "SunShade", KVHOST_TYPE_NEW_LIGHT);
    reflect = scene.Add(rig, "SunReflect", KVHOST_TYPE_NEW_LIGHT);
    lamp = scene.Add(nullptr, "Lamp", KVHOST_TYPE_NEW_LIGHT);
    scene.Turn(lamp, {0, 0, 0}, {0, 1, 0}, kPi / 2);  // a user's light, pointing along -x
    scene.Turn(reflect, {0, 0, 0}, {1, 0, 0}, kPi);
    scene.CreateScriptTree(rig);
    double lastAz = 0, lastTilt = kPi;
    for (int i = 0; i < frames; ++i) {
      const int frame = reversed ? frames - 1 - i : i;
      const double az = 1.0 + 0.05 * frame, alt = -0.3 + 0.04 * frame;
      sun.emplace_back(az, alt);
      for (Node* light : {reflect, ray, shade}) {
        scene.EditLight(light).intensity = static_cast<float>(10 * frame);
        scene.SetKey(light, static_cast<float>(frame), kvhost::kLightKey);
      }
      const double tilt = alt + kPi / 2;
      scene.Turn(rig, {0, 0, 0}, {0, 0, 1}, static_cast<float>(az - lastAz));
      scene.Turn(rig, {0, 0, 0}, {static_cast<float>(std::sin(az)), static_cast<float>(-std::cos(az)), 0},
                 static_cast<float>(tilt - lastTilt));
      scene.SetKey(rig, static_cast<float>(frame), kvhost::kRotationKey);
      lastAz = az;
      lastTilt = tilt;
    }
    if (reversed) std::reverse(sun.begin(), sun.end());
  }
};

const kvhost::SceneLight& LightNamed(const KeyedScene& k, const std::string& name) {
  for (const kvhost::SceneLight& l : k.lights) {
    if (l.name == name) return l;
  }
  throw std::runtime_error("no light " + name);
}

TEST(KeyedScene, TheRigsKeysAreTheSunsPathAndItsLightsTurnWithIt) {
  for (bool reversed : {false, true}) {
    RigScene r(40, reversed);
    ModelSource source(r.scene);
    const KeyedScene k = kvhost::ReadKeyedScene(source);
    const std::string order = reversed ? " (keys written last frame first)" : "";
    ASSERT_EQ(k.rig, Scene::HandleOf(r.rig)) << "the rig is the node named SUN, found inside a group" << order;
    ASSERT_EQ(k.path.size(), 40u);
    EXPECT_EQ(k.FirstFrame(), 0.0f);
    EXPECT_EQ(k.LastFrame(), 39.0f);
    for (size_t i = 0; i < k.path.size(); ++i) {
      EXPECT_EQ(k.path[i].frame, static_cast<float>(i)) << "keys by frame" << order;
      // The turns go through 32-bit floats, as the plug-in hands them over.
      ExpectNear(k.path[i].Direction(), Travel(r.sun[i].first, r.sun[i].second), 1e-5,
                 "key " + std::to_string(i) + order);
    }
    ASSERT_EQ(k.lights.size(), 4u);
    const kvhost::SceneLight& ray = LightNamed(k, "SunRay");
    const kvhost::SceneLight& reflect = LightNamed(k, "SunReflect");
    const kvhost::SceneLight& lamp = LightNamed(k, "Lamp");
    EXPECT_TRUE(ray.inRig && reflect.inRig && LightNamed(k, "SunShade").inRig);
    EXPECT_FALSE(lamp.inRig);
    for (double frame : {0.0, 7.0, 7.5, 39.0}) {
      const Vec3 rig = kvhost::RigDirectionAt(k, frame);
      // The key in effect is the frame's own, or the one before it.
      const auto& sun = r.sun[static_cast<size_t>(frame)];
      ExpectNear(rig, Travel(sun.first, sun.second), 1e-5, "the rig at frame " + std::to_string(frame) + order);
      ExpectNear(kvhost::LightDirectionAt(k, ray, frame), rig, 1e-12, "SunRay is the rig's light");
      ExpectNear(kvhost::LightDirectionAt(k, reflect, frame), Vec3{-rig.x, -rig.y, -rig.z}, 1e-9,
                 "SunReflect, turned half a circle, travels the other way");
      ExpectNear(kvhost::LightDirectionAt(k, lamp, frame), Vec3{-1, 0, 0}, 1e-12, "a light outside the rig stays");
    }
    ASSERT_EQ(ray.intensity.size(), 40u);
    EXPECT_FLOAT_EQ(kvhost::IntensityAt(ray, 12), 120.0f);
    EXPECT_FLOAT_EQ(kvhost::IntensityAt(ray, 12.9), 120.0f) << "a key holds until the next";
    EXPECT_FLOAT_EQ(kvhost::IntensityAt(lamp, 12), 100.0f) << "without keys: the light's own intensity";
  }
}

TEST(KeyedScene, TheKeyInEffectAtAFrame) {
  std::vector<kvhost::RotationKey> keys(3);
  keys[0].frame = 2;
  keys[1].frame = 5;
  keys[2].frame = 9;
  const struct {
    double frame;
    int index;
  } cases[] = {{-1, 0}, {2, 0}, {4.99, 0}, {5, 1}, {8, 1}, {9, 2}, {1e9, 2}};
  for (const auto& c : cases) EXPECT_EQ(kvhost::RotationKeyAt(keys, c.frame), c.index) << "frame " << c.frame;
  EXPECT_EQ(kvhost::RotationKeyAt({}, 3), -1);
}

TEST(KeyedScene, WithoutARigThereIsNoPathAndTheLightsKeepTheirDirections) {
  Scene scene;
  Node* lamp = scene.Add(nullptr, "Lamp", KVHOST_TYPE_NEW_LIGHT);
  scene.SetNorth(90);
  ModelSource source(scene);
  const KeyedScene k = kvhost::ReadKeyedScene(source);
  EXPECT_EQ(k.rig, nullptr);
  EXPECT_FALSE(k.HasPath());
  EXPECT_EQ(k.northDeg, 90);
  ASSERT_EQ(k.lights.size(), 1u);
  EXPECT_EQ(k.lights[0].handle, Scene::HandleOf(lamp));
  ExpectNear(kvhost::LightDirectionAt(k, k.lights[0], 3), Vec3{0, 0, -1}, 0, "a new light looks down");
  EXPECT_FALSE(k.keyed);
  // Without the rig's keys the keyed frames are the lights'.
  scene.CreateScriptTree(lamp);
  for (float frame : {7.0f, 3.0f, 12.0f}) scene.SetKey(lamp, frame, kvhost::kLightKey);
  const KeyedScene lit = kvhost::ReadKeyedScene(source);
  EXPECT_TRUE(lit.keyed);
  EXPECT_EQ(lit.FirstFrame(), 3.0f);
  EXPECT_EQ(lit.LastFrame(), 12.0f);
}

// A light's own intensity is the one it had when its script was made, as a
// run makes the rig's lights from their templates and then keys them: what
// the plug-in sets afterwards (and holds after the run, frame 0's) is what
// the keys take. A light without a script has only its intensity now.
TEST(KeyedScene, AScriptedLightsOwnIntensityIsTheOneItWasScriptedWith) {
  Scene scene;
  Node* rig = scene.Add(nullptr, "SUN", KVHOST_TYPE_GROUP);
  Node* ray = scene.Add(rig, "SunRay", KVHOST_TYPE_NEW_LIGHT);
  Node* lamp = scene.Add(nullptr, "Lamp", KVHOST_TYPE_NEW_LIGHT);
  scene.EditLight(ray).intensity = 200;
  scene.CreateScriptTree(rig);
  for (const auto& [frame, intensity] : {std::pair{0.0f, 0.0f}, {1.0f, 150.0f}, {0.0f, 0.0f}}) {
    scene.EditLight(ray).intensity = intensity;
    scene.SetKey(ray, frame, kvhost::kLightKey);
  }
  scene.CreateScriptTree(rig);  // again: the script is there already
  scene.EditLight(lamp).intensity = 70;

  ModelSource source(scene);
  const KeyedScene k = kvhost::ReadKeyedScene(source);
  ASSERT_EQ(k.lights.size(), 2u);
  EXPECT_EQ(k.lights[0].props.intensity, 200.0f);
  EXPECT_EQ(ray->light.intensity, 0.0f) << "the host API's intensity now";
  ASSERT_EQ(k.lights[0].intensity.size(), 2u);
  EXPECT_EQ(k.lights[0].intensity[1].intensity, 150.0f);
  EXPECT_EQ(k.lights[1].props.intensity, 70.0f);
  const nlohmann::json j = nlohmann::json::parse(kvhost::SceneJson(scene, 0));
  const nlohmann::json& rayJson = j.at("nodes").at(0).at("children").at(0);
  EXPECT_EQ(rayJson.at("light").at("intensity").get<double>(), 200);
  EXPECT_EQ(rayJson.at("keys").at(0).at("intensity").get<double>(), 0);
  EXPECT_EQ(j.at("nodes").at(1).at("light").at("intensity").get<double>(), 70);
}

TEST(KeyedScene, TheTreeListsEveryNodeWithItsKindAndKeys) {
  RigScene r(3);
  ModelSource source(r.scene);
  std::vector<std::string> lines;
  for (const kvhost::TreeEntry& e : kvhost::ReadTree(source)) {
    lines.push_back(std::string(static_cast<size_t>(2 * e.depth), ' ') + kvhost::EntryText(e));
  }
  const std::vector<std::string> expected = {
      "Props (group, 0 keys)",       "  SUN (group, 3 keys)",       "    SunRay (light, 3 keys)",
      "    SunShade (light, 3 keys)", "    SunReflect (light, 3 keys)", "sun (object, 0 keys)",
      "Lamp (light, 0 keys)"};
  EXPECT_EQ(lines, expected);
  r.scene.Add(nullptr, "One", KVHOST_TYPE_GROUP);
  Node* one = r.scene.FindPath("One");
  r.scene.SetKey(one, 0, kvhost::kRotationKey);
  EXPECT_EQ(kvhost::EntryText(kvhost::ReadTree(source).back()), "One (group, 1 key)");
}

}  // namespace
