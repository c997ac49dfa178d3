#include "host/hostapp/Axes.h"

#include <cmath>

namespace kvhost {

namespace {

// A quarter turn back about x: +z (the scene's up) onto +Y.
const Quat kSceneToGltf = {std::sqrt(0.5), -std::sqrt(0.5), 0, 0};

}  // namespace

Vec3 GltfFromScene(const Vec3& v) { return {v.x, v.z, -v.y}; }
Vec3 SceneFromGltf(const Vec3& v) { return {v.x, -v.z, v.y}; }

Quat GltfFromScene(const Quat& q) { return Multiply(kSceneToGltf, q); }
Quat SceneFromGltf(const Quat& q) { return Multiply(Conjugate(kSceneToGltf), q); }

}  // namespace kvhost
