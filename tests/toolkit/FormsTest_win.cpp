// The toolkit with real windows under Wine: a layout read into controls,
// events, the standard error report, groups, modal showing.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/support/FormTestSupport_win.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/WinTestSupport_win.h"

#include <commctrl.h>

#include "core/Dialogs.h"
#include "core/SysUtils.h"
#include "toolkit/Toolkit.h"

namespace {

using wintest::Pump;

// Drives the toolkit's controls with window messages and calls from code, then checks both the
// control objects and the real windows behind them. The form here is read from a layout whose
// controls and events are bound by name in DeclareMembers, and its handlers log events as short
// texts or count them. The fixture creates and shows a new form before a test body runs and frees
// it afterwards. A test acts on a control and compares what TakeLog returns, which also empties
// the log for the next step. The last tests need no fixture: they create forms from wrong layouts,
// and one form whose window dies with its thread.
class TWidgetsForm : public TForm {
 public:
  // The control pointers start null and are usable only after Create has bound them to the
  // layout's controls of the same names.
  TPanel *Section1 = nullptr, *Section2 = nullptr, *Title1 = nullptr;
  TLabel *Help = nullptr, *Degree = nullptr;
  TRadioButton *RadioA1 = nullptr, *RadioA2 = nullptr, *RadioB1 = nullptr, *RadioB2 = nullptr;
  TEdit* Frames = nullptr;
  TComboBox *Months = nullptr, *Day = nullptr;
  TCheckBox* Lst = nullptr;
  TButton *Raise = nullptr, *Count = nullptr, *Ok = nullptr;
  TBitBtn *GetProps = nullptr, *Go = nullptr;
  TSpeedButton *Select = nullptr, *Zoom = nullptr, *Loose = nullptr;
  TImage* Map = nullptr;
  TOpenDialog* OpenFile = nullptr;

  // Events in the order they ran, each with the value the handler saw at that moment; read it
  // through TakeLog.
  std::vector<std::string> log;
  // Kept out of the log, so a click on Count can be checked without adding an entry to the
  // expected list.
  int counted = 0;
  // Counts the runs of FormClose, including those that end in an error.
  int closes = 0;
  // Atomic because the modal test clears it from a helper thread while the window's own thread may
  // be reading it in FormClose.
  std::atomic<bool> closeRaises{false};
  // What FormClose answers when it doesn't raise: caHide lets the close hide the form, caNone
  // leaves it visible.
  TCloseAction closeAction = TCloseAction::caHide;

  void Title1Click(TObject*) { log.push_back("Title1Click"); }
  void HelpClick(TObject*) { log.push_back("HelpClick"); }
  // The sender's Tag tells the radio buttons apart: RadioA2 has Tag 1, so its click logs
  // "RadioClick:1".
  void RadioClick(TObject* s) { log.push_back("RadioClick:" + std::to_string(static_cast<TControl*>(s)->Tag())); }
  void FramesChange(TObject*) { log.push_back("FramesChange:" + Frames->Text()); }
  void MonthsChange(TObject*) { log.push_back("MonthsChange:" + std::to_string(Months->ItemIndex())); }
  void MonthsClick(TObject*) { log.push_back("MonthsClick:" + std::to_string(Months->ItemIndex())); }
  void DayChange(TObject*) { log.push_back("DayChange:" + Day->Text()); }
  void DayClick(TObject*) { log.push_back("DayClick:" + Day->Text()); }
  void LstClick(TObject*) { log.push_back(std::string("LstClick:") + (Lst->Checked() ? "on" : "off")); }
  // The text is no integer, so the conversion throws and the error leaves the handler uncaught,
  // which is what the error report test needs.
  void RaiseClick(TObject*) { StrToInt("2,5"); }
  void CountClick(TObject*) { ++counted; }
  // Logs the sender's name, so that one handler can serve several tool buttons.
  void ModeClick(TObject* s) { log.push_back("ModeClick:" + static_cast<TControl*>(s)->Name()); }
  // The button is logged as its enum number: a right button released at 45,6 gives "MapUp:1:45,6".
  void MapMouseUp(TObject*, TMouseButton b, int, int x, int y) {
    log.push_back("MapUp:" + std::to_string(static_cast<int>(b)) + ":" + std::to_string(x) + "," + std::to_string(y));
  }
  void MapMouseMove(TObject*, int, int x, int y) { log.push_back("MapMove:" + std::to_string(x) + "," + std::to_string(y)); }
  // The count goes up before the possible error, so a failed close is counted too. When the
  // conversion throws, the action is left as the caller passed it.
  void FormClose(TObject*, TCloseAction& action) {
    ++closes;
    if (closeRaises) StrToFloat("x", ',');
    action = closeAction;
  }

  // Swapping with an empty vector hands over the entries and clears the log in one step, so the
  // next call returns only what was logged since.
  std::vector<std::string> TakeLog() {
    std::vector<std::string> l;
    l.swap(log);
    return l;
  }

 protected:
  std::string LayoutResource() const override { return "WIDGETS"; }
  // The names here have to match the layout's. A field without a control in the layout, or a
  // handler the layout names but the form doesn't declare, makes Create fail, as the wrong-layout
  // test below shows.
  void DeclareMembers(TFormBinder& b) override {
    b.Handler("Title1Click", this, &TWidgetsForm::Title1Click);
    b.Handler("HelpClick", this, &TWidgetsForm::HelpClick);
    b.Handler("RadioClick", this, &TWidgetsForm::RadioClick);
    b.Handler("FramesChange", this, &TWidgetsForm::FramesChange);
    b.Handler("MonthsChange", this, &TWidgetsForm::MonthsChange);
    b.Handler("MonthsClick", this, &TWidgetsForm::MonthsClick);
    b.Handler("DayChange", this, &TWidgetsForm::DayChange);
    b.Handler("DayClick", this, &TWidgetsForm::DayClick);
    b.Handler("LstClick", this, &TWidgetsForm::LstClick);
    b.Handler("RaiseClick", this, &TWidgetsForm::RaiseClick);
    b.Handler("CountClick", this, &TWidgetsForm::CountClick);
    b.Handler("ModeClick", this, &TWidgetsForm::ModeClick);
    b.Handler("MapMouseUp", this, &TWidgetsForm::MapMouseUp);
    b.Handler("MapMouseMove", this, &TWidgetsForm::MapMouseMove);
    b.Handler("FormClose", this, &TWidgetsForm::FormClose);
    b.Field("Section1", Section1);
    b.Field("Section2", Section2);
    b.Field("Title1", Title1);
    b.Field("Help", Help);
    b.Field("Degree", Degree);
    b.Field("RadioA1", RadioA1);
    b.Field("RadioA2", RadioA2);
    b.Field("RadioB1", RadioB1);
    b.Field("RadioB2", RadioB2);
    b.Field("Frames", Frames);
    b.Field("Months", Months);
    b.Field("Day", Day);
    b.Field("Lst", Lst);
    b.Field("Raise", Raise);
    b.Field("Count", Count);
    b.Field("Ok", Ok);
    b.Field("GetProps", GetProps);
    b.Field("Go", Go);
    b.Field("Select", Select);
    b.Field("Zoom", Zoom);
    b.Field("Loose", Loose);
    b.Field("Map", Map);
    b.Field("OpenFile", OpenFile);
  }
};

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = new TWidgetsForm;
    try {
      // Create throws when the layout doesn't fit the form. FAIL then keeps the test body from
      // running, but TearDown still runs, so the pointer must be null again or the deleted form
      // would be freed a second time.
      form->Create(nullptr);
    } catch (const Exception& e) {
      delete form;
      form = nullptr;
      FAIL() << e.Message();
    }
    form->Show();
    // Handles what showing the form has queued, so that a test starts with an empty message queue.
    Pump();
  }
  void TearDown() override {
    if (form != nullptr) form->Free();
  }
  // A press and release of the left button in the middle of `c`.
  static void ClickWithMouse(TControl* c) {
    // Client coordinates of the control's own window: a 21 by 21 button is pressed at 10,10. The
    // messages are sent, not posted, so the handlers have run when this returns, and the real
    // mouse pointer plays no part.
    LPARAM at = MAKELPARAM(c->Width() / 2, c->Height() / 2);
    SendMessageA(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(c->Handle(), WM_LBUTTONUP, 0, at);
  }
  // Asks the Windows button itself, not the toolkit's Checked(), so a test can see whether the two
  // agree.
  static bool IsChecked(TControl* c) { return SendMessageA(c->Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

  TWidgetsForm* form = nullptr;
};

TEST_F(FormTest, LayoutBecomesRealControlsWhereItSays) {
  EXPECT_EQ(wintest::TextOf(form->Handle()), "Widgets");
  RECT client;
  GetClientRect(form->Handle(), &client);
  // A client rectangle starts at 0,0, so right and bottom are the client width and height.
  EXPECT_EQ(client.right, 300);
  EXPECT_EQ(client.bottom, 420);
  EXPECT_EQ(form->Name(), "fWidgets");
  EXPECT_EQ(form->HelpFile(), "kelvane.hlp");

  // -1: sized by the control itself (labels fit their text).
  struct Case {
    const char* name;
    const char* windowClass;
    int left, top, width, height;
    const char* text;
  } cases[] = {
      {"Section1", "KelvanePanel", 0, 0, 300, 60, ""},
      {"Title1", "KelvanePanel", 1, 1, 298, 14, "Section one"},  // alTop inside the bevel
      {"Section2", "KelvanePanel", 0, 60, 300, 100, ""},
      {"Help", "Static", 286, 1, -1, -1, "?"},
      {"RadioA1", "Button", 8, 20, 60, 15, "North"},
      {"RadioB2", "Button", 70, 8, 60, 15, "West"},
      {"Frames", "Edit", 8, 30, 82, 21, "25"},
      {"Months", "ComboBox", 100, 30, 82, 21, "February"},
      {"Day", "ComboBox", 190, 30, 53, 21, "1"},
      {"Lst", "Button", 8, 60, 200, 17, "Use solar time"},
      {"Raise", "Button", 8, 170, 90, 23, "Raise"},
      {"GetProps", "Button", 6, 200, 237, 19, "Get light properties"},
      {"Go", "Button", 250, 198, 32, 25, ""},
      {"Select", "KelvaneSpeedButton", 8, 230, 21, 21, ""},
      {"Map", "KelvaneImage", 100, 260, 40, 20, ""},
  };
  // The ASSERTs end the whole test at the first missing control or window, since the lines after
  // them would use the null pointer. The EXPECTs go on to the next control.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TControl* control = form->FindComponent(c.name);
    ASSERT_NE(control, nullptr);
    HWND h = control->Handle();
    ASSERT_NE(h, nullptr);
    // Windows treats class names without regard to case, so "Static" and "STATIC" have to count as
    // equal.
    EXPECT_STRCASEEQ(wintest::ClassOf(h).c_str(), c.windowClass);
    formtest::ExpectPlaced(h, c.left, c.top, c.width, c.height);
    EXPECT_EQ(wintest::TextOf(h), c.text);
  }
  // Later controls lie above earlier ones: the "?" stays visible on the title bar.
  POINT onHelp{2, 2};
  // WindowFromPoint takes screen coordinates. The point lies at 288,3 in the section, inside both
  // the label, which starts at 286, and the title bar, which runs from 1 to 299, so the answer
  // depends on which window is on top.
  ClientToScreen(form->Help->Handle(), &onHelp);
  EXPECT_EQ(WindowFromPoint(onHelp), form->Help->Handle());
  // Parents as nested in the layout.
  EXPECT_EQ(GetParent(form->Title1->Handle()), form->Section1->Handle());
  EXPECT_EQ(GetParent(form->Frames->Handle()), form->Section2->Handle());
  // A label fits its text; fonts as given (10 points is 13 pixels), else the form's.
  RECT help = wintest::RectInParent(form->Help->Handle());
  EXPECT_GT(help.right - help.left, 0);
  EXPECT_GT(help.bottom - help.top, 0);
  // A longer caption has to widen the label to the right, with its left edge staying where the
  // layout put it.
  form->Help->SetCaption("? and more");
  RECT wider = wintest::RectInParent(form->Help->Handle());
  EXPECT_GT(wider.right - wider.left, help.right - help.left);
  EXPECT_EQ(wider.left, help.left);
  LOGFONTA lf{};
  // Reads the font the window really uses. A negative lfHeight is the height of the characters
  // without internal leading: at 96 dots per inch 10 points are 10 * 96 / 72 = 13.3 pixels, hence
  // -13.
  GetObjectA(reinterpret_cast<HFONT>(SendMessageA(form->Degree->Handle(), WM_GETFONT, 0, 0)), sizeof lf, &lf);
  EXPECT_EQ(lf.lfHeight, -13);
  EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");
  GetObjectA(reinterpret_cast<HFONT>(SendMessageA(form->Frames->Handle(), WM_GETFONT, 0, 0)), sizeof lf, &lf);
  EXPECT_EQ(lf.lfHeight, -11);
  EXPECT_TRUE(form->Title1->Font().bold);
  // The colour stays a flagged index into the system colours; it isn't turned into an RGB value.
  EXPECT_EQ(form->Title1->Color(), kSystemColorFlag | COLOR_BTNSHADOW);
  // Initial states and lists.
  EXPECT_TRUE(IsChecked(form->RadioA1));
  EXPECT_FALSE(IsChecked(form->RadioA2));
  EXPECT_EQ(form->Months->ItemCount(), 3);
  EXPECT_EQ(form->Months->Item(2), "March");
  // The items are numbered 0 to 2, so 3 is one past the end; that reads as an empty text, not as
  // an error.
  EXPECT_EQ(form->Months->Item(3), "");
  EXPECT_EQ(form->Months->ItemIndex(), 1);
  // The Tag holds the section's unfolded height, which the folding test uses to open it again.
  EXPECT_EQ(form->Section1->Tag(), 60);
  EXPECT_EQ(form->RadioA2->Tag(), 1);
  EXPECT_TRUE(form->Select->Down());
  EXPECT_TRUE(form->Map->Stretch());
}

TEST_F(FormTest, FoldingATopAlignedSectionMovesTheOneBelow) {
  // Section2 is aligned below Section1, so its top follows from 60 to 18, both in the real window
  // and in the control's own Top().
  form->Section1->SetHeight(18);
  EXPECT_EQ(wintest::RectInParent(form->Section2->Handle()).top, 18);
  EXPECT_EQ(form->Section2->Top(), 18);
  // Folding alone isn't relied on to resize the form; its height is set here to 18 + 100 = 118.
  form->SetClientHeight(form->Section1->Height() + form->Section2->Height());
  RECT client;
  GetClientRect(form->Handle(), &client);
  EXPECT_EQ(client.bottom, 118);
  EXPECT_EQ(form->ClientHeight(), 118);
  form->Section1->SetHeight(form->Section1->Tag());
  EXPECT_EQ(wintest::RectInParent(form->Section2->Handle()).top, 60);
  // The title bar keeps its place and width inside the section.
  RECT title = wintest::RectInParent(form->Title1->Handle());
  EXPECT_EQ(title.top, 1);
  EXPECT_EQ(title.right - title.left, 298);
}

TEST_F(FormTest, AnErrorInAHandlerIsReportedAndTheFormGoesOn) {
  // Has to be in place before the click: SendMessage returns only after the handler and its error
  // report are done, so an unanswered box would hold up this thread.
  MessageBoxAnswerer answerer;
  SendMessageA(form->Raise->Handle(), BM_CLICK, 0, 0);
  // The click and the text change after the error show that the form still handles events.
  SendMessageA(form->Count->Handle(), BM_CLICK, 0, 0);
  form->Frames->SetText("3");
  std::vector<std::string> boxes = answerer.Stop();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "[error; OK] '2,5' is not a valid integer value");
  EXPECT_EQ(form->counted, 1);
  // RaiseClick and CountClick log nothing, so the edit's change is the only entry.
  EXPECT_EQ(form->TakeLog(), (std::vector<std::string>{"FramesChange:3"}));
  EXPECT_TRUE(form->Visible());
}

// The cases share one form and run in order, so each starts from the state the one before left.
// Reordering them changes the expected texts: "78" comes from typing an 8 after the "7" set
// earlier.
TEST_F(FormTest, ChangeEventsFromCodeAndFromTheUser) {
  HWND frames = form->Frames->Handle();
  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> events;
  } cases[] = {
      {"edit set from code", [&] { form->Frames->SetText("7"); }, {"FramesChange:7"}},
      {"edit set to the same text", [&] { form->Frames->SetText("7"); }, {"FramesChange:7"}},
      {"typing in the edit",
       [&] {
         // An empty selection at position 1 puts the caret behind the "7", so the replacement
         // inserts the "8" and overwrites nothing.
         SendMessageA(frames, EM_SETSEL, 1, 1);
         SendMessageA(frames, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("8"));
       },
       {"FramesChange:78"}},
      {"combo text from code", [&] { form->Day->SetText("2"); }, {"DayChange:2"}},
      {"list selected from code", [&] { form->Months->SetItemIndex(0); }, {}},
      {"list index out of range", [&] { form->Months->SetItemIndex(9); }, {}},
      {"list chosen by the user",
       [&] {
         // CB_SETCURSEL changes the selection without notifying the parent, so the notification a
         // user's choice would cause is sent by hand to Section2, the combo box's parent. Its
         // control id is 0; the window handle in the last parameter says which box it was.
         SendMessageA(form->Months->Handle(), CB_SETCURSEL, 2, 0);
         SendMessageA(form->Section2->Handle(), WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(form->Months->Handle()));
       },
       {"MonthsClick:2", "MonthsChange:2"}},
      {"combo chosen by the user",
       [&] {
         // The handlers log Day's text, so the expected "3" also requires the new text to be
         // readable while they run.
         SendMessageA(form->Day->Handle(), CB_SETCURSEL, 2, 0);
         SendMessageA(form->Section2->Handle(), WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(form->Day->Handle()));
       },
       {"DayClick:3", "DayChange:3"}},
      {"check box clicked", [&] { SendMessageA(form->Lst->Handle(), BM_CLICK, 0, 0); }, {"LstClick:on"}},
      {"check box set from code", [&] { form->Lst->SetChecked(false); }, {"LstClick:off"}},
      {"check box set unchanged", [&] { form->Lst->SetChecked(false); }, {}},
      {"title bar clicked", [&] { ClickWithMouse(form->Title1); }, {"Title1Click"}},
      {"label clicked", [&] { SendMessageA(form->Section1->Handle(), WM_COMMAND, MAKEWPARAM(0, STN_CLICKED),
                                           reinterpret_cast<LPARAM>(form->Help->Handle())); },
       {"HelpClick"}},
      {"image pressed and released",
       [&] {
         // The release at x = 45 lies outside the image, which is 40 wide, and is still expected
         // to arrive, with the coordinates as sent.
         SendMessageA(form->Map->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(3, 4));
         SendMessageA(form->Map->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 6));
         SendMessageA(form->Map->Handle(), WM_RBUTTONUP, 0, MAKELPARAM(45, 6));
       },
       {"MapMove:3,4", "MapUp:1:45,6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    // Taking the log after every case keeps events from running into the next one. An empty list
    // means that the action must stay silent.
    EXPECT_EQ(form->TakeLog(), c.events);
  }
  EXPECT_EQ(form->Frames->Text(), "78");
  EXPECT_EQ(form->Day->Text(), "3");
  EXPECT_EQ(form->Months->ItemIndex(), 2);
  EXPECT_EQ(form->Months->Text(), "March");
  // Setting a text selects the item that has it; a text not in the list leaves nothing selected,
  // index -1.
  form->Months->SetText("January");
  EXPECT_EQ(form->Months->ItemIndex(), 0);
  form->Months->SetText("Smarch");
  EXPECT_EQ(form->Months->ItemIndex(), -1);
}

TEST_F(FormTest, RadioButtonsAreGroupedByParent) {
  SendMessageA(form->RadioA2->Handle(), BM_CLICK, 0, 0);
  EXPECT_TRUE(form->RadioA2->Checked());
  EXPECT_FALSE(form->RadioA1->Checked());
  EXPECT_TRUE(IsChecked(form->RadioA2));
  EXPECT_FALSE(IsChecked(form->RadioA1));
  EXPECT_TRUE(form->RadioB1->Checked());  // another parent, another group
  // Only the newly checked button reports a click; RadioA1, unchecked by the group, adds no entry.
  EXPECT_EQ(form->TakeLog(), (std::vector<std::string>{"RadioClick:1"}));

  SendMessageA(form->RadioA2->Handle(), BM_CLICK, 0, 0);  // already checked: no event
  EXPECT_TRUE(form->TakeLog().empty());

  form->RadioB2->SetChecked(true);
  EXPECT_FALSE(form->RadioB1->Checked());
  EXPECT_FALSE(IsChecked(form->RadioB1));
  EXPECT_TRUE(form->RadioA2->Checked());

  form->RadioA1->SetChecked(true);  // from code: OnClick runs too
  EXPECT_FALSE(form->RadioA2->Checked());
  // The log was last emptied before RadioB2 was set, so this single entry also requires that
  // RadioB2's change logged nothing.
  EXPECT_EQ(form->TakeLog(), (std::vector<std::string>{"RadioClick:0"}));
}

TEST_F(FormTest, ToolButtonsOfAGroupAreExclusive) {
  TSpeedButton* select = form->Select;
  TSpeedButton* zoom = form->Zoom;
  ClickWithMouse(zoom);
  EXPECT_TRUE(zoom->Down());
  EXPECT_FALSE(select->Down());
  ClickWithMouse(zoom);  // AllowAllUp false: stays down, the click still counts
  EXPECT_TRUE(zoom->Down());
  EXPECT_EQ(form->TakeLog(), (std::vector<std::string>{"ModeClick:Zoom", "ModeClick:Zoom"}));

  zoom->SetDown(false);  // cannot leave the group all up
  EXPECT_TRUE(zoom->Down());
  select->SetDown(true);  // from code: the other goes up, no event
  EXPECT_TRUE(select->Down());
  EXPECT_FALSE(zoom->Down());
  EXPECT_TRUE(form->TakeLog().empty());

  // A press that ends outside the button is no click.
  SendMessageA(zoom->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageA(zoom->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(60, 5));
  // Select was put down just before. Had the press counted as a click, Zoom would be down in its
  // place and the log would hold an entry.
  EXPECT_TRUE(select->Down());
  EXPECT_TRUE(form->TakeLog().empty());

  form->Loose->SetDown(true);  // no group: never down
  EXPECT_FALSE(form->Loose->Down());
}

TEST_F(FormTest, CloseHidesAndAnErrorInOnCloseKeepsTheWindow) {
  SendMessageA(form->Handle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(form->closes, 1);
  // The first close hid the form; it's shown again so that the next checks can tell a kept window
  // from a hidden one.
  form->Show();

  form->closeRaises = true;
  MessageBoxAnswerer answerer;
  SendMessageA(form->Handle(), WM_CLOSE, 0, 0);  // the title bar's close box
  std::vector<std::string> boxes = answerer.Stop();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "[error; OK] 'x' is not a valid floating point value");
  EXPECT_TRUE(form->Visible());
  EXPECT_THROW(form->Close(), EConvertError);  // from code the error reaches the caller
  EXPECT_TRUE(form->Visible());

  form->closeRaises = false;
  form->closeAction = TCloseAction::caNone;
  form->Close();
  EXPECT_TRUE(form->Visible());
  // One close that hid, one whose error was reported, one whose error was thrown to the caller and
  // one with caNone.
  EXPECT_EQ(form->closes, 4);
}

TEST_F(FormTest, ShowModalReturnsTheModalResult) {
  // The fixture has already shown the form. The helper threads wait for Visible(), so without
  // hiding it first they would act before ShowModal has begun.
  form->Hide();
  // A second top-level window of this thread, to check that it's enabled again after the modal
  // loop.
  wintest::MainView other;
  HWND ok = form->Ok->Handle();
  TWidgetsForm* f = form;
  // ShowModal blocks this thread, so the click has to come from another one. It's posted, not
  // sent: the modal loop picks it up and the helper doesn't wait for the handler.
  std::thread clicker = wintest::WhenReady([f] { return f->Visible(); }, [ok] { PostMessageA(ok, BM_CLICK, 0, 0); });
  EXPECT_EQ(form->ShowModal(), mrOk);
  clicker.join();
  EXPECT_EQ(form->closes, 1);  // every end of the modal loop runs OnClose
  EXPECT_FALSE(form->Visible());
  EXPECT_TRUE(IsWindowEnabled(other.Handle()));  // disabled only while modal

  HWND h = form->Handle();
  std::thread closer = wintest::WhenReady([f] { return f->Visible(); }, [h] { PostMessageA(h, WM_CLOSE, 0, 0); });
  // Closing the window without a button ends the loop with mrCancel.
  EXPECT_EQ(form->ShowModal(), mrCancel);
  closer.join();
  EXPECT_EQ(form->closes, 2);

  // A close whose handler fails is reported and the loop goes on.
  form->closeRaises = true;
  MessageBoxAnswerer answerer;
  // Taken here because the helper looks for dialogs of this thread; asked inside the helper, the
  // call would return the helper's own id.
  const DWORD thread = GetCurrentThreadId();
  std::thread twice([f, h, thread, &answerer] {
    for (int i = 0; i < 500 && !f->Visible(); ++i) Sleep(10);
    PostMessageA(h, WM_CLOSE, 0, 0);
    // The second close comes once the report is gone, as a user's would: a
    // close that arrives while the failed one is still being reported is
    // part of that one.
    auto reported = [&] { return answerer.Answered() > 0 && wintest::FindVisibleDialog(thread) == nullptr; };
    // Waits at most about 5 seconds (500 times 10 ms) and then goes on, so a report that never
    // appears can't keep the helper here for good.
    for (int i = 0; i < 500 && !reported(); ++i) Sleep(10);
    // Cleared before the second close is posted, so that FormClose succeeds then and the loop can
    // end.
    f->closeRaises = false;
    PostMessageA(h, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(form->ShowModal(), mrCancel);
  twice.join();
  EXPECT_EQ(answerer.Stop(), (std::vector<std::string>{"[error; OK] 'x' is not a valid floating point value"}));
  // Two from the earlier modal runs, plus the failed close and the one that worked.
  EXPECT_EQ(form->closes, 4);
}

TEST_F(FormTest, ButtonPicturesAndTheStretchedImage) {
  // The picture on the right with a margin of 10, the caption before it.
  TBounds glyph, text;
  // Takes the caption's size, 100 by 13, and fills in where picture and caption go.
  form->GetProps->ArrangeContent(100, 13, glyph, text);
  // The button is 237 wide and the picture 16, so the picture starts at 211. The caption has to
  // end one Spacing() before that.
  EXPECT_EQ(glyph.left, 237 - 10 - 16);
  EXPECT_EQ(text.left + text.width + form->GetProps->Spacing(), glyph.left);
  // Picture only: centred.
  form->Go->ArrangeContent(0, 0, glyph, text);
  // (32 - 20) / 2 = 6 across, and (25 - 16) / 2 = 4 down, as integer division drops the half.
  EXPECT_EQ(glyph.left, (32 - 20) / 2);
  EXPECT_EQ(glyph.top, (25 - 16) / 2);

  // The 2 x 1 picture fills the 40 x 20 control: red on the left half,
  // blue on the right.
  HWND map = form->Map->Handle();
  // Paints at once; otherwise the pixels could be read before the image has been drawn.
  RedrawWindow(map, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  HDC dc = GetDC(map);
  EXPECT_EQ(GetPixel(dc, 5, 10), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 34, 2), RGB(0, 0, 255));
  // Column 19 is the last of the left half and row 19 the last of the control, so this pins down
  // both the colour boundary and the full height.
  EXPECT_EQ(GetPixel(dc, 19, 19), RGB(255, 0, 0));
  ReleaseDC(map, dc);
}

TEST_F(FormTest, HintsBecomeTooltips) {
  HWND tip = static_cast<HWND>(form->TooltipHandle());
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 4);  // Help, Frames, Select, Zoom
  EXPECT_EQ(formtest::TooltipOf(*form, form->Help), ":)");
  // An empty hint has to take the control out of the tooltip window, not leave a blank tip behind.
  form->Help->SetHint("");
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 3);
}

// The open-file dialog, answered as a user would: a name typed into the
// file name box, then Open; or Cancel.
TEST_F(FormTest, OpenDialogReturnsTheChosenName) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  // GetTempPathA's result ends with a backslash, so the name is simply appended. It's typed
  // without an extension; the dialog is expected to add ".txt".
  std::string typed = std::string(temp) + "kelvane_places";
  struct Case {
    int button;
    bool confirmed;
    std::string fileName;
  } cases[] = {{IDOK, true, typed + ".txt"}, {IDCANCEL, false, "C:\\before.txt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Set again in each round, because the confirmed one replaces it; after Cancel it must still
    // be there unchanged.
    form->OpenFile->FileName = "C:\\before.txt";
    formtest::OpenDialogSeen seen;
    // Started before Execute, which doesn't return until the dialog has been answered.
    std::thread user = formtest::AnswerOpenDialog(GetCurrentThreadId(), form->Handle(),
                                                  c.button == IDOK ? typed : "", seen);
    bool confirmed = form->OpenFile->Execute();
    // Joined before seen is read, so that the helper thread is finished with it.
    user.join();
    EXPECT_EQ(seen.title, "Open file with locations");
    EXPECT_EQ(confirmed, c.confirmed);
    EXPECT_EQ(form->OpenFile->FileName, c.fileName);
  }
}

// Forms whose layouts are wrong for them.
class TBadForm : public TForm {
 public:
  explicit TBadForm(std::string resource) : resource_(std::move(resource)) {}
  TLabel* Missing = nullptr;

 protected:
  std::string LayoutResource() const override { return resource_; }
  void DeclareMembers(TFormBinder& b) override {
    // Declared for this one layout only; with the others the missing control could produce an
    // error of its own in place of the expected one.
    if (resource_ == "BADFIELD") b.Field("Missing", Missing);
  }

 private:
  std::string resource_;
};

TEST(FormCreate, AWrongLayoutIsAClearErrorAndLeavesNoWindow) {
  struct Case {
    const char* resource;
    const char* needle;
  } cases[] = {
      {"BADHANDLER", "BADHANDLER, line 5: OnClick: the form has no handler 'NoSuchHandler'"},
      {"BADPROPERTY", "BADPROPERTY, line 5: Colour: TLabel has no such property"},
      {"BADCLASS", "BADCLASS, line 3: Grid1: unknown control class 'TStringGrid'"},
      {"BADCHILD", "BADCHILD, line 2: Edit1: TEdit cannot hold controls"},
      {"BADFIELD", "BADFIELD: the layout has no control 'Missing'"},
      {"BADPLAINAUTODRAG", "BADPLAINAUTODRAG, line 2: AutoDrag: the form has no such property"},
      {"NOSUCHLAYOUT", "no layout resource 'NOSUCHLAYOUT'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resource);
    TBadForm* f = new TBadForm(c.resource);
    try {
      f->Create(nullptr);
      ADD_FAILURE() << "created";
    } catch (const ELayoutError& e) {
      // Looks for the expected words anywhere in the message, so it may say more, and prints the
      // whole message on a mismatch.
      EXPECT_NE(e.Message().find(c.needle), std::string::npos) << e.Message();
    }
    // A failed Create leaves no window and no components, yet the form object still exists and
    // stays listed in Screen() until its owner deletes it.
    EXPECT_EQ(f->Handle(), nullptr);
    EXPECT_EQ(f->ComponentCount(), 0);
    EXPECT_TRUE(Screen().Contains(f));
    delete f;
    EXPECT_FALSE(Screen().Contains(f));
  }
}

// The thread that made a window takes it along when it ends, and the form
// hears nothing of it: it no longer counts the window as there, and reads its
// position as the bounds last set, never as what a failed read left.
TEST(FormWindowGone, WithItsThreadTheFormReadsTheBoundsLastSet) {
  TWidgetsForm* form = new TWidgetsForm;
  // Windows destroys a thread's windows when that thread ends, so the form is created and shown
  // inside one. The join makes sure it's over before the checks below.
  std::thread([form] {
    form->Create(nullptr);
    form->SetBounds(123, 45, 300, 200);
    form->Show();
    Pump();
    EXPECT_TRUE(form->WindowExists());
  }).join();
  // The handle keeps its old value after the window is gone, so a non-null handle doesn't prove
  // there is a window; WindowExists() tells.
  EXPECT_NE(form->Handle(), nullptr);
  EXPECT_FALSE(form->WindowExists());
  EXPECT_EQ(form->Left(), 123);
  EXPECT_EQ(form->Top(), 45);
  EXPECT_EQ(form->Width(), 300);
  EXPECT_EQ(form->Height(), 200);
  // Freeing has to work as well for a form whose window is already gone.
  form->Free();
}

}  // namespace
