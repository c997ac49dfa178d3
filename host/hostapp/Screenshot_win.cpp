#include "Screenshot.h"

#include <windows.h>

#include <cstdio>

namespace kvhost {
namespace {

// Copies `window` (frame included) into `dest` at its place relative to
// `origin`, the top-left corner of the picture on the screen.
void CopyWindow(HDC dest, HWND window, POINT origin) {
  RECT r;
  GetWindowRect(window, &r);
  HDC source = GetWindowDC(window);
  BitBlt(dest, r.left - origin.x, r.top - origin.y, r.right - r.left, r.bottom - r.top, source, 0, 0, SRCCOPY);
  ReleaseDC(window, source);
}

bool WriteBmp(const std::string& path, int width, int height, const void* bits) {
  const int stride = width * 3;  // a multiple of 4 only by luck: rows are padded
  const int padded = (stride + 3) & ~3;
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;  // bottom-up, as the DIB section holds it
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biSizeImage = static_cast<DWORD>(padded * height);
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + info.biSizeImage;
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  bool ok = std::fwrite(&file, sizeof file, 1, out) == 1 && std::fwrite(&info, sizeof info, 1, out) == 1 &&
            std::fwrite(bits, info.biSizeImage, 1, out) == 1;
  ok = std::fclose(out) == 0 && ok;
  return ok;
}

}  // namespace

bool WriteWindowPicture(HWND window, const std::vector<HWND>& above, const std::string& path) {
  RECT r;
  if (!GetWindowRect(window, &r)) return false;
  const int width = r.right - r.left, height = r.bottom - r.top;
  if (width <= 0 || height <= 0) return false;
  // Painted first: a picture taken right after a window appeared must not
  // catch it half drawn.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  for (HWND w : above) RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);

  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (dib == nullptr) {
    DeleteDC(memory);
    return false;
  }
  HGDIOBJ old = SelectObject(memory, dib);
  const POINT origin = {r.left, r.top};
  CopyWindow(memory, window, origin);
  for (HWND w : above) {
    if (IsWindowVisible(w)) CopyWindow(memory, w, origin);
  }
  GdiFlush();
  const bool ok = WriteBmp(path, width, height, bits);
  SelectObject(memory, old);
  DeleteObject(dib);
  DeleteDC(memory);
  return ok;
}

}  // namespace kvhost
