// A panel: a container with bevels and an optional caption; title bars of
// folding sections are panels with a click handler.
#ifndef KELVANE_TOOLKIT_PANEL_H
#define KELVANE_TOOLKIT_PANEL_H

#include "toolkit/Control.h"
#include "toolkit/MousePress.h"

enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class TPanel : public TWinControl {
 public:
  TBevelCut BevelInner() const { return bevelInner_; }
  TBevelCut BevelOuter() const { return bevelOuter_; }
  TAlignment Alignment() const { return alignment_; }

  bool ReadProperty(const TLayoutProperty& p, const TLayoutReader& r, TFormBinder& binder) override;
  void CreateHandle() override;
  TBounds AlignArea() const override;
  // Our window class's procedure.
  intptr_t WndProc(unsigned message, uintptr_t wParam, intptr_t lParam);

 private:
  void Paint();
  TBevelCut bevelInner_ = TBevelCut::bvNone;
  TBevelCut bevelOuter_ = TBevelCut::bvRaised;
  int bevelWidth_ = 1;
  int borderWidth_ = 0;
  TAlignment alignment_ = TAlignment::taCenter;
  TMousePress press_;
};

#endif
