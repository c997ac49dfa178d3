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

}  // namespace

Scene::Scene() {
  root_.type = KVHOST_TYPE_GROUP;
  root_.name = "<scene>";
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
  auto it = nodes_.find(static_cast<uint32_t>((v - kHandleBase) / kHandleStep));
  if (it == nodes_.end()) return HandleState::Unknown;
  *node = it->second.get();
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
  auto node = std::make_unique<Node>();
  node->id = g_nextId++;
  node->type = type;
  node->name = name;
  node->parent = parent;
  if (node->IsLight()) node->light = NewLightProps();
  Node* raw = node.get();
  nodes_[raw->id] = std::move(node);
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

void Scene::Turn(Node* node, Vec3 centre, Vec3 axis, double angleRad) {
  ++changes_.scene;
  const Quat q = AxisAngle(axis, angleRad);
  std::vector<Node*> todo{node};
  while (!todo.empty()) {
    Node* n = todo.back();
    todo.pop_back();
    n->orientation = Multiply(q, n->orientation);
    // Keep it a unit quaternion over thousands of turns.
    const Quat& o = n->orientation;
    const double len = std::sqrt(o.w * o.w + o.x * o.x + o.y * o.y + o.z * o.z);
    if (len > 0) n->orientation = Quat{o.w / len, o.x / len, o.y / len, o.z / len};
    const Vec3 rel{n->position.x - centre.x, n->position.y - centre.y, n->position.z - centre.z};
    const Vec3 r = Rotate(q, rel);
    n->position = Vec3{centre.x + r.x, centre.y + r.y, centre.z + r.z};
    for (Node* c : n->children) todo.push_back(c);
  }
}

void Scene::CreateScriptTree(Node* node) {
  ++changes_.scene;
  node->script = true;
  for (Node* c : node->children) CreateScriptTree(c);
}

void Scene::SetKey(Node* node, float frame, int code) {
  ++changes_.scene;
  Key& key = node->keys.At(frame, code);
  ++key.writes;
  key.orientation = node->orientation;
  key.isLight = node->IsLight();
  if (key.isLight) {
    key.intensity = node->light.intensity;
    std::copy(node->light.color, node->light.color + 4, key.color);
  }
}

void Scene::Rename(Node* node, const std::string& name) {
  ++changes_.scene;
  node->name = name;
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
  const std::pair<float, int> at{frame, code};
  const auto before = [](const Key& k, const std::pair<float, int>& p) {
    return k.frame < p.first || (k.frame == p.first && k.code < p.second);
  };
  const bool number = frame == frame;
  // After every ordered key: the way a run writes them, new at once.
  const bool afterOrdered = number && (ordered_ == 0 || before(keys_[ordered_ - 1], at));
  if (number) {
    if (!afterOrdered) {
      const auto end = keys_.begin() + static_cast<std::ptrdiff_t>(ordered_);
      const auto it = std::lower_bound(keys_.begin(), end, at, before);
      if (it->frame == frame && it->code == code) return *it;
    }
    if (!rest_.empty()) {
      const auto found = rest_.find(at);
      if (found != rest_.end()) return keys_[found->second];
    }
  }
  const bool inOrder = afterOrdered && ordered_ == keys_.size();
  keys_.emplace_back();
  Key& key = keys_.back();
  key.frame = frame;
  key.code = code;
  if (inOrder) {
    ++ordered_;
  } else if (number) {
    rest_.emplace(at, keys_.size() - 1);
  }
  return key;
}

size_t Scene::KeyCount() const {
  size_t n = 0;
  for (const auto& entry : nodes_) {
    if (!entry.second->deleted) n += entry.second->keys.size();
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
  ++changes_.selection;
  selection_.clear();
  if (node != nullptr) selection_.push_back(node);
}

void Scene::AddToSelection(Node* node) {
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
  if (group == nullptr) {
    // The new group takes the place of `at` among its siblings.
    Node* parent = at->parent ? at->parent : &root_;
    auto& siblings = parent->children;
    const auto pos = std::find(siblings.begin(), siblings.end(), at) - siblings.begin();
    group = Add(parent, DefaultName(KVHOST_TYPE_GROUP), KVHOST_TYPE_GROUP);
    siblings.pop_back();
    siblings.insert(siblings.begin() + pos, group);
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
