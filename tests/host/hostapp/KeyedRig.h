// A scene holding a rig keyed the way a Go run leaves it: "SUN" (a group of
// lights, or one light) whose lights have their template's intensity when
// the script is made, one rotation key per frame whose -z axis is the ray of
// a sun at the frame's altitude and scene azimuth, and with intensities an
// intensity key per light and frame, frame 0's last. Built from the wanted rays directly,
// not by the plug-in's turns, so a test compares with geometry of its own.
#ifndef KELVANE_TESTS_HOST_HOSTAPP_KEYEDRIG_H
#define KELVANE_TESTS_HOST_HOSTAPP_KEYEDRIG_H

#include <cmath>
#include <string>
#include <vector>

#include "host/tsxapi/KeyedScene.h"
#include "host/tsxapi/Scene.h"

namespace kvtest {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

struct SunAt {
  double altitudeDeg;
  double sceneAzimuthDeg;  // from +x towards +y
  float intensity;         // the lights' intensity at the frame
};

// Where the light of a sun at (altitude, azimuth) shines.
inline kvhost::Vec3 RayOf(double altitudeDeg, double sceneAzimuthDeg) {
  const double a = altitudeDeg * kDeg, z = sceneAzimuthDeg * kDeg;
  return {-std::cos(a) * std::cos(z), -std::cos(a) * std::sin(z), -std::sin(a)};
}

// The shortest turn taking -z onto `ray` (a unit vector, not +z itself).
inline kvhost::Quat TurnFromDown(const kvhost::Vec3& ray) {
  // q = (1 + d.r, d x r) normalised, d = (0, 0, -1).
  const double w = 1 - ray.z;
  const kvhost::Quat q{w, ray.y, -ray.x, 0};
  const double n = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  return {q.w / n, q.x / n, q.y / n, q.z / n};
}

struct KeyedRigOptions {
  std::vector<std::string> lights = {"SunRay", "SunShade"};  // one: the rig is that light
  bool intensities = true;
  float ownIntensity = 200;    // the lights' template's, before any key
  kvhost::Quat reflectTurn{};  // the last light's own turn inside the rig
};

inline kvhost::Node* MakeKeyedRig(kvhost::Scene& scene, const std::vector<SunAt>& frames,
                                  const KeyedRigOptions& o = {}) {
  using kvhost::Node;
  std::vector<Node*> lights;
  Node* rig = nullptr;
  if (o.lights.size() == 1) {
    rig = scene.Add(nullptr, "SUN", 1 << 8 | KVHOST_TYPE_LIGHT);
    lights.push_back(rig);
  } else {
    rig = scene.Add(nullptr, "SUN", KVHOST_TYPE_GROUP);
    for (const std::string& name : o.lights) lights.push_back(scene.Add(rig, name, 1 << 8 | KVHOST_TYPE_LIGHT));
  }
  for (Node* light : lights) light->light.intensity = o.ownIntensity;
  scene.CreateScriptTree(rig);
  for (size_t i = 0; i < frames.size(); ++i) {
    const kvhost::Quat q = TurnFromDown(RayOf(frames[i].altitudeDeg, frames[i].sceneAzimuthDeg));
    rig->orientation = q;
    for (size_t l = 0; l < lights.size(); ++l) {
      Node* light = lights[l];
      if (light == rig) continue;
      light->orientation = l + 1 == lights.size() ? kvhost::Multiply(q, o.reflectTurn) : q;
    }
    const float frame = static_cast<float>(i);
    if (o.intensities) {
      for (Node* light : lights) {
        light->light.intensity = frames[i].intensity;
        scene.SetKey(light, frame, kvhost::kLightKey);
      }
    }
    scene.SetKey(rig, frame, kvhost::kRotationKey);
  }
  // As the plug-in ends a run: the lights at frame 0's intensity again.
  if (o.intensities && !frames.empty()) {
    for (Node* light : lights) {
      light->light.intensity = frames.front().intensity;
      scene.SetKey(light, 0, kvhost::kLightKey);
    }
  }
  return rig;
}

// What the exports read of the scene.
inline kvhost::KeyedScene Keyed(const kvhost::Scene& scene) {
  kvhost::ModelSource source(scene);
  return kvhost::ReadKeyedScene(source);
}

}  // namespace kvtest

#endif
