/*
 * Turns a keyed scene into a glTF 2.0 asset: JSON text and one separate binary buffer. MakeGltf
 * adds the ground, the rig node, the rig's lights and the animation to a tinygltf model, while
 * Builder collects the vertex, index and key data as bytes and returns accessor indices. Nodes,
 * lights, materials and accessors refer to each other by index, so the order in which they are
 * added matters. Finish then corrects the JSON that tinygltf writes, and WriteGltf stores both
 * files side by side.
 */
#include "host/hostapp/GltfExport.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/Pi.h"
#include "host/hostapp/Axes.h"
#include "settings/AtomicFile.h"

namespace kvhost {

namespace {

constexpr double kDegToRad = kPi / 180.0;
// The glTF buffer view targets for vertex attributes and for indices. Animation data is neither
// and passes 0.
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;

Vec3 Add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Scale(const Vec3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }

// A quaternion of length zero gives the default Quat instead of a division by zero.
Quat Normalized(const Quat& q) {
  const double n = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  return n > 0 ? Quat{q.w / n, q.x / n, q.y / n, q.z / n} : Quat{};
}

std::vector<double> Rotation(const Quat& q) {
  const Quat n = Normalized(q);
  return {n.x, n.y, n.z, n.w};  // glTF's order: x, y, z, w
}

// Triangles in the scene's ground plane, facing up (+z).
struct Surface {
  std::vector<Vec3> positions;
  std::vector<uint32_t> indices;

  void Triangle(Vec3 a, Vec3 b, Vec3 c) {
    // Counter-clockwise seen from above, glTF's front face.
    const Vec3 u = Sub(b, a), v = Sub(c, a);
    // The z part of the cross product u x v is negative when the corners run clockwise seen from
    // above; swapping two of them reverses the order. For a = (0,0), b = (0,1), c = (1,0) it is
    // 0*0 - 1*1 = -1, so b and c change places. Callers may therefore give corners in either
    // direction.
    if (u.x * v.y - u.y * v.x < 0) std::swap(b, c);
    for (const Vec3& p : {a, b, c}) {
      indices.push_back(static_cast<uint32_t>(positions.size()));
      // Each triangle gets three vertices of its own, none shared, so the indices simply count up.
      positions.push_back(p);
    }
  }
  // A convex quadrilateral, corners in order around it.
  void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
};

// The ground: a disc, and on it a compass whose needle points to the scene's
// north; its marks lie a little above the disc so that no viewer lets the
// disc show through them.
struct Ground {
  Surface disc, marks, north;
};

// Everything is laid out in the scene's axes with z up; Flat converts it to glTF's axes later.
// Sizes on the compass are fractions of the radius, so the whole drawing scales with it.
Ground MakeGround(double radius, double northDeg) {
  Ground g;
  const int kSegments = 96;
  for (int i = 0; i < kSegments; ++i) {
    const double a0 = 2 * kPi * i / kSegments, a1 = 2 * kPi * (i + 1) / kSegments;
    g.disc.Triangle({0, 0, 0}, {radius * std::cos(a0), radius * std::sin(a0), 0},
                    {radius * std::cos(a1), radius * std::sin(a1), 0});
  }
  // Compass bearings turn from north towards east, which lies a quarter
  // turn clockwise from north seen from above.
  const double n = northDeg * kDegToRad;
  // northDeg is measured from +x towards +y. At 90, north is (0, 1) and east is (1, 0), a quarter
  // turn clockwise from it.
  const Vec3 toNorth{std::cos(n), std::sin(n), 0}, toEast{std::sin(n), -std::cos(n), 0};
  const double lift = radius * 0.002;
  // A point `along` towards the bearing and `aside` to its right, in radii.
  auto at = [&](double bearingDeg, double along, double aside) {
    const double b = bearingDeg * kDegToRad;
    // A bearing of 0 gives ahead = north and right = east; a bearing of 90 gives ahead = east and
    // right = south.
    const Vec3 ahead = Add(Scale(toNorth, std::cos(b)), Scale(toEast, std::sin(b)));
    const Vec3 right = Add(Scale(toNorth, -std::sin(b)), Scale(toEast, std::cos(b)));
    Vec3 p = Add(Scale(ahead, along * radius), Scale(right, aside * radius));
    p.z = lift;
    return p;
  };
  // The needle's tip is at 0.8 of the radius and its base, 0.12 wide, crosses the centre. The dark
  // tail is the same triangle turned by 180 degrees.
  g.north.Triangle(at(0, 0.8, 0), at(0, 0, -0.06), at(0, 0, 0.06));
  g.marks.Triangle(at(180, 0.8, 0), at(180, 0, -0.06), at(180, 0, 0.06));
  // The letter N beyond the needle, upright for someone facing north.
  const double top = 0.96, bottom = 0.84, half = 0.045, stroke = 0.018;
  g.north.Quad(at(0, bottom, -half), at(0, top, -half), at(0, top, -half + stroke), at(0, bottom, -half + stroke));
  g.north.Quad(at(0, bottom, half - stroke), at(0, top, half - stroke), at(0, top, half), at(0, bottom, half));
  // The diagonal runs from the top of the left stem to the foot of the right one. The two foot
  // corners come right one first, to keep the order around the shape that Quad needs.
  g.north.Quad(at(0, top, -half), at(0, top, -half + stroke), at(0, bottom, half), at(0, bottom, half - stroke));
  // Ticks: long at east, south and west, short between.
  for (int bearing = 45; bearing < 360; bearing += 45) {
    const double from = bearing % 90 == 0 ? 0.82 : 0.88, w = 0.008;
    g.marks.Quad(at(bearing, from, -w), at(bearing, 0.96, -w), at(bearing, 0.96, w), at(bearing, from, w));
  }
  return g;
}

// The model's one buffer, filled as views and accessors are added.
class Builder {
 public:
  // The model gets one empty buffer for the views to refer to as number 0. The data itself gathers
  // in `bytes`, and Finish writes the real length into the JSON.
  explicit Builder(tinygltf::Model& model) : model_(model) { model_.buffers.resize(1); }

  std::vector<unsigned char> bytes;

  // Stores the values as one accessor and returns its index. `type` sets how many floats make an
  // element, so nine floats of type VEC3 count as 3, and the number of values must be a multiple
  // of that width. Bounds are asked for where glTF requires them: for positions and for the key
  // times of an animation.
  int Floats(const std::vector<float>& values, int type, int target, bool withBounds) {
    const int width = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(type));
    tinygltf::Accessor a;
    a.bufferView = View(values.data(), values.size() * sizeof(float), target);
    a.byteOffset = 0;
    a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    a.count = values.size() / static_cast<size_t>(width);
    a.type = type;
    if (withBounds && a.count > 0) {
      // The bounds start from the first element and are kept per component: in a VEC3, value 4
      // belongs to y because 4 % 3 is 1. They are taken from the floats as stored, so they match
      // the buffer exactly.
      a.minValues.assign(values.begin(), values.begin() + width);
      a.maxValues = a.minValues;
      for (size_t i = 0; i < values.size(); ++i) {
        double& lo = a.minValues[i % static_cast<size_t>(width)];
        double& hi = a.maxValues[i % static_cast<size_t>(width)];
        lo = std::min(lo, static_cast<double>(values[i]));
        hi = std::max(hi, static_cast<double>(values[i]));
      }
    }
    model_.accessors.push_back(a);
    return static_cast<int>(model_.accessors.size()) - 1;
  }

  int Indices(const std::vector<uint32_t>& values) {
    tinygltf::Accessor a;
    a.bufferView = View(values.data(), values.size() * sizeof(uint32_t), kElementArrayBuffer);
    a.byteOffset = 0;
    a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
    a.count = values.size();
    a.type = TINYGLTF_TYPE_SCALAR;
    model_.accessors.push_back(a);
    return static_cast<int>(model_.accessors.size()) - 1;
  }

 private:
  // Every view starts on a multiple of four bytes, as floats and 32-bit
  // indices need.
  int View(const void* data, size_t size, int target) {
    tinygltf::BufferView v;
    v.buffer = 0;
    // Taken before the data is appended. The length leaves out the padding that follows, which
    // only brings the next view to its boundary.
    v.byteOffset = bytes.size();
    v.byteLength = size;
    v.target = target;
    const auto* p = static_cast<const unsigned char*>(data);
    bytes.insert(bytes.end(), p, p + size);
    while (bytes.size() % 4 != 0) bytes.push_back(0);
    model_.bufferViews.push_back(v);
    return static_cast<int>(model_.bufferViews.size()) - 1;
  }

  tinygltf::Model& model_;
};

// Also used for normals: the change of axes is a pure rotation, so the scene's up (0, 0, 1)
// becomes (0, 1, 0) and keeps its length.
std::vector<float> Flat(const std::vector<Vec3>& points) {
  std::vector<float> out;
  out.reserve(points.size() * 3);
  for (const Vec3& p : points) {
    const Vec3 g = GltfFromScene(p);
    out.push_back(static_cast<float>(g.x));
    out.push_back(static_cast<float>(g.y));
    out.push_back(static_cast<float>(g.z));
  }
  return out;
}

int AddMaterial(tinygltf::Model& model, const char* name, double r, double g, double b) {
  tinygltf::Material m;
  m.name = name;
  m.pbrMetallicRoughness.baseColorFactor = {r, g, b, 1.0};
  // Set explicitly because glTF's default is fully metallic; with a roughness of 1 the ground is
  // matt.
  m.pbrMetallicRoughness.metallicFactor = 0.0;
  m.pbrMetallicRoughness.roughnessFactor = 1.0;
  model.materials.push_back(m);
  return static_cast<int>(model.materials.size()) - 1;
}

// One mesh with three primitives, as each colour needs a material of its own. MakeGltf relies on
// this node being the first in the model.
void AddGround(tinygltf::Model& model, Builder& b, const GltfOptions& options, double northDeg) {
  const Ground g = MakeGround(options.groundRadius, northDeg);
  tinygltf::Mesh mesh;
  mesh.name = "Ground";
  const struct {
    const Surface* surface;
    int material;
  } parts[] = {{&g.disc, AddMaterial(model, "Ground", 0.42, 0.47, 0.38)},
               {&g.marks, AddMaterial(model, "Compass", 0.12, 0.12, 0.12)},
               {&g.north, AddMaterial(model, "Compass north", 0.75, 0.08, 0.06)}};
  for (const auto& part : parts) {
    tinygltf::Primitive p;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    p.material = part.material;
    p.attributes["POSITION"] = b.Floats(Flat(part.surface->positions), TINYGLTF_TYPE_VEC3, kArrayBuffer, true);
    // Every surface is flat and horizontal, so each vertex has the same normal.
    const std::vector<Vec3> up(part.surface->positions.size(), Vec3{0, 0, 1});
    p.attributes["NORMAL"] = b.Floats(Flat(up), TINYGLTF_TYPE_VEC3, kArrayBuffer, false);
    p.indices = b.Indices(part.surface->indices);
    mesh.primitives.push_back(p);
  }
  model.meshes.push_back(mesh);
  tinygltf::Node node;
  node.name = "Ground";
  node.mesh = static_cast<int>(model.meshes.size()) - 1;
  model.nodes.push_back(node);
}

// Adds a light to the model's list and returns its index there; a node shows it only after
// UseLight. The glTF fields hold converted values, a channel of 255 becoming 1.0 and the intensity
// scaled, while extras keep the host's own numbers, including the shadow and falloff settings that
// a glTF light has no field for.
int AddLight(tinygltf::Model& model, const SceneLight& light) {
  tinygltf::Light l;
  l.name = light.name;
  l.type = "directional";
  l.color = {light.props.color[0] / 255.0, light.props.color[1] / 255.0, light.props.color[2] / 255.0};
  l.intensity = light.props.intensity * kGltfLuxPerHostIntensity;
  tinygltf::Value::Object host;
  host["intensity"] = tinygltf::Value(static_cast<double>(light.props.intensity));
  tinygltf::Value::Array color;
  for (unsigned char c : light.props.color) color.emplace_back(static_cast<int>(c));
  host["color"] = tinygltf::Value(color);
  host["falloff"] = tinygltf::Value(light.props.falloff);
  host["shadowType"] = tinygltf::Value(light.props.shadowType);
  host["shadowImageDependent"] = tinygltf::Value(light.props.shadowImageDependent);
  host["shadowMapSize"] = tinygltf::Value(light.props.shadowMapSize);
  host["shadowMapSharpness"] = tinygltf::Value(light.props.shadowMapSharpness);
  tinygltf::Value::Object extras;
  extras["host"] = tinygltf::Value(host);
  l.extras = tinygltf::Value(extras);
  model.lights.push_back(l);
  return static_cast<int>(model.lights.size()) - 1;
}

void UseLight(tinygltf::Node& node, int light) {
  tinygltf::Value::Object ref;
  ref["light"] = tinygltf::Value(light);
  node.extensions["KHR_lights_punctual"] = tinygltf::Value(ref);
}

// The animation's time line, shared by every sampler whose keys fall on the
// same frames.
class Times {
 public:
  Times(Builder& b, double framesPerSecond) : b_(b), fps_(framesPerSecond) {}
  int For(const std::vector<float>& frames) {
    // Frames must match exactly, in number and value, for an accessor to be shared.
    for (const auto& known : known_)
      if (known.first == frames) return known.second;
    std::vector<float> seconds;
    seconds.reserve(frames.size());
    // glTF keys are in seconds: at 30 frames per second, frames 0 and 15 become 0 and 0.5.
    for (float f : frames) seconds.push_back(static_cast<float>(f / fps_));
    const int accessor = b_.Floats(seconds, TINYGLTF_TYPE_SCALAR, 0, true);
    known_.emplace_back(frames, accessor);
    return accessor;
  }

 private:
  Builder& b_;
  double fps_;
  std::vector<std::pair<std::vector<float>, int>> known_;
};

// Input and output are accessor indices with one output element for each key time. For rotations,
// LINEAR means spherical interpolation in glTF.
int AddSampler(tinygltf::Animation& animation, int input, int output) {
  tinygltf::AnimationSampler s;
  s.input = input;
  s.output = output;
  s.interpolation = "LINEAR";
  animation.samplers.push_back(s);
  return static_cast<int>(animation.samplers.size()) - 1;
}

const char* const kPointerPath = "pointer";

// The path becomes one rotation channel on the rig's node, and each light with intensity keys gets
// a channel of its own. `lights` and `lightIndex` run in parallel: the first holds a light's
// position in scene.lights, the second its index in the model, and these differ once a light
// outside the rig has been skipped.
void AddAnimation(tinygltf::Model& model, Builder& b, const KeyedScene& scene, const std::vector<size_t>& lights,
                  int rigNode, const std::vector<int>& lightIndex, const GltfOptions& options) {
  tinygltf::Animation animation;
  animation.name = "Sun";
  Times times(b, options.framesPerSecond);
  if (!scene.path.empty()) {
    std::vector<float> frames, values;
    Quat previous{};
    for (size_t i = 0; i < scene.path.size(); ++i) {
      frames.push_back(scene.path[i].frame);
      Quat q = Normalized(GltfFromScene(scene.path[i].orientation));
      // q and -q are the same turn; keeping neighbours in one hemisphere
      // makes every viewer interpolate the short way.
      if (i > 0 && q.w * previous.w + q.x * previous.x + q.y * previous.y + q.z * previous.z < 0)
        q = {-q.w, -q.x, -q.y, -q.z};
      // Kept after the change of sign, so each key is compared with its neighbour as it was
      // written.
      previous = q;
      for (double c : {q.x, q.y, q.z, q.w}) values.push_back(static_cast<float>(c));
    }
    tinygltf::AnimationChannel c;
    c.sampler = AddSampler(animation, times.For(frames), b.Floats(values, TINYGLTF_TYPE_VEC4, 0, false));
    c.target_node = rigNode;
    c.target_path = "rotation";
    animation.channels.push_back(c);
  }
  for (size_t l = 0; l < lights.size(); ++l) {
    const SceneLight& light = scene.lights[lights[l]];
    if (light.intensity.empty()) continue;
    std::vector<float> frames, values;
    for (const IntensityKey& k : light.intensity) {
      frames.push_back(k.frame);
      // The same factor as in AddLight, so keyed and fixed intensities share one unit.
      values.push_back(static_cast<float>(k.intensity * kGltfLuxPerHostIntensity));
    }
    tinygltf::AnimationChannel c;
    c.sampler = AddSampler(animation, times.For(frames), b.Floats(values, TINYGLTF_TYPE_SCALAR, 0, false));
    // Core glTF channels can only move, turn, scale or morph a node. An intensity is reached
    // through KHR_animation_pointer, by a JSON pointer into the light list such as
    // /extensions/KHR_lights_punctual/lights/2/intensity.
    c.target_path = kPointerPath;
    tinygltf::Value::Object pointer;
    pointer["pointer"] = tinygltf::Value("/extensions/KHR_lights_punctual/lights/" +
                                         std::to_string(lightIndex[l]) + "/intensity");
    c.target_extensions["KHR_animation_pointer"] = tinygltf::Value(pointer);
    animation.channels.push_back(c);
  }
  // glTF does not allow an animation without channels, so a scene without keys gets none.
  if (animation.channels.empty()) return;
  model.animations.push_back(animation);
  bool pointers = false;
  for (const auto& c : model.animations.back().channels) pointers = pointers || c.target_path == kPointerPath;
  if (pointers) model.extensionsUsed.push_back("KHR_animation_pointer");
}

// tinygltf writes a channel's target node even when it has none (-1), which
// a pointer channel must leave out, and writes buffers inline; the asset
// keeps its buffer in a file of its own.
std::string Finish(const std::string& tinyJson, size_t bufferBytes, const std::string& bufferUri) {
  nlohmann::json j = nlohmann::json::parse(tinyJson);
  if (j.contains("animations")) {
    for (auto& animation : j["animations"])
      for (auto& channel : animation["channels"]) {
        auto& target = channel["target"];
        // Only pointer channels lose their node; the rig's rotation channel needs it.
        if (target.value("path", "") == kPointerPath) target.erase("node");
      }
  }
  // Replaces the model's empty buffer with the name and true length of the separate file; the
  // views' offsets already refer to those bytes.
  j["buffers"] = nlohmann::json::array({{{"byteLength", bufferBytes}, {"uri", bufferUri}}});
  return j.dump(1) + "\n";
}

// Keeps the characters a URI allows unescaped and writes any other byte as % and two hex digits: a
// space, 0x20, becomes %20. The bytes must be unsigned, both for isalnum and so that the shift
// gives an index from 0 to 15.
std::string PercentEncoded(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

GltfAsset MakeGltf(const KeyedScene& scene, const GltfOptions& options) {
  tinygltf::Model model;
  model.asset.version = "2.0";
  model.asset.generator = "Kelvane stand-in host";
  tinygltf::Value::Object info;
  info["framesPerSecond"] = tinygltf::Value(options.framesPerSecond);
  info["northDegrees"] = tinygltf::Value(scene.northDeg);
  model.asset.extras = tinygltf::Value(info);
  Builder b(model);

  AddGround(model, b, options, scene.northDeg);
  tinygltf::Scene root;
  root.name = "Scene";
  // Node 0 is the ground, which AddGround has just put into an empty model.
  root.nodes.push_back(0);

  // The rig at the top of the glTF scene, its lights directly below it,
  // each turned in the rig's own frame as it is in the host.
  const int rigNode = static_cast<int>(model.nodes.size());
  {
    tinygltf::Node n;
    n.name = kRigName;
    n.rotation = Rotation(GltfFromScene(scene.rigOrientation));
    model.nodes.push_back(n);
  }
  root.nodes.push_back(rigNode);
  // A node's rotation in its parent's frame is the inverse of the parent's rotation times its own.
  // The turn to glTF's axes would stand before both and cancel out, so the scene's quaternions are
  // used here unconverted.
  const Quat toRig = Conjugate(Normalized(scene.rigOrientation));
  std::vector<size_t> lights;
  std::vector<int> lightIndex;
  for (size_t i = 0; i < scene.lights.size(); ++i) {
    const SceneLight& light = scene.lights[i];
    // Lights outside the rig are not exported.
    if (!light.inRig) continue;
    const int index = AddLight(model, light);
    lights.push_back(i);
    lightIndex.push_back(index);
    if (light.handle == scene.rig) {
      // A rig of one light: the light is the rig's own node.
      UseLight(model.nodes[static_cast<size_t>(rigNode)], index);
      continue;
    }
    tinygltf::Node n;
    n.name = light.name;
    n.rotation = Rotation(Multiply(toRig, light.orientation));
    UseLight(n, index);
    model.nodes.push_back(n);
    // The rig is looked up by index again, as adding a node can move the others in memory.
    model.nodes[static_cast<size_t>(rigNode)].children.push_back(static_cast<int>(model.nodes.size()) - 1);
  }
  model.scenes.push_back(root);
  model.defaultScene = 0;
  // Comes after the loop because it needs the rig's node and the final light indices.
  AddAnimation(model, b, scene, lights, rigNode, lightIndex, options);

  tinygltf::TinyGLTF writer;
  std::ostringstream text;
  // Written compact and as text, not binary: Finish parses it and lays it out anew.
  writer.WriteGltfSceneToStream(&model, text, false, false);
  GltfAsset asset;
  asset.json = Finish(text.str(), b.bytes.size(), options.bufferUri);
  // Moved out only after Finish has been given the size.
  asset.buffer = std::move(b.bytes);
  return asset;
}

// The file's name without folder and last extension, plus .bin: out/sun.gltf gives sun.bin. A dot
// in first place does not start an extension, so .gltf gives .gltf.bin.
std::string GltfBufferName(const std::string& gltfPath) {
  const size_t slash = gltfPath.find_last_of("/\\");
  std::string name = slash == std::string::npos ? gltfPath : gltfPath.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name + ".bin";
}

bool WriteGltf(const KeyedScene& scene, GltfOptions options, const std::string& gltfPath) {
  const std::string bufferName = GltfBufferName(gltfPath);
  const size_t slash = gltfPath.find_last_of("/\\");
  const std::string bufferPath =
      (slash == std::string::npos ? std::string() : gltfPath.substr(0, slash + 1)) + bufferName;
  // The file on disk keeps its plain name; only the reference in the JSON is encoded. `options` is
  // a copy, so the caller's bufferUri stays as it was.
  options.bufferUri = PercentEncoded(bufferName);
  const GltfAsset asset = MakeGltf(scene, options);
  // The buffer goes first: if it cannot be written, the .gltf file that would refer to it is not
  // touched.
  return WriteFileAtomically(bufferPath, asset.buffer.data(), asset.buffer.size()) &&
         WriteFileAtomically(gltfPath, asset.json.data(), asset.json.size());
}

}  // namespace kvhost
