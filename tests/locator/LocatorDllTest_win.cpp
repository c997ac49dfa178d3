// The picker inside the built Duz.tsx, loaded and unloaded for real: the
// main window's "Get/Set location" opens it, the view and the mode outlive
// the window until the plug-in is unloaded and start afresh at the next
// load, and the window's place reaches the registry at unload and comes
// back at the next load.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "host/hostapp/PluginExports_win.h"
#include "tests/support/HostLibrary.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SettingsKey_win.h"
#include "tests/support/WinTestSupport_win.h"

namespace {

using wintest::ClassOf;
using wintest::FindChild;
using wintest::Pump;
using wintest::RectInParent;
using wintest::TextOf;
using wintest::WindowsPath;


// A visible form of this thread whose caption starts with `caption`.
HWND FindTopLevel(const char* caption) {
  return wintest::FindThreadWindow(GetCurrentThreadId(), [caption](HWND h) {
    return ClassOf(h) == "KelvaneForm" && IsWindowVisible(h) && TextOf(h).rfind(caption, 0) == 0;
  });
}

void Click(HWND h, int x, int y, UINT down = WM_LBUTTONDOWN, UINT up = WM_LBUTTONUP) {
  SendMessageA(h, down, MK_LBUTTON, MAKELPARAM(x, y));
  SendMessageA(h, up, 0, MAKELPARAM(x, y));
}

std::function<void(HWND picker, HWND map)>& Steps() {
  static std::function<void(HWND, HWND)> steps;
  return steps;
}

void CALLBACK RunSteps(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  HWND picker = FindTopLevel("fLocator");
  if (picker == nullptr) {
    ADD_FAILURE() << "no picker";
    return;
  }
  Steps()(picker, FindChild(picker, "KelvaneImage", ""));
  Steps() = nullptr;
  PostMessageA(picker, WM_CLOSE, 0, 0);
}

class LocatorInThePlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    settingskey::Delete();
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    // The store's default paths are the current folder at load.
    GetCurrentDirectoryA(sizeof previous, previous);
    SetCurrentDirectoryA(folder.Path().string().c_str());
    SetDllDirectoryA(WindowsPath(KELVANE_TSXAPI_DIR).c_str());
    ASSERT_TRUE(host.Load(WindowsPath(KELVANE_TSXAPI_DIR) + "\\tsxapi.dll"));
    host.Reset();
    host.SetMainViewHwnd(view.Handle());
  }
  void TearDown() override {
    if (plugin != nullptr) FreeLibrary(plugin);
    FreeLibrary(host.module);
    SetCurrentDirectoryA(previous);
    settingskey::Delete();
  }

  // The host loads the plug-in, asks for its data and clicks its button:
  // the main window's location button.
  HWND Load() {
    plugin = LoadLibraryA(WindowsPath(KELVANE_DUZ_PATH).c_str());
    EXPECT_NE(plugin, nullptr) << "error " << GetLastError();
    if (plugin == nullptr) return nullptr;
    kvhost::PluginExports exports;
    EXPECT_TRUE(exports.Bind(plugin)) << "the four entry points";
    if (exports.getData == nullptr || exports.leftClick == nullptr) return nullptr;
    unsigned char block[256] = {};
    EXPECT_EQ(exports.getData(block, 0), 0);
    EXPECT_EQ(exports.leftClick(), 0);
    Pump();
    mainWindow = FindTopLevel("Kelvane");
    EXPECT_NE(mainWindow, nullptr);
    return FindChild(mainWindow, "Button", "Get/Set location");
  }
  void Unload() {
    FreeLibrary(plugin);
    plugin = nullptr;
  }
  // A press of "Get/Set location"; `steps` run inside the open picker, which
  // is then closed with its close box.
  void WithPicker(HWND button, std::function<void(HWND picker, HWND map)> steps) {
    Steps() = std::move(steps);
    SetTimer(nullptr, 0, 1, RunSteps);
    SendMessageA(button, BM_CLICK, 0, 0);
    EXPECT_FALSE(Steps()) << "the picker ran the steps";
    Pump();
  }

  ScratchFolder folder{"kelvane-locator-dll-"};
  char previous[MAX_PATH] = "";
  HostLibrary host;
  wintest::MainView view;
  HMODULE plugin = nullptr;
  HWND mainWindow = nullptr;
};

void ExpectPlace(HWND picker, int left, int top, const char* what) {
  RECT r;
  GetWindowRect(picker, &r);
  EXPECT_EQ(r.left, left) << what;
  EXPECT_EQ(r.top, top) << what;
}

void ExpectMap(HWND map, int left, int top, int width, const char* what) {
  SCOPED_TRACE(what);
  const RECT r = RectInParent(map);
  EXPECT_EQ(r.left, left);
  EXPECT_EQ(r.top, top);
  EXPECT_EQ(r.right - r.left, width);
}

TEST_F(LocatorInThePlugin, ViewAndModeLastFromLoadToUnload) {
  HWND button = Load();
  ASSERT_NE(button, nullptr);
  WithPicker(button, [&](HWND picker, HWND map) {
    ExpectMap(map, 0, 30, 400, "the first opening");
    ExpectPlace(picker, 210, 0, "the store's default place");
    Click(map, 100, 50);
    ExpectMap(map, 0, 0, 800, "zoomed in zoom mode");
    HWND panel = FindChild(picker, "KelvanePanel", "");
    Click(FindChild(panel, "KelvaneSpeedButton", "", 352, 3), 5, 5);  // "Set location"
    SetWindowPos(picker, nullptr, 250, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  });
  WithPicker(button, [&](HWND, HWND map) {
    ExpectMap(map, 0, 0, 800, "opened again");
    SendMessageA(map, WM_MOUSEMOVE, 0, MAKELPARAM(458, 84));  // map pixel 229, 42
    Click(map, 458, 84);
    ExpectMap(map, 0, 0, 800, "select mode kept");
  });
  char separator[8] = ".";
  GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator);
  EXPECT_EQ(TextOf(FindChild(mainWindow, "Edit", "", 66, 22)), std::string("52") + separator + "12")
      << "the main window's latitude";
  EXPECT_NE(GetFileAttributesA(folder.File("Locations.txt").c_str()), INVALID_FILE_ATTRIBUTES)
      << "the list written to its default file";
  Unload();

  button = Load();
  ASSERT_NE(button, nullptr);
  WithPicker(button, [&](HWND picker, HWND map) {
    ExpectMap(map, 0, 30, 400, "loaded again: the whole map");
    ExpectPlace(picker, 250, 70, "the place stored at unload");
    Click(map, 100, 50);
    ExpectMap(map, 0, 0, 800, "zoom mode again");
  });
  Unload();
}

}  // namespace
