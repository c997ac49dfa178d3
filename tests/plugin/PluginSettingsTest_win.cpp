// The store inside the real plug-in: Duz.tsx loads the key when it is
// attached to a process and writes it back when it is detached.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

namespace {

const char kVendorPath[] = "SOFTWARE\\Vandrel";
const char kKeyPath[] = "SOFTWARE\\Vandrel\\Kelvane";

// The build passes a Unix path; Wine maps the Unix root to drive Z:.
std::string PluginPath() {
  std::string path = KELVANE_DUZ_PATH;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path.size() > 1 && path[1] == ':' ? path : "Z:" + path;
}

HKEY OpenKey() {
  HKEY key = nullptr;
  RegCreateKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                  nullptr);
  return key;
}

void SetDword(const char* name, DWORD number) {
  HKEY key = OpenKey();
  RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
  RegCloseKey(key);
}

// The DWORD value, or -1 when there is none of that type.
long long GetDword(const char* name) {
  HKEY key = OpenKey();
  DWORD type = 0, number = 0, size = 4;
  LONG rc = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&number), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || type != REG_DWORD || size != 4) return -1;
  return static_cast<long long>(number);
}

std::string GetString(const char* name) {
  HKEY key = OpenKey();
  char text[MAX_PATH + 32] = {};
  DWORD type = 0, size = sizeof text - 1;
  LONG rc = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS && type == REG_SZ ? std::string(text) : "<none>";
}

class PluginSettings : public ::testing::Test {
 protected:
  void SetUp() override { RegDeleteTreeA(HKEY_CURRENT_USER, kVendorPath); }
  void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, kVendorPath); }
};

TEST_F(PluginSettings, FirstLoadCreatesTheKeyAndUnloadWritesTheDefaults) {
  HMODULE plugin = LoadLibraryA(PluginPath().c_str());
  ASSERT_NE(plugin, nullptr) << PluginPath() << " error " << GetLastError();
  HKEY key;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(GetDword("WinPosBA"), -1) << "nothing is written before the plug-in is unloaded";
  ASSERT_TRUE(FreeLibrary(plugin));

  EXPECT_EQ(GetDword("WinPosBA"), 210);
  EXPECT_EQ(GetDword("SetOpnB"), 1);
  EXPECT_EQ(GetString("StartHour"), "12:00");
  char current[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, current);
  std::string path = current;
  if (path.back() != '\\') path += '\\';
  EXPECT_EQ(GetString("Path"), path);
  EXPECT_EQ(GetString("PathLoc"), path + "Locations.txt");
}

TEST_F(PluginSettings, UnloadWritesBackWhatWasLoaded) {
  SetDword("WinPosAA", 40);
  SetDword("WinPosAB", 50);
  SetDword("WinPosBA", 60);
  SetDword("WinPosBB", 70);
  SetDword("SetOpnB", 0);  // the load stops after this: SetOpnC is missing
  HMODULE plugin = LoadLibraryA(PluginPath().c_str());
  ASSERT_NE(plugin, nullptr) << PluginPath() << " error " << GetLastError();
  // Changes made behind the plug-in's back while it is loaded are overwritten.
  SetDword("WinPosBA", 999);
  ASSERT_TRUE(FreeLibrary(plugin));

  EXPECT_EQ(GetDword("WinPosAA"), 40);
  EXPECT_EQ(GetDword("WinPosBA"), 60);
  EXPECT_EQ(GetDword("SetOpnB"), 0);
  EXPECT_EQ(GetDword("SetOpnC"), 1);
}

}  // namespace
