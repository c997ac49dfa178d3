// The windows of the random walk's plug-in as a person finds them and acts
// on them, beyond what tests/support/WinTestSupport_win.h has: all of a
// thread's or a window's windows, only those that can be reached, and keys
// and clicks arriving as the input's own messages. Windows only.
#ifndef KELVANE_TESTS_PLUGIN_WALKWINDOWS_WIN_H
#define KELVANE_TESTS_PLUGIN_WALKWINDOWS_WIN_H

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace walk {

inline BOOL CALLBACK CollectWindow(HWND h, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(h);
  return TRUE;
}

template <class Match>
std::vector<HWND> Kept(std::vector<HWND> windows, Match match) {
  windows.erase(std::remove_if(windows.begin(), windows.end(), [&](HWND h) { return !match(h); }), windows.end());
  return windows;
}

// This thread's top-level windows that `match` takes.
template <class Match>
std::vector<HWND> ThreadWindows(Match match) {
  std::vector<HWND> all;
  EnumThreadWindows(GetCurrentThreadId(), CollectWindow, reinterpret_cast<LPARAM>(&all));
  return Kept(std::move(all), match);
}

// The children at any depth of `parent` that `match` takes.
template <class Match>
std::vector<HWND> Children(HWND parent, Match match) {
  std::vector<HWND> all;
  EnumChildWindows(parent, CollectWindow, reinterpret_cast<LPARAM>(&all));
  return Kept(std::move(all), match);
}

// What a person can reach: shown, enabled, and not cut away by a folded
// section or any other parent.
inline bool Reachable(HWND h) {
  if (h == nullptr || !IsWindowVisible(h)) return false;
  RECT r;
  GetWindowRect(h, &r);
  for (HWND w = h; w != nullptr; w = GetParent(w)) {
    if (!IsWindowEnabled(w)) return false;
    if (w != h) {
      RECT client;
      GetClientRect(w, &client);
      MapWindowPoints(w, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
      if (!IntersectRect(&r, &r, &client)) return false;
    }
    if ((GetWindowLongA(w, GWL_STYLE) & WS_CHILD) == 0) break;
  }
  return true;
}

// A key as it arrives from the keyboard: down, then up, through the queue
// (where the toolkit's hook and modal loops see it).
inline void PostKey(HWND target, WORD key) {
  const UINT scan = MapVirtualKeyA(key, 0);
  PostMessageA(target, WM_KEYDOWN, key, static_cast<LPARAM>(1 | scan << 16));
  PostMessageA(target, WM_KEYUP, key, static_cast<LPARAM>(1 | scan << 16 | 3u << 30));
}

// A press and release of a mouse button at a point of the window's client
// area, the pointer moved there first.
inline void ClickAt(HWND h, int x, int y, UINT down = WM_LBUTTONDOWN, UINT up = WM_LBUTTONUP,
                    WPARAM keys = MK_LBUTTON) {
  SendMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
  SendMessageA(h, down, keys, MAKELPARAM(x, y));
  SendMessageA(h, up, 0, MAKELPARAM(x, y));
}

}  // namespace walk

#endif
