// The loader's tier logic with the system's services replaced by a fake
// library whose exports and version number each case chooses.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <type_traits>

#include "core/Exception.h"
#include "plugin/tsxApiList.h"
#include "plugin/tsxTypes.h"
#include "tests/support/TsxApiNames.h"

namespace {

// A fake tsxapi.dll. Export addresses are distinct per library "generation"
// so that a test can tell which load a slot was bound from.
struct FakeHost {
  // FakeLookup answers null for these names, which is how a case makes a library incomplete.
  std::set<std::string> missing;
  // kWrites hands out `version`, kWritesNothing leaves the caller's variable as it was, and
  // kThrows raises before either output is written.
  enum { kWrites, kWritesNothing, kThrows } versionMode = kWrites;
  int16_t version = 320;
  // A failing load returns before the counters move, so `loads` and `generation` count successful
  // loads alone.
  bool loadFails = false;
  uint32_t loadError = 126;
  int loads = 0;
  int releases = 0;
  int generation = 0;
  // LoadTsxApi and UnloadTsxApi are checked through the counters and TsxApiLibrary; SetUp resets
  // this field with the rest of the struct.
  std::string heldLibrary;  // "" when nothing is loaded
};
// The callbacks below are plain functions without a context argument, so they share their state
// through this global. SetUp replaces it as a whole before each test.
FakeHost fake;
// One block per generation, used as the library handle itself. The addresses inside are compared
// and never called. Offsets are tier * 400 + index, so tier 1 with 214 names takes 400 to 613,
// tier 2 takes 800 to 871 and tier 3 takes 1200 to 1224, without overlap and inside 2048 bytes.
char exportSpace[8][2048];

// The one export that is really called, so it needs the host's calling convention and a true
// function address.
void TSX_CDECL FakeVersion(int16_t* version, int16_t* second) {
  if (fake.versionMode == FakeHost::kThrows) throw Exception("version call failed");
  if (fake.versionMode == FakeHost::kWrites) *version = fake.version;
  *second = 77;
}

TsxLibrary FakeLoad(const char* name, uint32_t* error) {
  if (fake.loadFails) {
    *error = fake.loadError;
    return nullptr;
  }
  EXPECT_STREQ(name, "tsxapi.dll");
  ++fake.loads;
  ++fake.generation;
  // The first load after SetUp gets block 1 and the second block 2. Blocks repeat after eight
  // loads, so a test that tells loads apart must stay below that.
  return exportSpace[fake.generation % 8];
}

void FakeRelease(TsxLibrary) { ++fake.releases; }

// Every name of the tier tables gets an address inside its library's block.
void* FakeLookup(TsxLibrary library, const char* name) {
  // Tested before the version function is recognised, so that a case can take even that one away.
  if (fake.missing.count(name)) return nullptr;
  if (std::strcmp(name, "tsxGetTsVersionNbrs") == 0) return reinterpret_cast<void*>(&FakeVersion);
  for (int tier = 1; tier <= 3; ++tier) {
    TsxTier t = TsxApiTier(tier);
    for (int i = 0; i < t.count; ++i) {
      // The address encodes tier and position. A slot bound from the wrong library, tier or index
      // therefore holds a different value from the one ExpectedAddress computes.
      if (std::strcmp(t.slots[i]->Name(), name) == 0) return static_cast<char*>(library) + tier * 400 + i;
    }
  }
  return nullptr;
}

std::string FakeMessage(uint32_t code) {
  // Both texts end in stops, blanks or line ends on purpose: the loader has to trim them before
  // they go into its message.
  return code == 126 ? "The specified module could not be found.\r\n" : "Bad image. . \r\n";
}

const TsxApiSystem kFakeSystem{FakeLoad, FakeRelease, FakeLookup, FakeMessage};

// Repeats the arithmetic of FakeLookup without its check for missing names; the two must be
// changed together.
void* ExpectedAddress(TsxLibrary library, int tier, int index, const char* name) {
  if (std::strcmp(name, "tsxGetTsVersionNbrs") == 0) return reinterpret_cast<void*>(&FakeVersion);
  return static_cast<char*>(library) + tier * 400 + index;
}

// Counts of slots in each tier bound to `library`.
struct BoundCounts {
  // Indexed by tier number from 1 to 3, so element 0 stays unused.
  int tier[4] = {0, 0, 0, 0};
  // The first slot of each tier not bound to `library`, or "".
  std::string firstOther[4];
};

BoundCounts CountBound(TsxLibrary library) {
  BoundCounts counts;
  for (int tier = 1; tier <= 3; ++tier) {
    TsxTier t = TsxApiTier(tier);
    for (int i = 0; i < t.count; ++i) {
      // A slot that is empty and a slot still bound from an earlier load both fail this comparison
      // and count as "other".
      if (t.slots[i]->Address() == ExpectedAddress(library, tier, i, t.slots[i]->Name())) {
        ++counts.tier[tier];
      } else if (counts.firstOther[tier].empty()) {
        counts.firstOther[tier] = t.slots[i]->Name();
      }
    }
  }
  return counts;
}

class Loader : public ::testing::Test {
 protected:
  // Tests with a table of cases also call this directly at the start of each round. The library
  // pointer is dropped without a release, so the release counter of the new FakeHost starts at
  // zero whatever the round before left loaded.
  void SetUp() override {
    fake = FakeHost();
    for (int tier = 1; tier <= 3; ++tier) {
      TsxTier t = TsxApiTier(tier);
      for (int i = 0; i < t.count; ++i) t.slots[i]->Bind(nullptr);
    }
    TsxApiLibrary = nullptr;
    SetTsxApiSystem(&kFakeSystem);
  }
  void TearDown() override {
    // Unloading comes before the fake system is taken out; otherwise the release of a fake handle
    // would go to the real system.
    UnloadTsxApi();
    SetTsxApiSystem(nullptr);
  }
};

// A tier is asked for only when the version reaches its number, and binding stops at the first
// missing name. With tsxSobjTreeCreateScript missing at version 320, all 214 names of tier 1 and
// the 6 before it in tier 2 are bound, tier 3 is not tried, and the level is 300.
TEST_F(Loader, ApiLevelFromVersionAndMissingNames) {
  struct Case {
    const char* missing;  // "" for a complete library
    int versionMode;
    int16_t version;
    int16_t level;
    int bound1, bound2, bound3;  // slots of each tier bound by this load
    const char* firstUnbound;    // first slot left unbound, in tier order
  } cases[] = {
      {"", FakeHost::kWrites, 320, 320, 214, 72, 25, ""},
      {"", FakeHost::kWrites, 0x7FFF, 320, 214, 72, 25, ""},
      {"", FakeHost::kWrites, 319, 310, 214, 72, 0, "tsxSobjAddChild"},
      {"", FakeHost::kWrites, 310, 310, 214, 72, 0, "tsxSobjAddChild"},
      {"", FakeHost::kWrites, 309, 300, 214, 0, 0, "tsxIsSobj"},
      {"", FakeHost::kWrites, 0, 300, 214, 0, 0, "tsxIsSobj"},
      // The top bit set reads as negative.
      {"", FakeHost::kWrites, static_cast<int16_t>(0x8000), 300, 214, 0, 0, "tsxIsSobj"},
      {"", FakeHost::kWrites, static_cast<int16_t>(0xFFFF), 300, 214, 0, 0, "tsxIsSobj"},
      {"", FakeHost::kWritesNothing, 0, 300, 214, 0, 0, "tsxIsSobj"},
      {"tsxGetTsVersionNbrs", FakeHost::kWrites, 320, 0, 0, 0, 0, "tsxGetTsVersionNbrs"},
      {"tsxAViewGetHwnd", FakeHost::kWrites, 320, 0, 213, 0, 0, "tsxAViewGetHwnd"},
      {"tsxSobjTreeCreateScript", FakeHost::kWrites, 320, 300, 214, 6, 0, "tsxSobjTreeCreateScript"},
      // A tier-2 name missing matters only when tier 2 is asked for.
      {"tsxSobjTreeCreateScript", FakeHost::kWrites, 309, 300, 214, 0, 0, "tsxIsSobj"},
      {"tsxFILEwrite", FakeHost::kWrites, 320, 310, 214, 72, 24, "tsxFILEwrite"},
      {"tsxFILEwrite", FakeHost::kWrites, 319, 310, 214, 72, 0, "tsxSobjAddChild"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.missing) + " version " + std::to_string(c.version));
    // Empties all slots and the fake between rounds, so the counts below belong to this case
    // alone.
    SetUp();
    if (*c.missing) fake.missing.insert(c.missing);
    fake.versionMode = static_cast<decltype(fake.versionMode)>(c.versionMode);
    fake.version = c.version;
    EXPECT_EQ(LoadTsxApi(), c.level);
    ASSERT_NE(TsxApiLibrary, nullptr) << "the library is held at every level";
    // Measured against the library now held, so the counts show what this load bound.
    BoundCounts n = CountBound(TsxApiLibrary);
    EXPECT_EQ(n.tier[1], c.bound1);
    EXPECT_EQ(n.tier[2], c.bound2);
    EXPECT_EQ(n.tier[3], c.bound3);
    // Takes the lowest tier that has an unbound slot; it stays "" when all three tiers are
    // complete.
    std::string firstUnbound = !n.firstOther[1].empty() ? n.firstOther[1]
                               : !n.firstOther[2].empty() ? n.firstOther[2]
                                                          : n.firstOther[3];
    EXPECT_EQ(firstUnbound, c.firstUnbound);
    // Nothing bound by this load is bound at all: slots start empty here.
    for (int tier = 1; tier <= 3; ++tier) {
      TsxTier t = TsxApiTier(tier);
      int bound = 0;
      for (int i = 0; i < t.count; ++i) bound += t.slots[i]->IsBound();
      // With all slots empty at the start, an excess here would mean a slot bound to an address
      // that does not belong to its place.
      EXPECT_EQ(bound, n.tier[tier]) << "tier " << tier;
    }
  }
}

// Slots are overwritten one by one in table order with no rollback. The second load stops at index
// 14, so index 9 points into the new library while 14, 15 and tier 2 still point into the first.
TEST_F(Loader, MissingNameKeepsTheSlotsOfAnEarlierLoad) {
  ASSERT_EQ(LoadTsxApi(), 320);
  TsxLibrary first = TsxApiLibrary;
  fake.missing.insert("tsxSceneDraw");
  ASSERT_EQ(LoadTsxApi(), 0);
  TsxLibrary second = TsxApiLibrary;
  // Two equal handles would make the address checks below pass for either load.
  ASSERT_NE(first, second);
  EXPECT_EQ(tsxSceneGetFirstNode.Address(), ExpectedAddress(second, 1, 9, "tsxSceneGetFirstNode"));
  EXPECT_EQ(tsxSceneDraw.Address(), ExpectedAddress(first, 1, 14, "tsxSceneDraw"));
  EXPECT_EQ(tsxSobjGetType.Address(), ExpectedAddress(first, 1, 15, "tsxSobjGetType"));
  EXPECT_EQ(tsxAnimSetActiveTime.Address(), ExpectedAddress(first, 2, 12, "tsxAnimSetActiveTime"));
}

TEST_F(Loader, EachLoadReleasesTheLibraryBefore) {
  LoadTsxApi();
  LoadTsxApi();
  EXPECT_EQ(fake.loads, 2);
  // The first load had nothing to release; the second released the first library.
  EXPECT_EQ(fake.releases, 1);
  UnloadTsxApi();
  EXPECT_EQ(fake.releases, 2);
  EXPECT_EQ(TsxApiLibrary, nullptr);
  UnloadTsxApi();
  EXPECT_EQ(fake.releases, 2) << "nothing held, nothing released";
}

TEST_F(Loader, LoadFailureNamesTheCodeAndTheSystemsText) {
  struct Case {
    uint32_t code;
    const char* message;
  } cases[] = {
      {126, "Error 126 initializing tSX API in Plugin: The specified module could not be found"},
      {193, "Error 193 initializing tSX API in Plugin: Bad image"},
  };
  for (const Case& c : cases) {
    SetUp();
    // A good load first, so that there is a held library to release and bound slots to keep.
    ASSERT_EQ(LoadTsxApi(), 320);
    void* before = tsxSceneDraw.Address();
    fake.loadFails = true;
    fake.loadError = c.code;
    try {
      LoadTsxApi();
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.ClassName(), "Exception");
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_EQ(TsxApiLibrary, nullptr);
    // Exactly one release: the failed load produced no handle that could be released.
    EXPECT_EQ(fake.releases, 1) << "the earlier library is released first";
    EXPECT_EQ(tsxSceneDraw.Address(), before) << "slots keep their values";
  }
}

// The version function runs after the library is loaded, so an error from it must give the new
// library back and leave no handle behind.
TEST_F(Loader, FailingVersionCallReleasesTheNewLibrary) {
  fake.versionMode = FakeHost::kThrows;
  try {
    LoadTsxApi();
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "version call failed");
  }
  EXPECT_EQ(fake.loads, 1);
  EXPECT_EQ(fake.releases, 1);
  EXPECT_EQ(TsxApiLibrary, nullptr);
}

TEST_F(Loader, GetTsxProcNamesTheFunction) {
  fake.loads = 1;
  // The lookup fails on the name before it uses the library argument, so any block will do as the
  // handle.
  fake.missing.insert("tsxGNodeRotate");
  try {
    GetTsxProc(exportSpace[0], "tsxGNodeRotate");
    FAIL() << "no error";
  } catch (const EtsxFunctionNotFound& e) {
    EXPECT_STREQ(e.ClassName(), "EtsxFunctionNotFound");
    EXPECT_EQ(e.Message(), "A necessary API function(tsxGNodeRotate)\r\ncould not be found in tsxapi.dll");
  }
}

// The one table of names against the list kept apart from it: every name of
// every tier, in binding order, and which of them are typed for calling.
TEST(ApiNames, TheTableHoldsEveryNameInItsTierAndPlace) {
  const struct {
    const char* const* names;
    size_t count;
  } tiers[] = {{tsxnames::kTier1, std::size(tsxnames::kTier1)},
               {tsxnames::kTier2, std::size(tsxnames::kTier2)},
               {tsxnames::kTier3, std::size(tsxnames::kTier3)}};
  // Fixed counts catch a name dropped from both lists at once, which comparing the lists with each
  // other would not show.
  EXPECT_EQ(tiers[0].count, 214u);
  EXPECT_EQ(tiers[1].count, 72u);
  EXPECT_EQ(tiers[2].count, 25u);
  for (int tier = 1; tier <= 3; ++tier) {
    SCOPED_TRACE("tier " + std::to_string(tier));
    const TsxTier table = TsxApiTier(tier);
    // Fatal on a mismatch, because the loop below indexes the names by the table's count.
    ASSERT_EQ(static_cast<size_t>(table.count), tiers[tier - 1].count);
    for (int i = 0; i < table.count; ++i) EXPECT_STREQ(table.slots[i]->Name(), tiers[tier - 1].names[i]) << i;
  }
  std::set<std::string> typed;
// Expanded once per entry of the API list; collects the names whose function type is not the
// untyped placeholder.
#define KV_TYPED(tier, name, type) \
  if (!std::is_same<type, TsxUntypedFn>::value) typed.insert(#name);
  TSX_API_ALL(KV_TYPED)
#undef KV_TYPED
  EXPECT_EQ(typed, std::set<std::string>(std::begin(tsxnames::kCalled), std::end(tsxnames::kCalled)));
  EXPECT_EQ(typed.size(), 32u);
}

// Trimming works from the end only: the stop inside "v1.2 ready" stays, while a text made only of
// stops, blanks and controls becomes empty. 0x7F counts as a control.
TEST(TrimSystemMessage, DropsTrailingControlsBlanksAndStops) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"The specified module could not be found.\r\n", "The specified module could not be found"},
      {"Not a valid image. . .\t \r\n", "Not a valid image"},
      {"v1.2 ready", "v1.2 ready"},
      {" . \r\n", ""},
      {"", ""},
      {"\x7f.", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TrimSystemMessage(c.in), c.out) << c.in;
}

TEST(TsxSlot, EmptySlotRaisesInsteadOfJumping) {
  // Emptied explicitly, since this test runs without the Loader fixture and other tests may have
  // bound the slot.
  tsxSobjSetFrame.Bind(nullptr);
  try {
    tsxSobjSetFrame(nullptr, kTsxFrameRotation);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("tsxSobjSetFrame"), std::string::npos) << e.Message();
  }
}

}  // namespace
