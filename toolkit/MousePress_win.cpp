#include "toolkit/MousePress.h"

#include "toolkit/WinSupport_win.h"

namespace {

TMouseButton ButtonOf(unsigned message) {
  switch (message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return TMouseButton::mbRight;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: return TMouseButton::mbMiddle;
    default: return TMouseButton::mbLeft;
  }
}

}  // namespace

void TMousePress::Down(TWindowHandle window) {
  pressed_ = true;
  SetCapture(window);
}

bool TMousePress::Up(TWindowHandle window) {
  const bool was = pressed_;
  pressed_ = false;
  if (GetCapture() == window) ReleaseCapture();
  return was;
}

bool InClientArea(TWindowHandle window, intptr_t position) {
  RECT r;
  GetClientRect(window, &r);
  POINT pt{MouseX(position), MouseY(position)};
  return PtInRect(&r, pt) != FALSE;
}

void FireMouseEvent(TControl& control, unsigned message, uintptr_t keys, intptr_t position) {
  const int shift = ShiftFromKeys(keys), x = MouseX(position), y = MouseY(position);
  switch (message) {
    case WM_MOUSEMOVE:
      control.FireMouseMove(shift, x, y);
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      control.FireMouse(control.OnMouseDown, ButtonOf(message), shift, x, y);
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      control.FireMouse(control.OnMouseUp, ButtonOf(message), shift, x, y);
      break;
    default:
      break;
  }
}
