#include "host/tsxapi/Scene.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace kvhost {

namespace {

// Ids are never reused in a process, so a stale handle can never alias a
// newer node, even across a reset of the scene.
uint32_t g_nextId = 1;
constexpr uintptr_t kHandleBase = 0x10000000u;
constexpr uintptr_t kHandleStep = 16;

// The host's properties for a light it has just made; deliberately unlike the
// plug-in's template defaults, so a test sees what a template changed.
kvLightProps NewLightProps() {
  kvLightProps p{};
  p.color[0] = 192;
  p.color[1] = 192;
  p.color[2] = 192;
  p.color[3] = 0;
  p.intensity = 100.0f;
  p.falloff = 0;
  p.shadowType = 0;
  p.shadowImageDependent = 0;
  p.shadowMapSize = 2;
  p.shadowMapSharpness = 2;
  return p;
}

// Makes room for `size` elements, so that growing to them cannot fail.
template <class T>
void MakeRoom(std::vector<T>& v, size_t size) {
  if (v.capacity() < size) v.reserve(std::max(size, 2 * v.capacity()));
}

// Whether all three coordinates are +0. A node there, turned by finite
// numbers about a centre there, stays there bit for bit: every term of the
// product is a zero of either sign, and +0 plus -0 is +0. (A -0 would come
// out +0, so it does not count.)
bool AtOrigin(const Vec3& v) {
  uint64_t bits[3];
  std::memcpy(bits, &v, sizeof bits);
  return (bits[0] | bits[1] | bits[2]) == 0;
}

// The node and every node below it.
size_t CountTree(const Node* node) {
  size_t n = 1;
  for (const Node* c : node->children) n += CountTree(c);
  return n;
}

}  // namespace

Scene::Scene() : firstId_(g_nextId) {
  root_.type = KVHOST_TYPE_GROUP;
  root_.name = "<scene>";
  // Making one object the selection then needs no memory: a new light, made
  // and selected, is never left unselected for want of it.
  selection_.reserve(4);
}

Scene::Scene(const ChangeCounts& before) : Scene() {
  changes_.scene = before.scene + 1;
  changes_.selection = before.selection + 1;
}

tsxSOBJ* Scene::HandleOf(const Node* node) {
  if (node == nullptr) return nullptr;
  return reinterpret_cast<tsxSOBJ*>(kHandleBase + kHandleStep * node->id);
}

HandleState Scene::Resolve(tsxSOBJ* handle, Node** node) const {
  *node = nullptr;
  if (handle == nullptr) return HandleState::Null;
  const uintptr_t v = reinterpret_cast<uintptr_t>(handle);
  if (v < kHandleBase || (v - kHandleBase) % kHandleStep != 0) return HandleState::Unknown;
  const uintptr_t id = (v - kHandleBase) / kHandleStep;
  if (id < firstId_ || id - firstId_ >= nodes_.size() || !nodes_[id - firstId_]) return HandleState::Unknown;
  *node = nodes_[id - firstId_].get();
  return (*node)->deleted ? HandleState::Deleted : HandleState::Live;
}

Node* Scene::Live(tsxSOBJ* handle) const {
  Node* n;
  return Resolve(handle, &n) == HandleState::Live ? n : nullptr;
}

std::string Scene::DefaultName(int type) {
  if ((type & 0xFF) == KVHOST_TYPE_LIGHT) return "Light" + std::to_string(++lightNames_);
  if ((type & 0xFF) == KVHOST_TYPE_GROUP) return "Group" + std::to_string(++groupNames_);
  return "Object" + std::to_string(++objectNames_);
}

Node* Scene::Add(Node* parent, const std::string& name, int type) {
  if (parent == nullptr) parent = &root_;
  if (parent->deleted || !parent->IsGroup()) return nullptr;
  // Everything that may run out of memory comes before the scene changes.
  auto node = std::make_unique<Node>();
  node->type = type;
  node->name = name;
  node->parent = parent;
  if (node->IsLight()) node->light = NewLightProps();
  const size_t slot = g_nextId - firstId_;
  MakeRoom(nodes_, slot + 1);
  MakeRoom(parent->children, parent->children.size() + 1);
  node->id = g_nextId++;
  Node* raw = node.get();
  nodes_.resize(slot + 1);
  nodes_[slot] = std::move(node);
  parent->children.push_back(raw);
  ++changes_.scene;
  return raw;
}

void Scene::Detach(Node* node) {
  if (node->parent == nullptr) return;
  auto& siblings = node->parent->children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
  node->parent = nullptr;
}

void Scene::MarkDeleted(Node* node) {
  node->deleted = true;
  Deselect(node);
  for (Node* c : node->children) MarkDeleted(c);
}

void Scene::Delete(Node* node) {
  if (node == nullptr || node == &root_ || node->deleted) return;
  Node* parent = node->parent;
  Detach(node);
  node->parent = parent;  // remembered for reading a deleted node's state
  MarkDeleted(node);
  ++changes_.scene;
}

void Scene::Turn(Node* node, const Vec3& centre, const Vec3& axis, double angleRad) {
  ++changes_.scene;
  const Quat q = AxisAngle(axis, angleRad);
  // The nodes still to turn, on a stack that needs the heap only for a tree
  // of more than a few nodes (a run turns its rig of at most four twice a
  // frame), and then gets all it can need before anything turns.
  constexpr size_t kInPlace = 16;
  Node* inPlace[kInPlace];
  size_t held = 0;
  std::vector<Node*> more;
  const bool aboutOrigin =
      AtOrigin(centre) && std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
  const size_t nodes = CountTree(node);
  if (nodes > kInPlace) more.reserve(nodes - kInPlace);
  inPlace[held++] = node;
  while (held > 0) {
    Node* n;
    if (more.empty()) {
      n = inPlace[--held];
    } else {
      n = more.back();
      more.pop_back();
      --held;
    }
    // Kept a unit quaternion over thousands of turns. The product is read
    // back from where it was made, not from the node: a copy there would
    // cost the processor a stall at every read.
    const Quat o = Multiply(q, n->orientation);
    const double len = std::sqrt(o.w * o.w + o.x * o.x + o.y * o.y + o.z * o.z);
    n->orientation = len > 0 ? Quat{o.w / len, o.x / len, o.y / len, o.z / len} : o;
    // A node at the origin turned about it stays there exactly, as the
    // product below would leave it: the plug-in's rig, at every turn.
    if (!(aboutOrigin && AtOrigin(n->position))) {
      const Vec3 rel{n->position.x - centre.x, n->position.y - centre.y, n->position.z - centre.z};
      const Vec3 r = Rotate(q, rel);
      n->position = Vec3{centre.x + r.x, centre.y + r.y, centre.z + r.z};
    }
    for (Node* c : n->children) {
      if (held < kInPlace) {
        inPlace[held] = c;
      } else {
        more.push_back(c);
      }
      ++held;
    }
  }
}

void Scene::CreateScriptTree(Node* node) {
  ++changes_.scene;
  if (!node->script) node->ownIntensity = node->light.intensity;
  node->script = true;
  for (Node* c : node->children) CreateScriptTree(c);
}

void Scene::SetKey(Node* node, float frame, int code) {
  Key& key = node->keys.At(frame, code);
  ++changes_.scene;
  ++key.writes;
  key.orientation = node->orientation;
  key.isLight = node->IsLight();
  if (key.isLight) {
    key.intensity = node->light.intensity;
    std::copy(node->light.color, node->light.color + 4, key.color);
  }
}

void Scene::Rename(Node* node, const std::string& name) {
  node->name = name;
  ++changes_.scene;
}

kvLightProps& Scene::EditLight(Node* light) {
  ++changes_.scene;
  return light->light;
}

void Scene::SetNorth(double degrees) {
  ++changes_.scene;
  northDeg_ = degrees;
}

void Scene::Describe(const Node& n, kvNodeInfo* info) const {
  std::memset(info, 0, sizeof *info);
  info->exists = n.deleted ? 0 : 1;
  info->deleted = n.deleted ? 1 : 0;
  info->type = n.type;
  std::snprintf(info->name, sizeof info->name, "%s", n.name.c_str());
  const bool top = n.parent == nullptr || n.parent == &root_;
  info->parent = top ? nullptr : HandleOf(n.parent);
  info->childCount = static_cast<int>(n.children.size());
  info->hasScript = n.script ? 1 : 0;
  info->keyCount = static_cast<int>(n.keys.size());
  const Quat& q = n.orientation;
  info->orientation[0] = q.w;
  info->orientation[1] = q.x;
  info->orientation[2] = q.y;
  info->orientation[3] = q.z;
  const Vec3 d = n.Direction();
  info->direction[0] = d.x;
  info->direction[1] = d.y;
  info->direction[2] = d.z;
  info->position[0] = n.position.x;
  info->position[1] = n.position.y;
  info->position[2] = n.position.z;
}

void Scene::Describe(const Key& k, kvKey* key) {
  std::memset(key, 0, sizeof *key);
  key->frame = k.frame;
  key->code = k.code;
  key->writes = k.writes;
  key->orientation[0] = k.orientation.w;
  key->orientation[1] = k.orientation.x;
  key->orientation[2] = k.orientation.y;
  key->orientation[3] = k.orientation.z;
  const Vec3 d = k.Direction();
  key->direction[0] = d.x;
  key->direction[1] = d.y;
  key->direction[2] = d.z;
  key->isLight = k.isLight ? 1 : 0;
  key->intensity = k.intensity;
  std::memcpy(key->color, k.color, 4);
}

Key& Keys::At(float frame, int code) {
  const bool number = frame == frame;
  // At the last ordered frame or before it: look among the ordered keys of
  // that frame (the last frame's, the way a run writes them, or found).
  if (number && ordered_ > 0 && !(lastFrame_ < frame)) {
    size_t i = ordered_ - lastFrameKeys_;
    if (frame < lastFrame_) {
      size_t lo = 0, hi = ordered_;
      while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (KeyAt(mid).frame < frame) {
          lo = mid + 1;
        } else {
          hi = mid;
        }
      }
      i = lo;
    }
    for (; i < ordered_ && KeyAt(i).frame == frame; ++i) {
      if (KeyAt(i).code == code) return KeyAt(i);
    }
  }
  if (number && !rest_.empty()) {
    const auto found = rest_.find({frame, code});
    if (found != rest_.end()) return KeyAt(found->second);
  }
  const bool sameFrame = ordered_ > 0 && frame == lastFrame_;
  const bool inOrder = number && ordered_ == count_ && (ordered_ == 0 || !(frame < lastFrame_)) &&
                       !(sameFrame && lastFrameKeys_ == kCodesAtAFrame);
  // Room first, then the index: a key the memory cannot take leaves no trace
  // but a block for the next.
  if (count_ == blocks_.size() * kBlockKeys) {
    MakeRoom(blocks_, blocks_.size() + 1);
    blocks_.push_back(std::make_unique<Key[]>(kBlockKeys));
  }
  if (!inOrder && number) rest_.emplace(std::make_pair(frame, code), count_);
  Key& key = KeyAt(count_++);
  key.frame = frame;
  key.code = code;
  if (inOrder) {
    ++ordered_;
    lastFrameKeys_ = sameFrame ? lastFrameKeys_ + 1 : 1;
    lastFrame_ = frame;
  }
  return key;
}

size_t Scene::KeyCount() const {
  size_t n = 0;
  for (const auto& node : nodes_) {
    if (node && !node->deleted) n += node->keys.size();
  }
  return n;
}

Node* Scene::FirstTopLevel() const {
  return root_.children.empty() ? nullptr : root_.children.front();
}

Node* Scene::Next(const Node* node) {
  if (node->parent == nullptr || node->deleted) return nullptr;
  const auto& s = node->parent->children;
  auto it = std::find(s.begin(), s.end(), node);
  if (it == s.end() || ++it == s.end()) return nullptr;
  return *it;
}

Node* Scene::FirstChild(const Node* node) {
  return node->children.empty() ? nullptr : node->children.front();
}

Node* Scene::FirstChildOf(tsxSOBJ* group) const {
  if (group == nullptr) return FirstTopLevel();
  const Node* g = Live(group);
  return g != nullptr ? FirstChild(g) : nullptr;
}

Node* Scene::NextOf(tsxSOBJ* node) const {
  const Node* n = Live(node);
  return n != nullptr ? Next(n) : nullptr;
}

Node* Scene::LiveLight(tsxSOBJ* handle) const {
  Node* n = Live(handle);
  return n != nullptr && n->IsLight() ? n : nullptr;
}

void Scene::SelectOnly(Node* node) {
  MakeRoom(selection_, 1);
  ++changes_.selection;
  selection_.clear();
  if (node != nullptr) selection_.push_back(node);
}

void Scene::AddToSelection(Node* node) {
  MakeRoom(selection_, selection_.size() + 1);
  Deselect(node);
  selection_.push_back(node);
}

void Scene::Deselect(Node* node) {
  ++changes_.selection;
  selection_.erase(std::remove(selection_.begin(), selection_.end(), node), selection_.end());
}

static bool IsInside(const Node* node, const Node* ancestor) {
  for (const Node* p = node; p != nullptr; p = p->parent) {
    if (p == ancestor) return true;
  }
  return false;
}

Node* Scene::GroupAt(Node* at) {
  Node* group = at->parent;
  std::vector<Node*> members;
  if (group == &root_ || group == nullptr) {
    members.push_back(at);
    group = nullptr;
  }
  for (Node* s : selection_) {
    if (s != at && std::find(members.begin(), members.end(), s) == members.end()) members.push_back(s);
  }
  // What may run out of memory comes first: the scene is grouped, or it is as
  // it was but for a new group that could not take the members.
  MakeRoom(selection_, 1);
  if (group != nullptr) MakeRoom(group->children, group->children.size() + members.size());
  if (group == nullptr) {
    // The new group takes the place of `at` among its siblings.
    Node* parent = at->parent ? at->parent : &root_;
    auto& siblings = parent->children;
    const auto pos = std::find(siblings.begin(), siblings.end(), at) - siblings.begin();
    group = Add(parent, DefaultName(KVHOST_TYPE_GROUP), KVHOST_TYPE_GROUP);
    siblings.pop_back();
    siblings.insert(siblings.begin() + pos, group);
    try {
      MakeRoom(group->children, members.size());
    } catch (...) {
      Delete(group);
      throw;
    }
  }
  for (Node* m : members) {
    if (IsInside(group, m)) continue;  // an object cannot go into itself
    if (m->parent == group) continue;
    Detach(m);
    m->parent = group;
    group->children.push_back(m);
  }
  ++changes_.scene;
  SelectOnly(group);
  return group;
}

Node* Scene::FindAnywhere(const Node* under, const std::string& name) const {
  for (Node* c : under->children) {
    if (c->name == name) return c;
    if (Node* f = FindAnywhere(c, name)) return f;
  }
  return nullptr;
}

Node* Scene::FindPath(const std::string& path) const {
  if (path.find('/') == std::string::npos) return FindAnywhere(&root_, path);
  // Each step names a child of the previous match; the first step may be at
  // any depth.
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1) {
    parts.push_back(path.substr(start, slash - start));
  }
  parts.push_back(path.substr(start));
  std::vector<const Node*> todo{&root_};
  while (!todo.empty()) {
    const Node* n = todo.back();
    todo.pop_back();
    for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) todo.push_back(*it);
    if (n == &root_ || n->name != parts[0]) continue;
    const Node* cur = n;
    for (size_t i = 1; i < parts.size() && cur != nullptr; ++i) {
      const Node* next = nullptr;
      for (Node* c : cur->children) {
        if (c->name == parts[i]) {
          next = c;
          break;
        }
      }
      cur = next;
    }
    if (cur != nullptr) return const_cast<Node*>(cur);
  }
  return nullptr;
}

}  // namespace kvhost
