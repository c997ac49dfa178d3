/*
 * Wraps the system's single-line edit control: layout properties are gathered first, then turned
 * into window styles and messages when the window is made. Until then initialText_ holds the text;
 * afterwards the window does. Text and SetText pick between the two by whether handle_ is null.
 */
#include "toolkit/Edit.h"

#include "toolkit/WinSupport_win.h"

bool TEdit::ReadProperty(const TLayoutProperty& p, const TLayoutReader& r, TFormBinder& binder) {
  if (p.name == "Text") {
    initialText_ = r.String(p);
  } else if (p.name == "ReadOnly") {
    readOnly_ = r.Bool(p);
  } else if (p.name == "MaxLength") {
    maxLength_ = r.Int(p);
    if (maxLength_ < 0) r.Fail(p, "a length may not be negative");
  } else {
    return TControl::ReadProperty(p, r, binder);
  }
  return true;
}

void TEdit::CreateHandle() {
  if (color_ == kColorDefault) color_ = kSystemColorFlag | COLOR_WINDOW;
  CreateWindowOf("EDIT", WS_TABSTOP | ES_AUTOHSCROLL | (readOnly_ ? ES_READONLY : 0), WS_EX_CLIENTEDGE,
                 initialText_);
  // Zero, the default, sends nothing and leaves the system's own limit in place.
  if (maxLength_ > 0) SendMessageA(handle_, EM_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
}

std::string TEdit::Text() const { return handle_ != nullptr ? WindowText(handle_) : initialText_; }

void TEdit::SetText(const std::string& text) {
  if (handle_ == nullptr) {
    initialText_ = text;
  } else {
    // The system may or may not notify a text set from code; we raise the
    // change exactly once either way.
    settingText_ = true;
    // EN_CHANGE arrives while this call is still running, so the flag must be up around it.
    SetWindowTextA(handle_, text.c_str());
    settingText_ = false;
  }
  Fire(OnChange);
}

void TEdit::Notified(int code) {
  if (code == EN_CHANGE && !settingText_) Fire(OnChange);
}

void* TEdit::ControlColor(void* hdc) {
  if (!enabled_ || readOnly_) return nullptr;  // the system's greyed look
  return TControl::ControlColor(hdc);
}
