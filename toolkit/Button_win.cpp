/*
 * Creates the native button windows, turns their click notifications into Click, and paints the
 * buttons that carry a picture. ReadProperty has to run before CreateHandle, which takes the style
 * and caption from the fields it fills. For a TBitBtn, DrawItem measures the caption,
 * ArrangeContent turns that size into two rectangles, and PlaceAlong does the arithmetic along the
 * layout's axis.
 */
#include "toolkit/Button.h"

#include "toolkit/Form.h"
#include "toolkit/WinSupport_win.h"

namespace {

// The numbers equal the Windows button ids IDOK to IDNO. Zero means no result, and Click then
// leaves the form alone.
const std::initializer_list<std::pair<const char*, int>> kModalResults = {
    {"mrNone", 0}, {"mrOk", 1}, {"mrCancel", 2}, {"mrAbort", 3},
    {"mrRetry", 4}, {"mrIgnore", 5}, {"mrYes", 6}, {"mrNo", 7}};

}  // namespace

bool TButton::ReadProperty(const TLayoutProperty& p, const TLayoutReader& r, TFormBinder& binder) {
  if (p.name == "ModalResult") {
    // The value may be a name from the list or a plain integer, which is taken as it stands and so
    // can lie outside the list.
    modalResult_ = p.value.kind == TLayoutValueKind::Integer ? r.Int(p) : r.Enum(p, kModalResults);
  } else if (p.name == "Default") {
    default_ = r.Bool(p);
  } else if (p.name == "Cancel") {
    cancel_ = r.Bool(p);
  } else {
    return TControl::ReadProperty(p, r, binder);
  }
  return true;
}

void TButton::CreateHandle() {
  CreateWindowOf("BUTTON", WS_TABSTOP | (default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0, caption_);
}

void TButton::Click() {
  // The form gets its result before OnClick fires, so one set by the handler comes later.
  if (modalResult_ != 0 && OwnerForm() != nullptr) OwnerForm()->SetModalResult(modalResult_);
  Fire(OnClick);
}

void TButton::Notified(int code) {
  if (code == BN_CLICKED) Click();
}

// --- TBitBtn ------------------------------------------------------------------

bool TBitBtn::ReadProperty(const TLayoutProperty& p, const TLayoutReader& r, TFormBinder& binder) {
  if (p.name == "Glyph") {
    glyph_.Load(p, r);
  } else if (p.name == "Layout") {
    layout_ = static_cast<TButtonLayout>(r.Enum(p, {{"blGlyphLeft", int(TButtonLayout::blGlyphLeft)},
                                                    {"blGlyphRight", int(TButtonLayout::blGlyphRight)},
                                                    {"blGlyphTop", int(TButtonLayout::blGlyphTop)},
                                                    {"blGlyphBottom", int(TButtonLayout::blGlyphBottom)}}));
  } else if (p.name == "Margin") {
    margin_ = r.Int(p);
    // PlaceAlong takes any negative margin as centred, and -1 is the one spelling accepted for it.
    if (margin_ < -1) r.Fail(p, "a margin of -1 (centred) or more expected");
  } else if (p.name == "Spacing") {
    spacing_ = r.Int(p);
    if (spacing_ < 0) r.Fail(p, "a spacing of 0 or more expected");
  } else if (p.name == "NumGlyphs") {
    numGlyphs_ = r.Int(p);
    if (numGlyphs_ < 1 || numGlyphs_ > 4) r.Fail(p, "1 to 4 pictures expected");
  } else {
    return TButton::ReadProperty(p, r, binder);
  }
  return true;
}

void TBitBtn::CreateHandle() {
  // BS_OWNERDRAW and BS_DEFPUSHBUTTON are values of the same type field and can't be combined, so
  // default_ doesn't alter the style here.
  CreateWindowOf("BUTTON", WS_TABSTOP | BS_OWNERDRAW, 0, caption_);
}

void TBitBtn::ArrangeContent(int textWidth, int textHeight, TBounds& glyph, TBounds& text) const {
  int w = Width(), h = Height();
  // The pictures lie side by side in one bitmap, so 32 pixels with two pictures give 16 each.
  int gw = glyph_.Empty() ? 0 : glyph_.Width() / numGlyphs_;
  int gh = glyph_.Empty() ? 0 : glyph_.Height();
  glyph = TBounds{0, 0, gw, gh};
  text = TBounds{0, 0, textWidth, textHeight};
  // A picture alone is centred both ways, whatever the layout, margin and spacing.
  if (caption_.empty()) {
    glyph.left = (w - gw) / 2;
    glyph.top = (h - gh) / 2;
    text = TBounds{};
    return;
  }
  // Without a picture the gap is dropped too, or the caption would sit off centre.
  int space = gw > 0 ? spacing_ : 0;
  bool horizontal = layout_ == TButtonLayout::blGlyphLeft || layout_ == TButtonLayout::blGlyphRight;
  bool glyphFirst = layout_ == TButtonLayout::blGlyphLeft || layout_ == TButtonLayout::blGlyphTop;
  if (horizontal) {
    glyph.top = (h - gh) / 2;
    text.top = (h - textHeight) / 2;
    PlaceAlong(w, gw, textWidth, space, glyphFirst, glyph.left, text.left);
  } else {
    glyph.left = (w - gw) / 2;
    text.left = (w - textWidth) / 2;
    PlaceAlong(h, gh, textHeight, space, glyphFirst, glyph.top, text.top);
  }
}

void TBitBtn::PlaceAlong(int extent, int glyphSize, int textSize, int space, bool glyphFirst, int& glyphPos,
                         int& textPos) const {
  // In a width of 75 with a glyph of 16, a gap of 4 and a text of 30, centring starts at 25 / 2 =
  // 12, so the glyph is at 12 and the text at 32. Content wider than the button gives a negative
  // start.
  int start = margin_ >= 0 ? margin_ : (extent - glyphSize - space - textSize) / 2;
  if (glyphFirst) {
    glyphPos = start;
    textPos = start + glyphSize + space;
  } else if (margin_ >= 0) {
    // The margin is kept from the far edge, where the glyph is.
    glyphPos = extent - margin_ - glyphSize;
    // With the same sizes and a margin of 5, the glyph is at 75 - 5 - 16 = 54 and the text at 54 -
    // 4 - 30 = 20.
    textPos = glyphPos - space - textSize;
  } else {
    textPos = start;
    glyphPos = start + textSize + space;
  }
}

void TBitBtn::DrawItem(void* drawItemStruct) {
  auto* dis = static_cast<DRAWITEMSTRUCT*>(drawItemStruct);
  HDC dc = dis->hDC;
  RECT r = dis->rcItem;
  bool pushed = (dis->itemState & ODS_SELECTED) != 0;
  bool disabled = (dis->itemState & ODS_DISABLED) != 0;
  DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
  // The font must be selected before the caption is measured, since DT_CALCRECT uses the font in
  // the dc.
  HGDIOBJ old = SelectObject(dc, FontFor(Font()));
  SIZE ts{0, 0};
  if (!caption_.empty()) {
    RECT calc{0, 0, 0, 0};
    DrawTextA(dc, caption_.c_str(), static_cast<int>(caption_.size()), &calc, DT_CALCRECT | DT_SINGLELINE);
    ts = SIZE{calc.right, calc.bottom};
  }
  TBounds g, t;
  ArrangeContent(ts.cx, ts.cy, g, t);
  int shift = pushed ? 1 : 0;
  glyph_.Draw(dc, g.left + shift, g.top + shift, g.width, g.height, numGlyphs_, false, disabled);
  if (!caption_.empty()) {
    SetBkMode(dc, TRANSPARENT);
    RECT tr{t.left + shift, t.top + shift, t.left + shift + t.width, t.top + shift + t.height};
    if (disabled) {
      // Disabled text looks engraved: a highlight copy one pixel down and right first, then the
      // grey text over it.
      SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
      OffsetRect(&tr, 1, 1);
      DrawTextA(dc, caption_.c_str(), -1, &tr, DT_SINGLELINE | DT_NOCLIP);
      OffsetRect(&tr, -1, -1);
      SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    } else {
      SetTextColor(dc, ColorRef(Font().color));
    }
    DrawTextA(dc, caption_.c_str(), -1, &tr, DT_SINGLELINE | DT_NOCLIP);
  }
  if (dis->itemState & ODS_FOCUS) {
    RECT fr = dis->rcItem;
    InflateRect(&fr, -3, -3);
    DrawFocusRect(dc, &fr);
  }
  // The dc belongs to the sender of the draw request, so its own font goes back in.
  SelectObject(dc, old);
}
