// The release's files installed as its install text says, in a host folder
// of their own: the plug-in, the help page and both lists in the host's
// plug-in folder; then the capitals made the starting list of places,
// either copied as Locations.txt into the folder the host starts in or
// opened once with the location window's folder button. The stand-in host,
// started from its folder as a user's host starts, lists them in the
// location window, and a list opened with the folder button comes back at
// the next start.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/plugin/HostProgram_win.h"
#include "tests/support/ChildProcess_win.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SettingsKey_win.h"
#include "tests/support/WinTestSupport_win.h"

namespace {

using wintest::ClassOf;
using wintest::FindChild;
using wintest::TextOf;
using wintest::WindowsPath;

// The files of the release by their names, as the build lists them for the
// zip.
std::map<std::string, std::string> ReleaseFiles() {
  std::map<std::string, std::string> files;
  std::ifstream list(WindowsPath(KELVANE_RELEASE_FILES));
  for (std::string line; std::getline(list, line);) {
    if (line.rfind("file ", 0) != 0) continue;
    const std::string path = WindowsPath(line.substr(5));
    files[path.substr(path.rfind('\\') + 1)] = path;
  }
  return files;
}

// The lines of a list as the location window shows them, one an item.
std::vector<std::string> ListLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  return lines;
}

template <class Condition>
bool WaitUntil(Condition condition) {
  for (int i = 0; i < 500; ++i) {
    if (condition()) return true;
    Sleep(10);
  }
  return false;
}

// The items of another process's combo box, in the ANSI code page as the
// list file holds them. Asked for in UTF-16: this Wine's CB_GETLBTEXTA to
// another process writes outside the caller's buffer.
std::vector<std::string> Items(HWND combo) {
  std::vector<std::string> items;
  const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::wstring text(static_cast<size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
    text.resize(static_cast<size_t>(SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(&text[0]))));
    std::string ansi(text.size() * 2 + 1, '\0');
    ansi.resize(static_cast<size_t>(WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()),
                                                        &ansi[0], static_cast<int>(ansi.size()), nullptr, nullptr)));
    items.push_back(ansi);
  }
  return items;
}

class InstalledRelease : public ::testing::Test {
 protected:
  void SetUp() override {
    settingskey::Delete();
    CreateDirectoryA(hostFolder.c_str(), nullptr);
    CreateDirectoryA(pluginFolder.c_str(), nullptr);
    CreateDirectoryA(documents.c_str(), nullptr);
    // Step 1 of the install text: these four into the plug-in folder.
    const auto release = ReleaseFiles();
    for (const char* name : {"Duz.tsx", "kelvane.html", "Capitals.txt", "Capitals-comma.txt"}) {
      const auto file = release.find(name);
      ASSERT_NE(file, release.end()) << name << " is not among the release's files";
      ASSERT_TRUE(CopyFileA(file->second.c_str(), (pluginFolder + name).c_str(), TRUE)) << name;
    }
    capitals = GetFile(pluginFolder + "Capitals.txt");
    ASSERT_GT(ListLines(capitals).size(), 100u);
  }
  void TearDown() override {
    if (host != nullptr) host->Terminate(1);
    settingskey::Delete();
  }

  // The host started from its folder, its plug-in folder holding Duz.tsx;
  // then its tool button and the main window's "Get/Set location": the
  // location window's list.
  HWND StartHostAndOpenTheList() {
    host = std::make_unique<wintest::ChildProcess>();
    const bool started = hostprogram::Start(*host, pluginFolder + "Duz.tsx", hostFolder);
    EXPECT_TRUE(started) << GetLastError();
    if (!started) return nullptr;
    HWND button = hostprogram::WaitForToolButton(host->Id(), &view);
    EXPECT_NE(button, nullptr) << "the host's view and the plug-in's tool button";
    if (button == nullptr) return nullptr;
    PostMessageA(button, BM_CLICK, 0, 0);
    HWND main = hostprogram::WaitForWindow(
        host->Id(), [](HWND h) { return ClassOf(h) == "KelvaneForm" && TextOf(h) == "Kelvane"; });
    EXPECT_NE(main, nullptr) << "the main window";
    if (main == nullptr) return nullptr;
    PostMessageA(FindChild(main, "Button", "Get/Set location"), BM_CLICK, 0, 0);
    locator = hostprogram::WaitForWindow(
        host->Id(), [](HWND h) { return ClassOf(h) == "KelvaneForm" && TextOf(h).rfind("fLocator", 0) == 0; });
    EXPECT_NE(locator, nullptr) << "the location window";
    return locator != nullptr ? FindChild(locator, "ComboBox") : nullptr;
  }

  // The location window's folder button, and the file chosen in its dialog.
  void OpenWithTheFolderButton(const std::string& file) {
    HWND folderButton = FindChild(FindChild(locator, "KelvanePanel"), "KelvaneSpeedButton", "", 3, 3);
    ASSERT_NE(folderButton, nullptr);
    PostMessageA(folderButton, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageA(folderButton, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    HWND dialog = hostprogram::WaitForWindow(
        host->Id(), [](HWND h) { return ClassOf(h) == "#32770" && TextOf(h) == "Open file with locations"; });
    ASSERT_NE(dialog, nullptr) << "the open-file dialog";
    SendMessageA(GetDlgItem(dialog, 0x47C /* cmb13, the file name */), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(file.c_str()));
    PostMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
  }

  // The location window closed (its list written back), then the host's
  // view, which unloads the plug-in (its settings written) and ends the host.
  void CloseTheHost() {
    PostMessageA(locator, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(locator); })) << "the location window closes";
    PostMessageA(view, WM_CLOSE, 0, 0);
    ASSERT_EQ(host->Wait(20000), WAIT_OBJECT_0);
    EXPECT_EQ(host->ExitCode(99), 0u);
    host.reset();
  }

  ScratchFolder root{"kelvane-install-"};
  const std::string hostFolder = root.File("Host") + "\\";
  const std::string pluginFolder = hostFolder + "Plugins\\";
  const std::string documents = root.File("Documents") + "\\";
  std::string capitals;
  std::unique_ptr<wintest::ChildProcess> host;
  HWND view = nullptr;
  HWND locator = nullptr;
};

TEST_F(InstalledRelease, CapitalsCopiedAsLocationsTxtIntoTheStartFolderAreTheList) {
  ASSERT_TRUE(CopyFileA((pluginFolder + "Capitals.txt").c_str(), (hostFolder + "Locations.txt").c_str(), TRUE));
  HWND list = StartHostAndOpenTheList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Items(list), ListLines(capitals));
  ASSERT_NO_FATAL_FAILURE(CloseTheHost());
  EXPECT_EQ(GetFile(hostFolder + "Locations.txt"), capitals) << "written back as it was";
}

TEST_F(InstalledRelease, CapitalsOpenedOnceWithTheFolderButtonStayTheList) {
  const std::string mine = documents + "Capitals.txt";
  ASSERT_TRUE(CopyFileA((pluginFolder + "Capitals.txt").c_str(), mine.c_str(), TRUE));
  HWND list = StartHostAndOpenTheList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Items(list), std::vector<std::string>{}) << "no Locations.txt in the start folder: an empty list";
  ASSERT_NO_FATAL_FAILURE(OpenWithTheFolderButton(mine));
  EXPECT_TRUE(WaitUntil([&] { return Items(list) == ListLines(capitals); })) << Items(list).size() << " items";
  ASSERT_NO_FATAL_FAILURE(CloseTheHost());

  list = StartHostAndOpenTheList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Items(list), ListLines(capitals)) << "the next start opens the list opened last";
  ASSERT_NO_FATAL_FAILURE(CloseTheHost());
  EXPECT_EQ(GetFile(mine), capitals) << "written back as it was";
}

}  // namespace
