// A flat tool button with a picture. Buttons with the same GroupIndex (not
// 0) and parent are exclusive: pressing one releases the others; with
// AllowAllUp false the pressed one stays down when pressed again.
#ifndef KELVANE_TOOLKIT_SPEED_BUTTON_H
#define KELVANE_TOOLKIT_SPEED_BUTTON_H

#include "toolkit/Control.h"
#include "toolkit/MousePress.h"
#include "toolkit/Picture.h"

class TSpeedButton : public TControl {
 public:
  bool Down() const { return down_; }
  // From code: the group follows, no OnClick.
  void SetDown(bool down);
  // As a press with the mouse: the group follows, then OnClick.
  void Click();

  bool ReadProperty(const TLayoutProperty& p, const TLayoutReader& r, TFormBinder& binder) override;
  void CreateHandle() override;
  intptr_t WndProc(unsigned message, uintptr_t wParam, intptr_t lParam);

 private:
  void Paint();
  TPicture glyph_;
  int numGlyphs_ = 1;
  bool down_ = false;
  int groupIndex_ = 0;
  bool allowAllUp_ = false;
  bool flat_ = false;
  TMousePress press_;
  bool hot_ = false;
};

#endif
