// The store inside the real plug-in: Duz.tsx loads the key when it is
// attached to a process and writes it back when it is detached.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "tests/support/SettingsKey_win.h"
#include "tests/support/WinTestSupport_win.h"

namespace {

using settingskey::kKeyPath;

std::string PluginPath() { return wintest::WindowsPath(KELVANE_DUZ_PATH); }

using settingskey::SetDword;
std::string GetDword(const char* name) { return settingskey::DwordText(name); }
std::string GetString(const char* name) { return settingskey::StringText(name); }

class PluginSettings : public settingskey::RealKey {};

TEST_F(PluginSettings, FirstLoadCreatesTheKeyAndUnloadWritesTheDefaults) {
  HMODULE plugin = LoadLibraryA(PluginPath().c_str());
  ASSERT_NE(plugin, nullptr) << PluginPath() << " error " << GetLastError();
  HKEY key;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(GetDword("WinPosBA"), "<none>") << "nothing is written before the plug-in is unloaded";
  ASSERT_TRUE(FreeLibrary(plugin));

  EXPECT_EQ(GetDword("WinPosBA"), "210");
  EXPECT_EQ(GetDword("SetOpnB"), "1");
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

  EXPECT_EQ(GetDword("WinPosAA"), "40");
  EXPECT_EQ(GetDword("WinPosBA"), "60");
  EXPECT_EQ(GetDword("SetOpnB"), "0");
  EXPECT_EQ(GetDword("SetOpnC"), "1");
}

}  // namespace
