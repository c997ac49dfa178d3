// What the window tests do as a user would: find dialogs, press buttons,
// read back the real windows. Message boxes are answered by
// tests/support/MessageBoxes.h.
#ifndef KELVANE_TESTS_SUPPORT_WINTESTSUPPORT_WIN_H
#define KELVANE_TESTS_SUPPORT_WINTESTSUPPORT_WIN_H

#include <windows.h>

#include <atomic>
#include <chrono>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

namespace wintest {

// A path the build passes (a Unix one under Wine, where the Unix root is
// drive Z:) as a Windows program opens it.
inline std::string WindowsPath(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path.size() > 1 && path[1] == ':' ? path : "Z:" + path;
}

inline std::string ClassOf(HWND h) {
  char name[64] = {0};
  GetClassNameA(h, name, sizeof name);
  return name;
}

inline std::string TextOf(HWND h) {
  char text[512] = {0};
  GetWindowTextA(h, text, sizeof text);
  return text;
}

// The window's rectangle in its parent's client coordinates.
inline RECT RectInParent(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

inline void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

template <class Match>
struct ThreadWindowSearch {
  Match& match;
  HWND found;
  static BOOL CALLBACK Proc(HWND h, LPARAM lp) {
    auto* s = reinterpret_cast<ThreadWindowSearch*>(lp);
    if (!s->match(h)) return TRUE;
    s->found = h;
    return FALSE;
  }
};

// The first top-level window of `thread` that `match(HWND)` accepts, or null.
template <class Match>
HWND FindThreadWindow(DWORD thread, Match match) {
  ThreadWindowSearch<Match> s{match, nullptr};
  EnumThreadWindows(thread, ThreadWindowSearch<Match>::Proc, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

struct ChildSearch {
  std::string className, text;
  int left, top;
  HWND found;
};

inline BOOL CALLBACK FindChildProc(HWND h, LPARAM lp) {
  auto* s = reinterpret_cast<ChildSearch*>(lp);
  if (ClassOf(h) != s->className || (!s->text.empty() && TextOf(h) != s->text)) return TRUE;
  const RECT r = RectInParent(h);
  if ((s->left >= 0 && r.left != s->left) || (s->top >= 0 && r.top != s->top)) return TRUE;
  s->found = h;
  return FALSE;
}

// The first child window (at any depth) of that class, with that text and
// at that place in its parent where they are given ("", -1: any).
inline HWND FindChild(HWND parent, const std::string& className, const std::string& text = "", int left = -1,
                      int top = -1) {
  ChildSearch s{className, text, left, top, nullptr};
  EnumChildWindows(parent, FindChildProc, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// A visible dialog (message box, file dialog) of that thread, or null.
inline HWND FindVisibleDialog(DWORD thread) {
  return FindThreadWindow(thread, [](HWND h) { return ClassOf(h) == "#32770" && IsWindowVisible(h) != FALSE; });
}

// Runs `action` on another thread once `ready()` holds (polled), for
// driving a modal loop from outside.
template <class Ready, class Action>
std::thread WhenReady(Ready ready, Action action) {
  return std::thread([ready, action] {
    for (int i = 0; i < 500 && !ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    action();
  });
}

// A press with the real mouse, dragged by (dx, dy) and released, while this
// thread runs its message loop (a drag runs the system's own move loop).
inline void DragWithMouse(POINT from, int dx, int dy) {
  std::atomic<bool> done{false};
  std::thread user([from, dx, dy, &done] {
    auto input = [](DWORD flags, int x, int y) {
      INPUT in{};
      in.type = INPUT_MOUSE;
      in.mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
      in.mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
      in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
      SendInput(1, &in, sizeof in);
      Sleep(30);
    };
    input(0, from.x, from.y);
    input(MOUSEEVENTF_LEFTDOWN, from.x, from.y);
    for (int i = 1; i <= 4; ++i) input(0, from.x + dx * i / 4, from.y + dy * i / 4);
    input(MOUSEEVENTF_LEFTUP, from.x + dx, from.y + dy);
    Sleep(50);
    done = true;
  });
  while (!done) {
    Pump();
    Sleep(5);
  }
  user.join();
  Pump();
}

// Types one key on the keyboard, through the system's input queue as a
// user's key arrives (SendInput): `held` (VK_SHIFT, VK_MENU, ...; 0 for
// none) go down first and up last. The keys reach the focus of the
// foreground window; the caller's thread handles its messages afterwards
// unless `pump` is false (another thread then runs the loop, a modal one for
// instance).
inline void TypeKey(WORD key, std::initializer_list<WORD> held = {}, bool pump = true) {
  std::vector<INPUT> in;
  auto add = [&in](WORD vk, bool up) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = vk;
    i.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, 0 /* MAPVK_VK_TO_VSC */));
    bool extended = vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN;
    i.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    in.push_back(i);
  };
  for (WORD h : held) {
    if (h != 0) add(h, false);
  }
  add(key, false);
  add(key, true);
  for (auto it = held.end(); it != held.begin();) {
    if (*--it != 0) add(*it, true);
  }
  SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
  if (!pump) return;
  for (int i = 0; i < 4; ++i) {
    Sleep(2);
    Pump();
  }
}

// The top-level window in front for the user, and the window with the
// keyboard focus, of the thread that runs `window`.
inline HWND FocusOfThread(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

// A plain visible top-level window standing in for the host's main view.
class MainView {
 public:
  MainView() {
    handle_ = CreateWindowExA(0, "STATIC", "main view", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                              nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  }
  ~MainView() { DestroyWindow(handle_); }
  HWND Handle() const { return handle_; }

 private:
  HWND handle_;
};

}  // namespace wintest

#endif
