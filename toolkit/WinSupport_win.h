// Windows-only helpers shared by the toolkit's controls: the module handle,
// window classes, fonts, brushes and colours. Never included by portable
// code.
#ifndef KELVANE_TOOLKIT_WIN_SUPPORT_WIN_H
#define KELVANE_TOOLKIT_WIN_SUPPORT_WIN_H

#include <windows.h>

#include <memory>
#include <string>

#include "toolkit/Control.h"
#include "toolkit/Form.h"

// The module that links the toolkit (the plug-in DLL, or a test program):
// its layouts, bitmaps and window classes. Never the process's exe.
HINSTANCE ToolkitInstance();

// Registers one of our window classes once per module; its procedure finds
// the object in GWLP_USERDATA (set from CREATESTRUCT at WM_NCCREATE).
void RegisterToolkitClass(const char* className, WNDPROC proc, UINT style = CS_DBLCLKS);
// Unregisters every class RegisterToolkitClass registered; a class that
// still has windows stays.
void UnregisterToolkitClasses();

// Stores `object` in the window at WM_NCCREATE and returns it for any later
// message (null before).
template <class T>
T* WindowObject(HWND hwnd, UINT message, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
    T* object = static_cast<T*>(cs->lpCreateParams);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
    if (object != nullptr) object->AdoptHandle(hwnd);
    return object;
  }
  return reinterpret_cast<T*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

// Calls `body` for a window procedure: an error is shown with the standard
// report and the message answered with `failed`. Nothing escapes.
template <class F>
LRESULT GuardedWndProc(F&& body, LRESULT failed = 0) {
  try {
    return body();
  } catch (...) {
    CallReported([] { throw; });
  }
  return failed;
}

// The window procedure of a class whose windows belong to objects of type T:
// messages before WM_NCCREATE, and after the object has let go, take the
// default path; the rest go to T::WndProc, guarded.
template <class T>
LRESULT CALLBACK ObjectWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  T* object = WindowObject<T>(hwnd, message, lParam);
  if (object == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);
  return GuardedWndProc([&] { return static_cast<LRESULT>(object->WndProc(message, wParam, lParam)); });
}

// WM_NCDESTROY of a control's own window: the control and its children
// forget their windows, and later messages no longer reach the object.
inline LRESULT ReleaseWindow(TControl& control, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND h = control.Handle();
  control.HandleDestroyed();
  SetWindowLongPtrA(h, GWLP_USERDATA, 0);
  return DefWindowProcA(h, message, wParam, lParam);
}

COLORREF ColorRef(TColor color);
HBRUSH BrushFor(TColor color);  // cached; lives as long as the module
HFONT FontFor(const TFont& font);  // cached likewise
std::string WindowText(HWND hwnd);
void EnsureCommonControls();
// The window of a control's parent, for creating the control in it.
HWND ParentHandleOf(const TControl& c);
// Text size in the control's font.
SIZE MeasureText(const TControl& c, const std::string& text, bool wordWrap, int maxWidth);
// Signed client coordinates of a mouse message (windowsx.h's macros).
inline int MouseX(LPARAM lp) { return static_cast<short>(LOWORD(lp)); }
inline int MouseY(LPARAM lp) { return static_cast<short>(HIWORD(lp)); }
// Shift flags of a mouse message's wParam.
int ShiftFromKeys(WPARAM keys);

#endif
