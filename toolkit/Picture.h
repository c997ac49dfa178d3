// A bitmap loaded from the module's resources, shared by buttons and images.
#ifndef KELVANE_TOOLKIT_PICTURE_H
#define KELVANE_TOOLKIT_PICTURE_H

#include <string>

#include "toolkit/LayoutValues.h"

class TPicture {
 public:
  TPicture() = default;
  ~TPicture();
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  // Loads bitmap resource `name` of the module that links the toolkit;
  // false if it has none of that name.
  bool Load(const std::string& name);
  // Loads the bitmap a layout property names; one the module lacks fails
  // the layout at that property.
  void Load(const TLayoutProperty& p, const TLayoutReader& r);
  bool Empty() const { return bitmap_ == nullptr; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Draws the picture (or, of a strip of `count` pictures, the first) into
  // `dest` at x, y, w, h; the colour of its bottom-left pixel is transparent
  // unless `opaque`.
  void Draw(void* hdc, int x, int y, int w, int h, int count, bool opaque, bool disabled) const;

 private:
  void* bitmap_ = nullptr;
  int width_ = 0, height_ = 0;
};

#endif
