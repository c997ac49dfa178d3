// Answers the system message boxes that the calling thread shows, as a user
// would: a watcher thread finds each dialog (class "#32770") among the
// thread's windows, reads its text from the static control 0xFFFF, notes its
// buttons, and clicks the next planned answer. Windows only.
#ifndef KELVANE_TESTS_HOSTLIB_MESSAGEBOXES_H
#define KELVANE_TESTS_HOSTLIB_MESSAGEBOXES_H

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/WinTestSupport_win.h"

struct SeenMessageBox {
  std::string text;
  bool ok = false, yes = false, no = false;  // the buttons it had
  int pressed = 0;
};

class MessageBoxAnswerer {
 public:
  // `answers`: the button ids (IDOK, IDYES, IDNO) to press, in order; once
  // they run out, OK or else Yes, so a test never hangs on a box.
  explicit MessageBoxAnswerer(std::vector<int> answers = {})
      : answers_(std::move(answers)), thread_id_(GetCurrentThreadId()), watcher_([this] { Watch(); }) {}
  ~MessageBoxAnswerer() { Stop(); }
  MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
  MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

  std::vector<SeenMessageBox> Seen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const SeenMessageBox& s : Seen()) texts.push_back(s.text);
    return texts;
  }
  size_t Answered() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_.size();
  }
  // Ends the watching (no box is answered after it) and returns the texts.
  std::vector<std::string> Stop() {
    stop_ = true;
    if (watcher_.joinable()) watcher_.join();
    return Texts();
  }

 private:
  void Watch() {
    while (!stop_) {
      HWND box = wintest::FindVisibleDialog(thread_id_);
      if (box == nullptr) {
        Sleep(5);
        continue;
      }
      SeenMessageBox seen;
      char text[1024] = "";
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      seen.text = text;
      seen.ok = GetDlgItem(box, IDOK) != nullptr;
      seen.yes = GetDlgItem(box, IDYES) != nullptr;
      seen.no = GetDlgItem(box, IDNO) != nullptr;
      int want = next_ < answers_.size() ? answers_[next_++] : IDOK;
      if (GetDlgItem(box, want) == nullptr) want = seen.ok ? IDOK : IDYES;
      seen.pressed = want;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.push_back(seen);
      }
      PostMessageA(GetDlgItem(box, want), BM_CLICK, 0, 0);
      for (int i = 0; i < 400 && IsWindow(box) && !stop_; ++i) Sleep(5);
    }
  }

  std::vector<int> answers_;
  size_t next_ = 0;
  DWORD thread_id_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<SeenMessageBox> seen_;
  std::thread watcher_;
};

#endif
