#include "toolkit/RadioButton.h"

#include "toolkit/WinSupport_win.h"

bool TRadioButton::ReadProperty(const TLayoutProperty& p, const TLayoutReader& r, TFormBinder& binder) {
  if (p.name == "Checked") {
    checked_ = r.Bool(p);
  } else {
    return TControl::ReadProperty(p, r, binder);
  }
  return true;
}

void TRadioButton::CreateHandle() {
  // Not BS_AUTORADIOBUTTON: the group is ours to keep (the buttons of one
  // parent), whatever the dialog manager would make of window order.
  CreateWindowOf("BUTTON", WS_TABSTOP | BS_RADIOBUTTON, 0, caption_);
  SendMessageA(handle_, BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TRadioButton::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  if (handle_ != nullptr) SendMessageA(handle_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  if (!checked) return;
  if (Parent() != nullptr) {
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
      auto* other = dynamic_cast<TRadioButton*>(Parent()->Control(i));
      if (other != nullptr && other != this) other->SetChecked(false);
    }
  }
  Fire(OnClick);
}

void TRadioButton::Notified(int code) {
  if (code == BN_CLICKED) SetChecked(true);
}
