// The host program without steps, as a person uses it: its tool button
// opens the main window and the about box, the keyboard works in both
// through the host's own message loop, and closing its main view unloads
// the plug-in.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "tests/plugin/HostProgram_win.h"
#include "tests/support/ChildProcess_win.h"
#include "tests/support/SettingsKey_win.h"
#include "tests/support/WinTestSupport_win.h"

namespace {

using wintest::TextOf;
using wintest::WindowsPath;

// A visible top-level window of the host of that class and owner, waited for.
HWND WaitForWindow(DWORD process, const char* className, HWND owner) {
  return hostprogram::WaitForWindow(
      process, [&](HWND h) { return wintest::ClassOf(h) == className && GetWindow(h, GW_OWNER) == owner; });
}

TEST(InteractiveHost, ToolButtonOpensTheWindowsAndClosingTheViewUnloads) {
  settingskey::Delete();
  wintest::ChildProcess host;
  ASSERT_TRUE(hostprogram::Start(host, WindowsPath(KELVANE_DUZ_PATH))) << GetLastError();

  HWND view = nullptr;
  HWND button = hostprogram::WaitForToolButton(host.Id(), &view);
  ASSERT_NE(view, nullptr);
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
