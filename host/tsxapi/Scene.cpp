#include "host/tsxapi/Scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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

void AppendNumber(std::string& out, double v, int digits) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.*g", digits, v);
  out += buf;
}

void AppendString(std::string& out, const std::string& s) {
  out += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c >= 0x7F) {
          // Names are bytes in the host's code page; keep them readable and
          // the file valid JSON whatever they hold.
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

void AppendQuat(std::string& out, const Quat& q) {
  out += '[';
  AppendNumber(out, q.w, 17); out += ", ";
  AppendNumber(out, q.x, 17); out += ", ";
  AppendNumber(out, q.y, 17); out += ", ";
  AppendNumber(out, q.z, 17);
  out += ']';
}

void AppendVec(std::string& out, const Vec3& v) {
  out += '[';
  AppendNumber(out, v.x, 17); out += ", ";
  AppendNumber(out, v.y, 17); out += ", ";
  AppendNumber(out, v.z, 17);
  out += ']';
}

void AppendColor(std::string& out, const unsigned char c[4]) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "[%u, %u, %u, %u]", c[0], c[1], c[2], c[3]);
  out += buf;
}

const char* KindName(const Node& n) {
  if (n.IsGroup()) return "group";
  if (n.IsLight()) return "light";
  return "object";
}

void AppendNode(std::string& out, const Node& n, int indent) {
  const std::string pad(indent, ' ');
  out += pad + "{\"id\": " + std::to_string(n.id) + ", \"name\": ";
  AppendString(out, n.name);
  out += ", \"type\": " + std::to_string(n.type) + ", \"kind\": \"" + KindName(n) + "\"";
  out += ", \"script\": ";
  out += n.script ? "true" : "false";
  out += ",\n" + pad + " \"orientation\": ";
  AppendQuat(out, n.orientation);
  out += ", \"direction\": ";
  AppendVec(out, n.Direction());
  out += ", \"position\": ";
  AppendVec(out, n.position);
  if (n.IsLight()) {
    const kvLightProps& p = n.light;
    out += ",\n" + pad + " \"light\": {\"color\": ";
    AppendColor(out, p.color);
    out += ", \"intensity\": ";
    AppendNumber(out, p.intensity, 9);
    out += ", \"falloff\": " + std::to_string(p.falloff) +
           ", \"shadowType\": " + std::to_string(p.shadowType) +
           ", \"shadowImageDependent\": " + std::to_string(p.shadowImageDependent) +
           ", \"shadowMapSize\": " + std::to_string(p.shadowMapSize) +
           ", \"shadowMapSharpness\": " + std::to_string(p.shadowMapSharpness) + "}";
  }
  out += ",\n" + pad + " \"keys\": [";
  for (size_t i = 0; i < n.keys.size(); ++i) {
    const Key& k = n.keys[i];
    out += i ? ",\n" : "\n";
    out += pad + "  {\"frame\": ";
    AppendNumber(out, k.frame, 9);
    out += ", \"code\": " + std::to_string(k.code) + ", \"writes\": " + std::to_string(k.writes);
    out += ", \"orientation\": ";
    AppendQuat(out, k.orientation);
    out += ", \"direction\": ";
    AppendVec(out, k.direction);
    if (k.isLight) {
      out += ", \"intensity\": ";
      AppendNumber(out, k.intensity, 9);
      out += ", \"color\": ";
      AppendColor(out, k.color);
    }
    out += "}";
  }
  out += n.keys.empty() ? "]" : "\n" + pad + " ]";
  if (n.IsGroup()) {
    out += ",\n" + pad + " \"children\": [";
    for (size_t i = 0; i < n.children.size(); ++i) {
      out += i ? ",\n" : "\n";
      AppendNode(out, *n.children[i], indent + 2);
    }
    out += n.children.empty() ? "]" : "\n" + pad + " ]";
  }
  out += "}";
}

}  // namespace

Quat AxisAngle(Vec3 axis, double angleRad) {
  const double len = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  if (!(len > 0) || !std::isfinite(len)) return Quat{};
  const double s = std::sin(angleRad / 2) / len;
  return Quat{std::cos(angleRad / 2), axis.x * s, axis.y * s, axis.z * s};
}

Quat Multiply(const Quat& a, const Quat& b) {
  return Quat{a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
              a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
              a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
              a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

Vec3 Rotate(const Quat& q, const Vec3& v) {
  // v' = q v q*, expanded.
  const double tx = 2 * (q.y * v.z - q.z * v.y);
  const double ty = 2 * (q.z * v.x - q.x * v.z);
  const double tz = 2 * (q.x * v.y - q.y * v.x);
  return Vec3{v.x + q.w * tx + (q.y * tz - q.z * ty),
              v.y + q.w * ty + (q.z * tx - q.x * tz),
              v.z + q.w * tz + (q.x * ty - q.y * tx)};
}

Scene::Scene() {
  root_.type = KVHOST_TYPE_GROUP;
  root_.name = "<scene>";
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
}

void Scene::Turn(Node* node, Vec3 centre, Vec3 axis, double angleRad) {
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
  node->script = true;
  for (Node* c : node->children) CreateScriptTree(c);
}

void Scene::SetKey(Node* node, float frame, int code) {
  Key* key = nullptr;
  for (Key& k : node->keys) {
    if (k.frame == frame && k.code == code) key = &k;
  }
  if (key == nullptr) {
    node->keys.emplace_back();
    key = &node->keys.back();
    key->frame = frame;
    key->code = code;
  }
  ++key->writes;
  key->orientation = node->orientation;
  key->direction = node->Direction();
  key->isLight = node->IsLight();
  if (key->isLight) {
    key->intensity = node->light.intensity;
    std::copy(node->light.color, node->light.color + 4, key->color);
  }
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

void Scene::SelectOnly(Node* node) {
  selection_.clear();
  if (node != nullptr) selection_.push_back(node);
}

void Scene::AddToSelection(Node* node) {
  Deselect(node);
  selection_.push_back(node);
}

void Scene::Deselect(Node* node) {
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

std::string Scene::Json(float activeTime) const {
  std::string out = "{\"activeTime\": ";
  AppendNumber(out, activeTime, 9);
  out += ",\n \"selection\": [";
  for (size_t i = 0; i < selection_.size(); ++i) {
    if (i) out += ", ";
    out += std::to_string(selection_[i]->id);
  }
  out += "],\n \"nodes\": [";
  for (size_t i = 0; i < root_.children.size(); ++i) {
    out += i ? ",\n" : "\n";
    AppendNode(out, *root_.children[i], 2);
  }
  out += root_.children.empty() ? "]}\n" : "\n ]}\n";
  return out;
}

}  // namespace kvhost
