// Push buttons: TButton (text only) and TBitBtn (a picture from a bitmap
// resource beside the caption, or the picture alone). A button with a
// ModalResult sets its form's modal result when clicked.
#ifndef KELVANE_TOOLKIT_BUTTON_H
#define KELVANE_TOOLKIT_BUTTON_H

#include "toolkit/Control.h"
#include "toolkit/Picture.h"

class TButton : public TControl {
 public:
  // Enter presses the default button, Escape the cancel button, wherever
  // the focus is in the form (toolkit/Keyboard.h).
  bool Default() const { return default_; }
  bool Cancel() const { return cancel_; }
  void Click();

  bool ReadProperty(const TLayoutProperty& p, const TLayoutReader& r, TFormBinder& binder) override;
  void CreateHandle() override;
  void Notified(int code) override;

 protected:
  int modalResult_ = 0;
  bool default_ = false;
  bool cancel_ = false;
};

enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TBitBtn : public TButton {
 public:
  const TPicture& Glyph() const { return glyph_; }
  TButtonLayout Layout() const { return layout_; }
  int Margin() const { return margin_; }
  int Spacing() const { return spacing_; }
  // Where the picture and the caption go in a button of that size, for a
  // caption of that extent. Offsets from the button's top-left corner.
  void ArrangeContent(int textWidth, int textHeight, TBounds& glyph, TBounds& text) const;

  bool ReadProperty(const TLayoutProperty& p, const TLayoutReader& r, TFormBinder& binder) override;
  void CreateHandle() override;
  void DrawItem(void* drawItemStruct) override;

 private:
  // ArrangeContent along the axis of the layout: the glyph's and the
  // caption's offsets in `extent`, the glyph before or after the caption.
  void PlaceAlong(int extent, int glyphSize, int textSize, int space, bool glyphFirst, int& glyphPos,
                  int& textPos) const;

  TPicture glyph_;
  TButtonLayout layout_ = TButtonLayout::blGlyphLeft;
  int margin_ = -1;   // -1: picture and caption centred together
  int spacing_ = 4;
  int numGlyphs_ = 1;
};

#endif
