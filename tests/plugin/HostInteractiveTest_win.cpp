// The host program without steps, as a person uses it: its tool button
// opens the main window and the about box, the keyboard works in both
// through the host's own message loop, and closing its main view unloads
// the plug-in.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "tests/support/ChildProcess_win.h"
#include "tests/support/SettingsKey_win.h"
#include "tests/support/WinTestSupport_win.h"

namespace {

using wintest::TextOf;
using wintest::WindowsPath;

struct Search {
  DWORD process;
  std::string className;
  HWND owner;
  HWND found = nullptr;
};

BOOL CALLBACK FindOne(HWND h, LPARAM lp) {
  auto* s = reinterpret_cast<Search*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  if (pid == s->process && wintest::ClassOf(h) == s->className && IsWindowVisible(h) &&
      GetWindow(h, GW_OWNER) == s->owner) {
    s->found = h;
    return FALSE;
  }
  return TRUE;
}

// A visible top-level window of that process, class and owner, waited for.
HWND WaitForWindow(DWORD process, const char* className, HWND owner) {
  for (int i = 0; i < 1000; ++i) {
    Search s{process, className, owner};
    EnumWindows(FindOne, reinterpret_cast<LPARAM>(&s));
    if (s.found != nullptr) return s.found;
    Sleep(10);
  }
  return nullptr;
}

TEST(InteractiveHost, ToolButtonOpensTheWindowsAndClosingTheViewUnloads) {
  settingskey::Delete();
  std::string command = "\"" + WindowsPath(KELVANE_HOST_PATH) + "\" --plugin \"" + WindowsPath(KELVANE_DUZ_PATH) +
                        "\" --tsxapi \"" + WindowsPath(KELVANE_TSXAPI_DIR) + "\"";
  // The host's report of its steps is not this test's output.
  HANDLE nul = wintest::InheritableFile("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        OPEN_EXISTING);
  wintest::ChildProcess host;
  const bool started = host.Start(command, nul, nul, nul);
  CloseHandle(nul);
  ASSERT_TRUE(started) << GetLastError();

  HWND view = WaitForWindow(host.Id(), "KelvaneHostMainView", nullptr);
  ASSERT_NE(view, nullptr);
  // The view comes first, the plug-in's button once the plug-in is loaded.
  HWND button = nullptr;
  for (int i = 0; i < 1000 && button == nullptr; ++i) {
    button = FindWindowExA(view, nullptr, "Button", nullptr);
    if (button == nullptr) Sleep(10);
  }
  ASSERT_NE(button, nullptr);
  EXPECT_NE(SendMessageA(button, BM_GETIMAGE, IMAGE_BITMAP, 0), 0) << "the tool button shows bitmap 1";

  SendMessageA(button, BM_CLICK, 0, 0);
  HWND main = WaitForWindow(host.Id(), "KelvaneForm", view);
  ASSERT_NE(main, nullptr) << "a left click opens the main window over the view";
  EXPECT_EQ(TextOf(main), "Kelvane");
  // Keys typed by the user reach the window in the host's own loop, which
  // knows nothing of the plug-in's windows.
  HWND focus = nullptr;
  for (int i = 0; i < 500 && (focus = wintest::FocusOfThread(main)) == nullptr; ++i) Sleep(10);
  EXPECT_EQ(wintest::ClassOf(focus), "Edit") << "the focus starts on the latitude";
  wintest::TypeKey(VK_TAB, {}, false);
  Sleep(100);
  EXPECT_EQ(TextOf(wintest::FocusOfThread(main)), "North");
  wintest::TypeKey(VK_TAB, {VK_SHIFT}, false);
  Sleep(100);
  EXPECT_EQ(wintest::FocusOfThread(main), focus);

  PostMessageA(button, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  PostMessageA(button, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
  HWND about = WaitForWindow(host.Id(), "KelvaneForm", nullptr);
  ASSERT_NE(about, nullptr) << "a right click shows the about box";
  EXPECT_EQ(TextOf(about), "About Kelvane");
  for (int i = 0; i < 500 && wintest::FocusOfThread(about) == nullptr; ++i) Sleep(10);
  wintest::TypeKey(VK_ESCAPE, {}, false);
  for (int i = 0; i < 300 && IsWindow(about); ++i) Sleep(10);
  EXPECT_FALSE(IsWindow(about)) << "Escape closes the about box";
  if (IsWindow(about)) PostMessageA(FindWindowExA(about, nullptr, "Button", "&Ok"), BM_CLICK, 0, 0);
  for (int i = 0; i < 500 && IsWindow(about); ++i) Sleep(10);

  PostMessageA(view, WM_CLOSE, 0, 0);
  ASSERT_EQ(host.Wait(20000), WAIT_OBJECT_0);
  EXPECT_EQ(host.ExitCode(99), 0u);

  // The plug-in was unloaded: its settings were written.
  HKEY key = nullptr;
  DWORD value = 0, size = sizeof value;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, settingskey::kKeyPath, 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExA(key, "WinPosBA", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(value, 210u);
  settingskey::Delete();
}

}  // namespace
