// The random walk's second hand: a thread that answers the system's dialogs
// of this process as a person would, whichever loop shows them. A message box
// is read (caption, kind, text) and answered: OK, or Yes or No by the step's
// choice. The open-file dialog gets one of the walk's file names typed in and
// Open pressed, or Cancel. What each step's dialogs said is taken by the walk
// after the step. The choices come from a seed the walk hands over at the
// start of each step, so the same seed answers the same way. Windows only.
#ifndef KELVANE_TESTS_PLUGIN_WALKUSER_WIN_H
#define KELVANE_TESTS_PLUGIN_WALKUSER_WIN_H

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/plugin/WalkPlan.h"

namespace walk {

struct AnsweredBox {
  std::string caption, kind, text;
  int pressed = 0;
  // Shown by the open-file dialog over itself (a path it cannot use), not by
  // the plug-in.
  bool ofFileDialog = false;
  // The host's tool button was clicked while the box stood, before it was
  // answered: a box of the plug-in's leaves the host's view usable.
  bool toolButtonFirst = false;
};

struct AnsweredFileDialog {
  std::string title;
  std::string path;  // the full path typed and opened; empty when cancelled
};

class DialogUser {
 public:
  // `folder` (a Windows path) and the names in it that the open-file dialog
  // may be given; an empty name stands for Cancel.
  DialogUser(std::string folder, std::vector<std::string> fileNames);
  ~DialogUser();
  DialogUser(const DialogUser&) = delete;
  DialogUser& operator=(const DialogUser&) = delete;

  // The dialogs from now on are the next step's, answered from `seed`.
  void BeginStep(uint64_t seed);
  // The host's tool button and its view (null: none), which a person may
  // click while one of the plug-in's boxes stands.
  void SetToolButton(HWND button, HWND view);
  std::vector<AnsweredBox> TakeBoxes();
  std::vector<AnsweredFileDialog> TakeFileDialogs();

 private:
  void Run();
  // Answers a dialog seen for the first time; the button pressed.
  int Answer(HWND dialog);

  std::string folder_;
  std::vector<std::string> fileNames_;
  std::mutex mutex_;
  Random random_{0};
  std::vector<AnsweredBox> boxes_;
  std::vector<AnsweredFileDialog> files_;
  struct Seen {
    HWND window;
    DWORD answeredAt;
    int pressed;
  };
  std::vector<Seen> seen_;
  std::atomic<HWND> toolButton_{nullptr}, view_{nullptr};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace walk

#endif
