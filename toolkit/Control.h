// The toolkit's base classes: a control is one real window with a component
// name, bounds in its parent, a font, a colour, a hint and events; a
// windowed control can hold others. Every control of a form is made from the
// form's layout. No windows.h here: handles are the system's HWND type by
// its STRICT spelling, so code outside the toolkit can hold them.
#ifndef KELVANE_TOOLKIT_CONTROL_H
#define KELVANE_TOOLKIT_CONTROL_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/Align.h"
#include "toolkit/Layout.h"
#include "toolkit/LayoutValues.h"

struct HWND__;
using TWindowHandle = HWND__*;

// The sender of every event.
class TObject {
 public:
  virtual ~TObject() = default;
};

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftFlag { ssShift = 1, ssCtrl = 2, ssLeft = 4, ssRight = 8, ssMiddle = 16 };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
enum class TAlignment { taLeftJustify, taCenter, taRightJustify };

using TNotifyEvent = std::function<void(TObject* sender)>;
using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, int shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, int shift, int x, int y)>;
using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;

// A font as a layout gives it. Height follows Windows: negative is the
// character height in pixels (8 points at 96 dpi is -11).
struct TFont {
  std::string name = "MS Sans Serif";
  int height = -11;
  bool bold = false, italic = false, underline = false;
  TColor color = kSystemColorFlag | 8;  // clWindowText
};

class TForm;
class TWinControl;
class TFormBinder;

class TControl : public TObject {
 public:
  ~TControl() override;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  const std::string& Name() const { return name_; }
  TWinControl* Parent() const { return parent_; }
  TWindowHandle Handle() const { return handle_; }

  int Tag() const { return tag_; }

  // Where Tab visits the control among its parent's (toolkit/Keyboard.h):
  // by TabOrder, -1 for its place in the layout; TabStop false leaves it out.
  int TabOrder() const { return tabOrder_; }
  bool TabStop() const { return tabStop_; }

  virtual int Left() const { return bounds_.left; }
  virtual int Top() const { return bounds_.top; }
  virtual int Width() const { return bounds_.width; }
  virtual int Height() const { return bounds_.height; }
  // Moves the window; an aligned control's siblings follow.
  virtual void SetBounds(int left, int top, int width, int height);
  void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
  TAlign Align() const { return align_; }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  virtual bool Visible() const { return visible_; }
  void SetVisible(bool visible);

  const std::string& Caption() const { return caption_; }
  virtual void SetCaption(const std::string& caption);

  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  bool ShowHint() const { return showHint_; }

  // Above its siblings.
  void BringToFront();

  const TFont& Font() const { return font_; }
  TColor Color() const;  // the own colour, or the parent's

  TNotifyEvent OnClick;
  TNotifyEvent OnChange;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;

  // --- used by the toolkit itself ---------------------------------------
  // Reads one property of the layout; false if this class has no such
  // property. Events are looked up in the binder's handler table.
  virtual bool ReadProperty(const TLayoutProperty& p, const TLayoutReader& r, TFormBinder& binder);
  // Creates the window once the properties are read.
  virtual void CreateHandle() = 0;
  // A notification the parent received for this control (WM_COMMAND code).
  virtual void Notified(int /*code*/) {}
  // WM_DRAWITEM for owner-drawn controls.
  virtual void DrawItem(void* /*drawItemStruct*/) {}
  // WM_CTLCOLOR*: the brush to paint the control with, or null for the
  // system's default.
  virtual void* ControlColor(void* hdc);
  // The window has gone (destroyed with its parent).
  virtual void HandleDestroyed() { handle_ = nullptr; }

  void Attach(const std::string& name, TWinControl* parent, TForm* form);
  void AdoptHandle(TWindowHandle h) { handle_ = h; }
  // ShowHint as it applies: the parent's unless the layout gave its own.
  bool EffectiveShowHint() const;
  TForm* OwnerForm() const { return form_; }
  // Fires an event; an error in the handler is reported and goes no further.
  void Fire(const TNotifyEvent& event);
  void FireMouse(const TMouseEvent& event, TMouseButton button, int shift, int x, int y);
  void FireMouseMove(int shift, int x, int y);
  // Font with the parent's as the base and this control's own overrides.
  void ResolveFont();
  // Sets the window's bounds without realigning (the parent's aligner).
  void PlaceWindow(const TBounds& b);
  const TBounds& Bounds() const { return bounds_; }

 protected:
  TControl() = default;
  // Creates the window of `className` in the parent with this control's
  // bounds, font and enabled state.
  void CreateWindowOf(const char* className, uint32_t style, uint32_t exStyle, const std::string& text);
  void SetBoundsField(const TBounds& b) { bounds_ = b; }
  void Invalidate();

  TWindowHandle handle_ = nullptr;
  std::string caption_;
  bool visible_ = true;
  bool enabled_ = true;
  bool showHint_ = false;
  bool parentShowHint_ = true;
  TColor color_ = kColorDefault;

 private:
  friend class TWinControl;
  std::string name_;
  TWinControl* parent_ = nullptr;
  TForm* form_ = nullptr;
  int tag_ = 0;
  int tabOrder_ = -1;
  bool tabStop_ = true;
  TBounds bounds_;
  TAlign align_ = TAlign::alNone;
  std::string hint_;
  TFont font_;
  // Font properties given in the layout; the rest comes from the parent.
  struct FontOverrides {
    bool name = false, height = false, style = false, color = false;
    TFont font;
  } own_;
};

// A control that holds child controls (forms and panels).
class TWinControl : public TControl {
 public:
  ~TWinControl() override;
  int ControlCount() const { return static_cast<int>(children_.size()); }
  TControl* Control(int i) const { return children_[static_cast<size_t>(i)].get(); }
  // The direct child with this window, or null.
  TControl* ChildByHandle(TWindowHandle h) const;
  // Puts the aligned children in their places.
  virtual void Realign();
  void Adopt(std::unique_ptr<TControl> child) { children_.push_back(std::move(child)); }
  // Forwards a WM_COMMAND, WM_DRAWITEM or WM_CTLCOLOR* message to the child
  // it concerns; false for any other message or one that concerns none of
  // ours, so a container's window procedure may offer it every message.
  bool ReflectToChild(unsigned message, uintptr_t wParam, intptr_t lParam, intptr_t& result);
  void HandleDestroyed() override;
  virtual int ClientWidth() const { return Width(); }
  virtual int ClientHeight() const { return Height(); }
  // Where aligned children go: the client area less borders and bevels.
  virtual TBounds AlignArea() const { return TBounds{0, 0, ClientWidth(), ClientHeight()}; }

 protected:
  TWinControl() = default;
  std::vector<std::unique_ptr<TControl>> children_;
};

// What a form class tells the layout loader: its event handlers by name and
// the fields that point at its controls.
class TFormBinder {
 public:
  template <class F>
  void Handler(const char* name, F* self, void (F::*method)(TObject*)) {
    notify_.push_back({name, [self, method](TObject* s) { (self->*method)(s); }});
  }
  template <class F>
  void Handler(const char* name, F* self, void (F::*method)(TObject*, TCloseAction&)) {
    close_.push_back({name, [self, method](TObject* s, TCloseAction& a) { (self->*method)(s, a); }});
  }
  template <class F>
  void Handler(const char* name, F* self, void (F::*method)(TObject*, TMouseButton, int, int, int)) {
    mouse_.push_back({name, [self, method](TObject* s, TMouseButton b, int sh, int x, int y) {
                        (self->*method)(s, b, sh, x, y);
                      }});
  }
  template <class F>
  void Handler(const char* name, F* self, void (F::*method)(TObject*, int, int, int)) {
    move_.push_back({name, [self, method](TObject* s, int sh, int x, int y) { (self->*method)(s, sh, x, y); }});
  }
  // After loading, `slot` points at the control of that name, which must
  // exist and be of class C.
  template <class C>
  void Field(const char* name, C*& slot) {
    fields_.push_back({name, [&slot](TControl* c) {
                         C* typed = dynamic_cast<C*>(c);
                         if (typed != nullptr) slot = typed;
                         return typed != nullptr;
                       }});
  }

  // The handler of that name for an event property; raises ELayoutError
  // naming the event when the form has none.
  TNotifyEvent Notify(const TLayoutProperty& p, const TLayoutReader& r) const;
  TCloseEvent Close(const TLayoutProperty& p, const TLayoutReader& r) const;
  TMouseEvent Mouse(const TLayoutProperty& p, const TLayoutReader& r) const;
  TMouseMoveEvent MouseMove(const TLayoutProperty& p, const TLayoutReader& r) const;

  struct FieldSlot {
    std::string name;
    std::function<bool(TControl*)> assign;
  };
  const std::vector<FieldSlot>& Fields() const { return fields_; }

 private:
  template <class E>
  struct Named {
    std::string name;
    E event;
  };
  template <class E>
  static E Find(const std::vector<Named<E>>& list, const TLayoutProperty& p, const TLayoutReader& r);

  std::vector<Named<TNotifyEvent>> notify_;
  std::vector<Named<TCloseEvent>> close_;
  std::vector<Named<TMouseEvent>> mouse_;
  std::vector<Named<TMouseMoveEvent>> move_;
  std::vector<FieldSlot> fields_;
};

#endif
