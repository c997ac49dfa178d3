/*
 * Lets the user pick a frame with a slider, or has a timer run through the frames. A drag reaches
 * Proc as WM_HSCROLL and a timer tick goes through Step to MoveTo; both end in the moved_
 * callback, while ShowFrame changes the display alone. SetRange decides whether playing is
 * possible, and playing_ is true while the timer runs. Create comes before the other calls, as
 * they send messages to the controls it makes.
 */
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/hostapp/HostViewParts_win.h"

namespace kvhost {
namespace {

constexpr const char kClass[] = "KelvaneHostTimeline";
constexpr UINT_PTR kPlayTimer = 1;
// Play shows about 30 frames a second and goes round the keyed frames in at
// most half a minute, stepping over frames in a long run.
constexpr UINT kPlayIntervalMs = 33;
constexpr int kPlayTicksMax = 900;
constexpr int kButtonWidth = 56, kLabelWidth = 170, kMargin = 6;

}  // namespace

HWND Timeline::Create(HWND parent, std::function<void(float)> moved) {
  moved_ = std::move(moved);
  window_ = CreatePartWindow(kClass, Proc, true, WS_EX_CONTROLPARENT, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                             parent, 0, this);
  play_ = AddControl(window_, 0, "BUTTON", "&Play", WS_TABSTOP | BS_PUSHBUTTON, kPlayId);
  pause_ = AddControl(window_, 0, "BUTTON", "P&ause", WS_TABSTOP | BS_PUSHBUTTON, kPauseId);
  trackbar_ = AddControl(window_, 0, TRACKBAR_CLASSA, "", WS_TABSTOP | TBS_HORZ | TBS_NOTICKS, kTimelineId);
  label_ = AddControl(window_, 0, "STATIC", "", SS_LEFT | SS_CENTERIMAGE, kFrameLabelId);
  // Needs the controls made above. Until a keyed range is set, the slider and both buttons stay
  // disabled.
  SetRange(0, 0, false);
  return window_;
}

LRESULT CALLBACK Timeline::Proc(HWND window, UINT message, WPARAM w, LPARAM l) {
  Timeline* self = SelfOf<Timeline>(window, message, l);
  if (self == nullptr) return DefWindowProcA(window, message, w, l);
  switch (message) {
    case WM_SIZE:
      self->Layout();
      return 0;
    case WM_COMMAND:
      if (LOWORD(w) == kPlayId && HIWORD(w) == BN_CLICKED) self->Play();
      if (LOWORD(w) == kPauseId && HIWORD(w) == BN_CLICKED) self->Pause();
      return 0;
    case WM_HSCROLL:
      if (reinterpret_cast<HWND>(l) == self->trackbar_) {
        // The position is asked for, because the message carries it only for thumb moves. One
        // gesture can send several messages for the same position, so moved_ is called only when
        // the frame changes.
        const float frame = static_cast<float>(SendMessageA(self->trackbar_, TBM_GETPOS, 0, 0));
        if (frame != self->frame_) {
          self->frame_ = frame;
          self->UpdateLabel();
          if (self->moved_) self->moved_(frame);
        }
      }
      return 0;
    case WM_TIMER:
      if (w == kPlayTimer) self->Step();
      return 0;
    case WM_DESTROY:
      KillTimer(window, kPlayTimer);
      return 0;
    default:
      return DefWindowProcA(window, message, w, l);
  }
}

void Timeline::Layout() {
  RECT r;
  GetClientRect(window_, &r);
  const int h = r.bottom - 2 * kMargin;
  int x = kMargin;
  MoveWindow(play_, x, kMargin, kButtonWidth, h, TRUE);
  x += kButtonWidth + 4;
  MoveWindow(pause_, x, kMargin, kButtonWidth, h, TRUE);
  x += kButtonWidth + kMargin;
  // At a width of 600 the slider gets 600 - 128 - 170 - 6 = 296 pixels. Below 344 it keeps 40 and
  // the label runs past the right edge.
  const int trackWidth = std::max(40, static_cast<int>(r.right) - x - kLabelWidth - kMargin);
  MoveWindow(trackbar_, x, kMargin, trackWidth, h, TRUE);
  MoveWindow(label_, x + trackWidth + kMargin, kMargin, kLabelWidth, h, TRUE);
}

void Timeline::SetRange(float first, float last, bool keyed) {
  // Widens the range to whole frames: 0.5 to 9.2 becomes 0 to 10. A last frame before the first is
  // raised to the first.
  first_ = static_cast<int>(std::floor(first));
  last_ = std::max(first_, static_cast<int>(std::ceil(last)));
  keyed_ = keyed;
  SendMessageA(trackbar_, TBM_SETRANGEMIN, FALSE, first_);
  SendMessageA(trackbar_, TBM_SETRANGEMAX, TRUE, last_);
  SendMessageA(trackbar_, TBM_SETLINESIZE, 0, 1);
  SendMessageA(trackbar_, TBM_SETPAGESIZE, 0, std::max(1, (last_ - first_) / 10));
  EnableWindow(trackbar_, keyed);
  EnableWindow(play_, keyed && !playing_);
  EnableWindow(pause_, keyed && playing_);
  // Pause reads keyed_, already false here, and so leaves Play disabled as well.
  if (!keyed) Pause();
  UpdateLabel();
}

void Timeline::ShowFrame(float frame) {
  frame_ = frame;
  // The slider takes whole positions, so it gets the rounded frame while the label shows the
  // fraction. Setting the position by message sends no WM_HSCROLL, so moved_ is not called.
  SendMessageA(trackbar_, TBM_SETPOS, TRUE, static_cast<LPARAM>(std::lround(frame)));
  UpdateLabel();
}

void Timeline::MoveTo(float frame) {
  ShowFrame(frame);
  if (moved_) moved_(frame);
}

void Timeline::Play() {
  if (!keyed_ || playing_) return;
  playing_ = true;
  EnableWindow(play_, FALSE);
  EnableWindow(pause_, TRUE);
  SetTimer(window_, kPlayTimer, kPlayIntervalMs, nullptr);
}

void Timeline::Pause() {
  if (!playing_) return;
  playing_ = false;
  KillTimer(window_, kPlayTimer);
  // Play is enabled before the focus moves, since a disabled window cannot take it.
  EnableWindow(play_, keyed_);
  EnableWindow(pause_, FALSE);
  // A button that was pressed and is now disabled would leave the keyboard
  // with nothing to do.
  if (GetFocus() == pause_ || GetFocus() == nullptr) SetFocus(play_);
}

void Timeline::Step() {
  const int span = last_ - first_;
  // Rounds up: a span of 900 gives a stride of 1, 901 gives 2, and 2000 gives 3, which is about
  // 667 ticks or 22 seconds a round.
  const int stride = std::max(1, (span + kPlayTicksMax - 1) / kPlayTicksMax);
  int next = static_cast<int>(std::lround(frame_)) + stride;
  if (next > last_) next = first_;  // round again
  MoveTo(static_cast<float>(next));
}

void Timeline::UpdateLabel() {
  char text[96];
  if (keyed_) {
    std::snprintf(text, sizeof text, "frame %g of %d to %d", frame_, first_, last_);
  } else {
    std::snprintf(text, sizeof text, "frame %g, no keyed frames", frame_);
  }
  SetWindowTextA(label_, text);
}

}  // namespace kvhost
