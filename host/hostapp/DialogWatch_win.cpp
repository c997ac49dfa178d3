/*
 * A thread, started once, looks about every 10 ms for visible dialogs of this process, records
 * each new one that has a button it may press, and clicks that button. StartDialogWatch and
 * AnswerYesNoWith choose the button; TakeSeenDialogs and WaitSeenDialogs hand over and empty the
 * list the thread fills, which the mutex guards.
 */
#include "DialogWatch.h"

#include <windows.h>

#include <mutex>

#include "MessageBoxKind_win.h"

namespace kvhost {
namespace {

std::mutex lock;
std::vector<SeenDialog> seen;
int pressButton = IDOK;
// For a box that asks Yes or No and has no OK.
int yesNoButton = IDYES;

HWND Shown(HWND box, int id) {
  HWND button = GetDlgItem(box, id);
  return button != nullptr && IsWindowVisible(button) ? button : nullptr;
}
HANDLE watcher = nullptr;

struct Scan {
  std::vector<HWND> boxes;
};

BOOL CALLBACK FindBox(HWND window, LPARAM param) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != GetCurrentProcessId() || !IsWindowVisible(window)) return TRUE;
  char cls[16] = {};
  GetClassNameA(window, cls, sizeof cls);
  if (lstrcmpA(cls, "#32770") == 0) reinterpret_cast<Scan*>(param)->boxes.push_back(window);
  return TRUE;
}

DWORD WINAPI Watch(void*) {
  std::vector<HWND> answered;
  for (;;) {
    for (HWND box : VisibleDialogs()) {
      bool known = false;
      for (HWND a : answered) known = known || a == box;
      if (known) continue;
      int pressed = pressButton;
      HWND button = Shown(box, pressButton);
      if (button == nullptr && Shown(box, IDYES) != nullptr && Shown(box, IDNO) != nullptr) {
        std::lock_guard<std::mutex> guard(lock);
        pressed = yesNoButton;
        button = Shown(box, pressed);
      }
      // Not marked as answered, so the dialog is looked at again on the next pass, when a button
      // may have appeared.
      if (button == nullptr) continue;
      SeenDialog d;
      char buffer[4096] = {};
      GetWindowTextA(box, buffer, sizeof buffer);
      d.caption = buffer;
      buffer[0] = 0;
      GetDlgItemTextA(box, 0xFFFF, buffer, sizeof buffer);
      d.text = buffer;
      d.threadId = GetWindowThreadProcessId(box, nullptr);
      d.kind = MessageBoxKind(box);
      d.pressed = pressed;
      {
        std::lock_guard<std::mutex> guard(lock);
        // Recorded before the click, so code that runs once the box has closed already finds it in
        // the list.
        seen.push_back(d);
      }
      answered.push_back(box);
      // The latest 64 handles are remembered, so a box still open on the next pass is not pressed
      // twice.
      if (answered.size() > 64) answered.erase(answered.begin());
      // Posted, not sent: the watcher does not wait for the thread that owns the box.
      PostMessageA(button, BM_CLICK, 0, 0);
    }
    Sleep(10);
  }
}

}  // namespace

std::vector<HWND> VisibleDialogs() {
  Scan scan;
  EnumWindows(FindBox, reinterpret_cast<LPARAM>(&scan));
  return scan.boxes;
}

void StartDialogWatch(int button) {
  std::lock_guard<std::mutex> guard(lock);
  pressButton = button;
  if (watcher == nullptr) watcher = CreateThread(nullptr, 0, Watch, nullptr, 0, nullptr);
}

void AnswerYesNoWith(int button) {
  std::lock_guard<std::mutex> guard(lock);
  yesNoButton = button;
}

std::vector<SeenDialog> TakeSeenDialogs() { return WaitSeenDialogs(0, 0); }

std::vector<SeenDialog> WaitSeenDialogs(size_t count, int timeoutMs) {
  for (int waited = 0;; waited += 10) {
    {
      std::lock_guard<std::mutex> guard(lock);
      // A count of 0 is met on the first pass, even by an empty list. The lock is released before
      // the sleep so that the watcher can add boxes meanwhile.
      if (seen.size() >= count || waited >= timeoutMs) {
        std::vector<SeenDialog> result;
        result.swap(seen);
        return result;
      }
    }
    Sleep(10);
  }
}

}  // namespace kvhost
