// An image control: a picture from a bitmap resource, drawn at its natural
// size or stretched to the control. Mouse positions in its events are in the
// control's own coordinates.
#ifndef KELVANE_TOOLKIT_IMAGE_H
#define KELVANE_TOOLKIT_IMAGE_H

#include "toolkit/Control.h"
#include "toolkit/MousePress.h"
#include "toolkit/Picture.h"

class TImage : public TControl {
 public:
  bool Stretch() const { return stretch_; }
  const TPicture& Picture() const { return picture_; }

  bool ReadProperty(const TLayoutProperty& p, const TLayoutReader& r, TFormBinder& binder) override;
  void CreateHandle() override;
  intptr_t WndProc(unsigned message, uintptr_t wParam, intptr_t lParam);

 private:
  TPicture picture_;
  bool stretch_ = false;
  bool center_ = false;
  TMousePress press_;
};

#endif
