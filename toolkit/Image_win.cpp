#include "toolkit/Image.h"

#include "toolkit/WinSupport_win.h"

namespace {

constexpr const char* kImageClass = "KelvaneImage";

}  // namespace

bool TImage::ReadProperty(const TLayoutProperty& p, const TLayoutReader& r, TFormBinder& binder) {
  if (p.name == "Picture") {
    picture_.Load(p, r);
  } else if (p.name == "Stretch") {
    stretch_ = r.Bool(p);
  } else if (p.name == "Center") {
    center_ = r.Bool(p);
  } else {
    return TControl::ReadProperty(p, r, binder);
  }
  return true;
}

void TImage::CreateHandle() {
  RegisterToolkitClass(kImageClass, ObjectWndProc<TImage>);
  CreateWindowOf(kImageClass, 0, 0, "");
}

intptr_t TImage::WndProc(unsigned message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(handle_, &ps);
      RECT r;
      GetClientRect(handle_, &r);
      FillRect(dc, &r, BrushFor(Color()));
      if (stretch_) {
        picture_.Draw(dc, 0, 0, r.right, r.bottom, 1, true, false);
      } else {
        int x = center_ ? (r.right - picture_.Width()) / 2 : 0;
        int y = center_ ? (r.bottom - picture_.Height()) / 2 : 0;
        picture_.Draw(dc, x, y, picture_.Width(), picture_.Height(), 1, true, false);
      }
      EndPaint(handle_, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE:
      InvalidateRect(handle_, nullptr, FALSE);
      break;
    case WM_MOUSEMOVE:
      FireMouseEvent(*this, message, wParam, lParam);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      press_.Down(handle_);
      FireMouseEvent(*this, message, wParam, lParam);
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      // Every release of the left button is a click, wherever the press began.
      press_.Up(handle_);
      FireMouseEvent(*this, message, wParam, lParam);
      if (message == WM_LBUTTONUP) Fire(OnClick);
      return 0;
    case WM_NCDESTROY:
      return ReleaseWindow(*this, message, wParam, lParam);
    default:
      break;
  }
  return DefWindowProcA(handle_, message, wParam, lParam);
}
