// What a program that shows or exports the scene reads of it: the rig's
// rotation keys as directions by frame, every light with its properties and
// its intensity keys, the lights' directions at any frame, the scene's north,
// and the tree of nodes as a list. Portable: it reads through SceneSource,
// which the host program backs with the library's control API and a test or
// an exporter in this process with a scene model.
#ifndef KELVANE_HOST_KEYED_SCENE_H
#define KELVANE_HOST_KEYED_SCENE_H

#include <string>
#include <vector>

#include "host/tsxapi/HostControl.h"
#include "host/tsxapi/Scene.h"

namespace kvhost {

// Key codes of tsxSobjSetFrame.
constexpr int kRotationKey = 2;
constexpr int kLightKey = 14;
// The name the plug-in gives its rig and finds it by.
constexpr char kRigName[] = "SUN";

// The scene as the control API shows it.
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  // The first node in `group` (null: the first node of the top level).
  virtual tsxSOBJ* FirstChild(tsxSOBJ* group) = 0;
  virtual tsxSOBJ* Next(tsxSOBJ* node) = 0;
  virtual bool Info(tsxSOBJ* node, kvNodeInfo* info) = 0;
  virtual bool KeyAt(tsxSOBJ* node, int index, kvKey* key) = 0;
  virtual bool Light(tsxSOBJ* light, kvLightProps* props) = 0;
  virtual double NorthDeg() = 0;
};

// A scene model in this process.
class ModelSource : public SceneSource {
 public:
  explicit ModelSource(const Scene& scene) : scene_(scene) {}
  tsxSOBJ* FirstChild(tsxSOBJ* group) override;
  tsxSOBJ* Next(tsxSOBJ* node) override;
  bool Info(tsxSOBJ* node, kvNodeInfo* info) override;
  bool KeyAt(tsxSOBJ* node, int index, kvKey* key) override;
  bool Light(tsxSOBJ* light, kvLightProps* props) override;
  double NorthDeg() override { return scene_.NorthDeg(); }

 private:
  const Scene& scene_;
};

// One node of the tree, in depth-first order.
struct TreeEntry {
  tsxSOBJ* handle = nullptr;
  int depth = 0;  // 0 at the top level
  int type = 0;
  int keyCount = 0;
  std::string name;
  Quat orientation;  // now
};
std::vector<TreeEntry> ReadTree(SceneSource& source);
// The line the scene panel shows: "SUN (group, 67 keys)".
std::string EntryText(const TreeEntry& entry);

struct RotationKey {
  float frame = 0;
  Quat orientation;
  // Where the node's -z axis points: the way its light travels.
  Vec3 Direction() const { return DirectionOf(orientation); }
};

struct IntensityKey {
  float frame = 0;
  float intensity = 0;
};

struct SceneLight {
  tsxSOBJ* handle = nullptr;
  std::string name;
  kvLightProps props{};      // with a scripted light's own intensity (kvHostGetLightProps)
  Quat orientation;          // now
  bool inRig = false;        // the rig or inside it: it turns with the rig's keys
  std::vector<IntensityKey> intensity;  // its light keys, by frame
};

struct KeyedScene {
  double northDeg = 0;
  tsxSOBJ* rig = nullptr;  // the first node named "SUN", depth first, as the plug-in finds it
  Quat rigOrientation;     // now
  std::vector<RotationKey> path;  // the rig's rotation keys, by frame
  std::vector<SceneLight> lights;  // in tree order

  // The keyed frames: the rig's, or without its keys those of the lights'
  // intensity keys; 0 to 0 without any.
  float firstFrame = 0, lastFrame = 0;
  bool keyed = false;

  bool HasPath() const { return !path.empty(); }
  float FirstFrame() const { return firstFrame; }
  float LastFrame() const { return lastFrame; }
};

KeyedScene ReadKeyedScene(SceneSource& source);

// The key in effect at `frame` (keys are held until the next one): the last
// at or before it, the first for a frame before them all; -1 without keys.
int RotationKeyAt(const std::vector<RotationKey>& keys, double frame);
// The light's intensity at `frame` the same way; its own intensity now
// without keys.
float IntensityAt(const SceneLight& light, double frame);
// Where the rig's light travels at `frame` (its -z axis); straight down
// without a rig or its keys.
Vec3 RigDirectionAt(const KeyedScene& scene, double frame);
// Where the light travels at `frame`: a light of the rig turns with the rig's
// key, any other light keeps its direction now.
Vec3 LightDirectionAt(const KeyedScene& scene, const SceneLight& light, double frame);

}  // namespace kvhost

#endif
