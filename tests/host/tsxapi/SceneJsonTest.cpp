// The stand-in host's scene as JSON, natively (and under the sanitizers):
// the text as it always was, written in pieces, the same on any number of
// threads.
#include <gtest/gtest.h>

#include <string>

#include "host/tsxapi/Scene.h"
#include "host/tsxapi/SceneJson.h"
#include "tests/host/tsxapi/Golden.h"

namespace {

using kvhost::Node;
using kvhost::Scene;

// The scene export, byte for byte as the golden file written before the
// export became a stream: a rig with keys at fractional angles, the user's
// objects, an odd name, a deleted light, an empty group, the selection.
TEST(Scene, JsonReadsAsItAlwaysHas) {
  Scene scene;
  Node* box = scene.Add(nullptr, "Box", 7);
  Node* rig = scene.Add(nullptr, "SUN", KVHOST_TYPE_GROUP);
  Node* ray = scene.Add(rig, "SunRay", 0x100 | KVHOST_TYPE_LIGHT);
  Node* odd = scene.Add(rig, "Tab\there \"q\" \\ \x7f\xe9\n", KVHOST_TYPE_LIGHT);
  Node* gone = scene.Add(rig, "Gone", KVHOST_TYPE_LIGHT);
  scene.Add(nullptr, "Empty", KVHOST_TYPE_GROUP);
  scene.CreateScriptTree(rig);
  scene.Turn(box, {1, 2, 3}, {0, 1, 0}, 0.5);
  for (int frame = 0; frame < 3; ++frame) {
    ray->light.intensity = 100.0f / 3 * static_cast<float>(frame + 1);
    ray->light.color[0] = static_cast<unsigned char>(200 + frame);
    scene.SetKey(ray, static_cast<float>(frame), 14);
    scene.Turn(rig, {0, 0, 0}, {0, 0, 1}, 0.3 + 1e-3 * frame);
    scene.Turn(rig, {0, 0, 0}, {0.7071, -0.7071, 0}, -1.23456789e-5);
    scene.SetKey(rig, static_cast<float>(frame), 2);
    scene.SetKey(odd, static_cast<float>(2 - frame) / 4, 2);
  }
  scene.SetKey(ray, 0, 14);
  scene.Delete(gone);
  scene.SelectOnly(ray);
  scene.AddToSelection(box);
  // The x87 of the 32-bit build rounds some intermediates differently.
#if defined(__i386__)
  ExpectGolden(WithIdsFromOne(kvhost::SceneJson(scene, 1.0f / 3)), "scene.x87.golden.json");
#else
  ExpectGolden(WithIdsFromOne(kvhost::SceneJson(scene, 1.0f / 3)), "scene.native.golden.json");
#endif
}

// A long scene reaches the sink in pieces, which add up to the whole text;
// a sink that refuses a piece ends the writing there.
TEST(Scene, JsonStreamsInPiecesAndStopsWhenTheSinkRefuses) {
  Scene scene;
  Node* rig = scene.Add(nullptr, "SUN", KVHOST_TYPE_GROUP);
  for (int frame = 0; frame < 5000; ++frame) {
    scene.Turn(rig, {0, 0, 0}, {0, 0, 1}, 1e-3);
    scene.SetKey(rig, static_cast<float>(frame), 2);
  }
  const std::string whole = kvhost::SceneJson(scene, 0);
  std::string joined;
  int pieces = 0;
  EXPECT_TRUE(kvhost::WriteSceneJson(scene, 0, [&](const char* data, size_t size) {
    joined.append(data, size);
    ++pieces;
    return true;
  }));
  EXPECT_EQ(joined, whole);
  EXPECT_GT(pieces, 2) << "a scene of " << whole.size() << " bytes comes in pieces";

  int calls = 0;
  EXPECT_FALSE(kvhost::WriteSceneJson(scene, 0, [&](const char*, size_t) { return ++calls > 1 ? true : false; }));
  EXPECT_EQ(calls, 1) << "nothing after the refused piece";
}

// A run long enough for its keys to be printed on several threads reads the
// same as printed on one, block boundaries and all.
TEST(Scene, JsonIsTheSameOnAnyNumberOfThreads) {
  Scene scene;
  Node* rig = scene.Add(nullptr, "SUN", KVHOST_TYPE_GROUP);
  Node* ray = scene.Add(rig, "SunRay", KVHOST_TYPE_LIGHT);
  scene.CreateScriptTree(rig);
  const int frames = 16384 * 4 + 123;
  for (int frame = 0; frame < frames; ++frame) {
    ray->light.intensity = static_cast<float>(frame % 977) / 7;
    scene.SetKey(ray, static_cast<float>(frame), 14);
    scene.Turn(rig, {0, 0, 0}, {0.3, 0.1, 1}, 1e-4);
    scene.SetKey(rig, static_cast<float>(frame), 2);
  }
  const auto text = [&](unsigned threads) {
    std::string t;
    EXPECT_TRUE(kvhost::WriteSceneJson(scene, 0, [&t](const char* data, size_t size) { return t.append(data, size), true; }, threads));
    return t;
  };
  const std::string one = text(1);
  EXPECT_EQ(one, kvhost::SceneJson(scene, 0));
  for (unsigned threads : {2u, 3u, 4u}) EXPECT_EQ(text(threads), one) << threads << " threads";
}

}  // namespace
