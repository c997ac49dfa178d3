/*
 * The checked state lives in a field and is copied to the button window, so code can use it before
 * the window exists.
 */
#include "toolkit/CheckBox.h"

#include "toolkit/WinSupport_win.h"

bool TCheckBox::ReadProperty(const TLayoutProperty& p, const TLayoutReader& r, TFormBinder& binder) {
  if (p.name == "Checked") {
    checked_ = r.Bool(p);
  } else if (p.name == "State") {
    checked_ = r.Enum(p, {{"cbUnchecked", 0}, {"cbChecked", 1}}) == 1;
  } else {
    return TControl::ReadProperty(p, r, binder);
  }
  return true;
}

void TCheckBox::CreateHandle() {
  CreateWindowOf("BUTTON", WS_TABSTOP | BS_CHECKBOX, 0, caption_);
  SendMessageA(handle_, BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool TCheckBox::Checked() const { return checked_; }

void TCheckBox::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  if (handle_ != nullptr) SendMessageA(handle_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  Fire(OnClick);
}

void TCheckBox::Notified(int code) {
  // A BS_CHECKBOX button doesn't toggle itself, so the click must flip the state here; SetChecked
  // then draws the mark and fires OnClick.
  if (code == BN_CLICKED) SetChecked(!checked_);
}
