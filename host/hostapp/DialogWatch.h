// Answers the message boxes of this process as a user would: finds each
// dialog (class "#32770"), reads its text from the static control 0xFFFF,
// records it and presses a button. Used by the host program's scripted mode
// and by the tests. Start it before loading a plug-in: a box shown inside the
// DLL's load notification cannot wait for a new thread to start.
#ifndef KELVANE_DIALOG_WATCH_H
#define KELVANE_DIALOG_WATCH_H

#include <string>
#include <vector>

struct HWND__;

namespace kvhost {

struct SeenDialog {
  std::string caption;
  std::string text;
  unsigned long threadId;
  std::string kind;   // its icon and buttons: "no icon; OK" (MessageBoxKind_win.h)
  int pressed = 0;    // the button pressed
};

// The dialogs (class "#32770") of this process now shown: message boxes,
// the open-file dialog, a plug-in's own.
std::vector<HWND__*> VisibleDialogs();

// Starts the watcher (once per process); it presses `button` (IDOK = 1,
// IDYES = 6, IDNO = 7) in every box it finds from then on.
void StartDialogWatch(int button = 1);
// A box that asks Yes or No (and has no button of the watch's) is answered
// with `button` (IDYES, the default, or IDNO).
void AnswerYesNoWith(int button);
// The boxes answered since the last call, oldest first.
std::vector<SeenDialog> TakeSeenDialogs();
// Waits until at least `count` boxes were answered since the last take, or
// `timeoutMs` passed.
std::vector<SeenDialog> WaitSeenDialogs(size_t count, int timeoutMs);

}  // namespace kvhost

#endif
