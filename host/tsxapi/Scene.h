// The stand-in host's scene: a tree of nodes (groups, lights, other objects)
// with names, type codes, world transforms, light properties, scripts and
// keys, plus the selection. Portable: no windows.h.
//
// Transforms are kept in world space: every node has its own orientation
// (unit quaternion) and origin, and a turn applied to a node applies to it and
// everything below it. Grouping and ungrouping never move anything.
#ifndef KELVANE_HOST_SCENE_H
#define KELVANE_HOST_SCENE_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/tsxapi/HostControl.h"
#include "host/tsxapi/Quaternion.h"

namespace kvhost {

// A key: the node's whole state when the key was last written.
struct Key {
  float frame = 0;
  int code = 0;
  int writes = 0;
  bool isLight = false;
  float intensity = 0;
  unsigned char color[4] = {0, 0, 0, 0};
  Quat orientation;

  Vec3 Direction() const { return DirectionOf(orientation); }
};

// A node's keys in the order of their first writing, which is the order the
// scene's JSON lists them in. Writing a key costs the same however many the
// node holds: keys are appended in blocks of their own, none of them ever
// moving (a long run's millions of keys need few allocations), a key at a
// frame no earlier than all before it (the way a run writes them, a frame's
// lights and then its rotation) is found among the few of its frame or known
// to be new at once, one at a frame already keyed by binary search, and only
// a key that comes at an earlier frame goes into a small index of its own.
class Keys {
 public:
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const Key& operator[](size_t i) const { return blocks_[i / kBlockKeys][i % kBlockKeys]; }

  // The key at (frame, code), added at the end with no writes yet when the
  // node has none there. Frames compare as numbers: 0 and -0 are one frame, a
  // frame that is not a number matches none. When no memory is left for a
  // new key, it throws and the keys are as they were.
  Key& At(float frame, int code);

  // The keys kept in the index of those that came out of order.
  size_t OutOfOrder() const { return rest_.size(); }

 private:
  // More keys than this at one frame go into the index, so that finding one
  // among the keys of its frame stays a short look.
  static constexpr size_t kCodesAtAFrame = 16;

  // Keys a block holds: 14 KB of them.
  static constexpr size_t kBlockKeys = 256;
  Key& KeyAt(size_t i) { return blocks_[i / kBlockKeys][i % kBlockKeys]; }

  std::vector<std::unique_ptr<Key[]>> blocks_;
  size_t count_ = 0;
  // Keys [0, ordered_) never fall in frame, the keys of one frame in the
  // order written, at most kCodesAtAFrame of them; the last frame of them,
  // lastFrame_, has lastFrameKeys_. The index holds the keys after them.
  size_t ordered_ = 0;
  size_t lastFrameKeys_ = 0;
  float lastFrame_ = 0;
  std::map<std::pair<float, int>, size_t> rest_;
};

// What a node of that type code is, from the code's low byte: "group",
// "light" or "object", as the scene's JSON and the scene panel name it.
inline const char* KindOf(int type) {
  if ((type & 0xFF) == KVHOST_TYPE_GROUP) return "group";
  if ((type & 0xFF) == KVHOST_TYPE_LIGHT) return "light";
  return "object";
}

struct Node {
  uint32_t id = 0;
  int type = 0;
  std::string name;
  Node* parent = nullptr;  // the scene's hidden root for top-level nodes
  std::vector<Node*> children;
  bool deleted = false;
  bool script = false;
  Quat orientation;
  Vec3 position;
  kvLightProps light{};  // now: what the host API reads and sets and a key takes
  // A scripted light's own intensity, the one it had when its script was
  // made; its keys animate it from there.
  float ownIntensity = 0;
  Keys keys;

  bool IsGroup() const { return (type & 0xFF) == KVHOST_TYPE_GROUP; }
  // The light's properties as the scene's JSON and the control API give
  // them: those it has now, with a scripted light's own intensity.
  kvLightProps OwnLight() const {
    kvLightProps p = light;
    if (script) p.intensity = ownIntensity;
    return p;
  }
  bool IsLight() const { return (type & 0xFF) == KVHOST_TYPE_LIGHT; }
  // The node's own -z axis in scene coordinates.
  Vec3 Direction() const { return DirectionOf(orientation); }
};

// What a handle refers to.
enum class HandleState { Null, Live, Deleted, Unknown };

// How often the scene changed since it was made, by kind (see kvChangeCounts).
struct ChangeCounts {
  uint32_t scene = 0, selection = 0;
};

class Scene {
 public:
  Scene();
  // A scene that replaces one whose counts were `before`: every count moves
  // on, so a program polling them sees the new scene as a change.
  explicit Scene(const ChangeCounts& before);

  // Handles are opaque values made from never-reused node ids.
  static tsxSOBJ* HandleOf(const Node* node);
  HandleState Resolve(tsxSOBJ* handle, Node** node) const;
  Node* Live(tsxSOBJ* handle) const;

  Node* Root() { return &root_; }
  const Node* Root() const { return &root_; }
  // parent null = top level; null result when parent is not a live group.
  Node* Add(Node* parent, const std::string& name, int type);
  // The host's default name for a new node of this kind ("Light3", "Group1").
  std::string DefaultName(int type);
  // Removes the node with everything below it; its handles read as deleted.
  void Delete(Node* node);
  // Turns node and contents by angleRad about the axis through centre.
  void Turn(Node* node, const Vec3& centre, const Vec3& axis, double angleRad);
  // Marks node and every node below it as able to take keys.
  void CreateScriptTree(Node* node);
  // Writes (or rewrites) the key at `frame` with `code`: the node's state now.
  void SetKey(Node* node, float frame, int code);
  void Rename(Node* node, const std::string& name);
  // The light's properties, to be changed by the caller.
  kvLightProps& EditLight(Node* light);

  // The direction of north in the scene: degrees from +x towards +y.
  double NorthDeg() const { return northDeg_; }
  void SetNorth(double degrees);

  const ChangeCounts& Changes() const { return changes_; }

  // The node and its key as the control API hands them out.
  void Describe(const Node& node, kvNodeInfo* info) const;
  static void Describe(const Key& key, kvKey* out);

  // The keys of every node in the scene, deleted ones not counted.
  size_t KeyCount() const;

  Node* FirstTopLevel() const;
  static Node* Next(const Node* node);
  static Node* FirstChild(const Node* node);
  // The walk as the control API offers it: the first node in `group` (null:
  // the first of the top level), the node after `node`; null at the end and
  // for a handle that is not live.
  Node* FirstChildOf(tsxSOBJ* group) const;
  Node* NextOf(tsxSOBJ* node) const;
  // The live light behind a handle; null for anything else.
  Node* LiveLight(tsxSOBJ* handle) const;

  // Selection: the objects selected, the last one the current object.
  void SelectOnly(Node* node);  // null clears
  void AddToSelection(Node* node);
  void Deselect(Node* node);
  Node* Current() const { return selection_.empty() ? nullptr : selection_.back(); }
  const std::vector<Node*>& Selection() const { return selection_; }
  // Groups `at` with the selected objects: when `at` already sits in a group,
  // the selected objects join that group; otherwise a new group takes `at`'s
  // place and receives `at` and the selected objects. Objects that contain the
  // group are left where they are. The group becomes the selection and is
  // returned.
  Node* GroupAt(Node* at);

  Node* FindPath(const std::string& path) const;

 private:
  void Detach(Node* node);
  void MarkDeleted(Node* node);
  Node* FindAnywhere(const Node* under, const std::string& name) const;

  Node root_;
  // Every node made here, deleted ones too (until the scene goes), at its id
  // less firstId_: ids count up through the process, so the slots of ids
  // that another scene took stay empty.
  uint32_t firstId_;
  std::vector<std::unique_ptr<Node>> nodes_;
  std::vector<Node*> selection_;
  int lightNames_ = 0, groupNames_ = 0, objectNames_ = 0;
  double northDeg_ = 0;
  ChangeCounts changes_;
};

}  // namespace kvhost

#endif
