// The mouse on the toolkit's own windows (images, panels, speed buttons),
// one way for all: a press holds the mouse until the button comes up, a
// release inside the window after a press on it is a click, and a mouse
// message raises the control's mouse event. No windows.h here (the
// controls' headers hold a press); the messages are the system's.
#ifndef KELVANE_TOOLKIT_MOUSE_PRESS_H
#define KELVANE_TOOLKIT_MOUSE_PRESS_H

#include <cstdint>

#include "toolkit/Control.h"

// A mouse button held down on one window.
class TMousePress {
 public:
  // The button went down on `window`: it holds the mouse from now on, so a
  // drag past its edge still reports positions and the release comes to it.
  void Down(TWindowHandle window);
  // The button came up: `window` lets the mouse go. True when the press
  // began on it.
  bool Up(TWindowHandle window);
  bool Pressed() const { return pressed_; }

 private:
  bool pressed_ = false;
};

// Whether a mouse message's position (its lParam) lies in the window's
// client area.
bool InClientArea(TWindowHandle window, intptr_t position);

// The control's OnMouseDown, OnMouseUp or OnMouseMove for a button or a
// move message: the button, the shift state (from wParam) and the position
// in the control's own coordinates. An error in the handler is reported and
// goes no further; other messages raise nothing.
void FireMouseEvent(TControl& control, unsigned message, uintptr_t keys, intptr_t position);

#endif
