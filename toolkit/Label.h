// A label: static text. Without a click handler or hint it lets the mouse
// through to what lies below, so a press on a label is a press on its
// parent (a dragging form moves).
#ifndef KELVANE_TOOLKIT_LABEL_H
#define KELVANE_TOOLKIT_LABEL_H

#include "toolkit/Control.h"

class TLabel : public TControl {
 public:
  void SetCaption(const std::string& caption) override;

  bool ReadProperty(const TLayoutProperty& p, const TLayoutReader& r, TFormBinder& binder) override;
  void CreateHandle() override;
  void Notified(int code) override;
  void* ControlColor(void* hdc) override;

 private:
  // The bounds that fit the caption: as wide as the text unless it wraps.
  TBounds FittedBounds() const;
  void FitToText();
  bool autoSize_ = true;
  bool wordWrap_ = false;
  bool transparent_ = false;
  TAlignment alignment_ = TAlignment::taLeftJustify;
};

#endif
