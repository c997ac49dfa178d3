#include "host/tsxapi/Scene.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <thread>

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

// The scene's JSON, written in pieces to a sink as it is made: the text of a
// scene with every key of a long run is hundreds of megabytes, more than a
// 32-bit host should hold at once.
class JsonOut {
 public:
  explicit JsonOut(const Scene::TextSink& sink) : sink_(sink), buffer_(new char[kBufferBytes]) {}

  void Put(char c) {
    if (used_ == kBufferBytes) Flush();
    buffer_[used_++] = c;
  }
  void Put(const char* s) { Put(s, std::strlen(s)); }
  void Put(const std::string& s) { Put(s.data(), s.size()); }
  void Put(const char* s, size_t n) {
    if (kBufferBytes - used_ < n) {
      Flush();
      if (n > kBufferBytes) {
        Send(s, n);
        return;
      }
    }
    std::memcpy(buffer_.get() + used_, s, n);
    used_ += n;
  }
  void Int(long v) {
    char buf[24];
    Put(buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, v).ptr - buf));
  }
  // As printf's "%.<digits>g" (the same text, faster), "null" when not
  // finite. Every precision asked for here is 9 digits or more, so a whole
  // number below 1e9, such as a frame or a 0 or 1 of a quaternion, prints as
  // the integer it is.
  void Number(double v, int digits) {
    if (!std::isfinite(v)) {
      Put("null", 4);
      return;
    }
    if (v == 0) {
      Put(std::signbit(v) ? "-0" : "0");
      return;
    }
    if (std::fabs(v) < 1e9 && v == static_cast<double>(static_cast<long>(v))) {
      Int(static_cast<long>(v));
      return;
    }
    char buf[40];
    Put(buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits).ptr - buf));
  }
  void String(const std::string& s) {
    Put('"');
    for (unsigned char c : s) {
      switch (c) {
        case '"': Put("\\\"", 2); break;
        case '\\': Put("\\\\"); break;
        case '\n': Put("\\n"); break;
        case '\r': Put("\\r"); break;
        case '\t': Put("\\t"); break;
        default:
          if (c < 0x20 || c >= 0x7F) {
            // Names are bytes in the host's code page; keep them readable and
            // the file valid JSON whatever they hold.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            Put(buf);
          } else {
            Put(static_cast<char>(c));
          }
      }
    }
    Put('"');
  }
  void Quaternion(const Quat& q) {
    Put('[');
    Number(q.w, 17); Put(", ");
    Number(q.x, 17); Put(", ");
    Number(q.y, 17); Put(", ");
    Number(q.z, 17);
    Put(']');
  }
  void Vector(const Vec3& v) {
    Put('[');
    Number(v.x, 17); Put(", ");
    Number(v.y, 17); Put(", ");
    Number(v.z, 17);
    Put(']');
  }
  void Color(const unsigned char c[4]) {
    Put('[');
    for (int i = 0; i < 4; ++i) {
      if (i) Put(", ");
      Int(c[i]);
    }
    Put(']');
  }

  // False once the sink has refused a piece: nothing more goes to it.
  bool Good() const { return !failed_; }
  bool Flush() {
    Send(buffer_.get(), used_);
    used_ = 0;
    return !failed_;
  }

 private:
  static constexpr size_t kBufferBytes = 1 << 18;

  void Send(const char* data, size_t size) {
    if (!failed_ && size > 0 && !sink_(data, size)) failed_ = true;
  }

  const Scene::TextSink& sink_;
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
  bool failed_ = false;
};

// Closes a list whose opening line is indented by `pad`: at once when it is
// empty, else on a line of its own.
void EndList(JsonOut& out, bool empty, const std::string& pad) {
  if (empty) {
    out.Put(']');
  } else {
    out.Put('\n');
    out.Put(pad);
    out.Put(" ]");
  }
}

bool WriteNode(JsonOut& out, const Node& n, int indent, unsigned threads);

// The nodes of a list, each indented by `indent`, and the list's end.
bool WriteNodes(JsonOut& out, const std::vector<Node*>& nodes, int indent, unsigned threads) {
  for (size_t i = 0; i < nodes.size(); ++i) {
    out.Put(i ? ",\n" : "\n");
    if (!WriteNode(out, *nodes[i], indent, threads)) return false;
  }
  EndList(out, nodes.empty(), std::string(static_cast<size_t>(indent - 2), ' '));
  return true;
}

// Keys [from, to) of a node, each with its direction worked out before.
void WriteKeyRange(JsonOut& out, const Keys& keys, const Vec3* directions, size_t from, size_t to,
                   const std::string& pad) {
  for (size_t i = from; i < to; ++i) {
    const Key& k = keys[i];
    out.Put(i == 0 ? "\n" : ",\n");
    out.Put(pad);
    out.Put("  {\"frame\": ");
    out.Number(k.frame, 9);
    out.Put(", \"code\": ");
    out.Int(k.code);
    out.Put(", \"writes\": ");
    out.Int(k.writes);
    out.Put(", \"orientation\": ");
    out.Quaternion(k.orientation);
    out.Put(", \"direction\": ");
    out.Vector(directions[i - from]);
    if (k.isLight) {
      out.Put(", \"intensity\": ");
      out.Number(k.intensity, 9);
      out.Put(", \"color\": ");
      out.Color(k.color);
    }
    out.Put('}');
  }
}

// A long run's keys are most of the text, and printing their numbers most of
// its time: blocks of them are printed side by side on `threads` threads,
// then handed on in order. The directions are worked out on the calling
// thread, whose floating-point settings the scene's arithmetic has always
// had (a new thread's x87 rounds to a shorter precision); printing a number
// is integer work.
bool WriteKeys(JsonOut& out, const Keys& keys, const std::string& pad, unsigned threads) {
  constexpr size_t kBlock = 16384;
  std::vector<Vec3> directions;
  // Kept from one round to the next: fresh megabytes each round would cost
  // more in page faults than the printing saves.
  std::vector<std::string> texts;
  std::vector<Scene::TextSink> sinks;
  std::vector<std::unique_ptr<JsonOut>> pieces;
  for (size_t base = 0; base < keys.size(); base += kBlock * threads) {
    const size_t end = std::min(keys.size(), base + kBlock * threads);
    directions.resize(end - base);
    for (size_t i = base; i < end; ++i) directions[i - base] = keys[i].Direction();
    if (end - base <= kBlock) {
      WriteKeyRange(out, keys, directions.data(), base, end, pad);
    } else {
      if (pieces.empty()) {
        texts.resize(threads);
        for (unsigned t = 0; t < threads; ++t) {
          sinks.push_back([&texts, t](const char* data, size_t size) { return texts[t].append(data, size), true; });
        }
        for (unsigned t = 0; t < threads; ++t) pieces.push_back(std::make_unique<JsonOut>(sinks[t]));
      }
      std::vector<std::thread> workers;
      for (unsigned t = 0; t < threads && base + t * kBlock < end; ++t) {
        texts[t].clear();
        workers.emplace_back([&, t] {
          const size_t from = base + t * kBlock, to = std::min(end, from + kBlock);
          WriteKeyRange(*pieces[t], keys, directions.data() + (from - base), from, to, pad);
          pieces[t]->Flush();
        });
      }
      for (std::thread& w : workers) w.join();
      for (size_t t = 0; t < workers.size(); ++t) out.Put(texts[t]);
    }
    if (!out.Good()) return false;
  }
  return true;
}

bool WriteNode(JsonOut& out, const Node& n, int indent, unsigned threads) {
  const std::string pad(indent, ' ');
  out.Put(pad);
  out.Put("{\"id\": ");
  out.Int(n.id);
  out.Put(", \"name\": ");
  out.String(n.name);
  out.Put(", \"type\": ");
  out.Int(n.type);
  out.Put(", \"kind\": \"");
  out.Put(KindOf(n.type));
  out.Put("\", \"script\": ");
  out.Put(n.script ? "true" : "false");
  out.Put(",\n");
  out.Put(pad);
  out.Put(" \"orientation\": ");
  out.Quaternion(n.orientation);
  out.Put(", \"direction\": ");
  out.Vector(n.Direction());
  out.Put(", \"position\": ");
  out.Vector(n.position);
  if (n.IsLight()) {
    const kvLightProps p = n.OwnLight();
    out.Put(",\n");
    out.Put(pad);
    out.Put(" \"light\": {\"color\": ");
    out.Color(p.color);
    out.Put(", \"intensity\": ");
    out.Number(p.intensity, 9);
    out.Put(", \"falloff\": ");
    out.Int(p.falloff);
    out.Put(", \"shadowType\": ");
    out.Int(p.shadowType);
    out.Put(", \"shadowImageDependent\": ");
    out.Int(p.shadowImageDependent);
    out.Put(", \"shadowMapSize\": ");
    out.Int(p.shadowMapSize);
    out.Put(", \"shadowMapSharpness\": ");
    out.Int(p.shadowMapSharpness);
    out.Put('}');
  }
  out.Put(",\n");
  out.Put(pad);
  out.Put(" \"keys\": [");
  if (!WriteKeys(out, n.keys, pad, threads)) return false;
  EndList(out, n.keys.empty(), pad);
  if (n.IsGroup()) {
    out.Put(",\n");
    out.Put(pad);
    out.Put(" \"children\": [");
    if (!WriteNodes(out, n.children, indent + 2, threads)) return false;
  }
  out.Put('}');
  return out.Good();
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

Quat Conjugate(const Quat& q) { return Quat{q.w, -q.x, -q.y, -q.z}; }

// Out of line on purpose: on the x87 a copy inlined into its caller may keep
// other intermediate precision, and a key's direction, worked out whenever it
// is read, must come out the same every time.
__attribute__((noinline)) Vec3 DirectionOf(const Quat& q) { return Rotate(q, Vec3{0, 0, -1}); }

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
  if (!node->script) node->ownIntensity = node->light.intensity;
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

bool Scene::WriteJson(float activeTime, const TextSink& sink, unsigned threads) const {
  if (threads == 0) threads = std::min(4u, std::max(1u, std::thread::hardware_concurrency()));
  JsonOut out(sink);
  out.Put("{\"activeTime\": ");
  out.Number(activeTime, 9);
  out.Put(",\n \"selection\": [");
  for (size_t i = 0; i < selection_.size(); ++i) {
    if (i) out.Put(", ");
    out.Int(selection_[i]->id);
  }
  out.Put("],\n \"nodes\": [");
  if (!WriteNodes(out, root_.children, 2, threads)) return false;
  out.Put("}\n");
  return out.Flush();
}

std::string Scene::Json(float activeTime) const {
  std::string text;
  WriteJson(activeTime, [&text](const char* data, size_t size) {
    text.append(data, size);
    return true;
  });
  return text;
}

}  // namespace kvhost
