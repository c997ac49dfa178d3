// The stand-in host library as a product of its own: its exports, its
// variants, the version number, the call log, failure injection, and the
// scene model behind the functions the plug-in calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "plugin/tsxTypes.h"
#include "tests/host/tsxapi/Golden.h"
#include "tests/support/HostLibrary.h"
#include "tests/support/TsxApiNames.h"

namespace {

constexpr double kPi = 3.141592653589793;

// The TSX macro and the fixture's lib member both reach the library through this function, so they
// act on the same object. That is why lambdas without a capture can still use TSX.
HostLibrary& Lib() { return TheHostLibrary(); }

// A host API function of the main library, typed as the plug-in calls it.
#define TSX(name) reinterpret_cast<Fn_##name>(Lib().Proc(#name))

// From the list kept apart from the plug-in's table, which the library's
// exports come from.
std::vector<std::string> AllNames() {
  // The tiers are joined in a fixed order, and tests that compare the call log with a list of
  // names rely on that order being the same in each run.
  std::vector<std::string> names(std::begin(tsxnames::kTier1), std::end(tsxnames::kTier1));
  names.insert(names.end(), std::begin(tsxnames::kTier2), std::end(tsxnames::kTier2));
  names.insert(names.end(), std::begin(tsxnames::kTier3), std::end(tsxnames::kTier3));
  return names;
}

std::vector<std::string> UncalledNames() {
  // The set serves only for lookup. The result keeps the order of AllNames, so a caller can call
  // the functions in that order and build the expected log beside them.
  const std::set<std::string> called(std::begin(tsxnames::kCalled), std::end(tsxnames::kCalled));
  std::vector<std::string> names;
  for (const std::string& name : AllNames())
    if (!called.count(name)) names.push_back(name);
  return names;
}

// Puts the one shared library into a known state before each test. The library stays loaded
// between tests, so whatever a test leaves behind (nodes, log, limit, recording switch,
// environment) reaches the next one unless SetUp undoes it.
class HostLib : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to call
    // through a library that did not load.
    ASSERT_NE(Lib().module, nullptr);
    // The settings a reset keeps, as every test expects them.
    Lib().RecordCalls(1);
    // Zero lifts the limit. It is set apart from Reset because a limit left by a test that stopped
    // early would otherwise still hold in the next one.
    Lib().SetAllocationLimit(0);
    Lib().Reset();
    // The version variable belongs to the process, not to the library, and is read at each call. A
    // test that set it and stopped at an ASSERT would otherwise change the version the next test
    // sees.
    SetEnvironmentVariableA(KVHOST_ENV_VERSION, nullptr);
  }
  HostLibrary& lib = Lib();
};

// ---- Exports and variants ----

TEST_F(HostLib, MainLibraryExportsEveryNameAndTheControlApi) {
  // Asks for each name separately, so a failure tells which export is absent instead of stopping
  // at the first.
  for (const std::string& name : AllNames()) {
    EXPECT_NE(lib.Proc(name.c_str()), nullptr) << name;
  }
  EXPECT_EQ(lib.Proc("kvStub_tsxMalloc"), nullptr) << "stubs are exported under the host's names only";
}

TEST_F(HostLib, EachVariantLacksExactlyItsNames) {
  const struct {
    const char* variant;
    const char* missing;
  } cases[] = {{"no-tsxAViewGetHwnd", "tsxAViewGetHwnd"},
               {"no-tsxSobjTreeCreateScript", "tsxSobjTreeCreateScript"},
               {"no-tsxFILEwrite", "tsxFILEwrite"},
               {"no-tsxGetTsVersionNbrs", "tsxGetTsVersionNbrs"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variant);
    // The variant is loaded by its own path beside the main library, which stays loaded. The
    // handles must differ, or the lookups below would be answered by the main library's exports.
    HMODULE m = LoadLibraryA(TsxApiVariantPath(c.variant).c_str());
    ASSERT_NE(m, nullptr) << GetLastError();
    EXPECT_NE(m, lib.module) << "a variant is a library of its own";
    for (const std::string& name : AllNames()) {
      const bool present = GetProcAddress(m, name.c_str()) != nullptr;
      // Checks both directions at once. For no-tsxFILEwrite the name tsxFILEwrite must be absent
      // (false equals false) and the other names must be present (true equals true), so a variant
      // that lacks one name too many fails as well.
      EXPECT_EQ(present, name != c.missing) << name;
    }
    // The control API must remain in a variant, as a host program still needs it to drive the
    // scene there.
    EXPECT_NE(GetProcAddress(m, "kvHostReset"), nullptr);
    FreeLibrary(m);
  }
}

TEST_F(HostLib, BadFilesDoNotLoad) {
  // Windows gives ERROR_BAD_EXE_FORMAT both for a file that is no valid image and for a DLL of the
  // other bitness, so the two files share one expected error.
  const struct {
    const char* file;
    DWORD error;
  } cases[] = {{"/bad/notadll/tsxapi.dll", ERROR_BAD_EXE_FORMAT},
               {"/bad/win64/tsxapi.dll", ERROR_BAD_EXE_FORMAT}};
  for (const auto& c : cases) {
    const std::string path = TsxApiDir() + c.file;
    // Cleared first, so that an error code left by an earlier call cannot pass for the one this
    // load should set.
    SetLastError(0);
    HMODULE m = LoadLibraryA(path.c_str());
    EXPECT_EQ(m, nullptr) << path;
    EXPECT_EQ(GetLastError(), c.error) << path;
    if (m) FreeLibrary(m);
  }
}

TEST_F(HostLib, AttachAndDetachAreCountedInTheProcess) {
  // Taken as starting values because earlier tests in the same process have loaded and unloaded
  // variants too; only the differences mean something. The main library's count rises when a
  // variant loads, so the libraries share the count.
  const int loads = lib.LoadCount(), unloads = lib.UnloadCount();
  HMODULE m = LoadLibraryA(TsxApiVariantPath("no-tsxFILEwrite").c_str());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(lib.LoadCount(), loads + 1);
  FreeLibrary(m);
  EXPECT_EQ(lib.UnloadCount(), unloads + 1);
  // A second reference to a loaded library attaches nothing.
  HMODULE again = LoadLibraryA(TsxApiPath().c_str());
  // LoadLibrary on a module already loaded returns the same handle and raises its reference count
  // without a new attach. The FreeLibrary below gives back just that reference, and the main
  // library stays loaded.
  EXPECT_EQ(again, lib.module);
  EXPECT_EQ(lib.LoadCount(), loads + 1);
  FreeLibrary(again);
}

// The names the plug-in never calls do nothing, return 0 and are logged in
// the order called.
TEST_F(HostLib, UncalledNamesReturnZeroAndAreLogged) {
  const std::vector<std::string> names = UncalledNames();
  // Fixes the size of the list, so that a name moving between the called and uncalled lists is
  // noticed. It is an ASSERT because the total at the end of the test uses the same number.
  ASSERT_EQ(names.size(), 279u);
  std::string expected;
  for (const std::string& name : names) {
    // These exports are called through one untyped signature without arguments, which is why each
    // expected log line is the bare name with empty parentheses.
    auto fn = reinterpret_cast<TsxUntypedFn>(lib.Proc(name.c_str()));
    ASSERT_NE(fn, nullptr) << name;
    EXPECT_EQ(fn(), 0) << name;
    expected += name + "()\n";
  }
  EXPECT_EQ(lib.CallLog(), expected);
  // A null name asks for the total over the functions. Nothing else is counted here, because
  // SetUp's reset emptied the log and the name lookups are not host calls.
  EXPECT_EQ(lib.CallCount(nullptr), 279);
}

// ---- Version number ----

TEST_F(HostLib, VersionNumberFollowsTheEnvironmentAtEachCall) {
  const struct {
    const char* env;  // null: unset
    int16_t written;  // expected first number; 0x1234 means untouched
    bool fails;
  } cases[] = {{nullptr, 320, false}, {"320", 320, false},   {"309", 309, false},
               {"310", 310, false},   {"0x8000", -32768, false}, {"0", 0, false},
               {"none", 0x1234, false}, {"raise", 0x1234, true}, {"junk", 320, false}};
  // Count is static and goes on from test to test, so the tests compare it with a value taken
  // before the call instead of with zero.
  FailureCounter failures;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env ? c.env : "(unset)");
    SetEnvironmentVariableA(KVHOST_ENV_VERSION, c.env);
    // The marker value tells an untouched output from a written one. With 0x8000 the number is
    // 32768, which as a signed 16-bit value reads -32768; with none and raise the marker must
    // survive, and text that is no number gives the default 320.
    int16_t version = 0x1234, second = 0x1234;
    const int before = FailureCounter::Count();
    TSX(tsxGetTsVersionNbrs)(&version, &second);
    EXPECT_EQ(version, c.written);
    EXPECT_EQ(FailureCounter::Count() - before, c.fails ? 1 : 0);
  }
  SetEnvironmentVariableA(KVHOST_ENV_VERSION, nullptr);
  // Of the nine cases only raise counts as a failed call. The case none leaves the output alone
  // too, but does so without a failure.
  EXPECT_EQ(lib.FlagCount("failed"), 1);
}

// ---- Failure injection ----

TEST_F(HostLib, ArmedCallFailsOnceWithoutEffect) {
  FailureCounter failures;
  tsxSOBJ* a = lib.AddNode(nullptr, "A", 1);
  tsxSOBJ* b = lib.AddNode(nullptr, "B", 1);
  tsxSOBJ* c = lib.AddNode(nullptr, "C", 1);
  // The number counts calls from the moment of arming: deleting A is the first and passes,
  // deleting B is the second and fails, deleting C is the third and passes because the failure is
  // spent.
  lib.FailCall("tsxSobjDelete", 2);
  const int before = FailureCounter::Count();
  TSX(tsxSobjDelete)(a);
  EXPECT_EQ(FailureCounter::Count(), before);
  TSX(tsxSobjDelete)(b);
  EXPECT_EQ(FailureCounter::Count(), before + 1);
  TSX(tsxSobjDelete)(c);
  EXPECT_EQ(FailureCounter::Count(), before + 1) << "an armed failure fires once";
  EXPECT_EQ(lib.Info(a).exists, 0);
  EXPECT_EQ(lib.Info(b).exists, 1) << "a failed call changes nothing";
  EXPECT_EQ(lib.Info(c).exists, 0);
  const auto lines = lib.Lines();
  // Three lines for three deletes: the control calls that add nodes and arm the failure are not
  // logged. The failed call is logged with its argument like the others, and the flag comes after
  // it.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "tsxSobjDelete(<B>) !failed");

  // Arms the very next draw and then takes that back, so the draw below would fail if 0 did not
  // disarm.
  lib.FailCall("tsxSceneDraw", 1);
  lib.FailCall("tsxSceneDraw", 0);
  TSX(tsxSceneDraw)();
  EXPECT_EQ(FailureCounter::Count(), before + 1) << "nth 0 disarms";
}

TEST_F(HostLib, FailedCallReturnsEmptyResults) {
  FailureCounter failures;
  lib.AddNode(nullptr, "A", 1);
  lib.FailCall("tsxSceneGetFirstNode", 1);
  EXPECT_EQ(TSX(tsxSceneGetFirstNode)(), nullptr);
  // The same call again finds node A, which shows that the null above came from the failure and
  // not from an empty scene.
  EXPECT_NE(TSX(tsxSceneGetFirstNode)(), nullptr);
  lib.FailCall("tsxLightCreateInScene", 1);
  EXPECT_EQ(TSX(tsxLightCreateInScene)(1), nullptr);
  // Light1 is the name the first created light gets, so its absence shows that the failed call
  // left no half-made light behind.
  EXPECT_EQ(lib.FindNode("Light1"), nullptr) << "no light was made";
}

// ---- The end of the memory ----

// A run that reaches the end of the host's memory: the call that finds none
// fails as an armed one does (flagged, the failure raised, for the plug-in
// to report), nothing dies, and the scene holds every key written before,
// read through the control API and written as JSON, the same text as with
// memory to spare (a long node's keys then printed on one thread alone).
TEST_F(HostLib, ACallThatFindsNoMemoryFailsAndTheSceneStaysWhole) {
  FailureCounter failures;
  tsxSOBJ* rig = lib.AddNode(nullptr, "SUN", KVHOST_TYPE_GROUP);
  tsxSOBJ* ray = lib.AddNode(rig, "SunRay", KVHOST_TYPE_LIGHT);
  // With a script on the rig, the keys of the rig and its ray carry no noscript flag, and the
  // failed flag is the only one the run should raise.
  TSX(tsxSobjTreeCreateScript)(rig);
  const unsigned held = lib.AllocatedBytes();
  // The limit counts from what is already held, so the run has the same 8 MiB to fill whatever the
  // library allocated before.
  lib.SetAllocationLimit(held + (8u << 20));
  tsxVec3f origin{0, 0, 0}, up{0, 0, 1};
  const int failuresBefore = FailureCounter::Count();
  // The run's calls, up to the first that fails, as the plug-in stops there.
  const auto going = [&] { return FailureCounter::Count() == failuresBefore; };
  int frame = 0;
  // Each round logs up to five calls and adds one key to the ray and one to the rig, so memory use
  // grows steadily. The upper bound of a million frames only ends the test if no call ever fails.
  for (; frame < 1000000 && going(); ++frame) {
    TSX(tsxAnimSetActiveTime)(static_cast<float>(frame));
    TSX(tsxLightSetIntensity)(ray, static_cast<float>(frame % 100));
    if (going()) TSX(tsxSobjSetFrame)(ray, kTsxFrameLight);
    if (going()) TSX(tsxGNodeRotate)(rig, &origin, &up, 1e-3f, 0);
    if (going()) TSX(tsxSobjSetFrame)(rig, kTsxFrameRotation);
  }
  // The loop counts once more after the round that failed. If frame 40000 fails, it leaves with
  // 40001; taken back to 40000, the number is both the failed frame and the count of complete
  // frames, 0 to 39999.
  --frame;
  ASSERT_EQ(FailureCounter::Count(), failuresBefore + 1) << "no call failed in " << frame << " frames";
  EXPECT_GT(frame, 16384 * 2) << "a run of that many keys is printed on several threads";
  EXPECT_EQ(lib.FlagCount("failed"), 1);
  // The run filled close to 8 MiB above the starting amount, yet at most 4 MiB may be in use now,
  // so the failure must have released memory, which the JSON export below then needs.
  EXPECT_LE(lib.AllocatedBytes(), held + (4u << 20)) << "the reserve is given up for what comes after";

  // Every key written before the failure is there, and reads back.
  const int rigKeys = lib.Info(rig).keyCount, rayKeys = lib.Info(ray).keyCount;
  // The rig's key is the last call of a round, so the failed round cannot have added one and the
  // count equals the complete frames exactly. The ray's key comes earlier in the round and is
  // checked further down.
  EXPECT_EQ(rigKeys, frame);
  EXPECT_EQ(lib.KeyCount(), rigKeys + rayKeys);
  kvKey last;
  ASSERT_EQ(lib.GetKey(rig, rigKeys - 1, &last), 1);
  // There is one rig key per frame from 0 on, so a key's index is its frame. The comparison is
  // exact because a float holds whole numbers up to 16777216, well above the loop's bound.
  EXPECT_EQ(last.frame, static_cast<float>(rigKeys - 1));
  const std::string limited = "scene-at-the-limit.json";
  ASSERT_EQ(lib.WriteSceneJson(limited.c_str()), 1) << "written with the reserve";
  // With next to nothing left the writer still gets by.
  lib.SetAllocationLimit(lib.AllocatedBytes() + (64u << 10));
  const std::string tight = "scene-with-64-kb.json";
  ASSERT_EQ(lib.WriteSceneJson(tight.c_str()), 1);

  // With memory to spare: the same text, and the log's, which tells the
  // call that failed.
  lib.SetAllocationLimit(0);
  const std::string free = "scene-without-limit.json";
  ASSERT_EQ(lib.WriteSceneJson(free.c_str()), 1);
  // Compared inside EXPECT_TRUE and not with EXPECT_EQ, which on a difference would print both
  // texts, each holding tens of thousands of keys.
  EXPECT_TRUE(GetFile(limited) == GetFile(free)) << "the same text, on one thread or several";
  EXPECT_TRUE(GetFile(tight) == GetFile(free)) << "the same text in smaller pieces";
  nlohmann::json scene;
  ASSERT_NO_THROW(scene = nlohmann::json::parse(GetFile(limited)));
  EXPECT_EQ(scene.at("nodes").at(0).at("keys").size(), static_cast<size_t>(rigKeys));
  const std::vector<std::string> lines = lib.Lines();
  ASSERT_FALSE(lines.empty());
  // The loop stops at the first failure and the control calls since then are not logged, so the
  // failed call is the last line. The flag with its leading space is 8 characters long.
  const std::string& failed = lines.back();
  EXPECT_EQ(failed.substr(failed.size() - 8), " !failed") << failed;
  // Of the frame that failed, the ray's key is there when a later call failed.
  const bool rayKeyed = failed.rfind("tsxGNodeRotate(", 0) == 0 || failed.rfind("tsxSobjSetFrame(<SUN>", 0) == 0;
  EXPECT_EQ(rayKeys, frame + (rayKeyed ? 1 : 0)) << failed;

  // With memory again the host goes on.
  const int failuresAfter = FailureCounter::Count();
  TSX(tsxSobjSetFrame)(rig, kTsxFrameRotation);
  EXPECT_EQ(FailureCounter::Count(), failuresAfter);
  // One key more means a new key. On a frame the rig already had under this code, the call would
  // have rewritten the key and left the count as it was.
  EXPECT_EQ(lib.Info(rig).keyCount, rigKeys + 1);
}

// A program that never reads the log turns recording off: every call is
// still counted, by function and by flag, but none is kept; a reset keeps
// the switch.
TEST_F(HostLib, WithoutRecordingTheLogOnlyCounts) {
  lib.RecordCalls(0);
  // The reset comes after the switch on purpose: the empty log below then shows that the reset did
  // not turn recording on again.
  lib.Reset();
  TSX(tsxSceneDraw)();
  // A null handle gives the call a flag, so that the count by flag can be checked while no line is
  // kept.
  TSX(tsxSobjGetType)(nullptr);
  EXPECT_EQ(lib.CallLog(), std::string());
  EXPECT_EQ(lib.CallCount(nullptr), 2);
  EXPECT_EQ(lib.CallCount("tsxSobjGetType"), 1);
  EXPECT_EQ(lib.FlagCount("null"), 1);
  lib.RecordCalls(1);
  TSX(tsxSceneDraw)();
  EXPECT_EQ(lib.CallLog(), std::string("tsxSceneDraw()\n"));
  // One draw was made with recording off and one with it on. The count holds both, while the log
  // above shows only the second.
  EXPECT_EQ(lib.CallCount("tsxSceneDraw"), 2);
}

// ---- Scene model ----

// A:object, G:group{ L1:light, H:group{ L2:light } }, L3:light
struct Tree {
  // Nodes at one level follow each other in the order they are added, so the order of the AddNode
  // calls is part of the fixture: the walk tests expect A, G, L3 at the top and L1 before H inside
  // G. The pointers own nothing; the nodes live in the host until they are deleted or the scene is
  // reset.
  tsxSOBJ *a, *g, *l1, *h, *l2, *l3;
  explicit Tree(HostLibrary& lib) {
    a = lib.AddNode(nullptr, "A", 1);
    g = lib.AddNode(nullptr, "G", KVHOST_TYPE_GROUP);
    l1 = lib.AddNode(g, "L1", KVHOST_TYPE_LIGHT);
    h = lib.AddNode(g, "H", KVHOST_TYPE_GROUP);
    l2 = lib.AddNode(h, "L2", KVHOST_TYPE_LIGHT);
    l3 = lib.AddNode(nullptr, "L3", KVHOST_TYPE_LIGHT);
  }
};

TEST_F(HostLib, WalkFollowsTheTree) {
  Tree t(lib);
  EXPECT_EQ(TSX(tsxSceneGetFirstNode)(), t.a);
  EXPECT_EQ(TSX(tsxGNodeGetNext)(t.a), t.g);
  EXPECT_EQ(TSX(tsxGNodeGetFirstChild)(t.a), nullptr);
  EXPECT_EQ(TSX(tsxGNodeGetFirstChild)(t.g), t.l1);
  EXPECT_EQ(TSX(tsxGNodeGetNext)(t.l1), t.h);
  EXPECT_EQ(TSX(tsxGNodeGetFirstChild)(t.h), t.l2);
  // The next node is the next sibling. After the last child the walk gets null and does not climb
  // back to the parent, so a caller that goes down into a group must remember where to go on.
  EXPECT_EQ(TSX(tsxGNodeGetNext)(t.l2), nullptr);
  EXPECT_EQ(TSX(tsxGNodeGetNext)(t.g), t.l3);
  EXPECT_EQ(TSX(tsxGNodeGetNext)(t.l3), nullptr);
  EXPECT_EQ(TSX(tsxSobjGetType)(t.a), 1);
  EXPECT_EQ(TSX(tsxSobjGetType)(t.g), KVHOST_TYPE_GROUP);
  EXPECT_EQ(TSX(tsxSobjGetType)(t.l1), KVHOST_TYPE_LIGHT);
  // Reaching the end of a level, or asking an object for its children, is an ordinary null result
  // and raises no flag.
  EXPECT_EQ(lib.FlagCount("null") + lib.FlagCount("badhandle"), 0);
}

// The host program walks, scrubs and watches the scene through the control
// API; none of it may show in the plug-in's call log.
TEST_F(HostLib, TheControlWalkScrubAndCountsAreTheHostsOwn) {
  Tree t(lib);
  // Emptied so that the count of zero below covers just the control calls that follow.
  lib.ClearLog();
  EXPECT_EQ(lib.FirstChild(nullptr), t.a);
  EXPECT_EQ(lib.NextNode(t.a), t.g);
  EXPECT_EQ(lib.FirstChild(t.g), t.l1);
  EXPECT_EQ(lib.FirstChild(t.a), nullptr) << "an object holds nothing";
  EXPECT_EQ(lib.NextNode(t.l3), nullptr);
  kvChangeCounts before, after;
  // A program that watches the scene keeps such a set of counts and compares it later. Moving the
  // time must raise the time count alone, by one, and setting the north the scene count alone, so
  // that a watcher redraws for the right reason.
  lib.GetChangeCounts(&before);
  lib.SetActiveTime(12.5f);
  EXPECT_EQ(lib.ActiveTime(), 12.5f);
  lib.SetNorth(90);
  EXPECT_EQ(lib.North(), 90);
  EXPECT_EQ(lib.CallCount(nullptr), 0) << lib.CallLog();
  lib.GetChangeCounts(&after);
  EXPECT_EQ(after.time, before.time + 1);
  EXPECT_EQ(after.scene, before.scene + 1) << "the north is the scene's";
  EXPECT_EQ(after.selection, before.selection);

  // What the plug-in does moves them too: a new light is a change of the
  // scene and of the selection, a key at the active time one of the scene.
  TSX(tsxLightCreateInScene)(1);
  TSX(tsxAnimSetActiveTime)(3);
  kvChangeCounts plugin;
  lib.GetChangeCounts(&plugin);
  EXPECT_GT(plugin.scene, after.scene);
  EXPECT_GT(plugin.selection, after.selection);
  EXPECT_EQ(plugin.time, after.time + 1);
  // The counts go on rising through a reset instead of returning to zero. If they started again, a
  // watcher could find its old number by chance and miss that the scene was emptied.
  lib.Reset();
  kvChangeCounts reset;
  lib.GetChangeCounts(&reset);
  EXPECT_GT(reset.scene, plugin.scene);
  EXPECT_GT(reset.selection, plugin.selection);
  EXPECT_GT(reset.time, plugin.time);
  EXPECT_EQ(lib.North(), 0) << "a new scene's north is +x";
  EXPECT_EQ(lib.FirstChild(nullptr), nullptr);
}

TEST_F(HostLib, EmptySceneHasNoFirstNode) { EXPECT_EQ(TSX(tsxSceneGetFirstNode)(), nullptr); }

TEST_F(HostLib, NewLightIsSelectedAndCarriesItsKindInTheHighByte) {
  tsxSOBJ* first = TSX(tsxLightCreateInScene)(1);
  tsxSOBJ* second = TSX(tsxLightCreateInScene)(1);
  EXPECT_EQ(TSX(tsxGetCurrentSelection)(), second);
  // The argument 1 lands in the second byte, above the light type in the low byte. Lights added
  // through the control API carry the plain type, so code that looks for lights must compare the
  // low byte only.
  EXPECT_EQ(TSX(tsxSobjGetType)(second), 0x100 | KVHOST_TYPE_LIGHT);
  EXPECT_STREQ(lib.Info(first).name, "Light1");
  EXPECT_STREQ(lib.Info(second).name, "Light2");
  EXPECT_EQ(TSX(tsxGNodeGetNext)(first), second) << "new lights go to the end of the top level";
}

// The size does not count the terminating zero, so a call with size 16 can write 17 bytes and the
// caller's buffer must have room for them.
TEST_F(HostLib, GetNameWritesAtMostSizeCharactersAndTheZero) {
  const struct {
    const char* name;
    int size;
    const char* expected;
  } cases[] = {{"SUN", 16, "SUN"},
               {"ExactlySixteen16", 16, "ExactlySixteen16"},
               {"SeventeenChars_17", 16, "SeventeenChars_1"},
               {"A name far longer than any buffer", 16, "A name far longe"},
               {"SUN", 2, "SU"},
               {"SUN", 0, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tsxSOBJ* n = lib.AddNode(nullptr, c.name, 1);
    char buf[24];
    // The fill shows which bytes were touched. For SUN with size 2 the call writes S, U and the
    // zero, and bytes 3 to 23 must still hold the fill; with size 0 it writes just the zero.
    std::memset(buf, '#', sizeof buf);
    TSX(tsxGNodeGetName)(n, buf, c.size);
    EXPECT_STREQ(buf, c.expected);
    const size_t written = std::strlen(c.expected) + 1;
    for (size_t i = written; i < sizeof buf; ++i) EXPECT_EQ(buf[i], '#') << "byte " << i;
    EXPECT_STREQ(lib.Info(n).name, c.name) << "the host keeps the whole name";
  }
}

TEST_F(HostLib, DeleteTakesEverythingBelowAndLeavesStaleHandlesHarmless) {
  Tree t(lib);
  TSX(tsxSobjDelete)(t.g);
  // A handle to a deleted node is still recognised: the host reports it as not existing but
  // deleted, contents at every depth included.
  for (tsxSOBJ* gone : {t.g, t.l1, t.h, t.l2}) {
    kvNodeInfo info = lib.Info(gone);
    EXPECT_EQ(info.exists, 0);
    EXPECT_EQ(info.deleted, 1);
  }
  EXPECT_EQ(TSX(tsxGNodeGetNext)(t.a), t.l3);
  lib.ClearLog();
  EXPECT_EQ(TSX(tsxGNodeGetNext)(t.l1), nullptr);
  EXPECT_EQ(TSX(tsxSobjGetType)(t.l2), 0);
  TSX(tsxSobjDelete)(t.g);
  // One flag for each of the three calls above, the second delete of the same group among them.
  // The log can still name the node, as the next line shows.
  EXPECT_EQ(lib.FlagCount("badhandle"), 3);
  EXPECT_EQ(lib.Lines()[0], "tsxGNodeGetNext(<deleted L1>) = <null> !badhandle");
  // Handles are never reused: after a reset the old ones still mean nothing.
  lib.Reset();
  tsxSOBJ* fresh = lib.AddNode(nullptr, "Fresh", 1);
  EXPECT_NE(fresh, t.a);
  EXPECT_EQ(TSX(tsxSobjGetType)(t.a), 0);
  EXPECT_EQ(lib.FlagCount("badhandle"), 1);
}

void ExpectVec(const double* got, double x, double y, double z, const char* what) {
  // The angles are passed as float, so a quarter turn is not exact in the host's doubles and the
  // comparison needs this tolerance.
  EXPECT_NEAR(got[0], x, 1e-6) << what;
  EXPECT_NEAR(got[1], y, 1e-6) << what;
  EXPECT_NEAR(got[2], z, 1e-6) << what;
}

TEST_F(HostLib, TurnMovesNodeAndContentsAboutTheAxisThroughTheCentre) {
  tsxSOBJ* g = lib.AddNode(nullptr, "G", KVHOST_TYPE_GROUP);
  tsxSOBJ* inside = lib.AddNode(g, "Inside", KVHOST_TYPE_LIGHT);
  tsxSOBJ* outside = lib.AddNode(nullptr, "Outside", KVHOST_TYPE_LIGHT);
  ExpectVec(lib.Info(inside).direction, 0, 0, -1, "a new node looks down");

  // A quarter turn about +x takes (0, 0, -1) to (0, 1, 0). The position lies at (0, 0, -1) from
  // the centre, turns to (0, 1, 0) and, with the centre added back, becomes (0, 1, 1). An axis
  // used without normalising would spoil both.
  tsxVec3f centre{0, 0, 1}, axis{2, 0, 0};  // the axis need not be unit length
  TSX(tsxGNodeRotate)(g, &centre, &axis, static_cast<float>(kPi / 2), 0);
  ExpectVec(lib.Info(inside).direction, 0, 1, 0, "contents turn with the group");
  ExpectVec(lib.Info(inside).position, 0, 1, 1, "and move about the centre");
  ExpectVec(lib.Info(outside).direction, 0, 0, -1, "others stay");

  tsxVec3f origin{0, 0, 0}, up{0, 0, 1};
  // The second turn acts in scene axes on the direction already reached: a quarter about +z takes
  // (0, 1, 0) to (-1, 0, 0). It is made on the light alone, so the group above it must not move.
  TSX(tsxGNodeRotate)(inside, &origin, &up, static_cast<float>(kPi / 2), 0);
  ExpectVec(lib.Info(inside).direction, -1, 0, 0, "turns compose in order");
  ExpectVec(lib.Info(g).direction, 0, 1, 0, "the group keeps its own turn");
}

TEST_F(HostLib, SelectionModes) {
  Tree t(lib);
  TSX(tsxSelectSobj)(t.a, 1, 1);
  TSX(tsxSelectSobj)(t.l3, 2, 1);
  EXPECT_EQ(TSX(tsxGetCurrentSelection)(), t.l3) << "mode 2 adds and makes current";
  TSX(tsxSelectSobj)(t.l3, 0, 1);
  EXPECT_EQ(TSX(tsxGetCurrentSelection)(), t.a) << "mode 0 takes out";
  // The object A is still selected at this point. Had mode 1 merely added L1, taking L1 out again
  // would make A current, and the null below would not come.
  TSX(tsxSelectSobj)(t.l1, 1, 1);
  TSX(tsxSelectSobj)(t.l1, 0, 1);
  EXPECT_EQ(TSX(tsxGetCurrentSelection)(), nullptr) << "mode 1 replaced the selection";
}

TEST_F(HostLib, GroupingAtATopLevelObjectMakesAGroupInItsPlace) {
  tsxSOBJ* before = lib.AddNode(nullptr, "Before", 1);
  tsxSOBJ* ray = TSX(tsxLightCreateInScene)(1);
  tsxSOBJ* shade = TSX(tsxLightCreateInScene)(1);
  tsxSOBJ* after = lib.AddNode(nullptr, "After", 1);
  TSX(tsxSelectSobj)(shade, 2, 1);
  // The group takes the place of the object passed in, between Before and After, and gathers that
  // object and the selected ones. Creating a light selects it, and AddNode leaves the selection
  // alone.
  tsxSOBJ* group = TSX(tsxGroupAtCurrobj)(ray);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(TSX(tsxSobjGetType)(group), KVHOST_TYPE_GROUP);
  EXPECT_EQ(TSX(tsxGNodeGetNext)(before), group);
  EXPECT_EQ(TSX(tsxGNodeGetNext)(group), after);
  EXPECT_EQ(TSX(tsxGNodeGetFirstChild)(group), ray);
  EXPECT_EQ(TSX(tsxGNodeGetNext)(ray), shade);
  EXPECT_EQ(TSX(tsxGNodeGetNext)(shade), nullptr);
  EXPECT_EQ(TSX(tsxGetCurrentSelection)(), group) << "the group becomes the selection";
}

TEST_F(HostLib, GroupingAtAGroupedObjectAddsToItsGroup) {
  tsxSOBJ* ray = TSX(tsxLightCreateInScene)(1);
  tsxSOBJ* shade = TSX(tsxLightCreateInScene)(1);
  TSX(tsxSelectSobj)(shade, 2, 1);
  tsxSOBJ* group = TSX(tsxGroupAtCurrobj)(ray);
  tsxSOBJ* reflect = TSX(tsxLightCreateInScene)(1);
  TSX(tsxSelectSobj)(reflect, 2, 1);
  // The object passed in already has a parent group, so that group is returned and the selected
  // light moves into it. Group nodes therefore stay at one level, and the group remains the sole
  // top-level node.
  EXPECT_EQ(TSX(tsxGroupAtCurrobj)(shade), group) << "no group in a group";
  EXPECT_EQ(lib.Info(group).childCount, 3);
  EXPECT_EQ(lib.Info(reflect).parent, group);
  EXPECT_EQ(TSX(tsxSceneGetFirstNode)(), group);
  EXPECT_EQ(TSX(tsxGNodeGetNext)(group), nullptr);
}

TEST_F(HostLib, KeysKeepTheNodeStateAtTheActiveTime) {
  tsxSOBJ* g = lib.AddNode(nullptr, "G", KVHOST_TYPE_GROUP);
  tsxSOBJ* light = lib.AddNode(g, "L", KVHOST_TYPE_LIGHT);
  tsxSOBJ* loose = lib.AddNode(nullptr, "Loose", KVHOST_TYPE_LIGHT);
  TSX(tsxSobjTreeCreateScript)(g);

  unsigned char red[4] = {255, 0, 0, 7};
  TSX(tsxAnimSetActiveTime)(3.0f);
  TSX(tsxLightSetColor)(light, red);
  TSX(tsxLightSetIntensity)(light, 50.0f);
  TSX(tsxSobjSetFrame)(light, kTsxFrameLight);
  TSX(tsxLightSetIntensity)(light, 25.0f);
  // A key is identified by its frame and code. This second write keeps the key's place, replaces
  // its values (50 becomes 25) and raises its write count to 2.
  TSX(tsxSobjSetFrame)(light, kTsxFrameLight);  // same frame, same code: rewritten
  TSX(tsxSobjSetFrame)(light, kTsxFrameRotation);
  TSX(tsxAnimSetActiveTime)(4.0f);
  TSX(tsxSobjSetFrame)(light, kTsxFrameLight);
  EXPECT_EQ(lib.FlagCount("noscript"), 0) << "the group's script covers its contents";

  kvNodeInfo info = lib.Info(light);
  // The three keys are light at 3, rotation at 3 and light at 4, in that order. The same frame
  // under another code is a key of its own, and index 3 is past the end, for which GetKey returns
  // 0.
  ASSERT_EQ(info.keyCount, 3);
  kvKey k;
  ASSERT_EQ(lib.GetKey(light, 0, &k), 1);
  EXPECT_EQ(k.frame, 3.0f);
  EXPECT_EQ(k.code, kTsxFrameLight);
  EXPECT_EQ(k.writes, 2);
  EXPECT_EQ(k.intensity, 25.0f);
  // Compares four bytes, so the 7 in the last one must be kept as well, not just red, green and
  // blue.
  EXPECT_EQ(std::memcmp(k.color, red, 4), 0);
  ASSERT_EQ(lib.GetKey(light, 2, &k), 1);
  EXPECT_EQ(k.frame, 4.0f);
  EXPECT_EQ(lib.GetKey(light, 3, &k), 0);

  TSX(tsxSobjSetFrame)(loose, kTsxFrameLight);
  EXPECT_EQ(lib.FlagCount("noscript"), 1) << "a key without a script is kept but flagged";
  EXPECT_EQ(lib.Info(loose).keyCount, 1);
  EXPECT_EQ(lib.KeyCount(), 4);
  TSX(tsxSobjDelete)(g);
  EXPECT_EQ(lib.KeyCount(), 1) << "a deleted node's keys are gone from the scene";
}

TEST_F(HostLib, LightPropertiesRoundTripThroughTheirCodes) {
  tsxSOBJ* l = TSX(tsxLightCreateInScene)(1);
  // Each property gets a different value, so a setter or getter that reached the wrong field would
  // show up in the checks below.
  TSX(tsxLightSetFalloff)(l, 3);
  TSX(tsxLightSetShadType)(l, 4);
  TSX(tsxLightSetShadImgDep)(l, 1);
  TSX(tsxLightSetShmapSize)(l, 5);
  TSX(tsxLightSetShmapSharpness)(l, 6);
  EXPECT_EQ(TSX(tsxLightGetFalloff)(l), 3);
  EXPECT_EQ(TSX(tsxLightGetShadType)(l), 4);
  EXPECT_EQ(TSX(tsxLightIsShadImgDep)(l), 1);
  EXPECT_EQ(TSX(tsxLightGetShmapSize)(l), 5);
  EXPECT_EQ(TSX(tsxLightGetShmapSharpness)(l), 6);
  EXPECT_EQ(TSX(tsxLightSetIntensity)(l, 42.0f), 100.0f) << "returns the former intensity";
  EXPECT_EQ(TSX(tsxLightGetIntensity)(l), 42.0f);
  unsigned char c[4] = {0, 0, 0, 0};
  TSX(tsxLightGetColor)(l, c);
  EXPECT_EQ(c[0], 192);

  // A light property call on something that is not a light changes nothing.
  tsxSOBJ* g = lib.AddNode(nullptr, "G", KVHOST_TYPE_GROUP);
  TSX(tsxLightSetIntensity)(g, 1.0f);
  EXPECT_EQ(TSX(tsxLightGetIntensity)(g), 0.0f);
  // Both the setter and the getter are flagged, and the getter falls back to 0.
  EXPECT_EQ(lib.FlagCount("notlight"), 2);
}

// Every function that needs an object, called with null: no crash, flagged.
TEST_F(HostLib, NullHandlesAreFlaggedAndHarmless) {
  char buf[17];
  unsigned char color[4] = {};
  tsxVec3f v{0, 0, 1};
  const std::vector<std::function<void()>> calls = {
      [] { TSX(tsxSobjGetType)(nullptr); },
      [] { TSX(tsxSobjDelete)(nullptr); },
      [] { TSX(tsxGNodeGetFirstChild)(nullptr); },
      [] { TSX(tsxGNodeGetNext)(nullptr); },
      [&] { TSX(tsxGNodeGetName)(nullptr, buf, 16); },
      [] { TSX(tsxGNodeSetName)(nullptr, "SUN"); },
      [&] { TSX(tsxGNodeRotate)(nullptr, &v, &v, 1.0f, 0); },
      [] { TSX(tsxSelectSobj)(nullptr, 2, 1); },
      [&] { TSX(tsxLightGetColor)(nullptr, color); },
      [&] { TSX(tsxLightSetColor)(nullptr, color); },
      [] { TSX(tsxLightGetIntensity)(nullptr); },
      [] { TSX(tsxLightSetIntensity)(nullptr, 1.0f); },
      [] { TSX(tsxLightGetFalloff)(nullptr); },
      [] { TSX(tsxLightSetFalloff)(nullptr, 1); },
      [] { TSX(tsxLightGetShadType)(nullptr); },
      [] { TSX(tsxLightSetShadType)(nullptr, 1); },
      [] { TSX(tsxLightIsShadImgDep)(nullptr); },
      [] { TSX(tsxLightSetShadImgDep)(nullptr, 1); },
      [] { TSX(tsxLightGetShmapSize)(nullptr); },
      [] { TSX(tsxLightSetShmapSize)(nullptr, 1); },
      [] { TSX(tsxLightGetShmapSharpness)(nullptr); },
      [] { TSX(tsxLightSetShmapSharpness)(nullptr, 1); },
      [] { TSX(tsxGroupAtCurrobj)(nullptr); },
      [] { TSX(tsxSobjTreeCreateScript)(nullptr); },
      [] { TSX(tsxSobjSetFrame)(nullptr, 2); },
  };
  for (const auto& call : calls) call();
  EXPECT_EQ(lib.FlagCount("null"), static_cast<int>(calls.size()));
  EXPECT_EQ(lib.CallCount(nullptr), static_cast<int>(calls.size()));

  // Null pointers besides the handle are flagged the same way.
  lib.ClearLog();
  tsxSOBJ* l = lib.AddNode(nullptr, "L", KVHOST_TYPE_LIGHT);
  TSX(tsxGNodeGetName)(l, nullptr, 16);
  TSX(tsxGNodeSetName)(l, nullptr);
  TSX(tsxGNodeRotate)(l, nullptr, &v, 1.0f, 0);
  TSX(tsxLightSetColor)(l, nullptr);
  EXPECT_EQ(lib.FlagCount("null"), 4);
  EXPECT_STREQ(lib.Info(l).name, "L");
  // The third component of a new node's direction is -1, so the rotation without a centre has
  // turned nothing.
  EXPECT_EQ(lib.Info(l).direction[2], -1.0);
}

TEST_F(HostLib, LogShowsArgumentsAndResults) {
  tsxSOBJ* l = TSX(tsxLightCreateInScene)(1);
  TSX(tsxGNodeSetName)(l, "SunRay");
  tsxVec3f c{0, 0, 0}, a{1, 0, 0};
  TSX(tsxGNodeRotate)(l, &c, &a, 3.14159274f, 0);
  unsigned char color[4] = {255, 255, 255, 0};
  TSX(tsxLightSetColor)(l, color);
  TSX(tsxAnimSetActiveTime)(2.5f);
  const std::vector<std::string> expected = {
      "tsxLightCreateInScene(1) = <Light1>",
      "tsxGNodeSetName(<Light1>, \"SunRay\")",
      "tsxGNodeRotate(<SunRay>, (0 0 0), (1 0 0), 3.14159274, 0)",
      "tsxLightSetColor(<SunRay>, [255 255 255 0])",
      "tsxAnimSetActiveTime(2.5)",
  };
  EXPECT_EQ(lib.Lines(), expected);
}

// Run twice by CTest: as it stands (no clock) and with the clock asked for
// in the environment when the library is loaded.
TEST_F(HostLib, TimeInsideTheCallsIsCountedWhenAsked) {
  char timing[8] = "";
  // GetEnvironmentVariableA returns the length without the zero, and 0 when the variable is unset,
  // so this accepts exactly the one-character value 1. Without the clock the library answers -1,
  // which cannot be mistaken for a measured time.
  if (GetEnvironmentVariableA(KVHOST_ENV_TIMING, timing, sizeof timing) != 1 || timing[0] != '1') {
    EXPECT_EQ(lib.CallSeconds(), -1.0);
    return;
  }
  EXPECT_GE(lib.CallSeconds(), 0.0);
  tsxSOBJ* l = lib.AddNode(nullptr, "L", KVHOST_TYPE_LIGHT);
  for (int i = 0; i < 20000; ++i) TSX(tsxLightSetIntensity)(l, static_cast<float>(i));
  const double busy = lib.CallSeconds();
  EXPECT_GT(busy, 0.0);
  EXPECT_LT(busy, 2.0);
  Sleep(50);
  // The tolerance can tell the pause from noise: busy is below 2 seconds, so one percent is below
  // 0.02, while the pause would add 0.05 if it were counted.
  EXPECT_NEAR(lib.CallSeconds(), busy, busy * 0.01) << "time outside the calls is not counted";
  lib.Reset();
  EXPECT_LT(lib.CallSeconds(), busy) << "a reset starts the count again";
}

TEST_F(HostLib, MainViewWindowIsTheOneSet) {
  EXPECT_EQ(TSX(tsxGetMainViewHwnd)(), nullptr);
  // An arbitrary number serves as the window, since the library just hands the value back. A reset
  // forgets it.
  lib.SetMainViewHwnd(reinterpret_cast<void*>(0x1234));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(TSX(tsxGetMainViewHwnd)()), 0x1234u);
  lib.Reset();
  EXPECT_EQ(TSX(tsxGetMainViewHwnd)(), nullptr);
}

// ---- Transcript ----

// Every call the plug-in can make, with every kind of argument, result and
// flag the log knows. The golden files were written by the library before
// its log and its scene export were rebuilt for size; both must read the
// same, byte for byte.
TEST_F(HostLib, TranscriptAndSceneReadAsTheyAlwaysHave) {
  FailureCounter failures;
  const int failuresBefore = FailureCounter::Count();
  int16_t version = 0, second = 0;
  TSX(tsxGetTsVersionNbrs)(&version, &second);
  TSX(tsxGetTsVersionNbrs)(nullptr, &second);
  SetEnvironmentVariableA(KVHOST_ENV_VERSION, "none");
  TSX(tsxGetTsVersionNbrs)(&version, &second);
  SetEnvironmentVariableA(KVHOST_ENV_VERSION, "raise");
  TSX(tsxGetTsVersionNbrs)(&version, &second);
  SetEnvironmentVariableA(KVHOST_ENV_VERSION, "0x8000");
  TSX(tsxGetTsVersionNbrs)(&version, &second);
  SetEnvironmentVariableA(KVHOST_ENV_VERSION, nullptr);
  TSX(tsxGetMainViewHwnd)();
  lib.SetMainViewHwnd(reinterpret_cast<void*>(0x00ab12cd));
  TSX(tsxGetMainViewHwnd)();
  TSX(tsxSceneGetFirstNode)();
  reinterpret_cast<TsxUntypedFn>(lib.Proc("tsxMalloc"))();
  reinterpret_cast<TsxUntypedFn>(lib.Proc("tsxFILEwrite"))();

  // A rig as the plug-in builds it, the user's objects beside it.
  tsxSOBJ* box = lib.AddNode(nullptr, "Box", 7);
  tsxSOBJ* ray = TSX(tsxLightCreateInScene)(1);
  TSX(tsxGNodeSetName)(ray, "SunRay");
  tsxSOBJ* shade = TSX(tsxLightCreateInScene)(1);
  TSX(tsxGNodeSetName)(shade, "SunShade");
  tsxSOBJ* reflect = TSX(tsxLightCreateInScene)(0x1ff);
  // Quotes and a byte outside ASCII test how both texts treat them: the log writes such bytes as
  // they are, the JSON escapes them.
  TSX(tsxGNodeSetName)(reflect, "Sun \"Reflect\" \xe9");
  TSX(tsxSelectSobj)(ray, 1, 1);
  TSX(tsxSelectSobj)(shade, 2, 1);
  TSX(tsxSelectSobj)(reflect, 2, 0);
  TSX(tsxSelectSobj)(box, 0, 1);
  tsxSOBJ* rig = TSX(tsxGroupAtCurrobj)(ray);
  TSX(tsxGNodeSetName)(rig, "SUN");
  TSX(tsxGetCurrentSelection)();
  TSX(tsxSceneGetFirstNode)();
  TSX(tsxGNodeGetFirstChild)(rig);
  TSX(tsxGNodeGetNext)(ray);
  TSX(tsxGNodeGetNext)(reflect);
  TSX(tsxGNodeGetFirstChild)(box);
  for (tsxSOBJ* n : {box, rig, ray, reflect}) TSX(tsxSobjGetType)(n);
  char name[32];
  TSX(tsxGNodeGetName)(rig, name, 16);
  TSX(tsxGNodeGetName)(reflect, name, 16);
  TSX(tsxGNodeGetName)(reflect, name, 3);
  TSX(tsxGNodeGetName)(ray, name, 0);

  unsigned char color[4] = {0, 0, 0, 0};
  unsigned char warm[4] = {255, 200, 120, 9};
  TSX(tsxLightGetColor)(ray, color);
  TSX(tsxLightSetColor)(ray, warm);
  TSX(tsxLightGetIntensity)(ray);
  TSX(tsxLightSetIntensity)(ray, 87.5f);
  TSX(tsxLightSetIntensity)(shade, 0.1f);
  TSX(tsxLightSetFalloff)(ray, 1);
  TSX(tsxLightGetFalloff)(ray);
  TSX(tsxLightSetShadType)(ray, 3);
  TSX(tsxLightGetShadType)(ray);
  TSX(tsxLightSetShadImgDep)(ray, 1);
  TSX(tsxLightIsShadImgDep)(ray);
  TSX(tsxLightSetShmapSize)(ray, -4);
  TSX(tsxLightGetShmapSize)(ray);
  TSX(tsxLightSetShmapSharpness)(ray, 255);
  TSX(tsxLightGetShmapSharpness)(ray);
  TSX(tsxLightGetIntensity)(rig);  // not a light
  TSX(tsxLightSetColor)(box, warm);

  // Keys the way a run writes them, with numbers that need all 9 digits.
  TSX(tsxSobjSetFrame)(rig, kTsxFrameRotation);  // before the script
  TSX(tsxSobjTreeCreateScript)(rig);
  tsxVec3f origin{0, 0, 0}, up{0, 0, 1}, across{0.707106769f, -0.707106769f, 0};
  for (int frame = 0; frame < 3; ++frame) {
    TSX(tsxAnimSetActiveTime)(static_cast<float>(frame));
    for (tsxSOBJ* light : {reflect, ray, shade}) {
      TSX(tsxLightSetColor)(light, warm);
      // Thirds of 100 have no short decimal form, so a writer that printed fewer digits would
      // differ from the golden file.
      TSX(tsxLightSetIntensity)(light, 100.0f / 3 * static_cast<float>(frame + 1));
      TSX(tsxSobjSetFrame)(light, kTsxFrameLight);
    }
    TSX(tsxGNodeRotate)(rig, &origin, &up, 0.3f + 1e-3f * static_cast<float>(frame), 0);
    TSX(tsxGNodeRotate)(rig, &origin, &across, -1.23456789e-5f, 0);
    TSX(tsxSobjSetFrame)(rig, kTsxFrameRotation);
  }
  TSX(tsxAnimSetActiveTime)(0.0f);
  TSX(tsxSobjSetFrame)(ray, kTsxFrameLight);  // frame 0 written twice
  TSX(tsxAnimSetActiveTime)(1e20f);
  // An infinite angle on the box puts a value that is not finite into the log, beside the very
  // large time set just before.
  TSX(tsxGNodeRotate)(box, &origin, &up, std::numeric_limits<float>::infinity(), 0);
  TSX(tsxAnimSetActiveTime)(2.5f);

  // Failures, bad handles and null pointers, alone and together.
  lib.FailCall("tsxSobjSetFrame", 1);
  TSX(tsxSobjSetFrame)(rig, kTsxFrameRotation);
  lib.FailCall("tsxGNodeRotate", 1);
  // One call with an armed failure, a null handle and a null centre at once, which fixes how the
  // log treats several troubles in a single line.
  TSX(tsxGNodeRotate)(nullptr, nullptr, &up, 1.0f, 0);
  lib.FailCall("tsxGetCurrentSelection", 1);
  TSX(tsxGetCurrentSelection)();
  TSX(tsxSelectSobj)(nullptr, 2, 1);
  TSX(tsxGNodeSetName)(box, nullptr);
  TSX(tsxGNodeGetName)(box, nullptr, 16);
  TSX(tsxLightGetColor)(ray, nullptr);
  tsxSOBJ* gone = lib.AddNode(nullptr, "Gone", KVHOST_TYPE_LIGHT);
  TSX(tsxSobjDelete)(gone);
  TSX(tsxSobjDelete)(gone);
  TSX(tsxSobjSetFrame)(gone, kTsxFrameLight);
  // An address the host did not hand out. It has to be recognised as unknown by its value and
  // logged as a number, as there is no node behind it to read a name from.
  tsxSOBJ* bogus = reinterpret_cast<tsxSOBJ*>(static_cast<uintptr_t>(0x0badf00d));
  TSX(tsxSobjGetType)(bogus);
  TSX(tsxGNodeGetNext)(bogus);
  lib.FailCall("tsxSceneDraw", 2);
  TSX(tsxSceneDraw)();
  TSX(tsxSceneDraw)();
  TSX(tsxSobjDelete)(shade);
  TSX(tsxGNodeGetNext)(ray);

  ExpectGolden(lib.CallLog(), "transcript.golden.txt");
  ExpectGolden(WithIdsFromOne(lib.SceneJson()), "scene.golden.json");
  // The five are the version call under raise, the armed key, rotation and selection calls, and
  // the second draw. Null and unknown handles are flagged but raise no failure.
  EXPECT_EQ(FailureCounter::Count() - failuresBefore, 5);
}

// ---- JSON export ----

TEST_F(HostLib, SceneJsonHoldsTreePropertiesAndKeys) {
  tsxSOBJ* g = lib.AddNode(nullptr, "SUN", KVHOST_TYPE_GROUP);
  tsxSOBJ* l = lib.AddNode(g, "Sun\"Ray\\\x01\xe9", KVHOST_TYPE_LIGHT);
  lib.AddNode(nullptr, "Box", 7);
  TSX(tsxSobjTreeCreateScript)(g);
  tsxVec3f c{0, 0, 0}, a{0, 1, 0};
  TSX(tsxAnimSetActiveTime)(1.0f);
  TSX(tsxGNodeRotate)(g, &c, &a, static_cast<float>(kPi / 2), 0);
  TSX(tsxSobjSetFrame)(g, kTsxFrameRotation);
  TSX(tsxLightSetIntensity)(l, 80.0f);
  TSX(tsxSobjSetFrame)(l, kTsxFrameLight);

  const std::string path = "scene-export.json";
  ASSERT_EQ(lib.WriteSceneJson(path.c_str()), 1);
  const std::string text = lib.SceneJson();
  // The file and the string must be the same text, so the checks on the parsed string below hold
  // for the file too.
  EXPECT_EQ(GetFile(path), text);

  nlohmann::json scene;
  ASSERT_NO_THROW(scene = nlohmann::json::parse(text)) << text;
  EXPECT_EQ(scene.at("activeTime").get<double>(), 1.0);
  ASSERT_EQ(scene.at("nodes").size(), 2u);
  const nlohmann::json& sun = scene.at("nodes").at(0);
  EXPECT_EQ(sun.at("name").get<std::string>(), "SUN");
  EXPECT_EQ(sun.at("kind").get<std::string>(), "group");
  EXPECT_EQ(sun.at("type").get<double>(), 202);
  EXPECT_TRUE(sun.at("script").get<bool>());
  EXPECT_FALSE(sun.contains("light"));
  const nlohmann::json& key = sun.at("keys").at(0);
  EXPECT_EQ(key.at("frame").get<double>(), 1.0);
  EXPECT_EQ(key.at("code").get<double>(), 2);
  EXPECT_NEAR(key.at("direction").at(0).get<double>(), -1.0, 1e-6) << "-z turned a quarter about +y";
  // The orientation is a quaternion with the scalar part first: a quarter turn about +y gives the
  // cosine of 45 degrees at index 0 and its sine at index 2, the y part.
  EXPECT_NEAR(key.at("orientation").at(0).get<double>(), std::cos(kPi / 4), 1e-6);
  EXPECT_NEAR(key.at("orientation").at(2).get<double>(), std::sin(kPi / 4), 1e-6);
  // A rotation key has no light values. Readers must look at the code, or test for the member,
  // before they ask for an intensity.
  EXPECT_FALSE(key.contains("intensity"));

  // The name's bytes outside printable ASCII are written as \u00XX, which a
  // reader takes as the code points U+0000..U+00FF: 0xE9 comes back as U+00E9.
  const nlohmann::json& ray = sun.at("children").at(0);
  EXPECT_EQ(ray.at("name").get<std::string>(), "Sun\"Ray\\\x01\xc3\xa9");
  // The light's own intensity, the one it was scripted with; its key holds
  // what the plug-in set at the frame.
  EXPECT_EQ(ray.at("light").at("intensity").get<double>(), 100.0);
  EXPECT_EQ(ray.at("light").at("color").at(0).get<double>(), 192);
  EXPECT_EQ(ray.at("keys").at(0).at("intensity").get<double>(), 80.0);
  EXPECT_EQ(ray.at("keys").at(0).at("color").size(), 4u);
  // The light itself was not turned. Its key was written after the group's rotation and holds the
  // direction in the scene, with the group's turn included.
  EXPECT_NEAR(ray.at("keys").at(0).at("direction").at(0).get<double>(), -1.0, 1e-6);

  const nlohmann::json& box = scene.at("nodes").at(1);
  EXPECT_EQ(box.at("kind").get<std::string>(), "object");
  // An object has no children member at all, whereas its keys are there as an empty list, so a
  // reader must test for the first but not for the second.
  EXPECT_FALSE(box.contains("children"));
  EXPECT_EQ(box.at("keys").size(), 0u);

  // A file that cannot be created gives 0 and no failure raised through the host API, so the
  // caller has to look at the result.
  EXPECT_EQ(lib.WriteSceneJson("no-such-folder/x.json"), 0);

  // The control API gives the light's own intensity too, the host API the
  // one now; a light edited through the control API is edited as a person
  // edits it, its own intensity with it.
  kvLightProps p;
  ASSERT_EQ(lib.GetLightProps(l, &p), 1);
  EXPECT_EQ(p.intensity, 100.0f);
  EXPECT_EQ(TSX(tsxLightGetIntensity)(l), 80.0f);
  // Only the intensity is changed in the properties just read, so the others go back as they were.
  // Afterwards both values are 120: the edit replaces the light's own 100 and the 80 that the key
  // had left as the current one.
  p.intensity = 120.0f;
  ASSERT_EQ(lib.SetLightProps(l, &p), 1);
  ASSERT_EQ(lib.GetLightProps(l, &p), 1);
  EXPECT_EQ(p.intensity, 120.0f);
  EXPECT_EQ(TSX(tsxLightGetIntensity)(l), 120.0f);
}

}  // namespace
