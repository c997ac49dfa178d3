// The stand-in host's scene model on its own, natively (and under the
// sanitizers): a long random mix of adding, deleting, selecting, grouping,
// turning and keying must keep the tree whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "host/tsxapi/Scene.h"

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
  const std::string json = scene.Json(0);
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

}  // namespace
