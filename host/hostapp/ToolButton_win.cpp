/*
 * Puts one push button into a host window for a loaded module and plays the user who presses it.
 * The state is for a single button: CreateToolButton fills the file-level handler, picture, hint
 * and saved window procedure, ButtonProc works from them, and DestroyToolButton releases the
 * picture and the hint. The module's windows are found from outside, by process, class, visibility
 * and owner, and are read and clicked through window messages. A modal window holds up the thread
 * that pressed the button, so it is answered from a second thread; screenshotRunning decides
 * whether the standing watch or the screenshot run does that.
 */
#include "ToolButton.h"

#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "Screenshot.h"

namespace kvhost {
namespace {

constexpr int kButtonLeft = 4, kButtonTop = 4;
// The button's frame around its picture.
constexpr int kButtonBorder = 3;
constexpr int kPictureWaitMs = 300;
constexpr const char* kFormClass = "KelvaneForm";

ToolButtonHandler handler = nullptr;
// The BUTTON class's own procedure. ButtonProc passes on to it what it does not handle itself;
// without it the button would neither draw nor track its pushed state.
WNDPROC buttonDefault = nullptr;
// Owned here: a button does not free a bitmap given to it with BM_SETIMAGE, so DestroyToolButton
// has to.
HBITMAP picture = nullptr;
// The hint's tooltip, a window of the view's own.
HWND hintWindow = nullptr;
// Why there is no picture, when there is none.
std::string noPicture;
std::string hintText;
// True from a right press on the button until its release, so that a release whose press began
// elsewhere does not count as a click.
bool rightPressed = false;
// While the screenshot run handles a modal window itself, the watch leaves it.
std::atomic<bool> screenshotRunning{false};

bool Inside(HWND button, LPARAM position) {
  RECT r;
  GetClientRect(button, &r);
  // The coordinates are signed 16-bit values. While the button holds the mouse capture the pointer
  // may be left of it or above it: a low word of 0xFFFB must be read as -5, not 65531, to count as
  // outside.
  POINT p = {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
  return PtInRect(&r, p) != FALSE;
}

LRESULT CALLBACK ButtonProc(HWND button, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_LBUTTONUP: {
      // Asked before the default procedure runs, because that procedure clears the pushed state on
      // release. The handler comes after it, so the button has already let go of the mouse and
      // popped up when the handler opens a window.
      const bool pushed = (SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
      LRESULT result = CallWindowProcA(buttonDefault, button, message, w, l);
      if (pushed && Inside(button, l) && handler != nullptr) handler(false);
      return result;
    }
    case WM_RBUTTONDOWN:
      rightPressed = true;
      // The capture brings the release here even when the pointer has left the button; Inside then
      // tells a click from a press that was dragged away.
      SetCapture(button);
      return 0;
    case WM_RBUTTONUP:
      if (!rightPressed) return 0;
      rightPressed = false;
      // Released before the handler runs, as the handler may stay in a modal window that needs the
      // mouse.
      ReleaseCapture();
      if (Inside(button, l) && handler != nullptr) handler(true);
      return 0;
    default:
      return CallWindowProcA(buttonDefault, button, message, w, l);
  }
}

void AddHint(HWND view, HWND button, const std::string& text) {
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  HWND tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, view, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
  if (tip == nullptr) return;
  TTTOOLINFOA ti = {};
  // The size without the structure's last field. Common controls before version 6 reject the full
  // size, and the hint would then not be added.
  ti.cbSize = TTTOOLINFOA_V2_SIZE;
  // The tool is named by its window handle, and the tooltip subclasses that window to see the
  // mouse, so no messages have to be relayed to it.
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = view;
  ti.uId = reinterpret_cast<UINT_PTR>(button);
  std::string copy = text;
  ti.lpszText = &copy[0];
  SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
  hintWindow = tip;
}

// Handles this thread's messages for about `ms` milliseconds, at least one round even for 0. The
// signed difference keeps the test right when the tick count wraps: with end at 0x64 and the count
// still at 0xFFFFFFF0 it is -116, so the loop goes on.
void Pump(int ms) {
  const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
  do {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(10);
  } while (static_cast<int>(GetTickCount() - end) < 0);
}

struct FormSearch {
  HWND view;
  bool owned;  // owned by the view (a tool window) or by nothing (modal)
  HWND found = nullptr;
};

// Called by EnumWindows for one top-level window after another: TRUE goes on to the next, FALSE
// stops with the match in `found`. The process check keeps out windows of the same class in
// another running host.
BOOL CALLBACK FindForm(HWND window, LPARAM param) {
  auto* s = reinterpret_cast<FormSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != GetCurrentProcessId() || !IsWindowVisible(window)) return TRUE;
  char cls[32] = {};
  GetClassNameA(window, cls, sizeof cls);
  if (lstrcmpA(cls, kFormClass) != 0) return TRUE;
  // A form with no owner and one owned by a window other than the view both count as not owned,
  // which is how a modal window is recognised.
  const bool owned = GetWindow(window, GW_OWNER) == s->view;
  if (owned != s->owned) return TRUE;
  s->found = window;
  return FALSE;
}

HWND VisibleForm(HWND view, bool owned) {
  FormSearch s{view, owned};
  EnumWindows(FindForm, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

struct FormTexts {
  std::string texts;
  HWND defaultButton = nullptr;
  HWND firstButton = nullptr;
};

BOOL CALLBACK CollectChild(HWND child, LPARAM param) {
  auto* t = reinterpret_cast<FormTexts*>(param);
  if (!IsWindowVisible(child)) return TRUE;
  char cls[32] = {}, text[512] = {};
  GetClassNameA(child, cls, sizeof cls);
  GetWindowTextA(child, text, sizeof text);
  if (lstrcmpiA(cls, "Button") == 0) {
    if (t->firstButton == nullptr) t->firstButton = child;
    if ((GetWindowLongA(child, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON) t->defaultButton = child;
  }
  if (text[0] != 0) {
    if (!t->texts.empty()) t->texts += " | ";
    t->texts += text;
  }
  return TRUE;
}

FormTexts TextsOf(HWND form) {
  FormTexts t;
  EnumChildWindows(form, CollectChild, reinterpret_cast<LPARAM>(&t));
  // A form without a marked default button is answered with the first visible button met, whatever
  // its kind.
  if (t.defaultButton == nullptr) t.defaultButton = t.firstButton;
  return t;
}

// Runs for as long as the process does, on its own thread. `answered` holds the form already dealt
// with, so a form that takes a while to close is not clicked again at the next round, 10 ms later;
// it is forgotten once no modal form shows.
void WatchModalForms(HWND view) {
  HWND answered = nullptr;
  for (;;) {
    HWND form = screenshotRunning ? nullptr : VisibleForm(view, false);
    if (form != nullptr && form != answered) {
      Sleep(50);  // let it finish drawing, as a user would look first
      const FormTexts t = TextsOf(form);
      char caption[256] = {};
      GetWindowTextA(form, caption, sizeof caption);
      std::printf("modal window \"%s\": %s\n", caption, t.texts.c_str());
      // Posted, not sent: a sent click would keep this thread waiting until the click's handler
      // returned, and that handler may open the next window to be answered.
      if (t.defaultButton != nullptr) PostMessageA(t.defaultButton, BM_CLICK, 0, 0);
      answered = form;
    }
    if (form == nullptr) answered = nullptr;
    Sleep(10);
  }
}

// The controls of a window with a caption, seen as a person reads it: the
// accelerator marks left out.
std::string Caption(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);
  std::string caption;
  for (const char* p = text; *p != 0; ++p) {
    // A single mark is dropped and a doubled one gives one character: "&Create" reads "Create" and
    // "R&&D" reads "R&D".
    if (*p == '&' && p[1] != '&') continue;
    caption += *p;
    if (*p == '&') ++p;
  }
  return caption;
}

struct ButtonSearch {
  std::string caption;
  std::vector<HWND> shown, hidden;  // push buttons with that caption
  HWND beside = nullptr;            // the control named to tell them apart
  std::string besideCaption;
};

BOOL CALLBACK FindButton(HWND child, LPARAM param) {
  auto* s = reinterpret_cast<ButtonSearch*>(param);
  char cls[32] = {};
  GetClassNameA(child, cls, sizeof cls);
  const std::string caption = Caption(child);
  if (!s->besideCaption.empty() && caption == s->besideCaption && s->beside == nullptr) s->beside = child;
  // The low style bits mean a button type only for the Button class, hence the class test below.
  // Check boxes, radio buttons and group boxes share that class and are kept out by the type.
  const LONG type = GetWindowLongA(child, GWL_STYLE) & BS_TYPEMASK;
  const bool push = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW;
  if (lstrcmpiA(cls, "Button") == 0 && push && caption == s->caption) {
    (IsWindowVisible(child) ? s->shown : s->hidden).push_back(child);
  }
  return TRUE;
}

int MiddleY(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return (r.top + r.bottom) / 2;
}

std::string Join(const std::string& folder, const char* name) {
  if (folder.empty()) return name;
  const char last = folder.back();
  return folder + (last == '\\' || last == '/' ? "" : "\\") + name;
}

}  // namespace

HWND CreateToolButton(HWND view, HINSTANCE plugin, ToolButtonHandler pressed) {
  handler = pressed;
  picture = LoadBitmapA(plugin, MAKEINTRESOURCEA(1));
  noPicture.clear();
  if (picture == nullptr) {
    // A bitmap that is there but cannot be made for the screen (no display,
    // a damaged resource) is not a missing one.
    const DWORD error = GetLastError();
    // Resource type 2 is RT_BITMAP. The error code was saved above because this lookup may replace
    // it.
    noPicture = FindResourceA(plugin, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(2)) == nullptr
                    ? "the plug-in has no bitmap 1"
                    : "the plug-in's bitmap 1 could not be loaded (error " + std::to_string(error) + ")";
  }
  char hint[256] = {};
  LoadStringA(plugin, 1, hint, sizeof hint);
  hintText = hint;
  int width = 80, height = 24;
  BITMAP bm = {};
  if (picture != nullptr && GetObjectA(picture, sizeof bm, &bm) != 0) {
    width = bm.bmWidth + 2 * kButtonBorder;
    height = bm.bmHeight + 2 * kButtonBorder;
  }
  HWND button = CreateWindowExA(0, "BUTTON", picture != nullptr ? "" : (hint[0] != 0 ? hint : "tool"),
                                WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | (picture != nullptr ? BS_BITMAP : 0),
                                kButtonLeft, kButtonTop, width, height, view, nullptr, GetModuleHandleA(nullptr),
                                nullptr);
  if (button == nullptr) {
    noPicture = "no button could be made (error " + std::to_string(GetLastError()) + ")";
    return nullptr;
  }
  if (picture != nullptr) SendMessageA(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
  // From here on messages reach ButtonProc first. The call returns the procedure it replaced,
  // which must be kept for passing messages on.
  buttonDefault = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ButtonProc)));
  if (!hintText.empty()) AddHint(view, button, hintText);
  return button;
}

// The windows go before the bitmap, so the button is never left showing a deleted one. A null
// button is accepted, and the hint and picture are still released.
void DestroyToolButton(HWND button) {
  if (button != nullptr) DestroyWindow(button);
  if (hintWindow != nullptr) DestroyWindow(hintWindow);
  hintWindow = nullptr;
  if (picture != nullptr) DeleteObject(picture);
  picture = nullptr;
}

ToolButtonInfo ToolButtonInfoOf(HWND button) {
  ToolButtonInfo info;
  info.hint = hintText;
  info.noPicture = noPicture;
  // The button itself is asked, so the size is that of the picture it really shows. A null button
  // answers null, and the reason stored by CreateToolButton stands.
  HBITMAP shown = reinterpret_cast<HBITMAP>(SendMessageA(button, BM_GETIMAGE, IMAGE_BITMAP, 0));
  BITMAP bm = {};
  if (shown != nullptr && GetObjectA(shown, sizeof bm, &bm) != 0) {
    info.pictureWidth = bm.bmWidth;
    info.pictureHeight = bm.bmHeight;
  } else if (info.noPicture.empty()) {
    info.noPicture = "the button shows no picture";
  }
  return info;
}

// Returns only when the handler has returned, since the messages are sent. The press must come
// first: the release counts only if the button is pushed, or rightPressed is set. The point (5, 5)
// lies just inside the picture's frame.
void PressToolButton(HWND button, bool rightButton) {
  if (button == nullptr) return;
  const LPARAM inside = MAKELPARAM(kButtonBorder + 2, kButtonBorder + 2);
  if (rightButton) {
    SendMessageA(button, WM_RBUTTONDOWN, MK_RBUTTON, inside);
    SendMessageA(button, WM_RBUTTONUP, 0, inside);
  } else {
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, inside);
    SendMessageA(button, WM_LBUTTONUP, 0, inside);
  }
}

// `why` must not be null; it is written only when the result is null. An empty caption looks for
// buttons without text.
HWND FindMainWindowButton(HWND view, const std::string& caption, const std::string& beside, std::string* why) {
  HWND main = VisibleForm(view, true);
  if (main == nullptr || Caption(main) != "Kelvane") {
    *why = "no main window \"Kelvane\" (press the tool button first)";
    return nullptr;
  }
  ButtonSearch search;
  search.caption = caption;
  search.besideCaption = beside;
  EnumChildWindows(main, FindButton, reinterpret_cast<LPARAM>(&search));
  const std::string named = caption.empty() ? "no button without a caption" : "no button \"" + caption + "\"";
  if (search.shown.empty()) {
    *why = named + (search.hidden.empty() ? "" : " shown (its section is folded)");
    return nullptr;
  }
  if (beside.empty()) {
    if (search.shown.size() == 1) return search.shown.front();
    *why = std::to_string(search.shown.size()) + " buttons \"" + caption + "\": say which by the control beside it";
    return nullptr;
  }
  if (search.beside == nullptr) {
    *why = "no control \"" + beside + "\" to find the button beside";
    return nullptr;
  }
  // The one on the same row: the nearest in height.
  HWND best = nullptr;
  int distance = 0;
  for (HWND b : search.shown) {
    // With `beside` centred at 110 and two buttons at 112 and 142, the distances are 2 and 32 and
    // the first is taken. On a tie the one enumerated first stays.
    const int d = std::abs(MiddleY(b) - MiddleY(search.beside));
    if (best == nullptr || d < distance) {
      best = b;
      distance = d;
    }
  }
  return best;
}

HWND VisibleMainWindow(HWND view) { return VisibleForm(view, true); }

HWND FindGoButton(HWND view) {
  std::string why;
  return FindMainWindowButton(view, "", "", &why);
}

// Only the first call starts a watch; later calls do nothing, even with another view.
void StartModalFormWatch(HWND view) {
  static bool started = false;
  if (started) return;
  started = true;
  std::thread([view] { WatchModalForms(view); }).detach();
}

std::vector<std::string> TakeScreenshots(HWND view, HWND button, const std::string& folder) {
  std::vector<std::string> written;
  CreateDirectoryA(folder.c_str(), nullptr);
  PressToolButton(button, false);
  // Messages are pumped here because the windows made by the click belong to this thread and could
  // not paint during a plain sleep.
  Pump(kPictureWaitMs);
  HWND main = VisibleForm(view, true);
  if (main != nullptr) {
    const std::string mainPath = Join(folder, "main.bmp");
    if (WriteWindowPicture(main, {}, mainPath)) written.push_back(mainPath);
    const std::string hostPath = Join(folder, "host.bmp");
    if (WriteWindowPicture(view, {main}, hostPath)) written.push_back(hostPath);
  } else {
    std::printf("screenshots: no main window after the tool button's left click\n");
  }

  // Set before the right click, or the watch could close the about box before its picture is
  // taken.
  screenshotRunning = true;
  std::string aboutPath;
  // The right click below does not return while the about box is open, so this thread must already
  // be running to find, picture and close it. It looks up to 500 times, 10 ms apart, so it gives
  // up after about five seconds.
  std::thread taker([&] {
    HWND about = nullptr;
    for (int i = 0; i < 500 && about == nullptr; ++i) {
      about = VisibleForm(view, false);
      if (about == nullptr) Sleep(10);
    }
    if (about == nullptr) return;
    Sleep(kPictureWaitMs);
    const std::string path = Join(folder, "about.bmp");
    if (WriteWindowPicture(about, {}, path)) aboutPath = path;
    const FormTexts t = TextsOf(about);
    if (t.defaultButton != nullptr) PostMessageA(t.defaultButton, BM_CLICK, 0, 0);
  });
  PressToolButton(button, true);
  // After the join aboutPath can be read without a lock, as its only writer has ended.
  taker.join();
  screenshotRunning = false;
  if (!aboutPath.empty()) written.push_back(aboutPath);
  return written;
}

}  // namespace kvhost
