// A radio button. The radio buttons with one parent form a group: checking
// one unchecks the others. OnClick runs when a button becomes checked, by a
// click or from code.
#ifndef KELVANE_TOOLKIT_RADIO_BUTTON_H
#define KELVANE_TOOLKIT_RADIO_BUTTON_H

#include "toolkit/Control.h"

class TRadioButton : public TControl {
 public:
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);

  bool ReadProperty(const TLayoutProperty& p, const TLayoutReader& r, TFormBinder& binder) override;
  void CreateHandle() override;
  void Notified(int code) override;

 private:
  bool checked_ = false;
};

#endif
