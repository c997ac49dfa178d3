// What the tests of our forms share: reading the real windows back, acting
// on a form's controls as a user's input would arrive (the control's own
// notifications), and modal boxes found among the process's windows.
#ifndef KELVANE_TESTS_SUPPORT_FORMTESTSUPPORT_WIN_H
#define KELVANE_TESTS_SUPPORT_FORMTESTSUPPORT_WIN_H

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>

#include "tests/support/WinTestSupport_win.h"
#include "toolkit/Toolkit.h"

#include <commctrl.h>

namespace formtest {

using wintest::ClassOf;
using wintest::FindChild;
using wintest::Pump;
using wintest::RectInParent;
using wintest::TextOf;

inline HWND H(const TControl* c) { return c->Handle(); }

// Typing: the edit's text changes and it tells its parent (EN_CHANGE).
inline void Type(const TControl* edit, const std::string& text) {
  SetWindowTextA(H(edit), text.c_str());
  Pump();
}

// Choosing an item in a drop-down list: the selection moves and the list
// tells its parent (CBN_SELCHANGE).
inline void Choose(const TControl* combo, int index) {
  HWND h = H(combo);
  SendMessageA(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessageA(GetParent(h), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), CBN_SELCHANGE), reinterpret_cast<LPARAM>(h));
  Pump();
}

// Typing into an editable combo box: its edit field's text is replaced key
// by key, and the box tells its parent after each (CBN_EDITCHANGE).
inline void TypeInCombo(const TControl* combo, const std::string& text) {
  HWND edit = GetWindow(H(combo), GW_CHILD);
  SendMessageA(edit, EM_SETSEL, 0, -1);
  for (char c : text) SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
  Pump();
}

inline void Press(const TControl* button) {
  SendMessageA(H(button), BM_CLICK, 0, 0);
  Pump();
}

// A left click at a point of the window's client area.
inline void ClickAt(HWND h, int x, int y) {
  SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  Pump();
}

// The window stands at (left, top) of its parent's client area and is
// `width` x `height` pixels (-1: any).
inline void ExpectPlaced(HWND h, int left, int top, int width, int height) {
  const RECT r = RectInParent(h);
  EXPECT_EQ(r.left, left);
  EXPECT_EQ(r.top, top);
  if (width >= 0) {
    EXPECT_EQ(r.right - r.left, width);
  }
  if (height >= 0) {
    EXPECT_EQ(r.bottom - r.top, height);
  }
}

inline int ClientHeightOf(HWND h) {
  RECT r;
  GetClientRect(h, &r);
  return r.bottom;
}

inline int ClientWidthOf(HWND h) {
  RECT r;
  GetClientRect(h, &r);
  return r.right;
}

// The font a control's window was given.
inline LOGFONTA FontOf(HWND h) {
  LOGFONTA lf = {};
  HFONT f = reinterpret_cast<HFONT>(SendMessageA(h, WM_GETFONT, 0, 0));
  if (f != nullptr) GetObjectA(f, sizeof lf, &lf);
  return lf;
}

// The text of the tooltip `form` shows for `control`, or "<none>".
inline std::string TooltipOf(const TForm& form, const TControl* control) {
  HWND tip = static_cast<HWND>(form.TooltipHandle());
  if (tip == nullptr) return "<none>";
  // The wide form: the narrow one gives no more than 80 characters.
  wchar_t text[1024] = L"";
  TTTOOLINFOW ti{};
  ti.cbSize = TTTOOLINFOW_V2_SIZE;
  ti.hwnd = H(&form);
  ti.uId = reinterpret_cast<UINT_PTR>(H(control));
  if (!SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&ti))) return "<none>";
  ti.lpszText = text;
  SendMessageW(tip, TTM_GETTEXTW, sizeof text / sizeof text[0], reinterpret_cast<LPARAM>(&ti));
  char narrow[2048] = "";
  WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof narrow, nullptr, nullptr);
  return narrow;
}

// A visible form window of `thread` that nothing owns (a modal box), or null.
inline HWND FindUnownedForm(DWORD thread) {
  return wintest::FindThreadWindow(thread, [](HWND h) {
    return ClassOf(h) == "KelvaneForm" && IsWindowVisible(h) && GetWindow(h, GW_OWNER) == nullptr;
  });
}

// The same, waited for up to five seconds and painted, as a user sees it.
inline HWND WaitForUnownedForm(DWORD thread) {
  for (int i = 0; i < 500; ++i) {
    if (HWND box = FindUnownedForm(thread)) {
      Sleep(100);
      return box;
    }
    Sleep(10);
  }
  return nullptr;
}

// What the open-file dialog showed when it came up.
struct OpenDialogSeen {
  bool found = false;
  std::string title, fileName, filters;
  bool windowOnTop = true;
};

// Answers the open-file dialog that `thread` shows next: notes what it
// shows and whether `window` is on top meanwhile, then types `choice` into
// its file name box and presses Open, or presses Cancel when `choice` is
// empty.
inline std::thread AnswerOpenDialog(DWORD thread, HWND window, std::string choice, OpenDialogSeen& seen) {
  return std::thread([=, &seen] {
    HWND dialog = nullptr;
    // Generous: the first dialog of a program on a busy machine can take
    // seconds, and an answerer that gives up leaves the test hanging.
    for (int i = 0; i < 6000 && dialog == nullptr; ++i) {
      dialog = wintest::FindVisibleDialog(thread);
      if (dialog == nullptr) Sleep(10);
    }
    if (dialog == nullptr) return;
    Sleep(50);  // filled in
    seen.found = true;
    seen.title = TextOf(dialog);
    seen.fileName = TextOf(GetDlgItem(dialog, 0x47C));  // cmb13, the file name box
    HWND types = GetDlgItem(dialog, 0x470);             // cmb1, the file types
    for (int i = 0; i < SendMessageA(types, CB_GETCOUNT, 0, 0); ++i) {
      char text[256] = "";
      SendMessageA(types, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      seen.filters += std::string(text) + "|";
    }
    seen.windowOnTop = (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    if (choice.empty()) {
      PostMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    } else {
      SendMessageA(GetDlgItem(dialog, 0x47C), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(choice.c_str()));
      PostMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    }
  });
}

}  // namespace formtest

#endif
