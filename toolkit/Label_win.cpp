/*
 * Shows a caption in a system STATIC window sized to its text. ReadProperty only stores fields;
 * CreateHandle turns them into window styles and fitted bounds, so they have to be read before the
 * window is made. Later caption changes refit the label, and ControlColor chooses colours whenever
 * it is asked.
 */
#include "toolkit/Label.h"

#include "toolkit/WinSupport_win.h"

bool TLabel::ReadProperty(const TLayoutProperty& p, const TLayoutReader& r, TFormBinder& binder) {
  if (p.name == "AutoSize") {
    autoSize_ = r.Bool(p);
  } else if (p.name == "WordWrap") {
    wordWrap_ = r.Bool(p);
  } else if (p.name == "Transparent") {
    transparent_ = r.Bool(p);
  } else if (p.name == "Alignment") {
    alignment_ = static_cast<TAlignment>(r.Enum(p, {{"taLeftJustify", int(TAlignment::taLeftJustify)},
                                                    {"taCenter", int(TAlignment::taCenter)},
                                                    {"taRightJustify", int(TAlignment::taRightJustify)}}));
  } else {
    return TControl::ReadProperty(p, r, binder);
  }
  return true;
}

TBounds TLabel::FittedBounds() const {
  SIZE s = MeasureText(*this, caption_, wordWrap_, Width());
  TBounds b = Bounds();
  b.height = s.cy;
  // A wrapped caption keeps its width, since its height was measured for that width.
  if (!wordWrap_) b.width = s.cx;
  return b;
}

void TLabel::FitToText() {
  if (autoSize_) PlaceWindow(FittedBounds());
}

void TLabel::CreateHandle() {
  DWORD style = alignment_ == TAlignment::taCenter          ? SS_CENTER
                : alignment_ == TAlignment::taRightJustify ? SS_RIGHT
                                                           : SS_LEFT;
  if (!wordWrap_ && alignment_ == TAlignment::taLeftJustify) style = SS_LEFTNOWORDWRAP;
  // Only a label that answers the mouse takes it; the others let a press
  // through to the form below.
  if (OnClick || OnMouseDown || OnMouseUp || (EffectiveShowHint() && !Hint().empty())) style |= SS_NOTIFY;
  // Fitted before CreateWindowOf, so the bounds are settled when the window is made.
  if (autoSize_) SetBoundsField(FittedBounds());
  CreateWindowOf("STATIC", style, 0, caption_);
}

void TLabel::SetCaption(const std::string& caption) {
  TControl::SetCaption(caption);
  // Fitting measures caption_, so the new text has to be stored first.
  FitToText();
}

void TLabel::Notified(int code) {
  // A STATIC window reports clicks only with SS_NOTIFY, which CreateHandle decides on.
  if (code == STN_CLICKED) Fire(OnClick);
}

void* TLabel::ControlColor(void* hdc) {
  HDC dc = static_cast<HDC>(hdc);
  SetTextColor(dc, enabled_ ? ColorRef(Font().color) : GetSysColor(COLOR_GRAYTEXT));
  SetBkColor(dc, ColorRef(Color()));
  if (transparent_) {
    SetBkMode(dc, TRANSPARENT);
    // The null brush leaves what lies beneath unpainted, and the TRANSPARENT mode keeps the text
    // from filling its own background.
    return GetStockObject(NULL_BRUSH);
  }
  return BrushFor(Color());
}
