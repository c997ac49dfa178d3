/*
 * Runs a tool button that can stay down and share a group with its siblings. The mouse and the
 * Space key both end in Click, which settles the group through SetDown and then fires OnClick.
 * Paint works from the state the other methods leave behind (down, pressed, hot, enabled, focus),
 * so whatever changes one of these also invalidates the window.
 */
#include "toolkit/SpeedButton.h"

#include "toolkit/WinSupport_win.h"

namespace {

constexpr const char* kSpeedButtonClass = "KelvaneSpeedButton";

}  // namespace

bool TSpeedButton::ReadProperty(const TLayoutProperty& p, const TLayoutReader& r, TFormBinder& binder) {
  if (p.name == "Glyph") {
    glyph_.Load(p, r);
  } else if (p.name == "NumGlyphs") {
    numGlyphs_ = r.Int(p);
    // Paint divides the bitmap's width by this number, so it must not be 0.
    if (numGlyphs_ < 1 || numGlyphs_ > 4) r.Fail(p, "1 to 4 pictures expected");
  } else if (p.name == "Down") {
    // Stored as read, without touching the group; CreateHandle drops it again for a button outside
    // any group.
    down_ = r.Bool(p);
  } else if (p.name == "GroupIndex") {
    groupIndex_ = r.Int(p);
  } else if (p.name == "AllowAllUp") {
    allowAllUp_ = r.Bool(p);
  } else if (p.name == "Flat") {
    flat_ = r.Bool(p);
  } else {
    return TControl::ReadProperty(p, r, binder);
  }
  return true;
}

void TSpeedButton::CreateHandle() {
  RegisterToolkitClass(kSpeedButtonClass, ObjectWndProc<TSpeedButton>);
  if (groupIndex_ == 0) down_ = false;
  // A field of its own for the keyboard (Tab reaches it, Space and Enter
  // press it), though a click with the mouse leaves the focus where it was.
  CreateWindowOf(kSpeedButtonClass, WS_TABSTOP, 0, caption_);
}

void TSpeedButton::SetDown(bool down) {
  // Only a button in a group can stay down, so with GroupIndex 0 a call with true changes nothing.
  if (groupIndex_ == 0) down = false;
  if (down == down_) return;
  // In a group that may not be all up, the pressed button is released only
  // by pressing another.
  if (!down && !allowAllUp_) return;
  down_ = down;
  Invalidate();
  if (!down || Parent() == nullptr) return;
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    auto* other = dynamic_cast<TSpeedButton*>(Parent()->Control(i));
    if (other != nullptr && other != this && other->groupIndex_ == groupIndex_ && other->down_) {
      // Cleared directly, since SetDown(false) on the other button would refuse when its
      // AllowAllUp is false, and two buttons would stay down.
      other->down_ = false;
      other->Invalidate();
    }
  }
}

void TSpeedButton::Click() {
  if (groupIndex_ != 0) {
    // A button that is down in a group without AllowAllUp stays down, yet OnClick still fires. The
    // state is settled first, so a handler that reads Down() sees the new value.
    if (!down_) {
      SetDown(true);
    } else if (allowAllUp_) {
      SetDown(false);
    }
  }
  Fire(OnClick);
}

void TSpeedButton::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(handle_, &ps);
  RECT r;
  GetClientRect(handle_, &r);
  const bool pressed = press_.Pressed();
  bool sunken = down_ || pressed;
  // The highlight colour marks a button that stays down; while the mouse holds it, it keeps its
  // own colour and only the edge and the shift show the press.
  FillRect(dc, &r, BrushFor(sunken && !pressed ? (kSystemColorFlag | COLOR_BTNHIGHLIGHT) : Color()));
  if (sunken) {
    DrawEdge(dc, &r, flat_ ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
  } else if (!flat_ || (hot_ && enabled_)) {
    DrawEdge(dc, &r, flat_ ? BDR_RAISEDINNER : EDGE_RAISED, BF_RECT);
  }
  int shift = sunken ? 1 : 0;
  // A strip 32 pixels wide with 2 pictures gives 16 for each; without a picture the width is 0,
  // which also decides where the caption goes.
  int gw = glyph_.Empty() ? 0 : glyph_.Width() / numGlyphs_;
  int gh = glyph_.Height();
  if (caption_.empty()) {
    glyph_.Draw(dc, (r.right - gw) / 2 + shift, (r.bottom - gh) / 2 + shift, gw, gh, numGlyphs_, false, !enabled_);
  } else {
    HGDIOBJ old = SelectObject(dc, FontFor(Font()));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, enabled_ ? ColorRef(Font().color) : GetSysColor(COLOR_GRAYTEXT));
    glyph_.Draw(dc, 4 + shift, (r.bottom - gh) / 2 + shift, gw, gh, numGlyphs_, false, !enabled_);
    // With a 16 pixel picture drawn at 4, the text starts at 24, leaving 4 pixels on either side
    // of the picture. Without one, the text is centred over the whole button.
    RECT tr{r.left + (gw > 0 ? gw + 8 : 0) + shift, r.top + shift, r.right + shift, r.bottom + shift};
    DrawTextA(dc, caption_.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER | (gw > 0 ? DT_LEFT : DT_CENTER));
    SelectObject(dc, old);
  }
  if (GetFocus() == handle_) {
    RECT focus = r;
    InflateRect(&focus, -3, -3);
    DrawFocusRect(dc, &focus);
  }
  EndPaint(handle_, &ps);
}

intptr_t TSpeedButton::WndProc(unsigned message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_MOUSEMOVE:
      // Windows sends WM_MOUSELEAVE only when asked, and once for each request, so tracking is
      // requested anew each time the pointer enters.
      if (!hot_) {
        hot_ = true;
        TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, handle_, 0};
        TrackMouseEvent(&tme);
        Invalidate();
      }
      FireMouseEvent(*this, message, wParam, lParam);
      return 0;
    case WM_MOUSELEAVE:
      hot_ = false;
      Invalidate();
      return 0;
    case WM_LBUTTONDOWN:
    // In a class with CS_DBLCLKS the second press of a fast pair arrives as this message; it
    // counts as a press, or that click would be lost.
    case WM_LBUTTONDBLCLK:
      press_.Down(handle_);
      Invalidate();
      return 0;
    case WM_LBUTTONUP: {
      const bool was = press_.Up(handle_);
      Invalidate();
      // Letting go outside the button cancels the click. The press has already ended here, so
      // OnClick runs with the button released.
      if (was && InClientArea(handle_, lParam)) Click();
      return 0;
    }
    case WM_ENABLE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Invalidate();
      break;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && (lParam & (1 << 30)) == 0) {  // not the key's repeats
        Click();
        return 0;
      }
      break;
    case WM_NCDESTROY:
      return ReleaseWindow(*this, message, wParam, lParam);
    default:
      break;
  }
  return DefWindowProcA(handle_, message, wParam, lParam);
}
