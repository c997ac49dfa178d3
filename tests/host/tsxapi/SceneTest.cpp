// The stand-in host's scene model on its own, natively (and under the
// sanitizers): a long random mix of adding, deleting, selecting, grouping,
// turning and keying must keep the tree whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "host/tsxapi/Scene.h"
#include "host/tsxapi/SceneJson.h"

namespace {

constexpr double kPi = 3.141592653589793;

using kvhost::HandleState;
using kvhost::Node;
using kvhost::Scene;

void Collect(const Node* n, std::set<const Node*>& seen, int& duplicates) {
  for (const Node* c : n->children) {
    if (!seen.insert(c).second) ++duplicates;
    EXPECT_EQ(c->parent, n) << c->name << " does not point back to " << n->name;
    EXPECT_FALSE(c->deleted) << c->name << " is deleted but still in the tree";
    EXPECT_TRUE(n->IsGroup()) << n->name << " holds nodes but is no group";
    Collect(c, seen, duplicates);
  }
}

TEST(Scene, RandomEditsKeepTheTreeWhole) {
  Scene scene;
  std::mt19937 rng(20261222);
  std::vector<tsxSOBJ*> handles;
  auto pick = [&]() -> Node* {
    if (handles.empty()) return nullptr;
    return scene.Live(handles[rng() % handles.size()]);
  };
  const int types[] = {KVHOST_TYPE_LIGHT, KVHOST_TYPE_GROUP, KVHOST_TYPE_GROUP, 1, 0x166};
  for (int step = 0; step < 4000; ++step) {
    Node* n = pick();
    switch (rng() % 7) {
      case 0:
      case 1: {
        Node* parent = (n && n->IsGroup()) ? n : nullptr;
        const int type = types[rng() % 5];
        Node* made = scene.Add(parent, scene.DefaultName(type), type);
        ASSERT_NE(made, nullptr);
        handles.push_back(Scene::HandleOf(made));
        break;
      }
      case 2:
        if (n && rng() % 3 == 0) scene.Delete(n);
        break;
      case 3:
        if (n) (rng() % 2 ? scene.AddToSelection(n) : scene.SelectOnly(n));
        break;
      case 4:
        if (n) {
          Node* g = scene.GroupAt(n);
          ASSERT_NE(g, nullptr);
          if (std::find(handles.begin(), handles.end(), Scene::HandleOf(g)) == handles.end()) {
            handles.push_back(Scene::HandleOf(g));
          }
          EXPECT_EQ(scene.Current(), g);
        }
        break;
      case 5:
        if (n) scene.Turn(n, {1, 2, 3}, {double(rng() % 5), 1, double(rng() % 3)}, (rng() % 628) / 100.0);
        break;
      case 6:
        if (n) scene.SetKey(n, static_cast<float>(rng() % 10), rng() % 2 ? 2 : 14);
        break;
    }
  }

  std::set<const Node*> reachable;
  int duplicates = 0;
  Collect(scene.Root(), reachable, duplicates);
  EXPECT_EQ(duplicates, 0);
  int live = 0;
  for (tsxSOBJ* h : handles) {
    Node* n;
    const HandleState state = scene.Resolve(h, &n);
    ASSERT_NE(state, HandleState::Unknown);
    EXPECT_EQ(state == HandleState::Live, reachable.count(n) == 1) << n->name;
    if (state != HandleState::Live) continue;
    ++live;
    const auto& q = n->orientation;
    EXPECT_NEAR(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z, 1.0, 1e-9);
  }
  EXPECT_EQ(live, static_cast<int>(reachable.size()));
  EXPECT_GT(live, 20) << "the mix should leave a scene worth checking";
  for (Node* s : scene.Selection()) EXPECT_EQ(reachable.count(s), 1u) << "selected but gone";

  // The export of whatever came out stays readable text.
  const std::string json = kvhost::SceneJson(scene, 0);
  EXPECT_EQ(json.find('\0'), std::string::npos);
  EXPECT_EQ(json.find("nan"), std::string::npos);
}

TEST(Scene, TurnsAreRightHandedAboutTheAxisThroughTheCentre) {
  const struct {
    kvhost::Vec3 axis;
    double angle;
    kvhost::Vec3 direction;  // where -z goes
  } cases[] = {{{1, 0, 0}, kPi / 2, {0, 1, 0}},
               {{0, 1, 0}, kPi / 2, {-1, 0, 0}},
               {{0, 0, 1}, 1.0, {0, 0, -1}},
               {{1, 0, 0}, kPi, {0, 0, 1}},
               {{0, 0, 0}, 1.0, {0, 0, -1}}};  // no axis: no turn
  for (const auto& c : cases) {
    Scene scene;
    Node* n = scene.Add(nullptr, "N", KVHOST_TYPE_LIGHT);
    scene.Turn(n, {0, 0, 0}, c.axis, c.angle);
    const kvhost::Vec3 d = n->Direction();
    EXPECT_NEAR(d.x, c.direction.x, 1e-12);
    EXPECT_NEAR(d.y, c.direction.y, 1e-12);
    EXPECT_NEAR(d.z, c.direction.z, 1e-12);
  }
}

// Keys stay in the order of their first writing, whatever order their
// frames come in; a second write at the same frame and code rewrites the key
// in its place and counts.
TEST(Scene, KeysKeepTheOrderOfTheirFirstWriting) {
  struct Write {
    int node;
    float frame;
    int code;
  };
  struct Expected {
    float frame;
    int code;
    int writes;
  };
  const struct {
    const char* what;
    std::vector<Write> writes;
    std::vector<std::vector<Expected>> keys;  // per node
  } cases[] = {
      {"later frames append", {{0, 0, 2}, {0, 1, 2}, {0, 2, 2}}, {{{0, 2, 1}, {1, 2, 1}, {2, 2, 1}}}},
      {"an earlier frame goes last",
       {{0, 5, 2}, {0, 6, 2}, {0, 2, 2}, {0, 7, 2}},
       {{{5, 2, 1}, {6, 2, 1}, {2, 2, 1}, {7, 2, 1}}}},
      {"the same frame and code twice",
       {{0, 0, 14}, {0, 1, 14}, {0, 2, 14}, {0, 0, 14}},
       {{{0, 14, 2}, {1, 14, 1}, {2, 14, 1}}}},
      {"the same frame, another code",
       {{0, 3, 14}, {0, 3, 2}, {0, 4, 2}, {0, 3, 14}, {0, 3, 2}},
       {{{3, 14, 2}, {3, 2, 2}, {4, 2, 1}}}},
      {"an earlier frame written again",
       {{0, 9, 2}, {0, 1, 2}, {0, 10, 2}, {0, 1, 2}, {0, 9, 2}},
       {{{9, 2, 2}, {1, 2, 2}, {10, 2, 1}}}},
      {"fractions and negative frames",
       {{0, 0.5f, 2}, {0, -1, 2}, {0, 0.25f, 2}, {0, -1, 2}},
       {{{0.5f, 2, 1}, {-1, 2, 2}, {0.25f, 2, 1}}}},
      {"many nodes interleaved",
       {{0, 0, 14}, {1, 0, 14}, {2, 0, 2}, {0, 1, 14}, {1, 1, 14}, {2, 1, 2}, {1, 0, 14}, {0, 0, 14}},
       {{{0, 14, 2}, {1, 14, 1}}, {{0, 14, 2}, {1, 14, 1}}, {{0, 2, 1}, {1, 2, 1}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene;
    std::vector<Node*> nodes;
    for (size_t i = 0; i < c.keys.size(); ++i) {
      nodes.push_back(scene.Add(nullptr, "N" + std::to_string(i), KVHOST_TYPE_LIGHT));
    }
    for (const Write& w : c.writes) {
      // Each key holds the node's state when it was last written.
      nodes[w.node]->light.intensity = w.frame * 10 + static_cast<float>(w.code);
      scene.SetKey(nodes[w.node], w.frame, w.code);
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
      const auto& keys = nodes[i]->keys;
      ASSERT_EQ(keys.size(), c.keys[i].size()) << "node " << i;
      for (size_t k = 0; k < keys.size(); ++k) {
        EXPECT_EQ(keys[k].frame, c.keys[i][k].frame) << "node " << i << " key " << k;
        EXPECT_EQ(keys[k].code, c.keys[i][k].code) << "node " << i << " key " << k;
        EXPECT_EQ(keys[k].writes, c.keys[i][k].writes) << "node " << i << " key " << k;
        EXPECT_EQ(keys[k].intensity, keys[k].frame * 10 + static_cast<float>(keys[k].code));
      }
    }
  }
}

}  // namespace

// A program that shows the scene polls these counts and reads again only
// what moved; a change that moves no count would never be shown, and a
// reading that moves one would redraw for nothing.
TEST(Scene, EveryChangeMovesItsCountAndReadingMovesNone) {
  using Change = void (*)(Scene&, Node*);
  const struct {
    const char* what;
    Change change;
    bool scene, selection;
  } cases[] = {
      {"add", [](Scene& s, Node*) { s.Add(nullptr, "New", 7); }, true, false},
      {"delete", [](Scene& s, Node* n) { s.Delete(n); }, true, true},
      {"turn", [](Scene& s, Node* n) { s.Turn(n, {0, 0, 0}, {0, 0, 1}, 0.5); }, true, false},
      {"script", [](Scene& s, Node* n) { s.CreateScriptTree(n); }, true, false},
      {"key", [](Scene& s, Node* n) { s.SetKey(n, 3, 14); }, true, false},
      {"rename", [](Scene& s, Node* n) { s.Rename(n, "Other"); }, true, false},
      {"light", [](Scene& s, Node* n) { s.EditLight(n).intensity = 5; }, true, false},
      {"north", [](Scene& s, Node*) { s.SetNorth(90); }, true, false},
      {"select", [](Scene& s, Node* n) { s.SelectOnly(n); }, false, true},
      {"add to selection", [](Scene& s, Node* n) { s.AddToSelection(n); }, false, true},
      {"group", [](Scene& s, Node* n) { s.GroupAt(n); }, true, true},
      {"read", [](Scene& s, Node* n) {
         kvNodeInfo info;
         s.Describe(*n, &info);
         kvhost::SceneJson(s, 0);
         s.FindPath("Lamp");
       }, false, false},
  };
  for (const auto& c : cases) {
    Scene scene;
    Node* lamp = scene.Add(nullptr, "Lamp", KVHOST_TYPE_LIGHT);
    const kvhost::ChangeCounts before = scene.Changes();
    c.change(scene, lamp);
    EXPECT_EQ(scene.Changes().scene != before.scene, c.scene) << c.what;
    EXPECT_EQ(scene.Changes().selection != before.selection, c.selection) << c.what;
  }
  // A scene that replaces another is a change of everything, even one that
  // happens to hold as many changes as the one a program saw last.
  Scene old;
  old.Add(nullptr, "Lamp", KVHOST_TYPE_LIGHT);
  const Scene replacement(old.Changes());
  EXPECT_GT(replacement.Changes().scene, old.Changes().scene);
  EXPECT_GT(replacement.Changes().selection, old.Changes().selection);
}

// A run keys each frame once for every light and once for the rig, the
// lights' keys (code 14) before the rig's rotation (code 2): keys at a
// rising frame are new at once whatever their codes' order, and none goes
// into the index of the keys that came out of order. A key written again at
// an earlier frame is found in its place.
TEST(Scene, KeysAtARisingFrameTakeTheFastPathWhateverTheirCodes) {
  const struct {
    const char* rig;
    int lights;
    bool intensities;
  } cases[] = {{"one light, the rig itself", 1, true}, {"one light", 1, false},
               {"two lights", 2, true},               {"three lights", 3, true},
               {"three lights", 3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.rig) + (c.intensities ? ", intensities" : ""));
    Scene scene;
    std::vector<Node*> lights;
    Node* rig;
    if (c.lights == 1) {
      rig = scene.Add(nullptr, "SUN", KVHOST_TYPE_LIGHT);
      lights.push_back(rig);
    } else {
      rig = scene.Add(nullptr, "SUN", KVHOST_TYPE_GROUP);
      for (int l = 0; l < c.lights; ++l) lights.push_back(scene.Add(rig, "L" + std::to_string(l), KVHOST_TYPE_LIGHT));
    }
    const int frames = 1000;
    for (int frame = 0; frame < frames; ++frame) {
      if (c.intensities) {
        for (Node* l : lights) scene.SetKey(l, static_cast<float>(frame), 14);
      }
      scene.Turn(rig, {0, 0, 0}, {0, 0, 1}, 1e-3);
      scene.SetKey(rig, static_cast<float>(frame), 2);
    }
    // The start intensities keyed once more, at frame 0.
    if (c.intensities) {
      for (Node* l : lights) scene.SetKey(l, 0, 14);
    }
    size_t keys = 0;
    for (Node* n : lights) {
      EXPECT_EQ(n->keys.OutOfOrder(), 0u) << n->name;
      if (c.intensities) {
        EXPECT_EQ(n->keys[0].writes, 2) << n->name << ": frame 0 found again";
      }
      keys += n->keys.size();
    }
    if (c.lights > 1) {
      EXPECT_EQ(rig->keys.OutOfOrder(), 0u);
      keys += rig->keys.size();
    }
    EXPECT_EQ(keys, static_cast<size_t>(frames) * (1 + (c.intensities ? c.lights : 0)));
  }

  // More codes at one frame than are looked through in place: the rest go to
  // the index, and every key is still found again.
  Scene scene;
  Node* n = scene.Add(nullptr, "Many", KVHOST_TYPE_LIGHT);
  for (int pass = 0; pass < 2; ++pass) {
    for (int frame = 0; frame < 2; ++frame) {
      for (int code = 0; code < 20; ++code) scene.SetKey(n, static_cast<float>(frame), code);
    }
  }
  ASSERT_EQ(n->keys.size(), 40u);
  for (size_t k = 0; k < n->keys.size(); ++k) EXPECT_EQ(n->keys[k].writes, 2) << "key " << k;
  EXPECT_EQ(n->keys.OutOfOrder(), 24u);
}
