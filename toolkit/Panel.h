// A panel: a container with bevels and an optional caption; title bars of
// folding sections are panels with a click handler. A panel is no tab stop
// unless its layout says `TabStop = True`: then Tab reaches it, it shows a
// focus rectangle while it has the focus, and Space or Enter clicks it, as
// a fold's title bar should answer the keyboard.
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
  // A tab stop that Space and Enter click.
  bool Focusable() const { return tabStopGiven_ && TabStop(); }
  void Click() { Fire(OnClick); }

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
  bool tabStopGiven_ = false;
  TMousePress press_;
};

#endif
