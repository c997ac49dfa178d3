// The keyboard in the toolkit's forms, with real keys through the system's
// input queue and a plain message loop that never calls IsDialogMessage (as
// a host's loop does not for a plug-in's windows): Tab and Shift+Tab in the
// layout's order, arrows in radio groups, Enter, Escape, Alt+letter, and the
// focus kept across hiding and showing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Dialogs.h"
#include "tests/support/WinTestSupport_win.h"
#include "toolkit/Keyboard.h"
#include "toolkit/Toolkit.h"

namespace {

using wintest::Pump;
using wintest::TypeKey;

class TKeysForm : public TForm {
 public:
  TLabel* NameLabel = nullptr;
  TEdit *NameEdit = nullptr, *Note = nullptr, *Hidden = nullptr, *Off = nullptr;
  TPanel *Places = nullptr, *Folded = nullptr;
  TRadioButton *North = nullptr, *Middle = nullptr, *South = nullptr;
  TComboBox *Month = nullptr, *Day = nullptr;
  TCheckBox* Lights = nullptr;
  TSpeedButton* Mode = nullptr;
  TButton *Apply = nullptr, *Ok = nullptr, *Cancel = nullptr, *Gone = nullptr;
  std::vector<std::string> log;

  void RadioClick(TObject* s) { log.push_back("radio " + static_cast<TControl*>(s)->Name()); }
  void LightsClick(TObject*) { log.push_back(std::string("lights ") + (Lights->Checked() ? "on" : "off")); }
  void ModeClick(TObject*) { log.push_back("mode"); }
  void ButtonClick(TObject* s) { log.push_back("click " + static_cast<TControl*>(s)->Name()); }
  std::vector<std::string> TakeLog() {
    std::vector<std::string> l;
    l.swap(log);
    return l;
  }

  // The control with the keyboard focus, or "" when none of this form's has it.
  std::string Focused() const {
    TControl* c = FocusedControl();
    return c != nullptr ? c->Name() : "";
  }

 protected:
  std::string LayoutResource() const override { return "KEYS"; }
  void DeclareMembers(TFormBinder& b) override {
    using F = TKeysForm;
    b.Handler("RadioClick", this, &F::RadioClick);
    b.Handler("LightsClick", this, &F::LightsClick);
    b.Handler("ModeClick", this, &F::ModeClick);
    b.Handler("ButtonClick", this, &F::ButtonClick);
    b.Field("NameLabel", NameLabel);
    b.Field("NameEdit", NameEdit);
    b.Field("Places", Places);
    b.Field("North", North);
    b.Field("Middle", Middle);
    b.Field("South", South);
    b.Field("Note", Note);
    b.Field("Folded", Folded);
    b.Field("Hidden", Hidden);
    b.Field("Off", Off);
    b.Field("Month", Month);
    b.Field("Day", Day);
    b.Field("Lights", Lights);
    b.Field("Mode", Mode);
    b.Field("Apply", Apply);
    b.Field("Ok", Ok);
    b.Field("Cancel", Cancel);
    b.Field("Gone", Gone);
  }
};

class Keyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    form = new TKeysForm;
    form->Create(nullptr);
    form->Show();
    Pump();
  }
  void TearDown() override {
    if (form != nullptr) form->Free();
  }
  void FocusOn(TControl* c) {
    SetFocus(c->Handle());
    Pump();
  }
  // Where the focus is after each of `count` presses of `key`.
  std::vector<std::string> Visits(WORD key, int count, std::initializer_list<WORD> held = {}) {
    std::vector<std::string> seen;
    for (int i = 0; i < count; ++i) {
      TypeKey(key, held);
      seen.push_back(form->Focused());
    }
    return seen;
  }

  wintest::MainView view;
  TKeysForm* form = nullptr;
};

TEST_F(Keyboard, FocusStartsOnTheFirstFieldAndTabFollowsTheLayout) {
  EXPECT_EQ(form->Focused(), "NameEdit");
  // Note is first in its panel by its TabOrder; the radio group is one stop,
  // at its checked button; the folded section's field, the disabled one and
  // the one without TabStop are skipped; the tool button is a stop.
  const std::vector<std::string> order = {"Note", "North", "Month", "Lights", "Mode",
                                          "Apply", "Ok", "Cancel", "NameEdit"};
  EXPECT_EQ(Visits(VK_TAB, 9), order);
  std::vector<std::string> back(order.rbegin() + 1, order.rend());
  back.push_back("NameEdit");
  EXPECT_EQ(Visits(VK_TAB, 9, {VK_SHIFT}), back);
  EXPECT_EQ(form->TakeLog(), std::vector<std::string>{}) << "moving the focus clicks nothing";

  // With another button of the group checked, Tab enters the group there.
  form->South->SetChecked(true);
  FocusOn(form->Note);
  EXPECT_EQ(Visits(VK_TAB, 2), (std::vector<std::string>{"South", "Month"}));
  // Unfolded, the section's field is a stop again.
  form->Folded->SetHeight(40);
  FocusOn(form->South);
  EXPECT_EQ(Visits(VK_TAB, 1), std::vector<std::string>{"Hidden"});
}

TEST_F(Keyboard, ArrowsMoveThroughARadioGroupAndStayInListsAndEdits) {
  FocusOn(form->North);
  form->TakeLog();
  EXPECT_EQ(Visits(VK_DOWN, 3), (std::vector<std::string>{"Middle", "South", "North"}));
  EXPECT_EQ(Visits(VK_LEFT, 1), std::vector<std::string>{"South"});
  EXPECT_TRUE(form->South->Checked());
  EXPECT_FALSE(form->North->Checked());
  EXPECT_EQ(form->TakeLog(),
            (std::vector<std::string>{"radio Middle", "radio South", "radio North", "radio South"}));

  // A list and an editable box take their arrows: the choice moves.
  FocusOn(form->Month);
  EXPECT_EQ(Visits(VK_DOWN, 2), (std::vector<std::string>{"Month", "Month"}));
  EXPECT_EQ(form->Month->ItemIndex(), 2);
  form->Day->SetItemIndex(0);
  FocusOn(form->Day);
  EXPECT_EQ(Visits(VK_DOWN, 1), std::vector<std::string>{"Day"});
  EXPECT_EQ(form->Day->Text(), "2");
  FocusOn(form->NameEdit);
  EXPECT_EQ(Visits(VK_RIGHT, 1), std::vector<std::string>{"NameEdit"});
  EXPECT_EQ(form->TakeLog(), std::vector<std::string>{});
}

TEST_F(Keyboard, EnterPressesTheFocusedButtonElseTheDefaultOne) {
  struct Case {
    const char* what;
    TControl* focus;
    WORD key;
    std::vector<std::string> log;
  } cases[] = {
      {"Enter on a button", form->Apply, VK_RETURN, {"click Apply"}},
      {"Enter in an edit", form->NameEdit, VK_RETURN, {"click Ok"}},
      {"Enter on a check box", form->Lights, VK_RETURN, {"click Ok"}},
      {"Enter in an editable box", form->Day, VK_RETURN, {"click Ok"}},
      {"Enter on the tool button", form->Mode, VK_RETURN, {"mode"}},
      {"Space on the tool button", form->Mode, VK_SPACE, {"mode"}},
      {"Space on a button", form->Cancel, VK_SPACE, {"click Cancel"}},
      {"Escape anywhere", form->NameEdit, VK_ESCAPE, {"click Cancel"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FocusOn(c.focus);
    TypeKey(c.key);
    EXPECT_EQ(form->TakeLog(), c.log);
    EXPECT_EQ(form->Focused(), c.focus->Name()) << "the focus stays";
  }
  // A dropped-down list takes Enter and Escape to close itself.
  for (WORD key : {VK_RETURN, VK_ESCAPE}) {
    FocusOn(form->Month);
    SendMessageA(form->Month->Handle(), CB_SHOWDROPDOWN, TRUE, 0);
    Pump();
    ASSERT_TRUE(SendMessageA(form->Month->Handle(), CB_GETDROPPEDSTATE, 0, 0));
    TypeKey(key);
    EXPECT_FALSE(SendMessageA(form->Month->Handle(), CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(form->TakeLog(), std::vector<std::string>{});
  }
}

TEST_F(Keyboard, AltAndTheUnderlinedLetterActOnItsControl) {
  FocusOn(form->Note);
  TypeKey('L', {VK_MENU});
  EXPECT_EQ(form->Focused(), "Lights");
  EXPECT_TRUE(form->Lights->Checked());
  TypeKey('M', {VK_MENU});
  EXPECT_EQ(form->Focused(), "Middle");
  EXPECT_TRUE(form->Middle->Checked());
  TypeKey('N', {VK_MENU});  // a label gives the focus to the field after it
  EXPECT_EQ(form->Focused(), "NameEdit");
  TypeKey('A', {VK_MENU});
  EXPECT_EQ(form->Focused(), "Apply");
  TypeKey('G', {VK_MENU});  // a hidden button's letter does nothing
  EXPECT_EQ(form->Focused(), "Apply");
  EXPECT_EQ(form->TakeLog(), (std::vector<std::string>{"lights on", "radio Middle", "click Apply"}));
}

// Counts the Enter keys and characters a window receives.
struct EnterWatch {
  WNDPROC old = nullptr;
  int seen = 0;
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l);
} enterWatch;

LRESULT CALLBACK EnterWatch::Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if ((m == WM_KEYDOWN || m == WM_CHAR) && (w == VK_RETURN || w == '\r')) ++enterWatch.seen;
  return CallWindowProcA(enterWatch.old, h, m, w, l);
}

// An edit of a form without a default button gets its Enter: the key is not
// taken from it.
TEST_F(Keyboard, EnterWithoutADefaultButtonStaysWithTheEdit) {
  form->Free();
  form = nullptr;
  auto* plain = new TKeysForm;
  plain->Create(nullptr);
  plain->Show();
  Pump();
  // Without its default and cancel buttons the form has none.
  plain->Ok->SetVisible(false);
  SetFocus(plain->NameEdit->Handle());
  enterWatch.old = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(plain->NameEdit->Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EnterWatch::Proc)));
  TypeKey(VK_RETURN);
  EXPECT_EQ(enterWatch.seen, 2) << "the key and its character";
  EXPECT_EQ(plain->TakeLog(), std::vector<std::string>{});
  plain->Free();
}

TEST_F(Keyboard, ModalFormsTakeTheKeysInTheirOwnLoop) {
  form->Free();
  form = nullptr;
  struct Case {
    const char* what;
    std::vector<std::pair<WORD, WORD>> keys;  // key, held
    int result;
    std::vector<std::string> log;
  } cases[] = {
      {"Enter: the default button", {{VK_RETURN, 0}}, mrOk, {"click Ok"}},
      {"Escape: the cancel button", {{VK_ESCAPE, 0}}, mrCancel, {"click Cancel"}},
      {"Tab to Cancel and Space", {{VK_TAB, VK_SHIFT}, {VK_SPACE, 0}}, mrCancel, {"click Cancel"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* box = new TKeysForm;
    box->Create(nullptr);
    HWND focusSeen = nullptr;
    // Activated, the form holds the focus itself for a moment before it
    // passes it on; the user starts typing once a control has it.
    auto shown = [box] { return box->Visible() && IsChild(box->Handle(), wintest::FocusOfThread(box->Handle())); };
    auto user = [&] {
      focusSeen = wintest::FocusOfThread(box->Handle());
      for (auto k : c.keys) {
        TypeKey(k.first, {k.second}, false);
        Sleep(50);
      }
      // Keys that did nothing must not leave the test hanging.
      for (int i = 0; i < 100 && box->Visible(); ++i) Sleep(10);
      if (box->Visible()) PostMessageA(box->Handle(), WM_CLOSE, 0, 0);
    };
    std::thread typing = wintest::WhenReady(shown, user);
    const int result = box->ShowModal();
    typing.join();
    EXPECT_EQ(focusSeen, box->NameEdit->Handle()) << "the focus starts on the first field";
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(box->TakeLog(), c.log);
    box->Free();
  }
}

TEST_F(Keyboard, TheFocusComesBackWhereItWasWhenTheWindowIsShownAgain) {
  FocusOn(form->Day);
  form->Hide();
  Pump();
  SetFocus(view.Handle());
  form->Show();
  Pump();
  EXPECT_EQ(form->Focused(), "Day");
  // Another window of the program in front, then ours again.
  SetForegroundWindow(view.Handle());
  Pump();
  EXPECT_EQ(form->Focused(), "");
  form->Show();
  Pump();
  EXPECT_EQ(form->Focused(), "Day");
}

// The hook that brings the keys to our forms is there exactly while one of
// them is the active window, whatever loop runs: the loop pays for it
// nothing while the user works in another window.
TEST(KeyboardHook, IsThereWhileAFormIsTheActiveWindow) {
  wintest::MainView other;
  Pump();
  EXPECT_FALSE(KeyboardHookInstalled());
  auto* first = new TKeysForm;
  first->Create(nullptr);
  EXPECT_FALSE(KeyboardHookInstalled()) << "made, not yet shown";
  first->Show();
  Pump();
  EXPECT_TRUE(KeyboardHookInstalled());
  auto* second = new TKeysForm;
  second->Create(nullptr);
  second->Show();
  Pump();
  EXPECT_TRUE(KeyboardHookInstalled()) << "from one form to another";
  SetForegroundWindow(other.Handle());
  Pump();
  EXPECT_FALSE(KeyboardHookInstalled()) << "another window active";
  first->Show();
  Pump();
  EXPECT_TRUE(KeyboardHookInstalled());
  // Released on demand (the plug-in's unload) with a form still there.
  ReleaseKeyboardHook();
  EXPECT_FALSE(KeyboardHookInstalled());
  SetForegroundWindow(other.Handle());
  second->Show();
  Pump();
  EXPECT_TRUE(KeyboardHookInstalled());
  first->Free();
  second->Free();
  EXPECT_FALSE(KeyboardHookInstalled()) << "the last form gone";
}

}  // namespace
