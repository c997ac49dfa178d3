#include "toolkit/Keyboard.h"

#include <algorithm>
#include <vector>

#include "toolkit/Help.h"
#include "toolkit/Toolkit.h"
#include "toolkit/WinSupport_win.h"

namespace {

// What a key does in a form; travels in the low byte of kDialogKeyMessage's
// wParam, an Alt letter in the next.
enum TDialogAction : int {
  kNoAction,
  kNextField,
  kPreviousField,
  kNextInGroup,
  kPreviousInGroup,
  kEnter,
  kEscape,
  kMnemonic,
  kHelp,
  kSwallow,  // the character of a key the form took already
};

HHOOK messageHook = nullptr;

// The hook's procedure lives in this module: it must not outlive it.
struct HookGuard {
  ~HookGuard() { ReleaseKeyboardHook(); }
};

TForm* FormOfWindow(HWND h) {
  HWND root = GetAncestor(h, GA_ROOT);
  if (root == nullptr) return nullptr;
  TScreen& screen = Screen();
  for (int i = 0; i < screen.FormCount(); ++i) {
    if (screen.Forms(i)->Handle() == root) return screen.Forms(i);
  }
  return nullptr;
}

// A parent's children in the order Tab visits them: one with a TabOrder
// takes that place among them (or the next free one), the others fill the
// places left in layout order; each is followed by its own children.
void AppendInTabOrder(const TWinControl& parent, std::vector<TControl*>& sequence) {
  const int n = parent.ControlCount();
  std::vector<TControl*> ordered;
  for (int i = 0; i < n; ++i) {
    if (parent.Control(i)->TabOrder() >= 0) ordered.push_back(parent.Control(i));
  }
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
  std::vector<TControl*> places(static_cast<size_t>(n), nullptr);
  for (TControl* c : ordered) {
    size_t at = static_cast<size_t>(std::min(c->TabOrder(), n - 1));
    while (places[at] != nullptr) at = (at + 1) % places.size();
    places[at] = c;
  }
  size_t free = 0;
  for (int i = 0; i < n; ++i) {
    TControl* c = parent.Control(i);
    if (c->TabOrder() >= 0) continue;
    while (places[free] != nullptr) ++free;
    places[free] = c;
  }
  for (TControl* c : places) {
    sequence.push_back(c);
    if (auto* inner = dynamic_cast<const TWinControl*>(c)) AppendInTabOrder(*inner, sequence);
  }
}

std::vector<TControl*> TabSequence(const TForm& form) {
  std::vector<TControl*> sequence;
  AppendInTabOrder(form, sequence);
  return sequence;
}

// Shown, and not cut off by a parent: a section folded to its title bar
// keeps its fields as windows, but no one can see them.
bool Showing(HWND h, HWND root) {
  if (!IsWindowVisible(h)) return false;
  RECT r;
  GetWindowRect(h, &r);
  for (HWND p = GetParent(h); p != nullptr; p = GetParent(p)) {
    RECT client;
    GetClientRect(p, &client);
    MapWindowPoints(p, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
    if (!IntersectRect(&r, &r, &client)) return false;
    if (p == root) break;
  }
  return true;
}

// A control the user can act on now: showing, and neither it nor a parent
// disabled.
bool Usable(const TControl* c, HWND root) {
  HWND h = c->Handle();
  if (h == nullptr || !Showing(h, root)) return false;
  for (HWND p = h; p != nullptr && p != root; p = GetParent(p)) {
    if (!IsWindowEnabled(p)) return false;
  }
  return true;
}

// The usable radio buttons of r's group (its parent's), in layout order.
std::vector<TRadioButton*> GroupOf(const TRadioButton* r, HWND root) {
  std::vector<TRadioButton*> group;
  const TWinControl* parent = r->Parent();
  if (parent == nullptr) return group;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* other = dynamic_cast<TRadioButton*>(parent->Control(i));
    if (other != nullptr && Usable(other, root)) group.push_back(other);
  }
  return group;
}

// A radio group is one stop for Tab: at its checked button, or its first.
bool IsTabStop(const TControl* c, HWND root) {
  if (!c->TabStop() || !Usable(c, root) || (GetWindowLongA(c->Handle(), GWL_STYLE) & WS_TABSTOP) == 0) {
    return false;
  }
  auto* radio = dynamic_cast<const TRadioButton*>(c);
  if (radio == nullptr) return true;
  const std::vector<TRadioButton*> group = GroupOf(radio, root);
  for (TRadioButton* other : group) {
    if (other->Checked()) return other == radio;
  }
  return !group.empty() && group.front() == radio;
}

// The first control in Tab's order that `accept` takes after (or before)
// `from`, round the end, `from` itself last; from null, starting at the
// first (or the last).
template <class Accept>
TControl* FindAround(const TForm& form, const TControl* from, bool forward, Accept accept) {
  const std::vector<TControl*> sequence = TabSequence(form);
  const int n = static_cast<int>(sequence.size());
  const auto at = std::find(sequence.begin(), sequence.end(), from);
  const int start = at != sequence.end() ? static_cast<int>(at - sequence.begin()) : (forward ? -1 : n);
  for (int k = 1; k <= n; ++k) {
    TControl* c = sequence[static_cast<size_t>(((forward ? start + k : start - k) % n + n) % n)];
    if (accept(c)) return c;
  }
  return nullptr;
}

TControl* NextTabStop(const TForm& form, const TControl* from, bool forward) {
  HWND root = form.Handle();
  return FindAround(form, from, forward, [root](TControl* c) { return IsTabStop(c, root); });
}

// As the system's dialogs do for a field reached from the keyboard, its
// text is chosen whole, so typing replaces it.
void FocusControl(TControl* c) {
  HWND h = c->Handle();
  SetFocus(h);
  if (dynamic_cast<TEdit*>(c) != nullptr) {
    SendMessageA(h, EM_SETSEL, 0, -1);
  } else if (auto* combo = dynamic_cast<TComboBox*>(c); combo != nullptr && combo->Style() == TComboStyle::csDropDown) {
    SendMessageA(h, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
  }
}

bool IsPushButton(const TControl* c) {
  return dynamic_cast<const TButton*>(c) != nullptr || dynamic_cast<const TSpeedButton*>(c) != nullptr;
}

// A fold's title bar: a panel the keyboard reaches.
bool IsTitleBar(const TControl* c) {
  auto* panel = dynamic_cast<const TPanel*>(c);
  return panel != nullptr && panel->Focusable();
}

// What Enter presses when it has the focus.
bool PressesOnEnter(const TControl* c) { return IsPushButton(c) || IsTitleBar(c); }

void Push(TControl* c) {
  if (auto* button = dynamic_cast<TButton*>(c)) {
    button->Click();
  } else if (auto* tool = dynamic_cast<TSpeedButton*>(c)) {
    tool->Click();
  } else if (auto* panel = dynamic_cast<TPanel*>(c)) {
    panel->Click();
  }
}

// The form's usable default button (Enter) or cancel button (Escape).
TButton* FindButton(const TForm& form, bool cancel) {
  HWND root = form.Handle();
  return static_cast<TButton*>(FindAround(form, nullptr, true, [root, cancel](TControl* c) {
    auto* b = dynamic_cast<TButton*>(c);
    return b != nullptr && (cancel ? b->Cancel() : b->Default()) && Usable(b, root);
  }));
}

bool DroppedDown(const TControl* c) {
  auto* combo = dynamic_cast<const TComboBox*>(c);
  return combo != nullptr && combo->Handle() != nullptr &&
         SendMessageA(combo->Handle(), CB_GETDROPPEDSTATE, 0, 0) != 0;
}

char Upper(char c) {
  CharUpperBuffA(&c, 1);  // in the user's code page
  return c;
}

// The underlined letter of a caption, upper case ("&Ok": 'O'; "&&" is a
// plain "&"), or 0.
char MnemonicOf(const std::string& caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] != '&') return Upper(caption[i + 1]);
    ++i;
  }
  return 0;
}

bool HasMnemonics(const TControl* c) {
  return IsPushButton(c) || dynamic_cast<const TCheckBox*>(c) != nullptr ||
         dynamic_cast<const TRadioButton*>(c) != nullptr || dynamic_cast<const TLabel*>(c) != nullptr;
}

// The next usable control after the focus whose caption underlines `letter`.
TControl* MnemonicTarget(const TForm& form, const TControl* focus, char letter) {
  if (letter == 0) return nullptr;
  HWND root = form.Handle();
  return FindAround(form, focus, true, [root, letter](TControl* c) {
    return HasMnemonics(c) && MnemonicOf(c->Caption()) == letter && Usable(c, root);
  });
}

// What a key does in `form` with the focus on `focus` (null: the form
// itself), or kNoAction when it is the control's own.
TDialogAction KeyAction(const TForm& form, const TControl* focus, MSG& msg, WPARAM key) {
  if (GetKeyState(VK_CONTROL) < 0) return kNoAction;
  if (DroppedDown(focus)) return kNoAction;  // Enter, Escape and arrows close or move the list
  const LRESULT wants = SendMessageA(msg.hwnd, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(&msg));
  if (wants & DLGC_WANTMESSAGE) return kNoAction;
  switch (key) {
    case VK_TAB:
      if (wants & DLGC_WANTTAB) return kNoAction;
      return GetKeyState(VK_SHIFT) < 0 ? kPreviousField : kNextField;
    case VK_LEFT:
    case VK_UP:
      return dynamic_cast<const TRadioButton*>(focus) != nullptr ? kPreviousInGroup : kNoAction;
    case VK_RIGHT:
    case VK_DOWN:
      return dynamic_cast<const TRadioButton*>(focus) != nullptr ? kNextInGroup : kNoAction;
    case VK_RETURN:
      return PressesOnEnter(focus) || FindButton(form, false) != nullptr ? kEnter : kNoAction;
    case VK_ESCAPE:
      return FindButton(form, true) != nullptr || form.Modal() ? kEscape : kNoAction;
    case VK_F1:
      return form.HelpFile().empty() ? kNoAction : kHelp;
    default:
      return kNoAction;
  }
}

LRESULT CALLBACK GetMessageHook(int code, WPARAM removal, LPARAM lParam) {
  if (code == HC_ACTION && removal == PM_REMOVE) {
    try {
      RouteDialogKey(*reinterpret_cast<MSG*>(lParam));
    } catch (...) {
      // The message goes on as it was; nothing may leave a hook.
    }
  }
  return CallNextHookEx(messageHook, code, removal, lParam);
}

}  // namespace

bool RouteDialogKey(MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_CHAR && msg.message != WM_SYSCHAR) return false;
  if (msg.hwnd == nullptr) return false;
  TForm* form = FormOfWindow(msg.hwnd);
  if (form == nullptr || !IsWindowEnabled(form->Handle())) return false;
  const TControl* focus = form->ControlOfWindow(msg.hwnd);
  TDialogAction action = kNoAction;
  char letter = 0;
  if (msg.message == WM_KEYDOWN) {
    action = KeyAction(*form, focus, msg, msg.wParam);
  } else if (msg.message == WM_CHAR) {
    // The character of a key typed as a message of its own.
    const WPARAM key = msg.wParam == '\t' ? VK_TAB : msg.wParam == '\r' ? VK_RETURN : msg.wParam == 27 ? VK_ESCAPE : 0;
    if (key != 0 && KeyAction(*form, focus, msg, key) != kNoAction) action = kSwallow;
  } else {
    letter = msg.wParam > 0 && msg.wParam <= 0xFF ? Upper(static_cast<char>(msg.wParam)) : 0;
    if (MnemonicTarget(*form, focus, letter) != nullptr) action = kMnemonic;
  }
  if (action == kNoAction) return false;
  const HWND target = msg.hwnd;
  msg.hwnd = form->Handle();
  msg.message = action == kSwallow ? WM_NULL : kDialogKeyMessage;
  msg.wParam = static_cast<WPARAM>(action) | static_cast<WPARAM>(static_cast<unsigned char>(letter)) << 8;
  msg.lParam = reinterpret_cast<LPARAM>(target);
  return true;
}

void TForm::DialogKey(uintptr_t wParam, intptr_t lParam) {
  const auto action = static_cast<TDialogAction>(wParam & 0xFF);
  const char letter = static_cast<char>((wParam >> 8) & 0xFF);
  TControl* focus = ControlOfWindow(reinterpret_cast<HWND>(lParam));
  switch (action) {
    case kNextField:
    case kPreviousField:
      if (TControl* next = NextTabStop(*this, focus, action == kNextField)) FocusControl(next);
      break;
    case kNextInGroup:
    case kPreviousInGroup: {
      auto* radio = dynamic_cast<TRadioButton*>(focus);
      if (radio == nullptr) break;
      const std::vector<TRadioButton*> group = GroupOf(radio, handle_);
      const int n = static_cast<int>(group.size());
      for (int i = 0; i < n; ++i) {
        if (group[static_cast<size_t>(i)] != radio) continue;
        TRadioButton* next = group[static_cast<size_t>((i + (action == kNextInGroup ? 1 : n - 1)) % n)];
        FocusControl(next);
        next->SetChecked(true);
        break;
      }
      break;
    }
    case kEnter:
      if (PressesOnEnter(focus)) {
        Push(focus);
      } else if (TButton* button = FindButton(*this, false)) {
        button->Click();
      }
      break;
    case kEscape:
      if (TButton* button = FindButton(*this, true)) {
        button->Click();
      } else if (modal_) {
        Close();
      }
      break;
    case kMnemonic: {
      TControl* c = MnemonicTarget(*this, focus, letter);
      if (c == nullptr) break;
      if (dynamic_cast<TLabel*>(c) != nullptr) {
        // A label names the field after it.
        if (TControl* field = NextTabStop(*this, c, true)) FocusControl(field);
        break;
      }
      FocusControl(c);
      if (auto* box = dynamic_cast<TCheckBox*>(c)) {
        box->SetChecked(!box->Checked());
      } else if (auto* radio = dynamic_cast<TRadioButton*>(c)) {
        radio->SetChecked(true);
      } else {
        Push(c);
      }
      break;
    }
    case kHelp:
      CallReported([&] { ShowHelpContents(HelpFile()); });
      break;
    default:
      break;
  }
}

void TForm::RestoreFocus() {
  if (lastFocus_ != nullptr && IsWindow(lastFocus_) && IsChild(handle_, lastFocus_) &&
      IsWindowVisible(lastFocus_) && IsWindowEnabled(lastFocus_)) {
    SetFocus(lastFocus_);
    return;
  }
  // A title bar is a stop but no field: the focus starts where the user
  // types or chooses, on a title bar only when every section is folded.
  HWND root = handle_;
  TControl* first = FindAround(*this, nullptr, true,
                               [root](TControl* c) { return IsTabStop(c, root) && !IsTitleBar(c); });
  if (first == nullptr) first = NextTabStop(*this, nullptr, true);
  if (first != nullptr) FocusControl(first);
}

void TForm::KeepFocusInSight(TControl* fallback) {
  TControl* focus = FocusedControl();
  if (focus == nullptr || Usable(focus, handle_)) return;
  if (fallback != nullptr && IsTabStop(fallback, handle_)) {
    FocusControl(fallback);
  } else if (TControl* next = NextTabStop(*this, focus, true)) {
    FocusControl(next);
  }
}

void TForm::RememberFocus() {
  HWND focus = GetFocus();
  if (focus != nullptr && IsChild(handle_, focus)) lastFocus_ = focus;
}

bool KeyboardHookInstalled() { return messageHook != nullptr; }

void ReleaseKeyboardHook() {
  if (messageHook == nullptr) return;
  UnhookWindowsHookEx(messageHook);
  messageHook = nullptr;
}

void KeepKeyboardHook() {
  static HookGuard guard;
  if (messageHook != nullptr) return;
  // On this thread only: the toolkit's windows all live on the thread that
  // made them, the host's user-interface thread.
  messageHook = SetWindowsHookExA(WH_GETMESSAGE, GetMessageHook, nullptr, GetCurrentThreadId());
}

void FormActivated(bool active, void* other) {
  if (active) {
    KeepKeyboardHook();
  } else if (other == nullptr || FormOfWindow(static_cast<HWND>(other)) == nullptr) {
    ReleaseKeyboardHook();
  }
}

void DropUnusedKeyboardHook() {
  TScreen& screen = Screen();
  for (int i = 0; i < screen.FormCount(); ++i) {
    if (screen.Forms(i)->Handle() != nullptr) return;
  }
  ReleaseKeyboardHook();
}
