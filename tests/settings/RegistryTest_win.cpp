// The settings store on the real registry key of the current user. Every test
// starts and ends without the key, and checks what it finds with the
// registry functions themselves, not through the store.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <random>
#include <thread>

#include "settings/IniFile.h"
#include "tests/settings/IniCases.h"
#include "tests/support/SettingsKey_win.h"
#include "tests/support/TestSeed.h"

using namespace ini_cases;

namespace {

using settingskey::KeyExists;
using settingskey::kKeyPath;
using settingskey::kVendorPath;
using settingskey::RealKey;

TEST_F(RealKey, NoKeyAtAll) {
  TIni ini;
  FieldTexts defaults = Fields(ini);
  ini.Load();
  EXPECT_TRUE(KeyExists(kKeyPath));
  EXPECT_EQ(ValueCount(), 0u);
  EXPECT_EQ(Differences(Fields(ini), defaults), "");
  // Where the location window opens on a first run.
  EXPECT_EQ(ini.WinPosBA, 210);
  EXPECT_EQ(ini.WinPosBB, 0);
}

TEST_F(RealKey, LoadCases) {
  for (const LoadCase& c : LoadCases()) {
    SCOPED_TRACE(c.what);
    settingskey::Delete();
    PutAll(KeyFor(c));
    TIni ini;
    FieldTexts defaults = Fields(ini);
    ini.Load();
    EXPECT_EQ(Differences(Fields(ini), ExpectedFields(c, defaults)), "");
  }
}

TEST_F(RealKey, RoundTripOfEveryFieldWithItsKindAndSize) {
  PutAll(FullKey());
  TIni original;
  original.Load();
  original.Longitude = "45,30\xb0";  // a byte of the ANSI code page
  original.NorthInScene = "";        // a REG_SZ with no data
  original.TimeZone = -12;
  original.MiscA = true;
  settingskey::Delete();
  original.Save();

  FieldTexts fields = Fields(original);
  for (const std::string& name : ListSaveOrder()) {
    TRegValue stored = Query(name);
    const std::string& shown = fields.at(name);
    if (shown.front() == '"') {
      // The store passes size = length. The system itself then counts the
      // zero that follows the text in memory (Windows does the same), so a
      // non-empty string reads back with exactly one terminating zero, and an
      // empty one with no data at all.
      std::string text = shown.substr(1, shown.size() - 2);
      EXPECT_EQ(stored.type, static_cast<DWORD>(REG_SZ)) << name;
      EXPECT_EQ(stored.data, text.empty() ? text : text + '\0') << name;
    } else {
      EXPECT_EQ(stored.type, static_cast<DWORD>(REG_DWORD)) << name;
      ASSERT_EQ(stored.data.size(), 4u) << name;
      std::int32_t number;
      std::memcpy(&number, stored.data.data(), 4);
      std::string expected = shown == "true" ? "1" : shown == "false" ? "0" : shown;
      EXPECT_EQ(std::to_string(number), expected) << name;
    }
  }
  EXPECT_EQ(ValueCount(), static_cast<DWORD>(kIniFieldCount));

  TIni copy;
  copy.Load();
  EXPECT_EQ(Differences(Fields(copy), fields), "");
}

TEST_F(RealKey, BooleanStoredAsFiveIsSavedBackAsOne) {
  PutAll(FullKey());
  Put("MiscD", Dword(5));
  TIni ini;
  ini.Load();
  EXPECT_TRUE(ini.MiscD);
  ini.Save();
  EXPECT_EQ(Query("MiscD").data, Dword(1).data);
}

TEST_F(RealKey, SaveReplacesValuesOfAnotherKind) {
  Put("TimeZone", Sz("3"));
  Put("Path", Dword(1));
  TIni ini;
  ini.Save();
  EXPECT_EQ(Query("TimeZone").type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(Query("Path").type, static_cast<DWORD>(REG_SZ));
}

TEST_F(RealKey, DefaultPathFollowsTheCurrentDirectory) {
  char saved[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, saved), 0u);
  struct Case {
    const char* directory;
    const char* path;
  } cases[] = {{"C:\\", "C:\\"}, {"C:\\windows", "C:\\windows\\"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(SetCurrentDirectoryA(c.directory)) << c.directory;
    char current[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, current);
    TIni ini;
    EXPECT_STRCASEEQ(ini.Path.c_str(), c.path) << current;
    EXPECT_EQ(ini.PathLoc, ini.Path + "Locations.txt");
  }
  SetCurrentDirectoryA(saved);
}

// A key that only lets anyone read it: the store cannot write its first
// value, and says which one.
TEST_F(RealKey, FailedWriteOnAReadOnlyKey) {
  Put("WinPosAA", Dword(77));
  ASSERT_TRUE(settingskey::MakeReadOnly());

  TIni ini;
  ini.WinPosAA = 5;
  try {
    ini.Save();
    FAIL() << "no error raised";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Failed to set data for 'WinPosAA'");
  }
  EXPECT_EQ(Query("WinPosAA").data, Dword(77).data);
  EXPECT_EQ(ValueCount(), 1u);
}

// Another process may rewrite a value between the store's query of its size
// and its read: every load must still see one whole version or the other.
TEST_F(RealKey, StringChangingSizeWhileLoading) {
  PutAll(FullKey());
  const std::string small = "1,00";
  const std::string large(256 * 1024, 'y');
  Put("Longitude", Sz(small));
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    HKEY key;
    RegOpenKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, KEY_SET_VALUE, &key);
    for (unsigned i = 0; !stop; ++i) {
      const std::string& text = i % 2 ? large : small;
      RegSetValueExA(key, "Longitude", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                     static_cast<DWORD>(text.size()));
    }
    RegCloseKey(key);
  });
  for (int i = 0; i < 200; ++i) {
    TIni ini;
    ini.Load();
    bool whole = ini.Longitude == small || ini.Longitude == large;
    EXPECT_TRUE(whole) << Show(ini.Longitude);
    EXPECT_EQ(ini.PathLoc, "D:\\Scenes\\Places.txt");
    if (!whole) break;
  }
  stop = true;
  writer.join();
}

// The store's loading rule (IniFile.h) applied to the values a key holds:
// the fields from `fields` on, as a load leaves them.
FieldTexts LoadedByTheRule(const std::map<std::string, TRegValue>& key, FieldTexts fields) {
  for (const TIniField& field : kIniFields) {
    const auto found = key.find(field.name);
    const TRegValue* value = found == key.end() ? nullptr : &found->second;
    if (field.kind == TIniKind::String) {
      if (value == nullptr || value->data.empty()) {
        fields[field.name] = Show(std::string());
        continue;
      }
      if (value->type != kRegSz && value->type != kRegExpandSz) break;
      fields[field.name] = Show(value->data.substr(0, value->data.find('\0')));
      continue;
    }
    if (value == nullptr || value->type != kRegDword || value->data.size() != 4) break;
    std::int32_t number;
    std::memcpy(&number, value->data.data(), 4);
    fields[field.name] = field.kind == TIniKind::Integer ? Show(number) : Show(number != 0);
  }
  return fields;
}

// Random values of every type, size and content under the store's names,
// read by the real reader: it gives exactly what the registry holds, and the
// store loads from that what its rule says.
TEST_F(RealKey, RandomValuesLoadAsTheRuleSays) {
  const std::uint32_t seed = TestSeed();
  std::mt19937 random(seed);
  const auto upTo = [&](std::size_t most) { return std::uniform_int_distribution<std::size_t>(0, most)(random); };
  const auto bytes = [&](std::size_t size, bool zeros) {
    std::string data(size, '\0');
    for (char& c : data) c = static_cast<char>(zeros ? random() : 1 + random() % 255);
    return data;
  };
  const auto anySize = [&] {
    switch (random() % 5) {
      case 0: return upTo(9);
      case 1: return upTo(300);
      case 2: return upTo(5000);
      case 3: return upTo(70000);
      default: return random() % 20 == 0 ? upTo(1 << 20) : upTo(16);
    }
  };
  // Every type there is, and some there is not.
  const std::uint32_t types[] = {kRegNone, kRegSz,    kRegExpandSz, kRegBinary, kRegDword, kRegDwordBigEndian,
                                 6,        kRegMultiSz, 8,          9,          10,        kRegQword,
                                 12,       0x100,     0x80000000u,  0xffffffffu};

  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
    settingskey::Delete();
    std::map<std::string, TRegValue> written;
    for (const TIniField& field : kIniFields) {
      const unsigned pick = random() % 100;
      if (pick < 8) continue;  // missing
      TRegValue value;
      if (pick < 70) {
        // What the store writes itself, so that loads reach further.
        value = field.kind == TIniKind::String ? Sz(bytes(upTo(40), random() % 4 == 0)) : Dword(random());
      } else {
        value = Raw(types[random() % (sizeof types / sizeof types[0])], bytes(anySize(), random() % 2 == 0));
      }
      written[field.name] = value;
      Put(field.name, value);
    }
    // What the registry gives back, which for an ANSI string that went
    // through the system's Unicode form need not be what was written.
    std::map<std::string, TRegValue> held;
    for (const auto& value : written) held[value.first] = Query(value.first);

    std::unique_ptr<TRegistry> reader = CreateUserRegistry();
    reader->OpenKey();
    for (const TIniField& field : kIniFields) {
      TRegValue read;
      const bool found = reader->ReadValue(field.name, read);
      const auto it = held.find(field.name);
      ASSERT_EQ(found, it != held.end()) << field.name;
      if (!found) continue;
      EXPECT_EQ(read.type, it->second.type) << field.name;
      EXPECT_EQ(Show(read.data), Show(it->second.data)) << field.name;
    }
    reader->CloseKey();

    TIni ini;
    const FieldTexts defaults = Fields(ini);
    ini.Load();
    EXPECT_EQ(Differences(Fields(ini), LoadedByTheRule(held, defaults)), "");
  }
}

}  // namespace
