#include "toolkit/Control.h"

#include "toolkit/Form.h"
#include "toolkit/WinSupport_win.h"

// --- TControl --------------------------------------------------------------

TControl::~TControl() = default;

// Only records the pointers; ownership passes through TWinControl::Adopt. ResolveFont and the
// colour and hint lookups follow the parent pointer, so this has to come before them.
void TControl::Attach(const std::string& name, TWinControl* parent, TForm* form) {
  name_ = name;
  parent_ = parent;
  form_ = form;
}

// Climbs until a control has its own setting or there is no parent left.
bool TControl::EffectiveShowHint() const {
  if (!parentShowHint_ || parent_ == nullptr) return showHint_;
  return parent_->EffectiveShowHint();
}

TColor TControl::Color() const {
  if (color_ != kColorDefault) return color_;
  if (parent_ != nullptr) return parent_->Color();
  return kSystemColorFlag | COLOR_BTNFACE;
}

bool TControl::ReadProperty(const TLayoutProperty& p, const TLayoutReader& r, TFormBinder& binder) {
  const std::string& n = p.name;
  if (n == "Left") {
    bounds_.left = r.Int(p);
  } else if (n == "Top") {
    bounds_.top = r.Int(p);
  } else if (n == "Width") {
    bounds_.width = r.Int(p);
    if (bounds_.width < 0) r.Fail(p, "a size may not be negative");
  } else if (n == "Height") {
    bounds_.height = r.Int(p);
    if (bounds_.height < 0) r.Fail(p, "a size may not be negative");
  } else if (n == "Caption") {
    caption_ = r.String(p);
  } else if (n == "Tag") {
    tag_ = r.Int(p);
  } else if (n == "Hint") {
    hint_ = r.String(p);
  } else if (n == "ShowHint") {
    showHint_ = r.Bool(p);
    // An own value cuts the link to the parent. Order in the layout counts: a ParentShowHint of
    // True read after this restores the link.
    parentShowHint_ = false;
  } else if (n == "ParentShowHint") {
    parentShowHint_ = r.Bool(p);
  } else if (n == "Enabled") {
    enabled_ = r.Bool(p);
  } else if (n == "Visible") {
    visible_ = r.Bool(p);
  } else if (n == "Align") {
    align_ = static_cast<TAlign>(r.Enum(p, {{"alNone", int(TAlign::alNone)},
                                            {"alTop", int(TAlign::alTop)},
                                            {"alBottom", int(TAlign::alBottom)},
                                            {"alClient", int(TAlign::alClient)}}));
  } else if (n == "Color") {
    color_ = r.Color(p);
  } else if (n == "ParentColor") {
    // False changes nothing, so a colour already read stays.
    if (r.Bool(p)) color_ = kColorDefault;
  } else if (n == "Font.Name") {
    own_.font.name = r.String(p);
    own_.name = true;
  } else if (n == "Font.Height") {
    own_.font.height = r.Int(p);
    own_.height = true;
  } else if (n == "Font.Size") {
    int points = r.Int(p);
    if (points <= 0 || points > 200) r.Fail(p, "a font size from 1 to 200 points expected");
    // Points are converted at a fixed 96 dpi, whatever the screen uses: 8 points are 8 * 96 / 72 =
    // 10.67 pixels, kept as -11. Font.Height sets the same field, so the later of the two wins.
    own_.font.height = FontHeightFromPoints(points, 96);
    own_.height = true;
  } else if (n == "Font.Style") {
    int bits = r.Flags(p, {{"fsBold", 1}, {"fsItalic", 2}, {"fsUnderline", 4}, {"fsStrikeOut", 8}});
    own_.font.bold = bits & 1;
    own_.font.italic = bits & 2;
    own_.font.underline = bits & 4;
    own_.style = true;
  } else if (n == "Font.Color") {
    own_.font.color = r.Color(p);
    own_.color = true;
  } else if (n == "ParentFont") {
    // Drops the font overrides read so far; font properties that follow in the layout count again.
    if (r.Bool(p)) own_ = FontOverrides{};
  } else if (n == "TabOrder") {
    tabOrder_ = r.Int(p);
    if (tabOrder_ < 0) r.Fail(p, "a tab order of 0 or more expected");
  } else if (n == "TabStop") {
    tabStop_ = r.Bool(p);
  } else if (n == "OnClick") {
    OnClick = binder.Notify(p, r);
  } else if (n == "OnChange") {
    OnChange = binder.Notify(p, r);
  } else if (n == "OnMouseDown") {
    OnMouseDown = binder.Mouse(p, r);
  } else if (n == "OnMouseUp") {
    OnMouseUp = binder.Mouse(p, r);
  } else if (n == "OnMouseMove") {
    OnMouseMove = binder.MouseMove(p, r);
  } else {
    return false;
  }
  return true;
}

void TControl::ResolveFont() {
  // Reads the parent's finished font, so parents must be resolved before their children.
  TFont f = parent_ != nullptr ? parent_->Font() : TFont{};
  if (own_.name) f.name = own_.font.name;
  if (own_.height) f.height = own_.font.height;
  // The style is overridden as a whole: under a bold parent, a control with only fsItalic becomes
  // italic and not bold.
  if (own_.style) {
    f.bold = own_.font.bold;
    f.italic = own_.font.italic;
    f.underline = own_.font.underline;
  }
  if (own_.color) f.color = own_.font.color;
  font_ = f;
}

void TControl::CreateWindowOf(const char* className, uint32_t style, uint32_t exStyle, const std::string& text) {
  DWORD s = style | WS_CHILD | WS_CLIPSIBLINGS | (visible_ ? WS_VISIBLE : 0) | (enabled_ ? 0 : WS_DISABLED);
  HWND h = CreateWindowExA(exStyle, className, text.c_str(), s, bounds_.left, bounds_.top, bounds_.width,
                           bounds_.height, ParentHandleOf(*this), nullptr, ToolkitInstance(), this);
  if (h == nullptr) throw Exception("Cannot create the window of " + name_);
  // Messages that arrive during CreateWindowExA can still find a null handle, unless AdoptHandle
  // has set it by then.
  handle_ = h;
  // A new control window draws in the system font until it is told otherwise. FALSE asks for no
  // immediate redraw.
  SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(font_)), FALSE);
  // Later controls of a layout lie above earlier ones, as in a designer.
  BringToFront();
}

void TControl::BringToFront() {
  if (handle_ != nullptr) SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  bounds_ = TBounds{left, top, width < 0 ? 0 : width, height < 0 ? 0 : height};
  if (handle_ != nullptr) {
    SetWindowPos(handle_, nullptr, left, top, bounds_.width, bounds_.height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The new bounds must be stored first, because Realign works from them. It moves children
  // through PlaceWindow, not SetBounds, so the two don't call each other forever.
  if (align_ != TAlign::alNone && parent_ != nullptr) parent_->Realign();
}

void TControl::PlaceWindow(const TBounds& b) {
  // Children already in place are skipped, which spares needless window moves during a realign.
  if (b == bounds_) return;
  bounds_ = b;
  if (handle_ != nullptr) {
    SetWindowPos(handle_, nullptr, b.left, b.top, b.width, b.height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void TControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (handle_ != nullptr) EnableWindow(handle_, enabled ? TRUE : FALSE);
  Invalidate();
}

void TControl::SetVisible(bool visible) {
  visible_ = visible;
  // SW_SHOWNA shows the window without activating it, so the focus stays where it was.
  if (handle_ != nullptr) ShowWindow(handle_, visible ? SW_SHOWNA : SW_HIDE);
}

void TControl::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (handle_ != nullptr) SetWindowTextA(handle_, caption.c_str());
  Invalidate();
}

void TControl::SetHint(const std::string& hint) {
  hint_ = hint;
  if (form_ != nullptr) form_->UpdateHint(this);
}

void TControl::Invalidate() {
  if (handle_ != nullptr) InvalidateRect(handle_, nullptr, TRUE);
}

void* TControl::ControlColor(void* hdc) {
  HDC dc = static_cast<HDC>(hdc);
  SetTextColor(dc, ColorRef(font_.color));
  // The text background gets the same colour as the brush; otherwise the text would stand in a box
  // of another colour.
  SetBkColor(dc, ColorRef(Color()));
  return BrushFor(Color());
}

void TControl::Fire(const TNotifyEvent& event) {
  // Having no handler is normal, and calling an empty std::function would throw.
  if (!event) return;
  CallReported([&] { event(this); });
}

void TControl::FireMouse(const TMouseEvent& event, TMouseButton button, int shift, int x, int y) {
  if (!event) return;
  CallReported([&] { event(this, button, shift, x, y); });
}

void TControl::FireMouseMove(int shift, int x, int y) {
  if (!OnMouseMove) return;
  CallReported([&] { OnMouseMove(this, shift, x, y); });
}

// --- TWinControl -----------------------------------------------------------

TWinControl::~TWinControl() = default;

TControl* TWinControl::ChildByHandle(TWindowHandle h) const {
  // Children without a window have a null handle too, so a null argument would match the first of
  // them. Menu commands, for example, arrive with a null window.
  if (h == nullptr) return nullptr;
  for (const auto& c : children_) {
    if (c->Handle() == h) return c.get();
  }
  return nullptr;
}

void TWinControl::Realign() {
  std::vector<TAlignedChild> list;
  bool any = false;
  for (const auto& c : children_) {
    // The list runs parallel to the children, aligned or not, because the results are written back
    // by index.
    list.push_back({c->Align(), c->Bounds()});
    any = any || c->Align() != TAlign::alNone;
  }
  if (!any) return;
  AlignChildren(list, AlignArea());
  for (size_t i = 0; i < list.size(); ++i) children_[i]->PlaceWindow(list[i].bounds);
}

bool TWinControl::ReflectToChild(unsigned message, uintptr_t wParam, intptr_t lParam, intptr_t& result) {
  switch (message) {
    case WM_COMMAND: {
      TControl* c = ChildByHandle(reinterpret_cast<HWND>(lParam));
      if (c == nullptr) return false;
      // The high word carries the notification code: a wParam of 0x00010005 gives 1, which is
      // CBN_SELCHANGE for a combo box. The control id in the low word isn't needed, since the
      // window handle identifies the child.
      c->Notified(HIWORD(wParam));
      result = 0;
      return true;
    }
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      TControl* c = ChildByHandle(dis->hwndItem);
      if (c == nullptr) return false;
      c->DrawItem(dis);
      result = TRUE;
      return true;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: {
      TControl* c = ChildByHandle(reinterpret_cast<HWND>(lParam));
      if (c == nullptr) return false;
      void* brush = c->ControlColor(reinterpret_cast<void*>(wParam));
      // Without a brush the message counts as not handled, which leaves the colours to default
      // processing.
      if (brush == nullptr) return false;
      result = reinterpret_cast<intptr_t>(brush);
      return true;
    }
    default:
      return false;
  }
}

void TWinControl::HandleDestroyed() {
  handle_ = nullptr;
  // Windows destroys child windows with their parent, so the handles below must be cleared as
  // well, or later setters would use dead ones. The control objects themselves remain.
  for (const auto& c : children_) c->HandleDestroyed();
}

// --- TFormBinder -------------------------------------------------------------

template <class E>
E TFormBinder::Find(const std::vector<Named<E>>& list, const TLayoutProperty& p, const TLayoutReader& r) {
  // The comparison is exact, including case, and the first handler registered under a name wins.
  std::string name = r.Identifier(p);
  for (const auto& n : list) {
    if (n.name == name) return n.event;
  }
  r.Fail(p, "the form has no handler '" + name + "' for this event");
}

// Each event type has its own list, so a handler with the right name but another signature is
// reported as absent.
TNotifyEvent TFormBinder::Notify(const TLayoutProperty& p, const TLayoutReader& r) const { return Find(notify_, p, r); }
TCloseEvent TFormBinder::Close(const TLayoutProperty& p, const TLayoutReader& r) const { return Find(close_, p, r); }
TMouseEvent TFormBinder::Mouse(const TLayoutProperty& p, const TLayoutReader& r) const { return Find(mouse_, p, r); }
TMouseMoveEvent TFormBinder::MouseMove(const TLayoutProperty& p, const TLayoutReader& r) const {
  return Find(move_, p, r);
}
