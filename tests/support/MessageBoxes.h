// Answers the system message boxes that the calling thread shows, as a user
// would: a watcher thread finds each dialog (class "#32770") among the
// thread's windows, reads its text from the static control 0xFFFF and its
// kind (icon and buttons, host/hostapp/MessageBoxKind_win.h), and clicks the
// next planned answer. Windows only.
#ifndef KELVANE_TESTS_SUPPORT_MESSAGEBOXES_H
#define KELVANE_TESTS_SUPPORT_MESSAGEBOXES_H

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/hostapp/MessageBoxKind_win.h"
#include "tests/support/WinTestSupport_win.h"

struct SeenMessageBox {
  std::string text;
  std::string kind;  // "error; OK", "information; Yes No", "no icon; OK"
  int pressed = 0;
  // "[error; OK] First select light.": what a test compares.
  std::string Described() const { return "[" + kind + "] " + text; }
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
  // Each box's kind and text, as SeenMessageBox::Described gives them.
  std::vector<std::string> Described() {
    std::vector<std::string> boxes;
    for (const SeenMessageBox& s : Seen()) boxes.push_back(s.Described());
    return boxes;
  }
  size_t Answered() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_.size();
  }
  // Ends the watching (no box is answered after it) and returns each box's
  // kind and text (Described).
  std::vector<std::string> Stop() {
    stop_ = true;
    if (watcher_.joinable()) watcher_.join();
    return Described();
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
      seen.kind = kvhost::MessageBoxKind(box);
      auto offered = [box](int id) { return GetDlgItem(box, id) != nullptr && IsWindowVisible(GetDlgItem(box, id)); };
      int want = next_ < answers_.size() ? answers_[next_++] : IDOK;
      if (!offered(want)) want = offered(IDOK) ? IDOK : IDYES;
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
