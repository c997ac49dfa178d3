// The built Duz.tsx unloaded and its process ended with each of its windows
// open, in a host program of its own (duz_unload_child): the store is saved
// with what the open windows hold, the picker's place and list included,
// before it is freed, and nothing touches it afterwards (no access
// violation, even one the loader would swallow).
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/ChildProcess_win.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SettingsKey_win.h"
#include "tests/support/WinTestSupport_win.h"

namespace {

using wintest::WindowsPath;

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Ending {
  DWORD exitCode = 0;
  std::string said;  // the child's stdout
};

// Runs the child in `folder` (where the store's default paths point).
Ending RunChild(const std::string& window, const std::string& how, const std::string& folder) {
  const std::string command = "\"" + WindowsPath(KELVANE_UNLOAD_CHILD) + "\" " + window + " " + how + " \"" +
                              WindowsPath(KELVANE_DUZ_PATH) + "\" \"" + WindowsPath(KELVANE_TSXAPI_DIR) + "\"";
  const std::string saidPath = folder + "\\said.txt";
  HANDLE said = wintest::InheritableFile(saidPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS);
  char previous[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof previous, previous);
  SetCurrentDirectoryA(folder.c_str());
  wintest::ChildProcess child;
  const bool started = child.Start(command, nullptr, said, nullptr);
  SetCurrentDirectoryA(previous);
  CloseHandle(said);
  Ending ending;
  EXPECT_TRUE(started) << command;
  if (!started) return ending;
  EXPECT_EQ(child.Wait(30000), WAIT_OBJECT_0) << "the child ended";
  ending.exitCode = child.ExitCode(0xFFFFFFFF);
  ending.said = FileText(saidPath);
  DeleteFileA(saidPath.c_str());
  return ending;
}

class Unload : public settingskey::RealKey {};

TEST_F(Unload, WithEachWindowOpenTheStoreIsSavedAndNothingTouchesItAfterwards) {
  struct Case {
    const char* window;
    const char* how;
    DWORD exitCode;
    const char* said;
    const char* latitude;  // the main window's latitude box, stored under Longitude
    const char* pickerLeft, *pickerTop;
    const char* list;  // Locations.txt afterwards; null: none
  } cases[] = {
      {"main", "exit", 7, "main window: open\n", "12.34", "210", "0", nullptr},
      {"main", "free", 0, "main window: gone\n", "12.34", "210", "0", nullptr},
      {"picker", "exit", 7, "picker: moved, entry added, select mode\n", "0", "250", "70", "Here [0N, 0E, 0]\r\n"},
      {"about", "exit", 7, "about box: open\n", "0", "210", "0", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window) + ", " + c.how);
    settingskey::Delete();
    ScratchFolder folder("kelvane-unload-");
    const Ending ending = RunChild(c.window, c.how, folder.Path().string());
    EXPECT_EQ(ending.said, c.said) << "no access violation";
    EXPECT_EQ(ending.exitCode, c.exitCode);
    EXPECT_EQ(settingskey::StringText("Longitude"), c.latitude) << "the store saved";
    EXPECT_EQ(settingskey::DwordText("WinPosBA"), c.pickerLeft);
    EXPECT_EQ(settingskey::DwordText("WinPosBB"), c.pickerTop);
    const std::string list = folder.File("Locations.txt");
    if (c.list == nullptr) {
      EXPECT_EQ(GetFileAttributesA(list.c_str()), INVALID_FILE_ATTRIBUTES) << "no list was opened";
    } else {
      EXPECT_EQ(FileText(list), c.list) << "the picker's list written";
    }
  }
}

}  // namespace
