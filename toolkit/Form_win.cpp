#include "toolkit/Form.h"

#include <algorithm>
#include <exception>
#include <map>

#include "core/Dialogs.h"
#include "toolkit/Keyboard.h"
#include "toolkit/Placement.h"
#include "toolkit/Toolkit.h"
#include "toolkit/WinSupport_win.h"

#include <commctrl.h>

namespace {

constexpr const char* kFormClass = "KelvaneForm";
// Posted by a close that frees the form, so that the form is not deleted
// under its own window procedure.
constexpr UINT kReleaseMessage = WM_APP + 0x4B0;

// Looks the layout's class name up in a table built on the first call; the match is exact, case
// included. A name that is not in the table gives null, which BuildControls reports as a layout
// error, so a new control class needs an entry here.
std::unique_ptr<TControl> MakeControl(const std::string& className) {
  static const std::map<std::string, std::unique_ptr<TControl> (*)()> factories = {
      {"TPanel", [] { return std::unique_ptr<TControl>(new TPanel); }},
      {"TLabel", [] { return std::unique_ptr<TControl>(new TLabel); }},
      {"TEdit", [] { return std::unique_ptr<TControl>(new TEdit); }},
      {"TComboBox", [] { return std::unique_ptr<TControl>(new TComboBox); }},
      {"TCheckBox", [] { return std::unique_ptr<TControl>(new TCheckBox); }},
      {"TRadioButton", [] { return std::unique_ptr<TControl>(new TRadioButton); }},
      {"TButton", [] { return std::unique_ptr<TControl>(new TButton); }},
      {"TBitBtn", [] { return std::unique_ptr<TControl>(new TBitBtn); }},
      {"TSpeedButton", [] { return std::unique_ptr<TControl>(new TSpeedButton); }},
      {"TImage", [] { return std::unique_ptr<TControl>(new TImage); }},
      {"TOpenDialog", [] { return std::unique_ptr<TControl>(new TOpenDialog); }},
  };
  auto it = factories.find(className);
  if (it == factories.end()) return nullptr;
  return it->second();
}

std::string LoadLayoutText(const std::string& name) {
  HRSRC res = FindResourceA(ToolkitInstance(), name.c_str(), MAKEINTRESOURCEA(10) /* RT_RCDATA */);
  if (res == nullptr) throw ELayoutError("The module has no layout resource '" + name + "'");
  HGLOBAL mem = LoadResource(ToolkitInstance(), res);
  const char* data = mem != nullptr ? static_cast<const char*>(LockResource(mem)) : nullptr;
  if (data == nullptr) throw ELayoutError("The layout resource '" + name + "' cannot be read");
  // Resource data need not end in a zero byte, so the length comes from the resource's size.
  return std::string(data, SizeofResource(ToolkitInstance(), res));
}

// Frame sizes of a window: the outer size minus the client size.
SIZE FrameOf(HWND h) {
  RECT w, c;
  GetWindowRect(h, &w);
  GetClientRect(h, &c);
  return SIZE{(w.right - w.left) - c.right, (w.bottom - w.top) - c.bottom};
}

}  // namespace

// --- TScreen and the error report -------------------------------------------

bool TScreen::Contains(const TForm* form) const {
  return std::find(forms_.begin(), forms_.end(), form) != forms_.end();
}

void TScreen::Remove(TForm* form) {
  auto it = std::find(forms_.begin(), forms_.end(), form);
  if (it != forms_.end()) forms_.erase(it);
}

TScreen& Screen() {
  static TScreen screen;
  return screen;
}

void CloseToolkit() {
  // Free deletes the form, and its destructor takes it off this list; that is what ends the loop,
  // which reads the count afresh on each pass.
  TScreen& screen = Screen();
  // A form's OnDestroy may free another form; take them one at a time.
  while (screen.FormCount() > 0) screen.Forms(screen.FormCount() - 1)->Free();
  ReleaseKeyboardHook();
  // Last, because the system refuses to unregister a class while a window of it still exists.
  UnregisterToolkitClasses();
}

void ShowException(const std::string& message) {
  try {
    MessageDlg(message, TMsgDlgType::mtError, mbOK);
  } catch (...) {
    // Nothing may leave the report: it runs inside window procedures.
  }
}

void CallReported(const std::function<void()>& body) {
  try {
    body();
  } catch (const Exception& e) {
    ShowException(e.Message());
  } catch (const std::exception& e) {
    ShowException(e.what());
  } catch (...) {
    ShowException("An error of unknown kind occurred.");
  }
}

// --- TForm --------------------------------------------------------------------

TForm::TForm() { Screen().Add(this); }

TForm::~TForm() {
  Screen().Remove(this);
  // The subclass part of the object is already gone here, so virtual calls made while the window
  // is destroyed reach TForm's versions. OnDestroy therefore runs in Free, before the delete,
  // while the object is whole.
  DestroyWindowAndControls();
}

void TForm::DestroyWindowAndControls() {
  if (handle_ != nullptr) {
    HWND h = handle_;
    DestroyWindow(h);  // children and the tooltip go with it
    handle_ = nullptr;
  }
  tooltip_ = nullptr;
  components_.clear();
  children_.clear();
  createdOk_ = false;
}

void TForm::Free() {
  // createdOk_ is set after OnCreate has returned, so a form whose creation failed is freed
  // without its OnDestroy. Nothing may touch the object after the delete.
  if (createdOk_ && OnDestroy) CallReported([&] { OnDestroy(this); });
  delete this;
}

void TForm::Create(TWindowHandle parentWindow) {
  if (handle_ != nullptr) throw Exception("The form " + Name() + " is already created");
  parentWindow_ = parentWindow;
  RegisterToolkitClass(kFormClass, ObjectWndProc<TForm>);
  TFormBinder binder;
  DeclareMembers(binder);
  const std::string resource = LayoutResource();
  TLayoutObject root = ParseLayout(LoadLayoutText(resource), resource);
  TLayoutReader reader(resource);
  Attach(root.name, nullptr, this);
  try {
    for (const TLayoutProperty& p : root.properties) {
      if (!ReadProperty(p, reader, binder)) reader.Fail(p, "the form has no such property");
    }
    ResolveFont();
    TCreateParams params;
    CreateParams(params);
    created_ = params;
    HWND h = CreateWindowExA(params.exStyle, kFormClass, params.caption.c_str(), params.style, params.x,
                             params.y, params.width, params.height, params.parent, nullptr,
                             ToolkitInstance(), this);
    if (h == nullptr) throw Exception("Cannot create the window of " + Name());
    handle_ = h;
    SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(Font())), FALSE);
    // Once more from the real frame: a subclass's CreateParams may change the
    // styles after the outer size was worked out (a tool window's caption).
    if (clientWidth_ >= 0 || clientHeight_ >= 0) {
      // A client width of 400 with a frame of 16 asks for an outer width of 416; a dimension the
      // layout left out (-1) keeps its present outer size.
      SIZE frame = FrameOf(h);
      int w = clientWidth_ >= 0 ? clientWidth_ + frame.cx : Width();
      int hh = clientHeight_ >= 0 ? clientHeight_ + frame.cy : Height();
      SetWindowPos(h, nullptr, 0, 0, w, hh, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (position_ == TPosition::poScreenCenter || position_ == TPosition::poDesktopCenter) {
      RECT wr;
      GetWindowRect(h, &wr);
      // Centres on the primary screen, which is what these metrics measure: 1920 wide with a
      // window of 416 gives x = 752.
      int x = (GetSystemMetrics(SM_CXSCREEN) - (wr.right - wr.left)) / 2;
      int y = (GetSystemMetrics(SM_CYSCREEN) - (wr.bottom - wr.top)) / 2;
      SetWindowPos(h, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    {
      // A designed position off this screen is brought onto it, as a stored one is.
      RECT placed;
      GetWindowRect(h, &placed);
      PlaceReachable(placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top);
    }
    if (formStyle_ == TFormStyle::fsStayOnTop) SetFormStyle(formStyle_);
    BuildControls(this, root, reader, binder);
    Realign();
    // Fields are bound when the whole tree exists and before OnCreate, so that the handler can use
    // them; a missing control or one of another class stops the creation.
    for (const TFormBinder::FieldSlot& f : binder.Fields()) {
      TControl* c = FindComponent(f.name);
      if (c == nullptr) throw ELayoutError(resource + ": the layout has no control '" + f.name + "'");
      if (!f.assign(c)) throw ELayoutError(resource + ": the control '" + f.name + "' is of another class");
    }
    AddHints();
    // Not wrapped in CallReported: an error here takes the catch below, which removes the window
    // and passes the error to the caller. The form object itself survives and still has to be
    // freed, as ShowModalForm does.
    if (OnCreate) OnCreate(this);
    createdOk_ = true;
  } catch (...) {
    DestroyWindowAndControls();
    throw;
  }
}

void TForm::BuildControls(TWinControl* parent, const TLayoutObject& layout, const TLayoutReader& r,
                          TFormBinder& binder) {
  // Parents are created before their children, depth first, since a child's window needs its
  // parent's. components_ gets the same order: a panel holding an edit and a button, followed by a
  // label, is registered as panel, edit, button, label.
  for (const TLayoutObject& child : layout.children) {
    std::unique_ptr<TControl> made = MakeControl(child.className);
    if (!made) r.Fail(child, "unknown control class '" + child.className + "'");
    TControl* c = made.get();
    c->Attach(child.name, parent, this);
    parent->Adopt(std::move(made));
    RegisterComponent(c);
    for (const TLayoutProperty& p : child.properties) {
      if (!c->ReadProperty(p, r, binder)) r.Fail(p, child.className + " has no such property");
    }
    c->ResolveFont();
    // After the properties, because some of them, such as ReadOnly of an edit, become styles of
    // the new window.
    c->CreateHandle();
    auto* container = dynamic_cast<TWinControl*>(c);
    if (!child.children.empty()) {
      if (container == nullptr) r.Fail(child, child.className + " cannot hold controls");
      BuildControls(container, child, r, binder);
    }
    // Aligned once its own children exist; nested containers are finished before the ones around
    // them, and Create does the form itself last.
    if (container != nullptr) container->Realign();
  }
}

// Handles the names a form adds and hands the rest to TWinControl. False means the name is
// unknown, and Create makes that a layout error; values are merely stored here, as the window does
// not exist yet.
bool TForm::ReadProperty(const TLayoutProperty& p, const TLayoutReader& r, TFormBinder& binder) {
  const std::string& n = p.name;
  if (n == "ClientWidth") {
    clientWidth_ = r.Int(p);
  } else if (n == "ClientHeight") {
    clientHeight_ = r.Int(p);
  } else if (n == "BorderStyle") {
    borderStyle_ = static_cast<TBorderStyle>(r.Enum(p, {{"bsNone", int(TBorderStyle::bsNone)},
                                                        {"bsSingle", int(TBorderStyle::bsSingle)},
                                                        {"bsSizeable", int(TBorderStyle::bsSizeable)},
                                                        {"bsDialog", int(TBorderStyle::bsDialog)},
                                                        {"bsToolWindow", int(TBorderStyle::bsToolWindow)},
                                                        {"bsSizeToolWin", int(TBorderStyle::bsSizeToolWin)}}));
  } else if (n == "BorderIcons") {
    borderIcons_ = r.Flags(p, {{"biSystemMenu", biSystemMenu},
                               {"biMinimize", biMinimize},
                               {"biMaximize", biMaximize},
                               {"biHelp", biHelp}});
  } else if (n == "Position") {
    position_ = static_cast<TPosition>(r.Enum(p, {{"poDesigned", int(TPosition::poDesigned)},
                                                  {"poDefault", int(TPosition::poDefault)},
                                                  {"poScreenCenter", int(TPosition::poScreenCenter)},
                                                  {"poDesktopCenter", int(TPosition::poDesktopCenter)}}));
  } else if (n == "FormStyle") {
    formStyle_ = static_cast<TFormStyle>(
        r.Enum(p, {{"fsNormal", int(TFormStyle::fsNormal)}, {"fsStayOnTop", int(TFormStyle::fsStayOnTop)}}));
  } else if (n == "HelpFile") {
    helpFile_ = r.String(p);
  } else if (n == "OnCreate") {
    OnCreate = binder.Notify(p, r);
  } else if (n == "OnDestroy") {
    OnDestroy = binder.Notify(p, r);
  } else if (n == "OnShow") {
    OnShow = binder.Notify(p, r);
  } else if (n == "OnClose") {
    OnClose = binder.Close(p, r);
  } else if (n == "Align") {
    return false;  // a form is not aligned in a parent
  } else {
    return TWinControl::ReadProperty(p, r, binder);
  }
  return true;
}

void TForm::CreateParams(TCreateParams& params) {
  params.caption = Caption();
  uint32_t style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  uint32_t ex = 0;
  bool icons = true;
  bool minMax = false;
  switch (borderStyle_) {
    case TBorderStyle::bsNone:
      style |= WS_POPUP;
      icons = false;
      break;
    case TBorderStyle::bsSingle:
      style |= WS_CAPTION;
      minMax = true;
      break;
    case TBorderStyle::bsSizeable:
      style |= WS_CAPTION | WS_THICKFRAME;
      minMax = true;
      break;
    case TBorderStyle::bsDialog:
      style |= WS_POPUP | WS_CAPTION | DS_MODALFRAME;
      ex |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      break;
    case TBorderStyle::bsToolWindow:
      style |= WS_CAPTION;
      ex |= WS_EX_TOOLWINDOW;
      break;
    case TBorderStyle::bsSizeToolWin:
      style |= WS_CAPTION | WS_THICKFRAME;
      ex |= WS_EX_TOOLWINDOW;
      break;
  }
  // The other title buttons need the system menu, so without biSystemMenu none of them appears.
  // The help button is limited to dialogs, which here have no minimise or maximise box; the system
  // does not show it beside those.
  if (icons && (borderIcons_ & biSystemMenu)) {
    style |= WS_SYSMENU;
    if (minMax && (borderIcons_ & biMinimize)) style |= WS_MINIMIZEBOX;
    if (minMax && (borderIcons_ & biMaximize)) style |= WS_MAXIMIZEBOX;
    if (borderStyle_ == TBorderStyle::bsDialog && (borderIcons_ & biHelp)) ex |= WS_EX_CONTEXTHELP;
  }
  if (position_ == TPosition::poDefault) {
    params.x = params.y = CW_USEDEFAULT;
  } else {
    params.x = Bounds().left;
    params.y = Bounds().top;
  }
  params.width = Bounds().width;
  params.height = Bounds().height;
  if (clientWidth_ >= 0 || clientHeight_ >= 0) {
    // AdjustWindowRectEx pushes the edges outwards from the client area: 400 wide with 8-pixel
    // borders becomes -8 to 408, so the width is 416. A dimension not given enters as 0 and its
    // result is ignored.
    RECT r{0, 0, clientWidth_ >= 0 ? clientWidth_ : 0, clientHeight_ >= 0 ? clientHeight_ : 0};
    AdjustWindowRectEx(&r, style, FALSE, ex);
    if (clientWidth_ >= 0) params.width = r.right - r.left;
    if (clientHeight_ >= 0) params.height = r.bottom - r.top;
  }
  if (parentWindow_ != nullptr) {
    // A form given a parent window lives inside it, as its child.
    style = (style & ~WS_POPUP) | WS_CHILD;
  }
  params.style = style;
  params.exStyle = ex;
  params.parent = parentWindow_;
}

void TForm::AddHints() {
  for (TControl* c : components_) UpdateHint(c);
}

// Creates the shared tooltip window when the first control with a visible hint turns up, so a form
// without hints has none. Controls without a window of their own are skipped.
void TForm::UpdateHint(TControl* c) {
  if (handle_ == nullptr || c->Handle() == nullptr) return;
  bool show = c->EffectiveShowHint() && !c->Hint().empty();
  if (tooltip_ == nullptr) {
    if (!show) return;
    EnsureCommonControls();
    tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, handle_, nullptr,
                               ToolkitInstance(), nullptr);
    if (tooltip_ == nullptr) return;  // hints are a comfort, not a function
    SendMessageA(static_cast<HWND>(tooltip_), TTM_SETMAXTIPWIDTH, 0, 400);
  }
  TTTOOLINFOA ti{};
  ti.cbSize = TTTOOLINFOA_V2_SIZE;
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = handle_;
  ti.uId = reinterpret_cast<UINT_PTR>(c->Handle());
  std::string text = c->Hint();
  ti.lpszText = &text[0];
  HWND tip = static_cast<HWND>(tooltip_);
  // Dropping the old entry first covers a changed hint, which is added again below, and a hint
  // that was removed or switched off, which is not.
  SendMessageA(tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
  if (show) SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

TControl* TForm::FindComponent(const std::string& name) const {
  for (TControl* c : components_) {
    if (c->Name() == name) return c;
  }
  return nullptr;
}

TControl* TForm::ControlOfWindow(TWindowHandle h) const {
  // Climbs from h through its parents until one belongs to a control. The edit field inside a
  // combo box matches no control itself, but its parent does. The form's own window, null, or a
  // window outside the form ends in null.
  for (; h != nullptr && h != handle_; h = GetParent(h)) {
    for (TControl* c : components_) {
      if (c->Handle() == h) return c;
    }
  }
  return nullptr;
}

TControl* TForm::FocusedControl() const { return ControlOfWindow(GetFocus()); }

void TForm::Show() {
  if (handle_ == nullptr) return;
  bool wasVisible = IsWindowVisible(handle_) != FALSE;
  ShowWindow(handle_, SW_SHOW);
  BringWindowToTop(handle_);
  SetForegroundWindow(handle_);
  if (!wasVisible) Fire(OnShow);
}

void TForm::Hide() {
  if (handle_ != nullptr) ShowWindow(handle_, SW_HIDE);
}

bool TForm::Visible() const { return handle_ != nullptr && IsWindowVisible(handle_); }

bool TForm::WindowExists() const { return handle_ != nullptr && IsWindow(handle_); }

void TForm::Close() {
  if (modal_) {
    // The modal loop runs OnClose when it sees the result.
    modalResult_ = mrCancel;
    return;
  }
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) OnClose(this, action);
  switch (action) {
    case TCloseAction::caNone: break;
    case TCloseAction::caHide: Hide(); break;
    case TCloseAction::caMinimize: ShowWindow(handle_, SW_MINIMIZE); break;
    case TCloseAction::caFree:
      Hide();
      PostMessageA(handle_, kReleaseMessage, 0, 0);
      break;
  }
}

// Asks OnClose whether the modal loop may end; actions other than caNone let it, caMinimize
// included. The inner try notes the failure and throws on, because CallReported shows the error
// and swallows it.
bool TForm::CloseModal() {
  TCloseAction action = TCloseAction::caHide;
  bool failed = false;
  if (OnClose) {
    CallReported([&] {
      try {
        OnClose(this, action);
      } catch (...) {
        failed = true;
        throw;
      }
    });
  }
  if (failed || action == TCloseAction::caNone) {
    // Cleared so that the loop goes on waiting instead of asking OnClose again straight away.
    modalResult_ = 0;
    return false;
  }
  // Posted rather than freed here, since ShowModal still uses the object after this returns.
  if (action == TCloseAction::caFree && handle_ != nullptr) PostMessageA(handle_, kReleaseMessage, 0, 0);
  return true;
}

namespace {

struct DisabledWindows {
  HWND keep;
  std::vector<HWND> list;
};

BOOL CALLBACK DisableOne(HWND h, LPARAM lp) {
  auto* d = reinterpret_cast<DisabledWindows*>(lp);
  // Windows already disabled are left off the list, so they stay disabled afterwards. With A open,
  // modal form B lists A; a modal form C over B lists B alone, and closing C enables B but not A.
  if (h != d->keep && IsWindowVisible(h) && IsWindowEnabled(h)) {
    EnableWindow(h, FALSE);
    d->list.push_back(h);
  }
  return TRUE;
}

}  // namespace

int TForm::ShowModal() {
  if (handle_ == nullptr) throw Exception("The form " + Name() + " has no window");
  if (modal_ || Visible()) throw Exception("Cannot make a visible window modal");
  DisabledWindows disabled{handle_, {}};
  EnumThreadWindows(GetCurrentThreadId(), DisableOne, reinterpret_cast<LPARAM>(&disabled));
  modal_ = true;
  modalResult_ = 0;
  Show();
  MSG msg;
  while (true) {
    // Tested before waiting for a message, so a result set in OnShow ends the loop straight away.
    if (modalResult_ != 0 && CloseModal()) break;
    if (handle_ == nullptr) {
      modalResult_ = mrCancel;
      break;
    }
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    // Zero means WM_QUIT, which is now off the queue and has to be posted again with its exit
    // code.
    if (got == 0) {
      // The application is quitting: leave the loop and let the outer one see it.
      PostQuitMessage(static_cast<int>(msg.wParam));
      if (modalResult_ == 0) modalResult_ = mrCancel;
      break;
    }
    if (got < 0) break;
    // The toolkit's own keyboard, as in every loop (the hook has usually
    // done this already).
    RouteDialogKey(msg);
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  // Enabled again before the form is hidden: otherwise the system finds no enabled window of this
  // thread to activate and may bring another program to the front. IsWindow skips those destroyed
  // in the meantime.
  for (HWND h : disabled.list) {
    if (IsWindow(h)) EnableWindow(h, TRUE);
  }
  modal_ = false;
  Hide();
  return modalResult_;
}

int ShowModalForm(TForm* form) {
  int result = 0;
  try {
    form->Create(nullptr);
    result = form->ShowModal();
  } catch (...) {
    form->Free();
    throw;
  }
  form->Free();
  return result;
}

namespace {

// Where the window is now, moved or sized by the user; the stored bounds
// before it exists, and when it cannot be read.
TBounds OuterBounds(HWND h, const TBounds& stored) {
  RECT r;
  if (h == nullptr || !GetWindowRect(h, &r)) return stored;
  return TBounds{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

}  // namespace

// Asked for left 3000 and placed at 1500, the form reports 3000 here while keepAsked_ holds, and
// the real position once MovedByOthers has cleared it.
int TForm::Left() const { return keepAsked_ ? askedLeft_ : OuterBounds(handle_, Bounds()).left; }
int TForm::Top() const { return keepAsked_ ? askedTop_ : OuterBounds(handle_, Bounds()).top; }
int TForm::Width() const { return OuterBounds(handle_, Bounds()).width; }
int TForm::Height() const { return OuterBounds(handle_, Bounds()).height; }

void TForm::SetBounds(int left, int top, int width, int height) {
  SetBoundsField(TBounds{left, top, width, height});
  if (handle_ != nullptr) PlaceReachable(left, top, width, height);
}

void TForm::PlaceReachable(int left, int top, int width, int height) {
  // The caption strip is what lies above the client area: frame and title.
  RECT wr;
  GetWindowRect(handle_, &wr);
  POINT client{0, 0};
  ClientToScreen(handle_, &client);
  int caption = client.y - wr.top;
  if (caption <= 0) caption = GetSystemMetrics(SM_CYCAPTION);  // no caption: the top edge
  // The monitor is chosen by the caption strip alone, not the whole window: the one that overlaps
  // it most, or the nearest when none does.
  RECT strip{left, top, left + width, top + caption};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoA(MonitorFromRect(&strip, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& w = monitor.rcWork;
  const TBounds placed = ReachablePlacement(TBounds{left, top, width, height}, caption,
                                            TBounds{w.left, w.top, w.right - w.left, w.bottom - w.top});
  // SetWindowPos sends WM_MOVE before it returns, which leads to MovedByOthers; the flag keeps it
  // from taking this move for the user's and comparing it with the previous placed position.
  placing_ = true;
  SetWindowPos(handle_, nullptr, placed.left, placed.top, placed.width, placed.height, SWP_NOZORDER | SWP_NOACTIVATE);
  placing_ = false;
  keepAsked_ = placed.left != left || placed.top != top;
  askedLeft_ = left;
  askedTop_ = top;
  placedLeft_ = placed.left;
  placedTop_ = placed.top;
}

// The user (or another program) moved the window: where it stands now is
// where it is.
void TForm::MovedByOthers() {
  if (!keepAsked_ || placing_) return;
  RECT r;
  GetWindowRect(handle_, &r);
  // WM_MOVE by itself proves nothing; the asked position is given up when the window really stands
  // elsewhere than it was placed.
  if (r.left != placedLeft_ || r.top != placedTop_) keepAsked_ = false;
}

int TForm::ClientWidth() const {
  if (handle_ == nullptr) return clientWidth_ >= 0 ? clientWidth_ : Bounds().width;
  RECT r;
  GetClientRect(handle_, &r);
  return r.right;
}

int TForm::ClientHeight() const {
  if (handle_ == nullptr) return clientHeight_ >= 0 ? clientHeight_ : Bounds().height;
  RECT r;
  GetClientRect(handle_, &r);
  return r.bottom;
}

void TForm::SetClientHeight(int height) {
  clientHeight_ = height;
  if (handle_ == nullptr) return;
  SIZE frame = FrameOf(handle_);
  SetWindowPos(handle_, nullptr, 0, 0, Width(), height + frame.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetFormStyle(TFormStyle style) {
  formStyle_ = style;
  if (handle_ == nullptr) return;
  SetWindowPos(handle_, style == TFormStyle::fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TForm::SetCaption(const std::string& caption) { TControl::SetCaption(caption); }

void TForm::HandleDestroyed() {
  TWinControl::HandleDestroyed();
  // The remembered handle goes with the window; the system may give the same value to another
  // window later.
  lastFocus_ = nullptr;
  DropUnusedKeyboardHook();
  tooltip_ = nullptr;
}

intptr_t TForm::DefaultHandler(unsigned message, uintptr_t wParam, intptr_t lParam) {
  return DefWindowProcA(handle_, message, wParam, lParam);
}

intptr_t TForm::WndProc(unsigned message, uintptr_t wParam, intptr_t lParam) {
  intptr_t result = 0;
  if (ReflectToChild(message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(handle_, &r);
      // WS_CLIPCHILDREN keeps the fill off the controls, and returning 1 tells the system the
      // background is done.
      FillRect(reinterpret_cast<HDC>(wParam), &r, BrushFor(Color()));
      return 1;
    }
    case WM_SIZE:
      Realign();
      break;
    case WM_MOVE:
      MovedByOthers();
      break;
    case WM_ACTIVATE:
      // The focus is noted as the form is left, and WM_SETFOCUS brings it back on return.
      if (LOWORD(wParam) == WA_INACTIVE) RememberFocus();
      FormActivated(LOWORD(wParam) != WA_INACTIVE, reinterpret_cast<void*>(lParam));
      break;  // activated, the default gives the form the focus, which passes it on
    case WM_SETFOCUS:
      RestoreFocus();
      return 0;
    case kDialogKeyMessage:
      DialogKey(wParam, lParam);
      return 0;
    case WM_CLOSE:
      // Ends here because the system's default would destroy the window, whatever OnClose decided.
      Close();
      return 0;
    case WM_LBUTTONUP:
      Fire(OnClick);
      break;
    case kReleaseMessage:
      // The object is gone after this, so the case returns without going on to DefaultHandler,
      // which reads handle_.
      Free();
      return 0;
    case WM_NCDESTROY:
      return ReleaseWindow(*this, message, wParam, lParam);
    default:
      break;
  }
  return DefaultHandler(message, wParam, lParam);
}
