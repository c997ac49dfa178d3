#include "tests/plugin/WalkUser_win.h"

#include <algorithm>

#include "host/hostapp/DialogWatch.h"
#include "host/hostapp/MessageBoxKind_win.h"

namespace walk {
namespace {

// The open-file dialog's file name box (cmb13).
constexpr int kFileNameBox = 0x47C;

bool IsFileDialog(HWND dialog) { return dialog != nullptr && GetDlgItem(dialog, kFileNameBox) != nullptr; }

HWND ShownButton(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  return button != nullptr && IsWindowVisible(button) ? button : nullptr;
}

std::string Text(HWND window) {
  char text[4096] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

}  // namespace

DialogUser::DialogUser(std::string folder, std::vector<std::string> fileNames)
    : folder_(std::move(folder)), fileNames_(std::move(fileNames)), thread_([this] { Run(); }) {}

DialogUser::~DialogUser() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void DialogUser::BeginStep(uint64_t seed) {
  std::lock_guard<std::mutex> lock(mutex_);
  random_ = Random(seed);
}

void DialogUser::SetToolButton(HWND button, HWND view) {
  toolButton_ = button;
  view_ = view;
}

std::vector<AnsweredBox> DialogUser::TakeBoxes() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<AnsweredBox> taken;
  taken.swap(boxes_);
  return taken;
}

std::vector<AnsweredFileDialog> DialogUser::TakeFileDialogs() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<AnsweredFileDialog> taken;
  taken.swap(files_);
  return taken;
}

void DialogUser::Run() {
  while (!stop_) {
    const std::vector<HWND> dialogs = kvhost::VisibleDialogs();
    seen_.erase(std::remove_if(seen_.begin(), seen_.end(), [](const Seen& s) { return !IsWindow(s.window); }),
                seen_.end());
    const DWORD now = GetTickCount();
    for (HWND dialog : dialogs) {
      auto it = std::find_if(seen_.begin(), seen_.end(), [dialog](const Seen& s) { return s.window == dialog; });
      if (it == seen_.end()) {
        // Let it fill its controls first, as a person looks before acting.
        Sleep(30);
        const int pressed = Answer(dialog);
        seen_.push_back(Seen{dialog, GetTickCount(), pressed});
        continue;
      }
      // Still there long after its answer: the open-file dialog refused the
      // name (its own box said why) and waits; a box missed the click.
      if (now - it->answeredAt < 1500) continue;
      if (IsFileDialog(dialog)) {
        bool boxOver = false;
        for (HWND other : dialogs) boxOver = boxOver || GetWindow(other, GW_OWNER) == dialog;
        if (boxOver) continue;
        PostMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
        std::lock_guard<std::mutex> lock(mutex_);
        if (!files_.empty()) {
          files_.back().title += " (the name refused, then cancelled)";
          files_.back().path.clear();
        }
      } else if (HWND button = ShownButton(dialog, it->pressed)) {
        PostMessageA(button, BM_CLICK, 0, 0);
      }
      it->answeredAt = GetTickCount();
    }
    Sleep(5);
  }
}

// The choice is made under the lock, the dialog is acted on outside it: a
// message sent to the dialog waits for the walk's thread, which may be
// waiting for the lock to begin its next step.
int DialogUser::Answer(HWND dialog) {
  if (IsFileDialog(dialog)) {
    std::string name;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!fileNames_.empty()) name = fileNames_[random_.Below(static_cast<uint32_t>(fileNames_.size()))];
    }
    AnsweredFileDialog answer{Text(dialog), name.empty() ? "" : folder_ + "\\" + name};
    if (answer.path.empty()) {
      PostMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    } else {
      SendMessageA(GetDlgItem(dialog, kFileNameBox), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(answer.path.c_str()));
      PostMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    files_.push_back(answer);
    return answer.path.empty() ? IDCANCEL : IDOK;
  }
  AnsweredBox box;
  box.caption = Text(dialog);
  char text[4096] = {};
  GetDlgItemTextA(dialog, 0xFFFF, text, sizeof text);
  box.text = text;
  box.kind = kvhost::MessageBoxKind(dialog);
  box.ofFileDialog = IsFileDialog(GetWindow(dialog, GW_OWNER));
  bool clickFirst = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    clickFirst = random_.Chance(0.2);
  }
  HWND tool = toolButton_, view = view_;
  if (clickFirst && !box.ofFileDialog && tool != nullptr && IsWindowEnabled(view) && IsWindowEnabled(tool)) {
    // Through the queue, as the mouse's own messages come: the box's loop
    // takes them to the button.
    PostMessageA(tool, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageA(tool, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    box.toolButtonFirst = true;
    Sleep(50);
  }
  HWND button = nullptr;
  if (ShownButton(dialog, IDYES) != nullptr && ShownButton(dialog, IDNO) != nullptr) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      box.pressed = random_.Chance(0.5) ? IDYES : IDNO;
    }
    button = ShownButton(dialog, box.pressed);
  } else {
    for (int id : {IDOK, IDCANCEL, IDYES, IDNO}) {
      if ((button = ShownButton(dialog, id)) != nullptr) {
        box.pressed = id;
        break;
      }
    }
  }
  if (button != nullptr) PostMessageA(button, BM_CLICK, 0, 0);
  std::lock_guard<std::mutex> lock(mutex_);
  boxes_.push_back(box);
  return box.pressed;
}

}  // namespace walk
