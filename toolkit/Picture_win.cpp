/*
 * Loads a bitmap resource and draws it, or the first cell of a strip, into a device context. The
 * object owns one bitmap handle, which Load replaces and the destructor deletes. Draw relies on
 * the size that Load recorded and does nothing before a successful Load.
 */
#include "toolkit/Picture.h"

#include "toolkit/WinSupport_win.h"

TPicture::~TPicture() {
  if (bitmap_ != nullptr) DeleteObject(static_cast<HBITMAP>(bitmap_));
}

bool TPicture::Load(const std::string& name) {
  HANDLE h = LoadImageA(ToolkitInstance(), name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
  if (h == nullptr) return false;
  // The old bitmap goes only after the new one has loaded, so a failed Load leaves the picture as
  // it was.
  if (bitmap_ != nullptr) DeleteObject(static_cast<HBITMAP>(bitmap_));
  bitmap_ = h;
  BITMAP bm{};
  GetObjectA(h, sizeof(bm), &bm);
  width_ = bm.bmWidth;
  height_ = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
  return true;
}

void TPicture::Load(const TLayoutProperty& p, const TLayoutReader& r) {
  std::string name = r.String(p);
  if (!Load(name)) r.Fail(p, "the module has no bitmap '" + name + "'");
}

void TPicture::Draw(void* hdc, int x, int y, int w, int h, int count, bool opaque, bool disabled) const {
  if (bitmap_ == nullptr) return;
  HDC dc = static_cast<HDC>(hdc);
  // A strip 64 wide with a count of 4 has cells of 16.
  int cellWidth = count > 1 ? width_ / count : width_;
  if (disabled) {
    DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap_), 0, x, y, cellWidth, height_,
               DST_BITMAP | DSS_DISABLED);
    return;
  }
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, static_cast<HBITMAP>(bitmap_));
  if (opaque) {
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, x, y, w, h, mem, 0, 0, cellWidth, height_, SRCCOPY);
  } else {
    COLORREF transparent = GetPixel(mem, 0, height_ - 1);
    TransparentBlt(dc, x, y, w, h, mem, 0, 0, cellWidth, height_, transparent);
  }
  // The bitmap is deselected before the memory context goes, leaving it free for the next Draw or
  // for deletion.
  SelectObject(mem, old);
  DeleteDC(mem);
}
