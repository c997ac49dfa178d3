// A one-line edit box. Setting the text from code raises OnChange, as
// typing does.
#ifndef KELVANE_TOOLKIT_EDIT_H
#define KELVANE_TOOLKIT_EDIT_H

#include "toolkit/Control.h"

class TEdit : public TControl {
 public:
  std::string Text() const;
  void SetText(const std::string& text);

  bool ReadProperty(const TLayoutProperty& p, const TLayoutReader& r, TFormBinder& binder) override;
  void CreateHandle() override;
  void Notified(int code) override;
  void* ControlColor(void* hdc) override;

 private:
  std::string initialText_;
  bool readOnly_ = false;
  int maxLength_ = 0;
  bool settingText_ = false;
};

#endif
