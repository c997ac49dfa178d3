/*
 * Shares window classes and GDI objects among the controls of one module. Two function-local
 * statics hold the state: the registered class names, and the brushes and fonts made so far, both
 * built on first use and torn down with the module. Handles from BrushFor and FontFor stay owned
 * by that cache, so callers may select them but must not delete them.
 */
#include "toolkit/WinSupport_win.h"

#include <map>
#include <tuple>
#include <vector>

#include "core/Exception.h"

#include <commctrl.h>

// The linker places this symbol at the module's load address, which is also its HINSTANCE; only
// its address is used.
extern "C" IMAGE_DOS_HEADER __ImageBase;

HINSTANCE ToolkitInstance() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

namespace {

// Our window classes are registered against this module; a DLL that is
// unloaded and loaded again must not find its old classes (their procedures
// would point into the unloaded image), so they go with the module.
struct ClassRegistry {
  std::vector<std::string> names;
  void UnregisterAll() {
    for (const std::string& n : names) UnregisterClassA(n.c_str(), ToolkitInstance());
    // Emptied so that a later RegisterToolkitClass registers afresh and the destructor repeats
    // nothing.
    names.clear();
  }
  ~ClassRegistry() { UnregisterAll(); }
};
ClassRegistry& Classes() {
  static ClassRegistry registry;
  return registry;
}

struct GdiCache {
  std::map<TColor, HBRUSH> brushes;
  std::map<std::tuple<std::string, int, int, COLORREF>, HFONT> fonts;
  ~GdiCache() {
    for (auto& b : brushes) DeleteObject(b.second);
    for (auto& f : fonts) DeleteObject(f.second);
  }
};
GdiCache& Gdi() {
  static GdiCache cache;
  return cache;
}

}  // namespace

void RegisterToolkitClass(const char* className, WNDPROC proc, UINT style) {
  ClassRegistry& reg = Classes();
  // The first registration of a name wins: later calls with it ignore proc and style.
  for (const std::string& n : reg.names) {
    if (n == className) return;
  }
  WNDCLASSA wc{};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hInstance = ToolkitInstance();
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = className;
  if (RegisterClassA(&wc) == 0) {
    // Left behind by an earlier load of this module at the same address.
    UnregisterClassA(className, ToolkitInstance());
    if (RegisterClassA(&wc) == 0) throw Exception(std::string("Cannot register window class ") + className);
  }
  reg.names.push_back(className);
}

void UnregisterToolkitClasses() { Classes().UnregisterAll(); }

COLORREF ColorRef(TColor color) {
  if (color == kColorDefault) return GetSysColor(COLOR_BTNFACE);
  // The low byte is the system index: kSystemColorFlag | COLOR_BTNHIGHLIGHT looks up 20.
  if (color & kSystemColorFlag) return GetSysColor(static_cast<int>(color & 0xFF));
  return static_cast<COLORREF>(color & 0xFFFFFF);
}

HBRUSH BrushFor(TColor color) {
  auto& brushes = Gdi().brushes;
  auto it = brushes.find(color);
  if (it != brushes.end()) return it->second;
  HBRUSH b = CreateSolidBrush(ColorRef(color));
  brushes[color] = b;
  return b;
}

HFONT FontFor(const TFont& font) {
  // Bold with underline gives 1 | 4 = 5, so each combination of styles has its own cache key.
  int style = (font.bold ? 1 : 0) | (font.italic ? 2 : 0) | (font.underline ? 4 : 0);
  auto key = std::make_tuple(font.name, font.height, style, COLORREF(0));
  auto& fonts = Gdi().fonts;
  auto it = fonts.find(key);
  if (it != fonts.end()) return it->second;
  HFONT f = CreateFontA(font.height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, font.italic, font.underline,
                        FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_DONTCARE, font.name.c_str());
  fonts[key] = f;
  return f;
}

std::string WindowText(HWND hwnd) {
  if (hwnd == nullptr) return "";
  int n = GetWindowTextLengthA(hwnd);
  // One extra byte holds the terminating null. The reported length may exceed the real text, so
  // the string is cut below to what was copied.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  int got = GetWindowTextA(hwnd, &s[0], n + 1);
  s.resize(static_cast<size_t>(got < 0 ? 0 : got));
  return s;
}

void EnsureCommonControls() {
  static bool done = false;
  if (done) return;
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  done = true;
}

HWND ParentHandleOf(const TControl& c) { return c.Parent() != nullptr ? c.Parent()->Handle() : nullptr; }

SIZE MeasureText(const TControl& c, const std::string& text, bool wordWrap, int maxWidth) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FontFor(c.Font()));
  RECT r{0, 0, wordWrap ? maxWidth : 0, 0};
  // An empty text is measured as a space to get the height of a line, then its width is set to 0.
  std::string t = text.empty() ? " " : text;
  DrawTextA(dc, t.c_str(), static_cast<int>(t.size()), &r, DT_CALCRECT | (wordWrap ? DT_WORDBREAK : 0));
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  SIZE s{r.right - r.left, r.bottom - r.top};
  if (text.empty()) s.cx = 0;
  return s;
}

// Flags add up: Ctrl held with the left button gives ssCtrl | ssLeft.
int ShiftFromKeys(WPARAM keys) {
  int s = 0;
  if (keys & MK_SHIFT) s |= ssShift;
  if (keys & MK_CONTROL) s |= ssCtrl;
  if (keys & MK_LBUTTON) s |= ssLeft;
  if (keys & MK_RBUTTON) s |= ssRight;
  if (keys & MK_MBUTTON) s |= ssMiddle;
  return s;
}
