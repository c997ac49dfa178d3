// What the window tests do as a user would: answer message boxes, press
// buttons, read back the real windows.
#ifndef KELVANE_TESTS_TOOLKIT_WIN_TEST_SUPPORT_WIN_H
#define KELVANE_TESTS_TOOLKIT_WIN_TEST_SUPPORT_WIN_H

#include <windows.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wintest {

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

inline BOOL CALLBACK FindVisibleDialogProc(HWND h, LPARAM lp) {
  if (ClassOf(h) == "#32770" && IsWindowVisible(h)) {
    *reinterpret_cast<HWND*>(lp) = h;
    return FALSE;
  }
  return TRUE;
}

// A visible dialog (message box, file dialog) of that thread, or null.
inline HWND FindVisibleDialog(DWORD thread) {
  HWND box = nullptr;
  EnumThreadWindows(thread, FindVisibleDialogProc, reinterpret_cast<LPARAM>(&box));
  return box;
}

// Answers every message box that the watched thread shows, while it lives:
// reads its text (the static control 0xFFFF) and presses `button`.
class BoxAnswerer {
 public:
  explicit BoxAnswerer(int button = IDOK) : thread_(GetCurrentThreadId()), button_(button) {
    worker_ = std::thread([this] { Run(); });
  }
  ~BoxAnswerer() { Stop(); }

  std::vector<std::string> Stop() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_;
  }
  size_t Answered() {
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_.size();
  }

 private:
  void Run() {
    HWND answered = nullptr;
    while (!stop_) {
      HWND box = FindVisibleDialog(thread_);
      if (box != nullptr && box != answered) {
        char text[1024] = {0};
        GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
        {
          std::lock_guard<std::mutex> lock(mutex_);
          texts_.push_back(text);
        }
        PostMessageA(GetDlgItem(box, button_), BM_CLICK, 0, 0);
        answered = box;
      }
      if (box == nullptr) answered = nullptr;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  DWORD thread_;
  int button_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::string> texts_;
  std::thread worker_;
};

// Runs `action` on another thread once `ready()` holds (polled), for
// driving a modal loop from outside.
template <class Ready, class Action>
std::thread WhenReady(Ready ready, Action action) {
  return std::thread([ready, action] {
    for (int i = 0; i < 500 && !ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    action();
  });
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
