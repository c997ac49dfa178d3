// Finding, building and deleting the rig in the stand-in host's scene, with
// the host calls compared line by line where their order matters.
#include <functional>

#include "tests/lights/LightsFixture.h"

namespace {

using RigTest = LightsTest;

// The table's lambdas capture nothing and so cannot reach the fixture's host member, which is why
// this goes through Host(). A null parent puts the node at the top of the scene.
tsxSOBJ* Add(tsxSOBJ* parent, const char* name, int type) {
  return Host().AddNode(parent, name, type);
}
// A node that is neither group nor light; the log prints its type as 1.
constexpr int kObject = 1;
constexpr int kGroup = KVHOST_TYPE_GROUP;
// The low byte holds the kind. Some cases set higher bits as well, such as kLight | 0x300, so
// comparisons of a node's type mask it with 0xFF first.
constexpr int kLight = KVHOST_TYPE_LIGHT;

// ---- Scene walk ----

TEST_F(RigTest, FindRigWalksTheSceneDepthFirst) {
  // Scenes are stored as functions because they may only be built after the Reset in the loop
  // below. What a builder returns is the handle FindRig must leave in Rig, and null also means
  // that FindRig returns false.
  const struct {
    const char* what;
    std::function<tsxSOBJ*()> build;  // the node that must be found, or null
  } cases[] = {
      {"empty scene", [] { return nullptr; }},
      {"rig at the top", [] {
         Add(nullptr, "Box", kObject);
         tsxSOBJ* sun = Add(nullptr, "SUN", kGroup);
         Add(sun, "SunRay", kLight);
         return sun;
       }},
      {"rig inside nested user groups", [] {
         // The match lies two groups down. The walk has to pass Chair and Lamp on the way, and the
         // node called After must not replace a rig already found.
         tsxSOBJ* g1 = Add(nullptr, "Mine", kGroup);
         Add(g1, "Chair", kObject);
         tsxSOBJ* g2 = Add(g1, "Deeper", kGroup);
         Add(g2, "Lamp", kLight);
         tsxSOBJ* sun = Add(g2, "SUN", kGroup);
         Add(sun, "SunRay", kLight);
         Add(nullptr, "After", kObject);
         return sun;
       }},
      {"near misses are not the rig", [] {
         // The name must match exactly: other case, an extra letter, a trailing blank and a mere
         // beginning all fail. The long name has 21 characters against the 16 asked for, so what
         // arrives is a cut name that must not pass for "SUN" either.
         Add(nullptr, "sun", kGroup);
         Add(nullptr, "Sun", kLight);
         Add(nullptr, "SUNX", kLight);
         Add(nullptr, "SUN ", kLight);
         Add(nullptr, "SUNSUNSUNSUNSUNSUNSUN", kLight);  // longer than the buffer
         tsxSOBJ* g = Add(nullptr, "G", kGroup);
         Add(g, "SU", kLight);
         return nullptr;
       }},
      {"a user's own light named SUN", [] {
         Add(nullptr, "Key light", kLight);
         // The name alone decides. Neither the light type nor the extra bits above the low byte
         // keep the node from being taken as the rig.
         return Add(nullptr, "SUN", kLight | 0x300);
       }},
      {"an object named SUN counts too", [] { return Add(nullptr, "SUN", kObject); }},
      {"the first in depth-first order wins", [] {
         // A walk level by level would meet the top "SUN" first; going into G before moving on to
         // its sibling finds the inner one.
         tsxSOBJ* g = Add(nullptr, "G", kGroup);
         tsxSOBJ* inner = Add(g, "SUN", kLight);
         Add(nullptr, "SUN", kGroup);
         return inner;
       }},
      {"a group named SUN is not entered", [] {
         tsxSOBJ* sun = Add(nullptr, "SUN", kGroup);
         Add(sun, "SUN", kLight);
         return sun;
       }},
      {"the search goes on past an empty group", [] {
         // An empty group has no first child, so the walk must come back from it and continue with
         // the group's sibling.
         Add(nullptr, "Empty", kGroup);
         return Add(nullptr, "SUN", kGroup);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.Reset();
    tsxSOBJ* expected = c.build();
    // A new TLight for each scene, so that a handle found in an earlier case cannot satisfy the
    // comparison.
    TLight light;
    EXPECT_EQ(light.FindRig(), expected != nullptr);
    EXPECT_EQ(light.Rig, expected);
    // Stepping past the end of a sibling list or into an empty group must not lead to a host call
    // with a null or stale handle.
    EXPECT_EQ(host.FlagCount("null") + host.FlagCount("badhandle"), 0) << host.CallLog();
  }
}

TEST_F(RigTest, NamesAreAskedWithSixteenCharacters) {
  Add(nullptr, "Box", kObject);
  TLight light;
  light.FindRig();
  // The box's name and type are asked for twice before the walk moves on, and the exact comparison
  // pins that too. Building the scene with Add leaves no line in the log.
  const std::vector<std::string> expected = {
      "tsxSceneGetFirstNode() = <Box>",
      "tsxGNodeGetName(<Box>, *, 16) = \"Box\"",
      "tsxSobjGetType(<Box>) = 1",
      "tsxGNodeGetName(<Box>, *, 16) = \"Box\"",
      "tsxSobjGetType(<Box>) = 1",
      "tsxGNodeGetNext(<Box>) = <null>",
  };
  EXPECT_EQ(host.Lines(), expected);
}

TEST_F(RigTest, EmptySceneChangesNothing) {
  TLight light;
  light.DeleteRig();
  light.ClearLights();
  EXPECT_EQ(light.Rig, nullptr);
  // The total for both calls: as the first node is null each time, no name, type or delete call
  // follows.
  const std::vector<std::string> expected = {"tsxSceneGetFirstNode() = <null>",
                                             "tsxSceneGetFirstNode() = <null>",
                                             "tsxSceneGetFirstNode() = <null>"};
  EXPECT_EQ(host.Lines(), expected);
}

// ---- Deleting ----

TEST_F(RigTest, DeleteRigRemovesTheFoundRigWithItsLights) {
  tsxSOBJ* user = Add(nullptr, "Mine", kGroup);
  tsxSOBJ* lamp = Add(user, "Lamp", kLight);
  tsxSOBJ* sun = Add(user, "SUN", kGroup);
  tsxSOBJ* ray = Add(sun, "SunRay", kLight);
  TLight light;
  // All three handles start out non-null, so the null checks below show that DeleteRig cleared
  // them. Rig is left unset on purpose: the rig has to be found by its name, here inside a user's
  // group.
  light.RayLight = light.ShadeLight = light.ReflectLight = ray;
  light.DeleteRig();
  EXPECT_EQ(host.Info(sun).deleted, 1);
  EXPECT_EQ(host.Info(ray).deleted, 1);
  EXPECT_EQ(host.Info(lamp).exists, 1);
  EXPECT_EQ(host.Info(user).exists, 1);
  EXPECT_EQ(light.Rig, nullptr);
  EXPECT_EQ(light.RayLight, nullptr);
  EXPECT_EQ(light.ShadeLight, nullptr);
  EXPECT_EQ(light.ReflectLight, nullptr);
  // One delete on the group is enough, since the host removes the lights under it as well.
  EXPECT_EQ(host.CallCount("tsxSobjDelete"), 1);
}

// The counterpart of the search by name: a lone light called "SUN" is deleted whoever made it.
TEST_F(RigTest, DeleteRigTakesAUsersLightNamedSun) {
  tsxSOBJ* users = Add(nullptr, "SUN", kLight);
  TLight light;
  light.DeleteRig();
  EXPECT_EQ(host.Info(users).deleted, 1);
}

TEST_F(RigTest, ClearLightsRemovesEveryLightAndKeepsGroupsAndObjects) {
  tsxSOBJ* l1 = Add(nullptr, "L1", kLight);
  tsxSOBJ* g = Add(nullptr, "G", kGroup);
  tsxSOBJ* l2 = Add(g, "L2", kLight);
  tsxSOBJ* l3 = Add(g, "L3", kLight | 0x100);  // two lights in a row
  tsxSOBJ* box = Add(g, "Box", kObject);
  tsxSOBJ* h = Add(g, "H", kGroup);
  tsxSOBJ* l4 = Add(h, "L4", kLight);
  // This group loses its only light and must still be there afterwards, with no children.
  tsxSOBJ* emptied = Add(h, "Emptied", kGroup);
  tsxSOBJ* l5 = Add(emptied, "L5", kLight);
  // Comes after group H among G's children, so it is reached only if the walk returns from H and
  // goes on.
  tsxSOBJ* l6 = Add(g, "L6", kLight);
  // The one group that goes: "SUN" is removed as a rig, together with its light, while the other
  // groups are only emptied of lights.
  tsxSOBJ* sun = Add(nullptr, "SUN", kGroup);
  tsxSOBJ* ray = Add(sun, "SunRay", kLight);
  tsxSOBJ* l7 = Add(nullptr, "L7", kLight);
  TLight light;
  light.ClearLights();
  for (tsxSOBJ* gone : {l1, l2, l3, l4, l5, l6, sun, ray, l7}) {
    // A deleted node's handle can still be passed to Info, which reports it as deleted.
    EXPECT_EQ(host.Info(gone).deleted, 1) << host.Info(gone).name;
  }
  for (tsxSOBJ* kept : {g, box, h, emptied}) {
    EXPECT_EQ(host.Info(kept).exists, 1) << host.Info(kept).name;
  }
  EXPECT_EQ(host.Info(emptied).childCount, 0);
  EXPECT_EQ(host.FlagCount("badhandle") + host.FlagCount("null"), 0) << host.CallLog();
}

// A scene that starts with a group: the walk from the first node would see
// only that group's contents; the rest of the scene must be reached too.
TEST_F(RigTest, LeadingGroupsDoNotHideTheRestOfTheScene) {
  tsxSOBJ* g1 = Add(nullptr, "First", kGroup);
  tsxSOBJ* l1 = Add(g1, "L1", kLight);
  tsxSOBJ* g2 = Add(nullptr, "Second", kGroup);
  tsxSOBJ* sun = Add(nullptr, "SUN", kGroup);
  tsxSOBJ* ray = Add(sun, "SunRay", kLight);
  tsxSOBJ* l2 = Add(nullptr, "L2", kLight);
  tsxSOBJ* g3 = Add(nullptr, "Last", kGroup);
  tsxSOBJ* l3 = Add(g3, "L3", kLight);
  TLight light;
  // The rig is the third node at the top, behind two groups that do not contain it.
  EXPECT_TRUE(light.FindRig());
  EXPECT_EQ(light.Rig, sun);
  light.ClearLights();
  for (tsxSOBJ* gone : {l1, sun, ray, l2, l3}) EXPECT_EQ(host.Info(gone).deleted, 1) << host.Info(gone).name;
  for (tsxSOBJ* kept : {g1, g2, g3}) EXPECT_EQ(host.Info(kept).exists, 1) << host.Info(kept).name;
  EXPECT_EQ(host.FlagCount("badhandle") + host.FlagCount("null"), 0) << host.CallLog();
}

TEST_F(RigTest, ClearLightsTakesTheNextSiblingBeforeDeleting) {
  Add(nullptr, "A", kLight);
  Add(nullptr, "B", kObject);
  TLight light;
  // Called directly with a start node: it handles that node and the siblings after it, not only
  // the children of a group.
  light.DeleteLightsUnder(host.FindNode("A"));
  // A's sibling is fetched while A still exists, because A can no longer be asked once it is
  // deleted. B stays, yet its sibling too is fetched before its type is looked at.
  const std::vector<std::string> expected = {
      "tsxSobjGetType(<A>) = 102",
      "tsxGNodeGetNext(<A>) = <B>",
      "tsxSobjGetType(<A>) = 102",
      "tsxSobjDelete(<A>)",
      "tsxGNodeGetNext(<B>) = <null>",
      "tsxSobjGetType(<B>) = 1",
  };
  EXPECT_EQ(host.Lines(), expected);
}

// ---- Building ----

TEST_F(RigTest, CreateRigWithBothExtraLightsCallsTheHostInOrder) {
  TLight light;
  host.ClearLog();
  ASSERT_TRUE(light.CreateRig(true, true));
  std::vector<std::string> expected;
  // The log shows a node under the name it has at the time of the call. A light therefore appears
  // as "Light1" while its template is applied and as "SunRay" once it is renamed.
  const struct {
    const char* light;
    const char* name;
    const TLightProps* props;
  } made[] = {{"Light1", "SunRay", &light.RayProps},
              {"Light2", "SunShade", &light.ShadeProps},
              {"Light3", "SunReflect", &light.ReflectProps}};
  for (const auto& m : made) {
    expected.push_back(std::string("tsxLightCreateInScene(1) = <") + m.light + ">");
    expected.push_back(std::string("tsxGetCurrentSelection() = <") + m.light + ">");
    Append(expected, ApplyLines(m.light, *m.props));
    expected.push_back(std::string("tsxGNodeSetName(<") + m.light + ">, \"" + m.name + "\")");
  }
  // The half turn, pi as a float, comes before the grouping, so it affects the reflection light
  // alone. The second group call returns the same Group1: SunReflect joins the existing group
  // instead of starting a nested one. The group gets its name last.
  Append(expected, {
                       "tsxGNodeRotate(<SunReflect>, (0 0 0), (1 0 0), 3.14159274, 0)",
                       "tsxSelectSobj(<SunShade>, 2, 1)",
                       "tsxGroupAtCurrobj(<SunRay>) = <Group1>",
                       "tsxSelectSobj(<SunReflect>, 2, 1)",
                       "tsxGroupAtCurrobj(<SunShade>) = <Group1>",
                       "tsxGNodeSetName(<Group1>, \"SUN\")",
                   });
  EXPECT_EQ(host.Lines(), expected);
}

TEST_F(RigTest, CreateRigCombinations) {
  const struct {
    bool reflection, shade;
    std::vector<std::string> grouping;  // the select and group calls, in order
    std::vector<std::string> inRig;     // the lights under "SUN", or the one light that is "SUN"
  } cases[] = {
      {false, false, {}, {"SUN"}},
      {false, true,
       {"tsxSelectSobj(<SunShade>, 2, 1)", "tsxGroupAtCurrobj(<SunRay>) = <Group1>"},
       {"SunRay", "SunShade"}},
      {true, false,
       {"tsxSelectSobj(<SunReflect>, 2, 1)", "tsxGroupAtCurrobj(<SunRay>) = <Group1>"},
       {"SunRay", "SunReflect"}},
      {true, true,
       {"tsxSelectSobj(<SunShade>, 2, 1)", "tsxGroupAtCurrobj(<SunRay>) = <Group1>",
        "tsxSelectSobj(<SunReflect>, 2, 1)", "tsxGroupAtCurrobj(<SunShade>) = <Group1>"},
       {"SunRay", "SunShade", "SunReflect"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("reflection ") + (c.reflection ? "yes" : "no") + ", shade " +
                 (c.shade ? "yes" : "no"));
    host.Reset();
    // Something of the user's beside the rig; the child count below would show it if it were drawn
    // into the group.
    Add(nullptr, "User's box", kObject);
    TLight light;
    // Left-over angles that CreateRig must overwrite. A new rig shines straight down, as from a
    // sun at the zenith: KeySunPosition stores altitude plus pi / 2 as the tilt, so pi / 2 + pi /
    // 2 gives the pi expected below.
    light.LastAzimuth = 2.5;
    light.LastTilt = -1;
    ASSERT_TRUE(light.CreateRig(c.reflection, c.shade));
    EXPECT_EQ(light.LastAzimuth, 0.0);
    EXPECT_EQ(light.LastTilt, kPi);

    std::vector<std::string> grouping;
    for (const std::string& line : host.Lines()) {
      // rfind with position 0 is a test for a prefix; only the select and group calls are kept.
      if (line.rfind("tsxSelectSobj", 0) == 0 || line.rfind("tsxGroupAtCurrobj", 0) == 0) {
        grouping.push_back(line);
      }
    }
    EXPECT_EQ(grouping, c.grouping);

    ASSERT_NE(light.Rig, nullptr);
    const kvNodeInfo rig = host.Info(light.Rig);
    EXPECT_STREQ(rig.name, "SUN");
    EXPECT_EQ(rig.parent, nullptr) << "the rig sits at the top of the scene";
    std::vector<std::string> inRig;
    // With a single light there is nothing to group, so the light itself is renamed "SUN" and both
    // handles refer to it.
    if (c.inRig.size() == 1) {
      EXPECT_EQ(light.Rig, light.RayLight) << "the only light is the rig";
      inRig.push_back(rig.name);
    } else {
      EXPECT_EQ(rig.type & 0xFF, KVHOST_TYPE_GROUP);
      // Visited in the order in which the table lists the names; a light that was not asked for
      // has a null handle and is skipped.
      for (tsxSOBJ* l : {light.RayLight, light.ShadeLight, light.ReflectLight}) {
        if (l == nullptr) continue;
        EXPECT_EQ(host.Info(l).parent, light.Rig);
        inRig.push_back(host.Info(l).name);
      }
      EXPECT_EQ(rig.childCount, static_cast<int>(c.inRig.size()));
    }
    EXPECT_EQ(inRig, c.inRig);
    EXPECT_EQ(light.ShadeLight != nullptr, c.shade);
    EXPECT_EQ(light.ReflectLight != nullptr, c.reflection);
    if (c.reflection) {
      const kvNodeInfo reflect = host.Info(light.ReflectLight);
      EXPECT_NEAR(reflect.direction[2], 1.0, 1e-6) << "the reflection light looks up";
    }
    EXPECT_NEAR(host.Info(light.RayLight).direction[2], -1.0, 1e-12);
    EXPECT_EQ(host.FlagCount("null") + host.FlagCount("badhandle"), 0) << host.CallLog();
  }
}

TEST_F(RigTest, CreateRigAppliesTheTemplates) {
  TLight light;
  // Changed before the rig is made, one or two fields in two of the templates, to show that
  // CreateRig reads this object's current values.
  light.RayProps.Intensity = 321.0f;
  light.RayProps.Color[1] = 17;
  light.ReflectProps.ShadowMapSize = 3;
  ASSERT_TRUE(light.CreateRig(true, true));
  const struct {
    tsxSOBJ* handle;
    const TLightProps& props;
  } cases[] = {{light.RayLight, light.RayProps},
               {light.ShadeLight, light.ShadeProps},
               {light.ReflectLight, light.ReflectProps}};
  for (const auto& c : cases) {
    kvLightProps p;
    ASSERT_EQ(host.GetLightProps(c.handle, &p), 1);
    EXPECT_EQ(std::memcmp(p.color, c.props.Color, 4), 0);
    EXPECT_EQ(p.intensity, c.props.Intensity);
    EXPECT_EQ(p.shadowType, c.props.ShadowType);
    EXPECT_EQ(p.falloff, c.props.Falloff);
    EXPECT_EQ(p.shadowImageDependent, c.props.ShadowImageDependent);
    EXPECT_EQ(p.shadowMapSize, c.props.ShadowMapSize);
    EXPECT_EQ(p.shadowMapSharpness, c.props.ShadowMapSharpness);
  }
  kvLightProps shade;
  host.GetLightProps(light.ShadeLight, &shade);
  EXPECT_EQ(shade.shadowType, 0) << "the second light casts no shadows by default";
}

TEST_F(RigTest, ARunWithoutTheExtraLightsForgetsThoseOfThePreviousRun) {
  TLight light;
  ASSERT_TRUE(light.CreateRig(true, true));
  light.DeleteRig();
  ASSERT_TRUE(light.CreateRig(false, false));
  EXPECT_EQ(light.ShadeLight, nullptr);
  EXPECT_EQ(light.ReflectLight, nullptr);
  // The first run's node is deleted, and FindNode no longer finds it by name.
  EXPECT_EQ(host.FindNode("SunReflect"), nullptr);
  EXPECT_EQ(host.FindNode("SUN"), light.RayLight);
}

// ---- Failing host calls ----

TEST_F(RigTest, CreateRigStopsAtAFailingCallAndSaysSo) {
  // nth counts calls of that one function within CreateRig. The second tsxLightSetIntensity
  // belongs to the second light, so two lights are left; the fourth tsxGNodeSetName names the
  // group, after all three lights were made.
  const struct {
    const char* function;
    int nth;
    int lightsLeft;  // lights in the scene afterwards
  } cases[] = {
      {"tsxLightCreateInScene", 1, 0}, {"tsxLightCreateInScene", 2, 1},
      {"tsxGetCurrentSelection", 3, 3}, {"tsxLightSetIntensity", 2, 2},
      {"tsxGNodeRotate", 1, 3},        {"tsxSelectSobj", 2, 3},
      {"tsxGroupAtCurrobj", 1, 3},     {"tsxGNodeSetName", 4, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.function) + " #" + std::to_string(c.nth));
    host.Reset();
    TLight light;
    host.FailCall(c.function, c.nth);
    std::vector<SeenMessageBox> seen;
    bool built;
    {
      // Answers the message box, which would otherwise wait for a user, and only for the length of
      // this block. The list is copied out before the block ends.
      MessageBoxAnswerer user;
      built = light.CreateRig(true, true);
      seen = user.Seen();
    }
    // Unlike KeySunPosition, which lets the host error through, CreateRig turns it into one
    // message and a false result.
    EXPECT_FALSE(built);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Described(), "[error; OK] There was an error. Please close ZEV.");
    const auto lines = host.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("!failed"), std::string::npos) << "nothing runs after the failure";
    int lights = 0;
    // How far the renaming got depends on the case, so both the host's names and the rig's are
    // looked up. The type check keeps a group called "SUN" out of the count.
    for (const char* name : {"Light1", "Light2", "Light3", "SunRay", "SunShade", "SunReflect", "SUN"}) {
      tsxSOBJ* n = host.FindNode(name);
      if (n != nullptr && (host.Info(n).type & 0xFF) == KVHOST_TYPE_LIGHT) ++lights;
    }
    EXPECT_EQ(lights, c.lightsLeft) << "lights already made stay";
  }
}

TEST_F(RigTest, CreateRigKeepsTheHandlesItGotBeforeTheFailure) {
  const struct {
    const char* function;
    int nth;
    const char *rig, *ray, *shade, *reflect;  // names of the nodes held; "" for null, "old" for untouched
  } cases[] = {
      {"tsxLightSetIntensity", 1, "old", "Light1", "old", "old"},
      {"tsxGNodeSetName", 2, "SunRay", "SunRay", "Light2", "old"},
      {"tsxLightCreateInScene", 3, "SunRay", "SunRay", "SunShade", "old"},
      {"tsxGroupAtCurrobj", 2, "Group1", "SunRay", "SunShade", "SunReflect"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.function) + " #" + std::to_string(c.nth));
    host.Reset();
    // A real node as the starting value, so that a handle left alone can be told from one set to
    // null.
    tsxSOBJ* old = Add(nullptr, "Old", kObject);
    TLight light;
    light.Rig = light.RayLight = light.ShadeLight = light.ReflectLight = old;
    host.FailCall(c.function, c.nth);
    {
      MessageBoxAnswerer user;
      ASSERT_FALSE(light.CreateRig(true, true));
      EXPECT_EQ(user.Stop(), std::vector<std::string>{"[error; OK] There was an error. Please close ZEV."});
    }
    // Names other than "old" are looked up in the scene as the failure left it, so the table has
    // to give the name a node had at that moment.
    auto expect = [&](tsxSOBJ* held, const char* name, const char* which) {
      if (std::string(name) == "old") {
        EXPECT_EQ(held, old) << which;
      } else {
        EXPECT_EQ(held, host.FindNode(name)) << which;
      }
    };
    expect(light.Rig, c.rig, "Rig");
    expect(light.RayLight, c.ray, "RayLight");
    expect(light.ShadeLight, c.shade, "ShadeLight");
    expect(light.ReflectLight, c.reflect, "ReflectLight");
  }
}

TEST_F(RigTest, DeleteRigThatFailsSaysSoAndKeepsTheHandles) {
  TLight light;
  // With a second light the rig is a group, so Rig and RayLight are different handles and are
  // checked separately.
  ASSERT_TRUE(light.CreateRig(false, true));
  tsxSOBJ* rig = light.Rig;
  tsxSOBJ* ray = light.RayLight;
  host.FailCall("tsxSobjDelete", 1);
  std::vector<SeenMessageBox> seen;
  {
    MessageBoxAnswerer user;
    light.DeleteRig();
    seen = user.Seen();
  }
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Described(), "[error; OK] Can't delete.");
  // The handles are cleared only when the delete succeeds; after a failure they still refer to the
  // rig, which is still in the scene.
  EXPECT_EQ(light.Rig, rig);
  EXPECT_EQ(light.RayLight, ray);
  EXPECT_EQ(host.Info(rig).exists, 1);
}

}  // namespace
