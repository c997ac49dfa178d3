// A form: a top-level window built from its stored layout, an RCDATA
// resource of the module that links the toolkit. A form is in the
// application's list of open forms (Screen) from construction to
// destruction, visible or not.
//
// Two steps, so that a variable can refer to the form while its creation
// handler runs: `new TMyForm` makes the object (no window yet), Create()
// loads the layout, makes the window and its controls, binds the handlers
// and runs OnCreate. Free() runs OnDestroy and deletes the form.
#ifndef KELVANE_TOOLKIT_FORM_H
#define KELVANE_TOOLKIT_FORM_H

#include <string>

#include "toolkit/Control.h"

enum class TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
enum class TPosition { poDesigned, poDefault, poScreenCenter, poDesktopCenter };
enum class TFormStyle { fsNormal, fsStayOnTop };

// What the form's window is created with; a form class may change it.
struct TCreateParams {
  std::string caption;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  int x = 0, y = 0, width = 0, height = 0;
  TWindowHandle parent = nullptr;  // the parent window (a child) or owner
};

class TForm : public TWinControl {
 public:
  TForm();
  ~TForm() override;

  // Loads the layout named by LayoutResource() and makes the window with
  // `parentWindow` as its parent window (null: none). Raises ELayoutError
  // for a missing or malformed layout, an unknown class, property or
  // handler; raises what OnCreate raises. On failure no window is left.
  virtual void Create(TWindowHandle parentWindow);
  // Runs OnDestroy (an error there is reported) and deletes the form.
  void Free();

  // Visible and brought to the front.
  void Show();
  void Hide();
  // Runs OnClose, which may keep the window (caNone), hide it (caHide, the
  // default) or free it (caFree). An error raised by OnClose reaches the
  // caller and the window stays as it was.
  void Close();
  // Shows the form, disables the other windows of the thread and runs a
  // message loop until ModalResult is set (Close sets it to mrCancel);
  // returns it.
  int ShowModal();
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int result) { modalResult_ = result; }
  bool Visible() const override;
  // Whether the window is still there to be read. The thread that made it
  // takes it along when it ends, without a message to the form, whose
  // Handle() then still names it.
  bool WindowExists() const;

  // Where the window stands; while it stands elsewhere than it was asked to
  // (SetBounds, the layout) only to keep it on a monitor, where it was asked
  // to be, until the user moves it. So a stored position is stored again as
  // it was, and a moved window where it was moved to. A window that cannot
  // be read gives the bounds last set.
  int Left() const override;
  int Top() const override;
  int Width() const override;
  int Height() const override;
  // Moves the window there, or as near as keeps its caption on a monitor's
  // work area where the user can take hold of it.
  void SetBounds(int left, int top, int width, int height) override;
  int ClientWidth() const override;
  int ClientHeight() const override;
  void SetClientHeight(int height);
  void SetCaption(const std::string& caption) override;

  TBorderStyle BorderStyle() const { return borderStyle_; }
  // fsStayOnTop keeps the window above all others that are not.
  void SetFormStyle(TFormStyle style);
  const std::string& HelpFile() const { return helpFile_; }
  // The parameters the window was created with.
  const TCreateParams& CreatedParams() const { return created_; }

  // The control of this form that has the keyboard focus (an editable combo
  // box for its own edit field), or null.
  TControl* FocusedControl() const;
  // The control of this form whose window is `h` or holds it, or null.
  TControl* ControlOfWindow(TWindowHandle h) const;
  // When the control with the focus can no longer be used (a section folded
  // over it, or greyed out), the focus goes to `fallback`, or, when that
  // is no tab stop either, to the next tab stop after it.
  void KeepFocusInSight(TControl* fallback);
  bool Modal() const { return modal_; }

  // Every control of the form, by component name (not the form itself).
  TControl* FindComponent(const std::string& name) const;
  int ComponentCount() const { return static_cast<int>(components_.size()); }

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TCloseEvent OnClose;

  // --- used by the toolkit ---------------------------------------------
  void CreateHandle() override {}
  // The form's window procedure; nothing escapes it.
  virtual intptr_t WndProc(unsigned message, uintptr_t wParam, intptr_t lParam);
  void RegisterComponent(TControl* c) { components_.push_back(c); }
  void* TooltipHandle() const { return tooltip_; }
  // Adds, changes or drops the tooltip of `c` after its hint changed.
  void UpdateHint(TControl* c);
  void HandleDestroyed() override;
  // Acts on a key that RouteDialogKey sent as kDialogKeyMessage (toolkit/Keyboard.h).
  void DialogKey(uintptr_t wParam, intptr_t lParam);

 protected:
  // The RCDATA resource that holds the layout.
  virtual std::string LayoutResource() const = 0;
  // The form's handlers and control fields.
  virtual void DeclareMembers(TFormBinder& /*binder*/) {}
  // The usual parameters from border style, icons, position and parent.
  virtual void CreateParams(TCreateParams& params);
  bool ReadProperty(const TLayoutProperty& p, const TLayoutReader& r, TFormBinder& binder) override;
  // The inherited handling of a message (the system's default).
  intptr_t DefaultHandler(unsigned message, uintptr_t wParam, intptr_t lParam);

 private:
  void BuildControls(TWinControl* parent, const TLayoutObject& layout, const TLayoutReader& r,
                     TFormBinder& binder);
  void AddHints();
  void DestroyWindowAndControls();
  bool CloseModal();
  void PlaceReachable(int left, int top, int width, int height);
  void MovedByOthers();
  // The focus goes back to the control that had it when the form was last
  // left, or to the first field.
  void RememberFocus();
  void RestoreFocus();

  TBorderStyle borderStyle_ = TBorderStyle::bsSizeable;
  int borderIcons_ = biSystemMenu | biMinimize | biMaximize;
  TPosition position_ = TPosition::poDesigned;
  TFormStyle formStyle_ = TFormStyle::fsNormal;
  std::string helpFile_;
  int clientWidth_ = -1, clientHeight_ = -1;
  TCreateParams created_;
  TWindowHandle parentWindow_ = nullptr;
  std::vector<TControl*> components_;
  void* tooltip_ = nullptr;
  int modalResult_ = 0;
  bool modal_ = false;
  bool createdOk_ = false;
  // The position asked for, while the window stands at placed* instead.
  bool keepAsked_ = false;
  int askedLeft_ = 0, askedTop_ = 0, placedLeft_ = 0, placedTop_ = 0;
  bool placing_ = false;
  TWindowHandle lastFocus_ = nullptr;
};

// Creates `form` (made with new, not yet created) without a parent or owner,
// shows it modally and frees it once it closes; returns its ModalResult. A
// failed creation or showing frees it too, and the error goes on.
int ShowModalForm(TForm* form);

// The application's list of open forms, in order of construction.
class TScreen {
 public:
  int FormCount() const { return static_cast<int>(forms_.size()); }
  TForm* Forms(int i) const { return forms_[static_cast<size_t>(i)]; }
  bool Contains(const TForm* form) const;
  void Add(TForm* form) { forms_.push_back(form); }
  void Remove(TForm* form);

 private:
  std::vector<TForm*> forms_;
};

TScreen& Screen();

// Frees every form still open, newest first (each runs its OnDestroy), and
// unregisters the toolkit's window classes, so that no window, class, timer
// or hook of this module is left in the process. For a module that is about
// to leave the process, whatever failed before; the toolkit can be used
// again afterwards.
void CloseToolkit();

// The framework's standard report of an error that reached an event
// handler: a message box with the error's message. Tests may replace it.
void ShowException(const std::string& message);
// Runs `body`; an error it raises is shown by ShowException and goes no
// further.
void CallReported(const std::function<void()>& body);

#endif
