/*
 * Draws a bevelled container panel, reads its settings from the layout and answers its window
 * messages. ReadProperty fills the fields, CreateHandle makes the window from them, and from then
 * on WndProc gets the messages and calls Paint when the window needs drawing. Paint and AlignArea
 * both count inwards over the outer bevel, the border and the inner bevel, so the area one reports
 * is the area the other leaves free of edges. A change to one needs the same change in the other.
 */
#include "toolkit/Panel.h"

#include "toolkit/Form.h"
#include "toolkit/WinSupport_win.h"

namespace {

constexpr const char* kPanelClass = "KelvanePanel";

// One bevel ring: raised is light above and left, dark below and right.
void DrawBevel(HDC dc, RECT& r, TBevelCut cut, int width) {
  // bvNone takes no room and leaves `r` as it is, while bvSpace goes through the loop and shrinks
  // `r` without drawing.
  if (cut == TBevelCut::bvNone) return;
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  COLORREF dark = GetSysColor(COLOR_BTNSHADOW);
  if (cut == TBevelCut::bvLowered) std::swap(light, dark);
  for (int i = 0; i < width; ++i) {
    if (cut != TBevelCut::bvSpace) {
      HBRUSH lb = CreateSolidBrush(light);
      HBRUSH db = CreateSolidBrush(dark);
      // The first two edges stop a pixel short and the last two run the full length, so the top
      // right and bottom left corners take the second colour.
      RECT top{r.left, r.top, r.right - 1, r.top + 1};
      RECT left{r.left, r.top, r.left + 1, r.bottom - 1};
      RECT bottom{r.left, r.bottom - 1, r.right, r.bottom};
      RECT right{r.right - 1, r.top, r.right, r.bottom};
      FillRect(dc, &top, lb);
      FillRect(dc, &left, lb);
      FillRect(dc, &bottom, db);
      FillRect(dc, &right, db);
      DeleteObject(lb);
      DeleteObject(db);
    }
    // The caller's rectangle moves in with each ring: at width 2, {0, 0, 100, 40} ends as {2, 2,
    // 98, 38}.
    InflateRect(&r, -1, -1);
  }
}

}  // namespace

bool TPanel::ReadProperty(const TLayoutProperty& p, const TLayoutReader& r, TFormBinder& binder) {
  static const std::initializer_list<std::pair<const char*, int>> cuts = {
      {"bvNone", int(TBevelCut::bvNone)},
      {"bvLowered", int(TBevelCut::bvLowered)},
      {"bvRaised", int(TBevelCut::bvRaised)},
      {"bvSpace", int(TBevelCut::bvSpace)}};
  if (p.name == "BevelInner") {
    bevelInner_ = static_cast<TBevelCut>(r.Enum(p, cuts));
  } else if (p.name == "BevelOuter") {
    bevelOuter_ = static_cast<TBevelCut>(r.Enum(p, cuts));
  } else if (p.name == "BevelWidth") {
    bevelWidth_ = r.Int(p);
    if (bevelWidth_ < 1 || bevelWidth_ > 32) r.Fail(p, "a bevel width from 1 to 32 expected");
  } else if (p.name == "BorderWidth") {
    borderWidth_ = r.Int(p);
    if (borderWidth_ < 0 || borderWidth_ > 32) r.Fail(p, "a border width from 0 to 32 expected");
  } else if (p.name == "Alignment") {
    alignment_ = static_cast<TAlignment>(r.Enum(p, {{"taLeftJustify", int(TAlignment::taLeftJustify)},
                                                    {"taCenter", int(TAlignment::taCenter)},
                                                    {"taRightJustify", int(TAlignment::taRightJustify)}}));
  } else {
    // A panel is no tab stop by default; the layout's TabStop is the
    // control's own.
    if (p.name == "TabStop") tabStopGiven_ = true;
    // TabStop takes this way too: above, only the fact that it was given is noted, and its value
    // is left to the base class.
    return TWinControl::ReadProperty(p, r, binder);
  }
  return true;
}

TBounds TPanel::AlignArea() const {
  // With border 3, bevel width 2, a raised outer and no inner bevel the inset is 5, so a 100 by 40
  // panel leaves 90 by 30 at (5, 5). bvSpace counts as a bevel here, as it does in DrawBevel.
  int inset = borderWidth_ + (bevelOuter_ != TBevelCut::bvNone ? bevelWidth_ : 0) +
              (bevelInner_ != TBevelCut::bvNone ? bevelWidth_ : 0);
  TBounds a{inset, inset, Width() - 2 * inset, Height() - 2 * inset};
  // A panel narrower or lower than its two insets reports an empty area, not a negative size.
  if (a.width < 0) a.width = 0;
  if (a.height < 0) a.height = 0;
  return a;
}

void TPanel::CreateHandle() {
  RegisterToolkitClass(kPanelClass, ObjectWndProc<TPanel>);
  // A control parent: whoever walks the fields with the keyboard goes into it.
  CreateWindowOf(kPanelClass, WS_CLIPSIBLINGS | (Focusable() ? WS_TABSTOP : 0), WS_EX_CONTROLPARENT, caption_);
}

void TPanel::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(handle_, &ps);
  RECT r;
  GetClientRect(handle_, &r);
  FillRect(dc, &r, BrushFor(Color()));
  // Each step narrows `r`, so they must run from the outside in; the caption and the focus
  // rectangle use what is left.
  DrawBevel(dc, r, bevelOuter_, bevelWidth_);
  InflateRect(&r, -borderWidth_, -borderWidth_);
  DrawBevel(dc, r, bevelInner_, bevelWidth_);
  if (!caption_.empty()) {
    HGDIOBJ old = SelectObject(dc, FontFor(Font()));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, enabled_ ? ColorRef(Font().color) : GetSysColor(COLOR_GRAYTEXT));
    UINT align = alignment_ == TAlignment::taLeftJustify    ? DT_LEFT
                 : alignment_ == TAlignment::taRightJustify ? DT_RIGHT
                                                            : DT_CENTER;
    // DT_NOPREFIX shows an ampersand as it is, and DT_VCENTER takes effect only together with
    // DT_SINGLELINE.
    DrawTextA(dc, caption_.c_str(), static_cast<int>(caption_.size()), &r,
              align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
  }
  if (GetFocus() == handle_) {
    // The caption may have left its own text colour in the DC, so both colours are set afresh for
    // the focus pattern.
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    DrawFocusRect(dc, &r);
  }
  EndPaint(handle_, &ps);
}

intptr_t TPanel::WndProc(unsigned message, uintptr_t wParam, intptr_t lParam) {
  intptr_t result = 0;
  // Tried first: when it takes the message, its result is the answer and none of the cases below
  // run.
  if (ReflectToChild(message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client area, so erasing beforehand would only add flicker.
      return 1;
    case WM_SIZE:
      Realign();
      // The bevels and the caption move with the size, so the whole panel is redrawn, not just a
      // newly uncovered strip.
      InvalidateRect(handle_, nullptr, TRUE);
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(handle_, nullptr, FALSE);
      break;
    case WM_KEYDOWN:
      // Once a press, not again while the key repeats; Enter comes through
      // the toolkit's keyboard (toolkit/Keyboard.h).
      if (wParam == VK_SPACE && Focusable() && (lParam & (1 << 30)) == 0) {
        Click();
        return 0;
      }
      break;
    case WM_LBUTTONDOWN:
      press_.Down(handle_);
      FireMouseEvent(*this, message, wParam, lParam);
      return 0;
    case WM_LBUTTONUP: {
      // The press is ended before any handler runs. OnClick comes after the mouse event, and only
      // if Up reported a press and the pointer is still inside.
      const bool wasPressed = press_.Up(handle_);
      FireMouseEvent(*this, message, wParam, lParam);
      if (wasPressed && InClientArea(handle_, lParam)) Fire(OnClick);
      return 0;
    }
    case WM_NCDESTROY:
      // Returns at once, because the control has now forgotten its window and handle_ no longer
      // serves for the call at the end.
      return ReleaseWindow(*this, message, wParam, lParam);
    default:
      break;
  }
  return DefWindowProcA(handle_, message, wParam, lParam);
}
