// The host program run by a test as a user runs it, without steps: started
// from a folder with a plug-in, its windows found from outside, its tool
// button waited for. The program's report of its steps goes to NUL.
#ifndef KELVANE_TESTS_PLUGIN_HOSTPROGRAM_WIN_H
#define KELVANE_TESTS_PLUGIN_HOSTPROGRAM_WIN_H

#include <windows.h>

#include <functional>
#include <string>

#include "tests/support/ChildProcess_win.h"
#include "tests/support/WinTestSupport_win.h"

namespace hostprogram {

// Starts the host program on that plug-in, in `folder` (its current folder,
// where the plug-in's default files are; empty: this program's).
inline bool Start(wintest::ChildProcess& host, const std::string& plugin, const std::string& folder = "") {
  const std::string command = "\"" + wintest::WindowsPath(KELVANE_HOST_PATH) + "\" --plugin \"" + plugin +
                              "\" --tsxapi \"" + wintest::WindowsPath(KELVANE_TSXAPI_DIR) + "\"";
  HANDLE nul =
      wintest::InheritableFile("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  // A child started without a folder of its own starts in this process's.
  char previous[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof previous, previous);
  if (!folder.empty()) SetCurrentDirectoryA(folder.c_str());
  const bool started = host.Start(command, nul, nul, nul);
  const DWORD error = GetLastError();
  SetCurrentDirectoryA(previous);
  CloseHandle(nul);
  SetLastError(error);
  return started;
}

struct WindowSearch {
  DWORD process;
  const std::function<bool(HWND)>& match;
  HWND found;
};

inline BOOL CALLBACK FindProcessWindow(HWND h, LPARAM lp) {
  auto* s = reinterpret_cast<WindowSearch*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  if (pid != s->process || !IsWindowVisible(h) || !s->match(h)) return TRUE;
  s->found = h;
  return FALSE;
}

// A visible top-level window of that process which `match` accepts, waited
// for up to 10 s.
inline HWND WaitForWindow(DWORD process, const std::function<bool(HWND)>& match) {
  for (int i = 0; i < 1000; ++i) {
    WindowSearch s{process, match, nullptr};
    EnumWindows(FindProcessWindow, reinterpret_cast<LPARAM>(&s));
    if (s.found != nullptr) return s.found;
    Sleep(10);
  }
  return nullptr;
}

// The host's main view, which comes first, and then the plug-in's tool
// button on it, once the plug-in is loaded; null where either never came.
inline HWND WaitForToolButton(DWORD process, HWND* view) {
  *view = WaitForWindow(process, [](HWND h) { return wintest::ClassOf(h) == "KelvaneHostMainView"; });
  if (*view == nullptr) return nullptr;
  for (int i = 0; i < 1000; ++i) {
    if (HWND button = FindWindowExA(*view, nullptr, "Button", nullptr)) return button;
    Sleep(10);
  }
  return nullptr;
}

}  // namespace hostprogram

#endif
