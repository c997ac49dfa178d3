// The settings store's load and save logic on the in-memory key.
#include <gtest/gtest.h>

#include <new>

#include "settings/IniFile.h"
#include "settings/MemoryRegistry.h"
#include "tests/settings/IniCases.h"

using namespace ini_cases;

namespace {

// Runs TIni against TMemoryRegistry, which records the names read and written and whether its key
// exists or is open. A test seeds the registry, builds a TIni, calls Load or Save and compares the
// fields as text; Differences returns an empty string when they agree. Load ends quietly at the
// first value it cannot use and leaves the rest at their defaults, so those defaults must be
// captured before Load. Save goes through its own order and throws at the first write that fails.
TEST(IniDefaults, EveryFieldBeforeAnyLoad) {
  TMemoryRegistry registry;
  // Set before the TIni is built, because its constructor already derives Path and PathLoc from
  // the current directory.
  registry.currentDirectory = "C:\\Work";
  TIni ini(registry);
  // Differences walks the expected side only, so a setting added to kIniFields is checked here
  // only once its default is listed.
  EXPECT_EQ(Differences(Fields(ini), FieldTexts{
      {"WinPosAA", "0"}, {"WinPosAB", "0"}, {"WinPosBA", "210"}, {"WinPosBB", "0"},
      {"SetOpnB", "true"}, {"SetOpnC", "true"}, {"SetOpnD", "true"}, {"SetOpnE", "true"},
      {"Longitude", "\"0\""}, {"Latitude", "\"0\""}, {"NorthInScene", "\"0\""},
      {"NnS", "true"}, {"EnW", "true"}, {"TimeZone", "0"}, {"LocalSolarTime", "false"},
      {"StartMonthIdx", "0"}, {"StartDayIdx", "0"}, {"StartHour", "\"12:00\""},
      {"EndMonthIdx", "0"}, {"EndDayIdx", "0"}, {"EndHour", "\"12:00\""},
      {"UseStopDate", "true"}, {"FrameCount", "1"}, {"FrameStep", "\"1\""},
      {"FrameStepUnit", "1"}, {"Path", "\"C:\\Work\\\""},
      {"PathLoc", "\"C:\\Work\\Locations.txt\""}, {"MiscA", "true"}, {"MiscB", "true"},
      {"MiscC", "false"}, {"MiscD", "false"}}), "");
  // Creating the store does not touch the registry.
  EXPECT_FALSE(registry.keyExists);
  EXPECT_TRUE(registry.reads.empty());
}

TEST(IniDefaults, PathIsTheCurrentDirectoryWithOneBackslash) {
  struct Case {
    const char* currentDirectory;
    const char* path;
    const char* pathLoc;
  } cases[] = {
      {"C:\\", "C:\\", "C:\\Locations.txt"},
      {"C:\\Program Files\\Host", "C:\\Program Files\\Host\\",
       "C:\\Program Files\\Host\\Locations.txt"},
      {"\\\\server\\share\\", "\\\\server\\share\\", "\\\\server\\share\\Locations.txt"},
      // No directory to be had: the bare file names, i.e. the current one.
      {"", "", "Locations.txt"},
  };
  // A backslash is added only where one is needed: "C:\" stays as it is, while "C:\Program
  // Files\Host" gains one. An empty directory gets none, since "\Locations.txt" would mean the
  // root of the drive.
  for (const Case& c : cases) {
    TMemoryRegistry registry;
    registry.currentDirectory = c.currentDirectory;
    TIni ini(registry);
    EXPECT_EQ(ini.Path, c.path) << c.currentDirectory;
    EXPECT_EQ(ini.PathLoc, c.pathLoc) << c.currentDirectory;
  }
}

TEST(IniLoad, NoKeyCreatesItAndKeepsEveryDefault) {
  TMemoryRegistry registry;
  TIni ini(registry);
  FieldTexts defaults = Fields(ini);
  ini.Load();
  EXPECT_TRUE(registry.keyExists);
  EXPECT_FALSE(registry.keyOpen);
  EXPECT_EQ(Differences(Fields(ini), defaults), "");
  EXPECT_EQ(ini.WinPosBA, 210);
  EXPECT_EQ(ini.WinPosBB, 0);
  // The first integer is missing, so nothing after it is asked for.
  EXPECT_EQ(registry.reads, std::vector<std::string>{"WinPosAA"});
}

TEST(IniLoad, ReadsInItsOwnOrder) {
  TMemoryRegistry registry;
  // A missing integer or boolean ends the load, so it takes a full key for the recorded reads to
  // cover the whole list.
  registry.values = FullKey();
  TIni ini(registry);
  ini.Load();
  EXPECT_EQ(registry.reads, ListLoadOrder());
}

// Users' keys hold the stored format; a setting added to the list goes after
// all of its values in both orders, so that a key stored before it still
// loads whole.
TEST(IniList, BeginsWithTheStoredFormatInBothOrders) {
  const std::vector<std::string> load = ListLoadOrder(), save = ListSaveOrder();
  // Fatal on purpose: the iterator sums below would run past the end of a shorter list.
  ASSERT_GE(load.size(), kLoadOrder.size());
  EXPECT_EQ(std::vector<std::string>(load.begin(), load.begin() + kLoadOrder.size()), kLoadOrder);
  EXPECT_EQ(std::vector<std::string>(save.begin(), save.begin() + kSaveOrder.size()), kSaveOrder);
  // Whatever follows the stored format must also come in the same sequence in both orders.
  EXPECT_EQ(std::vector<std::string>(load.begin() + kLoadOrder.size(), load.end()),
            std::vector<std::string>(save.begin() + kSaveOrder.size(), save.end()));
}

TEST(IniLoad, Cases) {
  for (const LoadCase& c : LoadCases()) {
    SCOPED_TRACE(c.what);
    TMemoryRegistry registry;
    registry.values = KeyFor(c);
    TIni ini(registry);
    FieldTexts defaults = Fields(ini);
    ini.Load();
    // With MiscC missing, for example, MiscA and MiscB hold the stored false, while MiscC, MiscD,
    // LocalSolarTime and PathLoc, which follow in the load order, keep their defaults.
    EXPECT_EQ(Differences(Fields(ini), ExpectedFields(c, defaults)), "");
    EXPECT_FALSE(registry.keyOpen);
  }
}

// A registry whose reads run out of memory part-way, as a huge value might.
class TExhaustedRegistry : public TMemoryRegistry {
 public:
  // Throws in the middle of the load order and passes the other names to the base, so the sixteen
  // values before StartHour load as usual.
  bool ReadValue(const std::string& name, TRegValue& value) override {
    if (name == "StartHour") throw std::bad_alloc();
    return TMemoryRegistry::ReadValue(name, value);
  }
};

TEST(IniLoad, FailureInsideTheRegistryIsSwallowedAndTheKeyClosed) {
  TExhaustedRegistry registry;
  registry.values = FullKey();
  TIni ini(registry);
  FieldTexts defaults = Fields(ini);
  EXPECT_NO_THROW(ini.Load());
  EXPECT_FALSE(registry.keyOpen);
  // An exception must leave the same state as an unusable value: StartDayIdx has its loaded 14,
  // StartHour still its default "12:00".
  LoadCase stopsAtStartHour{"", {}, "StartHour", {}};
  EXPECT_EQ(Differences(Fields(ini), ExpectedFields(stopsAtStartHour, defaults)), "");
}

TEST(IniSave, WritesEveryValueInItsOwnOrderAndKind) {
  TMemoryRegistry registry;
  registry.values["NorthInScene"] = Dword(3);  // whatever was there is replaced
  TIni ini(registry);
  ini.TimeZone = -12;
  ini.SetOpnB = false;
  ini.Longitude = "";
  ini.Save();
  EXPECT_EQ(registry.writes, ListSaveOrder());
  EXPECT_FALSE(registry.keyOpen);

  // Data is compared as raw bytes, lowest byte first for a number. The default WinPosBA of 210 is
  // 0xD2, hence d2 00 00 00; a TimeZone of -12 is 0xFFFFFFF4 in two's complement, hence f4 ff ff
  // ff.
  struct Expect {
    const char* name;
    std::uint32_t type;
    std::string data;
  } expected[] = {
      {"WinPosBA", kRegDword, std::string("\xd2\0\0\0", 4)},
      {"TimeZone", kRegDword, "\xf4\xff\xff\xff"},
      {"SetOpnB", kRegDword, std::string(4, '\0')},
      {"SetOpnC", kRegDword, std::string("\1\0\0\0", 4)},
      {"Longitude", kRegSz, ""},  // empty: a REG_SZ with no data
      {"NorthInScene", kRegSz, "0"},
      {"StartHour", kRegSz, "12:00"},  // no terminating zero
      {"Path", kRegSz, "C:\\Work\\"},
      {"PathLoc", kRegSz, "C:\\Work\\Locations.txt"},
  };
  for (const Expect& e : expected) {
    const TRegValue& v = registry.values.at(e.name);
    EXPECT_EQ(v.type, e.type) << e.name;
    EXPECT_EQ(v.data, e.data) << e.name;
  }
}

TEST(IniSave, BooleanStoredAsFiveIsSavedBackAsOne) {
  TMemoryRegistry registry;
  registry.values = FullKey();
  registry.values["MiscD"] = Dword(5);
  TIni ini(registry);
  ini.Load();
  EXPECT_TRUE(ini.MiscD);
  ini.Save();
  // The field is a bool, so the 5 is lost on loading and true goes back as 1.
  EXPECT_EQ(registry.values.at("MiscD").data, Dword(1).data);
}

TEST(IniSave, FailedWriteNamesTheValueAndStopsThere) {
  TMemoryRegistry registry;
  // The registry starts with no values, so those found afterwards can only come from this Save. In
  // the save order StartDayIdx comes just before StartHour and EndMonthIdx just after it.
  registry.failWriteOf = "StartHour";
  TIni ini(registry);
  try {
    ini.Save();
    FAIL() << "no error raised";
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.Message(), "Failed to set data for 'StartHour'");
    EXPECT_STREQ(e.ClassName(), "ERegistryException");
  }
  // The key has to be closed even though the exception leaves Save.
  EXPECT_FALSE(registry.keyOpen);
  // The failed attempt is recorded in writes but stores nothing. Values written before it stay, as
  // Save does not roll back.
  EXPECT_EQ(registry.writes.back(), "StartHour");
  EXPECT_EQ(registry.values.count("StartDayIdx"), 1u);
  EXPECT_EQ(registry.values.count("StartHour"), 0u);
  EXPECT_EQ(registry.values.count("EndMonthIdx"), 0u);
}

TEST(IniSave, RoundTripKeepsEveryField) {
  TMemoryRegistry registry;
  // FullKey holds no value at its default, so a field lost on the way would come back as its
  // default and show up as a difference.
  registry.values = FullKey();
  TIni original(registry);
  original.Load();
  original.Longitude = "45,30\xb0";  // a byte of the ANSI code page
  original.NorthInScene = "";

  // Emptied so that the copy can load only what Save writes, not values left over from the
  // seeding.
  registry.values.clear();
  original.Save();
  TIni copy(registry);
  copy.Load();
  EXPECT_EQ(Differences(Fields(copy), Fields(original)), "");
}

}  // namespace
