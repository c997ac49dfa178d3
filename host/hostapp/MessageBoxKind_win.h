// The kind of a system message box as a user sees it: the icon beside the
// text (error, warning, information, question, or none) and the push buttons
// it offers. Read from the dialog's own controls, so a box shown with the
// wrong flags is told apart from the right one. Shared by the host program's
// box watcher and the tests' answerer.
#ifndef KELVANE_HOST_MESSAGEBOXKIND_WIN_H
#define KELVANE_HOST_MESSAGEBOXKIND_WIN_H

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kvhost {

struct MessageBoxKindSearch {
  HICON icon = nullptr;
  std::vector<int> buttons;  // control ids: IDOK 1, IDCANCEL 2, ... IDYES 6, IDNO 7
};

inline BOOL CALLBACK CollectMessageBoxKind(HWND child, LPARAM param) {
  auto* s = reinterpret_cast<MessageBoxKindSearch*>(param);
  // The system's box template holds every button and an icon control, and
  // hides what the box does not use.
  if (!IsWindowVisible(child)) return TRUE;
  char cls[16] = {};
  GetClassNameA(child, cls, sizeof cls);
  const LONG style = GetWindowLongA(child, GWL_STYLE);
  if (lstrcmpiA(cls, "Static") == 0 && (style & SS_TYPEMASK) == SS_ICON) {
    DWORD_PTR icon = 0;
    if (SendMessageTimeoutA(child, STM_GETICON, 0, 0, SMTO_BLOCK, 1000, &icon) != 0 && icon != 0)
      s->icon = reinterpret_cast<HICON>(icon);
  } else if (lstrcmpiA(cls, "Button") == 0) {
    s->buttons.push_back(GetDlgCtrlID(child));
  }
  return TRUE;
}

// "error; OK", "information; Yes No", "no icon; OK": the icon, then the
// buttons in the order of their ids.
inline std::string MessageBoxKind(HWND box) {
  MessageBoxKindSearch s;
  EnumChildWindows(box, CollectMessageBoxKind, reinterpret_cast<LPARAM>(&s));
  // The system's own icons are shared handles, the same ones the box loads.
  const struct {
    LPCSTR id;
    const char* name;
  } kIcons[] = {{IDI_HAND, "error"}, {IDI_EXCLAMATION, "warning"}, {IDI_ASTERISK, "information"},
                {IDI_QUESTION, "question"}};
  std::string icon = s.icon == nullptr ? "no icon" : "another icon";
  for (const auto& i : kIcons)
    if (s.icon != nullptr && s.icon == LoadIconA(nullptr, i.id)) icon = i.name;
  static const char* const kButtons[] = {"?",   "OK", "Cancel", "Abort", "Retry",     "Ignore",
                                         "Yes", "No", "Close",  "Help",  "Try Again", "Continue"};
  std::sort(s.buttons.begin(), s.buttons.end());
  std::string buttons;
  for (int id : s.buttons) {
    if (!buttons.empty()) buttons += ' ';
    buttons += id > 0 && id < static_cast<int>(sizeof kButtons / sizeof kButtons[0]) ? kButtons[id]
                                                                                      : "#" + std::to_string(id);
  }
  return icon + "; " + (buttons.empty() ? "no button" : buttons);
}

}  // namespace kvhost

#endif
