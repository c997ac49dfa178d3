// A check box. A click, and a change of Checked from code, raise OnClick.
#ifndef KELVANE_TOOLKIT_CHECK_BOX_H
#define KELVANE_TOOLKIT_CHECK_BOX_H

#include "toolkit/Control.h"

class TCheckBox : public TControl {
 public:
  bool Checked() const;
  void SetChecked(bool checked);

  bool ReadProperty(const TLayoutProperty& p, const TLayoutReader& r, TFormBinder& binder) override;
  void CreateHandle() override;
  void Notified(int code) override;

 private:
  bool checked_ = false;
};

#endif
