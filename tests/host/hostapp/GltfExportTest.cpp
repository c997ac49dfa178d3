// The glTF asset of a keyed rig, read back as a consumer reads it: the JSON,
// and the buffer through its accessors. The axes, the keys' times and
// rotations, the lights and their animated intensities, and the ground's
// compass.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>

#include "host/hostapp/Axes.h"
#include "host/hostapp/GltfExport.h"
#include "tests/host/hostapp/KeyedRig.h"
#include "tests/support/ScratchFolder.h"

namespace {

using kvhost::GltfFromScene;
using kvhost::Quat;
using kvhost::SceneFromGltf;
using kvhost::Vec3;
using nlohmann::json;

// A tolerance of 0 asks for equal components, though 0 and -0 still pass.
void ExpectNear(const Vec3& a, const Vec3& b, double tolerance, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// The three unit vectors pin the whole mapping: scene (x, y, z) becomes glTF (x, z, -y). The
// random turns then check that rotations follow the same mapping as points.
TEST(Axes, SceneUpIsGltfUpAndTurnsKeepTheirSense) {
  ExpectNear(GltfFromScene(Vec3{0, 0, 1}), Vec3{0, 1, 0}, 0, "up");
  ExpectNear(GltfFromScene(Vec3{1, 0, 0}), Vec3{1, 0, 0}, 0, "x");
  ExpectNear(GltfFromScene(Vec3{0, 1, 0}), Vec3{0, 0, -1}, 0, "y");
  // The fixed seed repeats the same samples on each run, so a failure can be reproduced.
  std::mt19937 rng(12);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int i = 0; i < 200; ++i) {
    const Quat q = kvhost::AxisAngle(Vec3{u(rng), u(rng), u(rng)}, 3 * u(rng));
    const Vec3 v{u(rng), u(rng), u(rng)};
    // A node's glTF rotation turns glTF's -Z onto the scene's ray, converted.
    ExpectNear(kvhost::DirectionOf(GltfFromScene(q)), GltfFromScene(kvhost::DirectionOf(q)), 1e-12, "ray");
    // Swapping two components and changing a sign rounds nothing, so the point has to come back
    // exactly.
    ExpectNear(SceneFromGltf(GltfFromScene(v)), v, 0, "point back");
    // q and -q are the same turn, yet the components are compared with their signs, so the round
    // trip may not flip the quaternion either.
    const Quat back = SceneFromGltf(GltfFromScene(q));
    EXPECT_NEAR(back.w, q.w, 1e-15);
    EXPECT_NEAR(back.x, q.x, 1e-15);
  }
  // A proper turn: x times y is still z, so handedness is kept.
  const Vec3 a = GltfFromScene(Vec3{1, 0, 0}), b = GltfFromScene(Vec3{0, 1, 0});
  // Here a is (1, 0, 0) and b is (0, 0, -1), whose cross product is (0, 1, 0), glTF's up. A
  // mapping that merely swapped y and z would give (0, -1, 0) and fail.
  ExpectNear(Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}, GltfFromScene(Vec3{0, 0, 1}),
             0, "x cross y");
}

// The asset as JSON and its buffer, with typed reads through the accessors.
struct Read {
  json j;
  std::vector<unsigned char> bin;

  // Both members are copies, so the reader may outlive the temporary asset that the tests pass in.
  // Malformed JSON throws from json::parse and fails the test.
  explicit Read(const kvhost::GltfAsset& asset) : j(json::parse(asset.json)), bin(asset.buffer) {}

  // Follows accessor to buffer view to bytes. The element count times the width gives the number
  // of floats: six VEC4 keys are 24 floats, or 96 bytes. Elements are read as tightly packed.
  std::vector<float> Floats(int accessor) const {
    const json& a = j["accessors"][accessor];
    EXPECT_EQ(a["componentType"], 5126);
    const json& v = j["bufferViews"][a["bufferView"].get<int>()];
    // A type outside this table makes at() throw, so a new accessor type read through here needs
    // its width added.
    static const std::map<std::string, int> kWidth = {{"SCALAR", 1}, {"VEC3", 3}, {"VEC4", 4}};
    const size_t n = a["count"].get<size_t>() * static_cast<size_t>(kWidth.at(a["type"]));
    // glTF lets either byteOffset be left out, meaning 0; the view's and the accessor's add up.
    const size_t offset = v.value("byteOffset", 0u) + a.value("byteOffset", 0u);
    EXPECT_LE(offset + n * 4, bin.size());
    EXPECT_EQ(offset % 4, 0u);
    std::vector<float> out(n);
    std::memcpy(out.data(), bin.data() + offset, n * 4);
    return out;
  }
  // Accepts 32-bit indices only; an exporter that changed to 16-bit ones would fail the component
  // type check.
  std::vector<uint32_t> Indices(int accessor) const {
    const json& a = j["accessors"][accessor];
    EXPECT_EQ(a["componentType"], 5125);
    const json& v = j["bufferViews"][a["bufferView"].get<int>()];
    std::vector<uint32_t> out(a["count"].get<size_t>());
    std::memcpy(out.data(), bin.data() + v.value("byteOffset", 0u), out.size() * 4);
    return out;
  }
  // The pointer leads into j and is good only while this Read lives. The first node of that name
  // wins, and each node before it needs a name too.
  const json* Node(const std::string& name) const {
    for (const json& n : j["nodes"])
      if (n["name"] == name) return &n;
    return nullptr;
  }
};

// Row i is the key of frame i, and the third number is its intensity. The first row must stay at
// 0, because the light test tells a light's own intensity from frame 0's by it.
const std::vector<kvtest::SunAt> kDay = {{-3, 250, 0}, {5, 260, 40}, {30, 300, 150}, {61, 359, 190},
                                         {30, 60, 150}, {-8, 110, 0}};

TEST(GltfExport, RotationKeysPlayAtTheFrameRateAndPointTheRigAlongTheKeysRays) {
  kvhost::Scene scene;
  kvtest::MakeKeyedRig(scene, kDay);
  const kvhost::KeyedScene rig = kvtest::Keyed(scene);
  // Several rates show that the key times come from the option and not from a constant: frame 3
  // falls at 0.1 s at 30 frames a second and at 0.125 s at 24.
  for (double fps : {30.0, 24.0, 25.0}) {
    kvhost::GltfOptions o;
    o.framesPerSecond = fps;
    const Read r(kvhost::MakeGltf(rig, o));
    // The rotation is expected as the first channel, ahead of any intensity pointers; the
    // assertion on the path stops the test if that order changes.
    const json& anim = r.j["animations"][0];
    const json& channel = anim["channels"][0];
    ASSERT_EQ(channel["target"]["path"], "rotation");
    EXPECT_EQ(r.j["nodes"][channel["target"]["node"].get<int>()]["name"], "SUN");
    const json& sampler = anim["samplers"][channel["sampler"].get<int>()];
    // glTF lets a sampler omit its interpolation, which then means LINEAR, so both spellings pass.
    EXPECT_EQ(sampler.value("interpolation", "LINEAR"), "LINEAR");
    const std::vector<float> t = r.Floats(sampler["input"]);
    const std::vector<float> q = r.Floats(sampler["output"]);
    ASSERT_EQ(t.size(), kDay.size());
    ASSERT_EQ(q.size(), 4 * kDay.size());
    // The comparison is exact: the JSON has to hold the stored float's value. For the last key, 5
    // / 30 kept as a double would differ from it.
    EXPECT_EQ(r.j["accessors"][sampler["input"].get<int>()]["max"][0], t.back());
    for (size_t i = 0; i < kDay.size(); ++i) {
      EXPECT_FLOAT_EQ(t[i], static_cast<float>(i / fps));
      // glTF stores x, y, z, w while Quat takes w first, hence slot 4 * i + 3 in front.
      const Quat g{q[4 * i + 3], q[4 * i], q[4 * i + 1], q[4 * i + 2]};
      EXPECT_NEAR(g.w * g.w + g.x * g.x + g.y * g.y + g.z * g.z, 1, 1e-6);
      // The -Z axis of the glTF rotation, back in scene axes, is the key's ray.
      ExpectNear(SceneFromGltf(kvhost::DirectionOf(g)), rig.path[i].Direction(), 1e-6,
                 "frame " + std::to_string(i));
      if (i > 0) {
        // The previous key sits four floats back, so for i = 1 its w is q[3] and its x, y, z are
        // q[0] to q[2]. A negative product would mean the signs flipped between keys, and a viewer
        // blending plain components would swing the long way round.
        const double dot = g.w * q[4 * i - 1] + g.x * q[4 * i - 4] + g.y * q[4 * i - 3] + g.z * q[4 * i - 2];
        EXPECT_GE(dot, 0) << "neighbouring keys in opposite hemispheres at " << i;
      }
    }
  }
}

// The static intensity is the light's own, what a viewer without the pointer
// extension shows all along; the run starts at night, where frame 0's
// intensity, which the light holds after the run, is 0.
TEST(GltfExport, LightsAreDirectionalWithTheHostsColourAndOwnIntensityAnimatedByPointer) {
  kvhost::Scene scene;
  kvtest::KeyedRigOptions three;
  // The order of these names gives the light indices checked below: SunRay 0, SunShade 1,
  // SunReflect 2.
  three.lights = {"SunRay", "SunShade", "SunReflect"};
  three.ownIntensity = 123;
  three.reflectTurn = kvhost::AxisAngle(Vec3{1, 0, 0}, kvtest::kPi);
  // With a first key that was not dark, the static intensity below could no longer be told apart
  // from a value left by the run.
  ASSERT_EQ(kDay.front().intensity, 0);
  kvtest::MakeKeyedRig(scene, kDay, three);
  kvhost::Node* shade = scene.FindPath("SunShade");
  shade->light.color[0] = 255;
  shade->light.color[1] = 51;
  shade->light.color[2] = 0;
  shade->light.shadowType = 3;
  ASSERT_EQ(shade->light.intensity, 0) << "frame 0's, as a run leaves it";
  const kvhost::KeyedScene rig = kvtest::Keyed(scene);
  const Read r(kvhost::MakeGltf(rig, {}));

  const json& lights = r.j["extensions"]["KHR_lights_punctual"]["lights"];
  ASSERT_EQ(lights.size(), 3u);
  const json& l = lights[1];
  EXPECT_EQ(l["name"], "SunShade");
  EXPECT_EQ(l["type"], "directional");
  // The host's 123 is scaled by 0.01, and a colour byte is divided by 255, so 51 becomes 0.2. The
  // extras keep the unscaled 123 and the shadow type.
  EXPECT_DOUBLE_EQ(l["intensity"].get<double>(), 1.23);
  EXPECT_DOUBLE_EQ(l["color"][0].get<double>(), 1.0);
  EXPECT_DOUBLE_EQ(l["color"][1].get<double>(), 0.2);
  EXPECT_EQ(l["extras"]["host"]["shadowType"], 3);
  EXPECT_EQ(l["extras"]["host"]["intensity"], 123.0);

  const json* sun = r.Node("SUN");
  ASSERT_NE(sun, nullptr);
  EXPECT_EQ((*sun)["children"].size(), 3u);
  // The reflection light looks the other way inside the rig: its local turn
  // is the host's half turn about x.
  const json& reflect = *r.Node("SunReflect");
  EXPECT_EQ(reflect["extensions"]["KHR_lights_punctual"]["light"], 2);
  // A half turn about x has an x component of 1 or -1, and both signs mean the same turn.
  EXPECT_NEAR(std::fabs(reflect["rotation"][0].get<double>()), 1, 1e-12);

  const json& anim = r.j["animations"][0];
  // Counts the pointer channels and also serves as the expected light index, so the channels must
  // come in the order of the lights.
  int pointers = 0;
  for (const json& c : anim["channels"]) {
    if (c["target"]["path"] != "pointer") continue;
    EXPECT_FALSE(c["target"].contains("node")) << "a pointer channel names no node";
    const std::string pointer = c["target"]["extensions"]["KHR_animation_pointer"]["pointer"];
    EXPECT_EQ(pointer, "/extensions/KHR_lights_punctual/lights/" + std::to_string(pointers) + "/intensity");
    const json& s = anim["samplers"][c["sampler"].get<int>()];
    const std::vector<float> v = r.Floats(s["output"]);
    ASSERT_EQ(v.size(), kDay.size()) << "one key a frame, frame 0's written twice";
    for (size_t i = 0; i < kDay.size(); ++i) EXPECT_FLOAT_EQ(v[i], kDay[i].intensity * 0.01f);
    // Keys on the same frames share one time line.
    EXPECT_EQ(s["input"], anim["samplers"][0]["input"]);
    ++pointers;
  }
  // Without this count, an asset with no pointer channels would pass the loop unchecked.
  EXPECT_EQ(pointers, 3);
  const auto used = r.j["extensionsUsed"].get<std::vector<std::string>>();
  EXPECT_NE(std::find(used.begin(), used.end(), "KHR_animation_pointer"), used.end());
  EXPECT_NE(std::find(used.begin(), used.end(), "KHR_lights_punctual"), used.end());
  EXPECT_FALSE(r.j.contains("extensionsRequired")) << "a viewer without the extensions still shows the scene";
}

// When the only light is SUN itself, the rig's node carries the light directly and has no
// children. Without intensity keys the rotation is the one channel left, and the exact list shows
// that the pointer extension is not declared when unused.
TEST(GltfExport, RigOfOneLightCarriesItsLightAndWithoutIntensityKeysNoPointers) {
  kvhost::Scene scene;
  kvtest::KeyedRigOptions one;
  one.lights = {"SUN"};
  one.intensities = false;
  kvtest::MakeKeyedRig(scene, kDay, one);
  const Read r(kvhost::MakeGltf(kvtest::Keyed(scene), {}));
  const json& sun = *r.Node("SUN");
  EXPECT_EQ(sun["extensions"]["KHR_lights_punctual"]["light"], 0);
  EXPECT_FALSE(sun.contains("children"));
  EXPECT_EQ(r.j["animations"][0]["channels"].size(), 1u);
  const auto used = r.j["extensionsUsed"].get<std::vector<std::string>>();
  EXPECT_EQ(used, std::vector<std::string>{"KHR_lights_punctual"});
}

TEST(GltfExport, GroundFacesUpAndItsCompassPointsToTheScenesNorth) {
  kvhost::Scene scene;
  kvtest::MakeKeyedRig(scene, kDay);
  // The rig is built once and exported again for each angle, including a fractional and a negative
  // one.
  for (double north : {0.0, 90.0, 30.5, -120.0}) {
    scene.SetNorth(north);
    const Read r(kvhost::MakeGltf(kvtest::Keyed(scene), {}));
    const json& mesh = r.j["meshes"][(*r.Node("Ground"))["mesh"].get<int>()];
    for (const json& p : mesh["primitives"]) {
      const std::vector<float> pos = r.Floats(p["attributes"]["POSITION"]);
      const std::vector<uint32_t> idx = r.Indices(p["indices"]);
      ASSERT_EQ(idx.size() % 3, 0u);
      Vec3 sum;
      for (size_t t = 0; t < idx.size(); t += 3) {
        // Looks up corner k of the triangle at t; a position takes three floats, so vertex 7
        // starts at float 21.
        auto at = [&](size_t k) {
          return Vec3{pos[3 * idx[t + k]], pos[3 * idx[t + k] + 1], pos[3 * idx[t + k] + 2]};
        };
        const Vec3 a = at(0), b = at(1), c = at(2);
        const Vec3 u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z};
        // This is the y component of the cross product. For u = (1, 0, 0) and v = (0, 0, -1),
        // anticlockwise seen from above, it is 1.
        EXPECT_GT(u.z * v.x - u.x * v.z, 0) << "a triangle facing down, north " << north;  // glTF +Y of u x v
        // The sum is not divided by the number of corners, since a positive factor leaves its
        // bearing unchanged.
        sum = {sum.x + a.x + b.x + c.x, sum.y + a.y + b.y + c.y, sum.z + a.z + b.z + c.z};
      }
      const std::string material = r.j["materials"][p["material"].get<int>()]["name"];
      if (material != "Compass north") continue;
      // The needle and the letter lie towards north.
      const Vec3 centre = SceneFromGltf(sum);
      // Bearings run from the scene's x axis towards its y axis, so a needle along +y reads 90.
      const double bearing = std::atan2(centre.y, centre.x) / kvtest::kDeg;
      // std::remainder folds the difference into -180 to 180, so bearings a whole turn apart count
      // as equal.
      EXPECT_NEAR(std::remainder(bearing - north, 360.0), 0, 1e-6) << "north " << north;
    }
  }
}

TEST(GltfExport, BufferFileIsNamedAfterTheAssetAndWrittenBesideIt) {
  // Either slash ends the folder part, a dot in a folder name is no extension, and a name that
  // only begins with a dot keeps it all and gains .bin.
  const struct {
    const char* path;
    const char* buffer;
  } names[] = {{"out\\sun.gltf", "sun.bin"}, {"Z:/a.b/winter week.gltf", "winter week.bin"}, {"sun", "sun.bin"},
               {".gltf", ".gltf.bin"}};
  for (const auto& n : names) EXPECT_EQ(kvhost::GltfBufferName(n.path), n.buffer) << n.path;

  kvhost::Scene scene;
  kvtest::MakeKeyedRig(scene, kDay);
  const kvhost::KeyedScene rig = kvtest::Keyed(scene);
  ScratchFolder folder("kelvane-gltf-");
  ASSERT_TRUE(kvhost::WriteGltf(rig, {}, folder.File("winter week.gltf")));
  std::ifstream in(folder.File("winter week.gltf"));
  const json j = json::parse(in);
  // The URI is percent-encoded, while the file on disk keeps its space, as the size check on the
  // next lines shows.
  EXPECT_EQ(j["buffers"][0]["uri"], "winter%20week.bin");
  EXPECT_EQ(j["buffers"][0]["byteLength"].get<uintmax_t>(),
            std::filesystem::file_size(folder.File("winter week.bin")));
  // A folder that is not there: nothing written, and said so.
  EXPECT_FALSE(kvhost::WriteGltf(rig, {}, folder.File("missing/sun.gltf")));
}

}  // namespace
