/*
 * Flattens a scene into a depth-first list, builds from it a snapshot of the rig's rotation keys
 * and the lights' intensity keys, and finds the key that holds at a given frame. ReadKeyedScene
 * does its reading through a SceneSource; the lookups after it use only the snapshot, so a later
 * change to the scene shows only after another read. They search by halving and so need keys in
 * frame order, which ReadKeyedScene sets up.
 */
#include "host/tsxapi/KeyedScene.h"

#include <algorithm>
#include <cstdio>

namespace kvhost {

tsxSOBJ* ModelSource::FirstChild(tsxSOBJ* group) { return Scene::HandleOf(scene_.FirstChildOf(group)); }

tsxSOBJ* ModelSource::Next(tsxSOBJ* node) { return Scene::HandleOf(scene_.NextOf(node)); }

bool ModelSource::Info(tsxSOBJ* node, kvNodeInfo* info) {
  const Node* n = scene_.Live(node);
  if (n == nullptr) return false;
  scene_.Describe(*n, info);
  return true;
}

bool ModelSource::KeyAt(tsxSOBJ* node, int index, kvKey* key) {
  const Node* n = scene_.Live(node);
  if (n == nullptr || index < 0 || static_cast<size_t>(index) >= n->keys.size()) return false;
  Scene::Describe(n->keys[index], key);
  return true;
}

bool ModelSource::Light(tsxSOBJ* light, kvLightProps* props) {
  const Node* n = scene_.LiveLight(light);
  if (n == nullptr) return false;
  *props = n->OwnLight();
  return true;
}

namespace {

Quat QuatOf(const double q[4]) { return Quat{q[0], q[1], q[2], q[3]}; }

template <typename T>
void SortByFrame(std::vector<T>& keys) {
  const auto earlier = [](const T& a, const T& b) { return a.frame < b.frame; };
  // The sort must be stable: keys of one frame keep the order they were read in, and KeyIndexAt
  // picks the last of them.
  if (!std::is_sorted(keys.begin(), keys.end(), earlier)) std::stable_sort(keys.begin(), keys.end(), earlier);
}

void Walk(SceneSource& source, tsxSOBJ* group, int depth, std::vector<TreeEntry>& out) {
  for (tsxSOBJ* n = source.FirstChild(group); n != nullptr; n = source.Next(n)) {
    kvNodeInfo info;
    // A node that cannot be described ends this level only; the entries so far stay and the levels
    // above go on.
    if (!source.Info(n, &info)) break;
    TreeEntry e;
    e.handle = n;
    e.depth = depth;
    e.type = info.type;
    e.keyCount = info.keyCount;
    e.name = info.name;
    e.orientation = QuatOf(info.orientation);
    out.push_back(e);
    // The node is pushed before its children, so a group's sub-tree directly follows it, which the
    // rig's range in ReadKeyedScene relies on.
    if ((info.type & 0xFF) == KVHOST_TYPE_GROUP) Walk(source, n, depth + 1, out);
  }
}

// Calls `each` with every key of the node.
template <typename Each>
void ForEachKey(SceneSource& source, const TreeEntry& node, Each each) {
  kvKey key;
  for (int i = 0; i < node.keyCount && source.KeyAt(node.handle, i, &key); ++i) each(key);
}

}  // namespace

std::vector<TreeEntry> ReadTree(SceneSource& source) {
  std::vector<TreeEntry> entries;
  Walk(source, nullptr, 0, entries);
  return entries;
}

std::string EntryText(const TreeEntry& entry) {
  char counts[64];
  std::snprintf(counts, sizeof counts, " (%s, %d key%s)", KindOf(entry.type), entry.keyCount,
                entry.keyCount == 1 ? "" : "s");
  // The name is joined outside the fixed buffer, so its length cannot cut off the counts.
  return entry.name + counts;
}

KeyedScene ReadKeyedScene(SceneSource& source) {
  KeyedScene scene;
  scene.northDeg = source.NorthDeg();
  const std::vector<TreeEntry> tree = ReadTree(source);
  // The rig's sub-tree is the run of entries after it that lie deeper.
  size_t rigAt = tree.size(), rigEnd = tree.size();
  // Stops at the first match. With depths 0, 0, 1, 2, 0 and the rig at index 1, rigEnd becomes 4;
  // without a rig both stay at the tree's size.
  for (size_t i = 0; i < tree.size() && rigAt == tree.size(); ++i) {
    if (tree[i].name != kRigName) continue;
    rigAt = i;
    rigEnd = i + 1;
    while (rigEnd < tree.size() && tree[rigEnd].depth > tree[i].depth) ++rigEnd;
  }
  if (rigAt < tree.size()) {
    const TreeEntry& rig = tree[rigAt];
    scene.rig = rig.handle;
    scene.rigOrientation = rig.orientation;
    // An upper bound, as keys of other codes are counted too.
    scene.path.reserve(static_cast<size_t>(rig.keyCount));
    ForEachKey(source, rig, [&](const kvKey& k) {
      if (k.code == kRotationKey) scene.path.push_back(RotationKey{k.frame, QuatOf(k.orientation)});
    });
    SortByFrame(scene.path);
  }
  for (size_t i = 0; i < tree.size(); ++i) {
    const TreeEntry& e = tree[i];
    if ((e.type & 0xFF) != KVHOST_TYPE_LIGHT) continue;
    SceneLight light;
    light.handle = e.handle;
    light.name = e.name;
    source.Light(e.handle, &light.props);
    light.orientation = e.orientation;
    // The range starts at the rig itself, and without a rig it is empty, so no light is in it.
    light.inRig = i >= rigAt && i < rigEnd;
    ForEachKey(source, e, [&](const kvKey& k) {
      if (k.code == kLightKey) light.intensity.push_back(IntensityKey{k.frame, k.intensity});
    });
    SortByFrame(light.intensity);
    scene.lights.push_back(std::move(light));
  }
  // The first call sets both ends, so the initial 0 never widens the range.
  const auto cover = [&scene](float frame) {
    scene.firstFrame = scene.keyed ? std::min(scene.firstFrame, frame) : frame;
    scene.lastFrame = scene.keyed ? std::max(scene.lastFrame, frame) : frame;
    scene.keyed = true;
  };
  if (scene.HasPath()) {
    cover(scene.path.front().frame);
    cover(scene.path.back().frame);
  } else {
    for (const SceneLight& l : scene.lights) {
      if (l.intensity.empty()) continue;
      cover(l.intensity.front().frame);
      cover(l.intensity.back().frame);
    }
  }
  return scene;
}

namespace {

template <typename T>
int KeyIndexAt(const std::vector<T>& keys, double frame) {
  if (keys.empty()) return -1;
  // The first key after the frame; the one before it holds.
  const auto after = std::upper_bound(keys.begin(), keys.end(), frame,
                                      [](double f, const T& k) { return f < static_cast<double>(k.frame); });
  // For keys at 10, 20, 20 and 30, frame 20 gives index 2, frame 25 also 2, and frame 5 gives 0.
  return after == keys.begin() ? 0 : static_cast<int>(after - keys.begin()) - 1;
}

}  // namespace

int RotationKeyAt(const std::vector<RotationKey>& keys, double frame) { return KeyIndexAt(keys, frame); }

float IntensityAt(const SceneLight& light, double frame) {
  const int i = KeyIndexAt(light.intensity, frame);
  return i < 0 ? light.props.intensity : light.intensity[static_cast<size_t>(i)].intensity;
}

Vec3 RigDirectionAt(const KeyedScene& scene, double frame) {
  const int i = RotationKeyAt(scene.path, frame);
  return i < 0 ? Vec3{0, 0, -1} : scene.path[static_cast<size_t>(i)].Direction();
}

Vec3 LightDirectionAt(const KeyedScene& scene, const SceneLight& light, double frame) {
  const int i = RotationKeyAt(scene.path, frame);
  if (!light.inRig || i < 0) return DirectionOf(light.orientation);
  // The light keeps its place in the rig: the rig's turn from now to the key
  // turns the light the same way.
  const Quat turn = Multiply(scene.path[static_cast<size_t>(i)].orientation, Conjugate(scene.rigOrientation));
  // The left factor of a product turns last, so the light's own orientation goes on the right.
  // With the rig now at 30 degrees about an axis and its key at 50 about the same one, the light
  // turns by a further 20.
  return DirectionOf(Multiply(turn, light.orientation));
}

}  // namespace kvhost
