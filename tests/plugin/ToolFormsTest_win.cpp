// Tool windows with real windows under Wine: creation parameters, owner,
// dragging by the body, ShowToolForm and the clean-up at unload.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "plugin/tSXPluginHelper.h"
#include "plugin/tsxToolForms.h"
#include "tests/support/WinTestSupport_win.h"
#include "toolkit/Toolkit.h"

// The test program is no plug-in; the frame it links wants a main module.
void RunMainModule() {}

namespace {

using wintest::MainView;

class TToolTestForm;
TToolTestForm* ToolTestForm = nullptr;  // the form variable ShowToolForm fills
int ToolTestDestroyed = 0;
bool ToolTestCreateFails = false;

class TToolTestForm : public TtsxForm {
 public:
  TLabel* LabelOnForm = nullptr;
  TEdit* Edit1 = nullptr;
  TPanel* Panel1 = nullptr;
  TLabel* LabelOnPanel = nullptr;
  bool autoDragDuringCreate = true;
  bool variableSetDuringCreate = false;

  void FormCreate(TObject*) {
    autoDragDuringCreate = AutoDrag();
    variableSetDuringCreate = ToolTestForm == this;
    if (ToolTestCreateFails) throw Exception("the creation handler failed");
  }
  void FormDestroy(TObject*) { ++ToolTestDestroyed; }

 protected:
  std::string LayoutResource() const override { return "TOOLTEST"; }
  void DeclareMembers(TFormBinder& b) override {
    b.Handler("FormCreate", this, &TToolTestForm::FormCreate);
    b.Handler("FormDestroy", this, &TToolTestForm::FormDestroy);
    b.Field("LabelOnForm", LabelOnForm);
    b.Field("Edit1", Edit1);
    b.Field("Panel1", Panel1);
    b.Field("LabelOnPanel", LabelOnPanel);
  }
};

class TToolDialogForm : public TtsxForm {
 protected:
  std::string LayoutResource() const override { return "TOOLDIALOG"; }
};

// A tool form whose layout names a handler it does not have.
class TBrokenToolForm : public TtsxForm {
 protected:
  std::string LayoutResource() const override { return "BADHANDLER"; }
};

constexpr uint32_t kToolExStyle = WS_EX_CONTROLPARENT | WS_EX_TOOLWINDOW;

BOOL CALLBACK CountOne(HWND h, LPARAM lp) {
  if (wintest::ClassOf(h) == "KelvaneForm") ++*reinterpret_cast<int*>(lp);
  return TRUE;
}

int CountFormWindows() {
  int n = 0;
  EnumThreadWindows(GetCurrentThreadId(), CountOne, reinterpret_cast<LPARAM>(&n));
  return n;
}

// The window that a press at `p` (screen) goes to, and its answer.
LRESULT HitTestAt(POINT p, HWND* target = nullptr) {
  HWND w = WindowFromPoint(p);
  if (target != nullptr) *target = w;
  return SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
}

POINT CentreOf(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

template <class F>
F* MakeToolForm(HWND parent) {
  F* f = new F();
  f->Create(parent);
  return f;
}

TEST(ToolForm, IsATopLevelToolWindowOwnedByTheMainView) {
  MainView view;
  TForm* forms[] = {MakeToolForm<TToolTestForm>(view.Handle()), MakeToolForm<TToolDialogForm>(view.Handle())};
  for (TForm* f : forms) {
    SCOPED_TRACE(f->Name());
    EXPECT_EQ(f->CreatedParams().exStyle, kToolExStyle);
    EXPECT_EQ(f->CreatedParams().style & WS_CHILD, 0u);
    EXPECT_EQ(f->CreatedParams().parent, view.Handle());
    HWND h = f->Handle();
    // The system adds WS_EX_WINDOWEDGE to a captioned window of its own accord.
    EXPECT_EQ(static_cast<uint32_t>(GetWindowLongA(h, GWL_EXSTYLE)) & ~WS_EX_WINDOWEDGE, kToolExStyle);
    EXPECT_EQ(GetWindowLongA(h, GWL_STYLE) & WS_CHILD, 0);
    EXPECT_EQ(GetWindow(h, GW_OWNER), view.Handle());
    EXPECT_EQ(GetAncestor(h, GA_PARENT), GetDesktopWindow());
  }
  // The dialog border's own extended bits did not survive the replacement.
  EXPECT_EQ(GetWindowLongA(forms[1]->Handle(), GWL_EXSTYLE) & WS_EX_DLGMODALFRAME, 0);
  EXPECT_EQ(forms[1]->BorderStyle(), TBorderStyle::bsDialog);
  for (TForm* f : forms) f->Free();
}

TEST(ToolForm, NullMainViewGivesAnUnownedToolWindow) {
  TToolTestForm* f = MakeToolForm<TToolTestForm>(nullptr);
  EXPECT_EQ(GetWindow(f->Handle(), GW_OWNER), nullptr);
  EXPECT_EQ(GetAncestor(f->Handle(), GA_PARENT), GetDesktopWindow());
  EXPECT_EQ(static_cast<uint32_t>(GetWindowLongA(f->Handle(), GWL_EXSTYLE)) & ~WS_EX_WINDOWEDGE, kToolExStyle);
  f->Free();
}

TEST(ToolForm, DragsByItsBodyAndLabelsButNotByControls) {
  MainView view;
  TToolTestForm* f = MakeToolForm<TToolTestForm>(view.Handle());
  // The layout says False; the creation handler still saw that; afterwards
  // the form drags.
  EXPECT_FALSE(f->autoDragDuringCreate);
  EXPECT_TRUE(f->AutoDrag());
  f->Show();
  wintest::Pump();

  RECT client;
  GetClientRect(f->Handle(), &client);
  POINT bare{client.right - 5, client.bottom - 5};
  ClientToScreen(f->Handle(), &bare);
  struct Case {
    const char* what;
    POINT at;
    LRESULT dragging, notDragging;
  } cases[] = {
      {"label on the form", CentreOf(f->LabelOnForm->Handle()), HTCAPTION, HTCLIENT},
      {"bare form", bare, HTCAPTION, HTCLIENT},
      {"edit", CentreOf(f->Edit1->Handle()), HTCLIENT, HTCLIENT},
      {"panel", CentreOf(f->Panel1->Handle()), HTCLIENT, HTCLIENT},
      {"label on the panel", CentreOf(f->LabelOnPanel->Handle()), HTCLIENT, HTCLIENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND target = nullptr;
    EXPECT_EQ(HitTestAt(c.at, &target), c.dragging);
    if (std::string(c.what) == "label on the form") {
      EXPECT_EQ(target, f->Handle());
    }
  }
  f->SetAutoDrag(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(HitTestAt(c.at), c.notDragging);
  }
  // The title bar is the title bar either way.
  RECT wr;
  GetWindowRect(f->Handle(), &wr);
  POINT caption{(wr.left + wr.right) / 2, wr.top + 4};
  EXPECT_EQ(HitTestAt(caption), HTCAPTION);
  f->Free();
}

TEST(ToolForm, ThePointerMovesTheWindowByALabelButNotByAnEdit) {
  MainView view;
  TToolTestForm* f = MakeToolForm<TToolTestForm>(view.Handle());
  f->Show();
  wintest::Pump();
  RECT before, after;
  GetWindowRect(f->Handle(), &before);
  wintest::DragWithMouse(CentreOf(f->LabelOnForm->Handle()), 40, 30);
  GetWindowRect(f->Handle(), &after);
  EXPECT_EQ(after.left - before.left, 40);
  EXPECT_EQ(after.top - before.top, 30);

  before = after;
  wintest::DragWithMouse(CentreOf(f->Edit1->Handle()), 40, 30);
  GetWindowRect(f->Handle(), &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  f->Free();
}

TEST(ShowToolForm, ThreeCallsMakeOneFormShownThreeTimes) {
  MainView view;
  TOpenFormList open;
  int asked = 0;
  auto mainView = [&] {
    ++asked;
    return view.Handle();
  };
  ToolTestForm = nullptr;
  ToolTestDestroyed = 0;
  ShowToolForm(ToolTestForm, open, mainView);
  TToolTestForm* first = ToolTestForm;
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->variableSetDuringCreate);
  EXPECT_TRUE(first->Visible());
  first->Close();  // the user closes it: hidden, kept
  EXPECT_FALSE(first->Visible());
  ShowToolForm(ToolTestForm, open, mainView);
  EXPECT_TRUE(first->Visible());
  ShowToolForm(ToolTestForm, open, mainView);

  EXPECT_EQ(ToolTestForm, first);
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(open.size(), 3u);
  for (const auto& e : open) {
    EXPECT_EQ(e.first, "fToolTest");
    EXPECT_EQ(e.second, first);
  }
  EXPECT_EQ(CountFormWindows(), 1);
  EXPECT_TRUE(IsFormOpen("fToolTest"));

  DestroyToolForms(open);
  EXPECT_EQ(ToolTestDestroyed, 1);
  EXPECT_TRUE(open.empty());
  EXPECT_FALSE(IsFormOpen("fToolTest"));
  EXPECT_EQ(CountFormWindows(), 0);
  ToolTestForm = nullptr;
}

TEST(ShowToolForm, AFailedCreationLeavesNothingBehind) {
  MainView view;
  TOpenFormList open;
  int before = Screen().FormCount();
  auto mainView = [&] { return view.Handle(); };

  // The layout names a handler the form lacks: nothing was built yet.
  TBrokenToolForm* broken = nullptr;
  EXPECT_THROW(ShowToolForm(broken, open, mainView), ELayoutError);
  EXPECT_EQ(broken, nullptr);
  EXPECT_FALSE(IsFormOpen("fBad"));

  // The creation handler fails: the window and its controls existed and go.
  ToolTestForm = nullptr;
  ToolTestDestroyed = 0;
  ToolTestCreateFails = true;
  try {
    ShowToolForm(ToolTestForm, open, mainView);
    ADD_FAILURE() << "created";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "the creation handler failed");
  }
  ToolTestCreateFails = false;
  EXPECT_EQ(ToolTestForm, nullptr);
  EXPECT_EQ(ToolTestDestroyed, 0);  // never made, so never destroyed
  EXPECT_FALSE(IsFormOpen("fToolTest"));

  EXPECT_TRUE(open.empty());
  EXPECT_EQ(Screen().FormCount(), before);
  EXPECT_EQ(CountFormWindows(), 0);
  // A later call makes the form afresh.
  ShowToolForm(ToolTestForm, open, mainView);
  ASSERT_NE(ToolTestForm, nullptr);
  EXPECT_EQ(open.size(), 1u);
  DestroyToolForms(open);
  ToolTestForm = nullptr;
}

TEST(IsFormOpen, ComparesTheWholeNameWithCase) {
  EXPECT_FALSE(IsFormOpen("fToolTest"));  // no form at all
  TToolTestForm* f = MakeToolForm<TToolTestForm>(nullptr);
  struct Case {
    const char* name;
    bool open;
  } cases[] = {{"fToolTest", true}, {"ftooltest", false}, {"fTool", false}, {"fToolTest2", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(IsFormOpen(c.name), c.open) << c.name;
  f->Free();
  EXPECT_FALSE(IsFormOpen("fToolTest"));
}

TEST(DestroyToolForms, SkipsEntriesWhoseFormIsGone) {
  ToolTestDestroyed = 0;
  TToolTestForm* gone = MakeToolForm<TToolTestForm>(nullptr);
  // Another open form of the same name: the entry's name is open, its form
  // is not, and the dead form must not be touched.
  TToolTestForm* namesake = MakeToolForm<TToolTestForm>(nullptr);
  TToolDialogForm* other = MakeToolForm<TToolDialogForm>(nullptr);
  TOpenFormList open = {{"fToolTest", gone}, {"fToolDialog", other}, {"fToolDialog", other}};
  gone->Free();
  EXPECT_EQ(ToolTestDestroyed, 1);
  DestroyToolForms(open);
  EXPECT_TRUE(open.empty());
  EXPECT_FALSE(IsFormOpen("fToolDialog"));
  EXPECT_TRUE(IsFormOpen("fToolTest"));
  EXPECT_EQ(ToolTestDestroyed, 1);
  namesake->Free();
  EXPECT_EQ(ToolTestDestroyed, 2);
}

HWND TestMainView = nullptr;
HWND TSX_CDECL TestGetMainViewHwnd() { return TestMainView; }

// The plug-in's own path: the host's main view through its slot, the list of
// the host-binding object, and the clean-up in its destructor.
TEST(ShowToolForm, ThroughTheHostBindingObject) {
  MainView view;
  TestMainView = view.Handle();
  tsxGetMainViewHwnd.Bind(reinterpret_cast<void*>(&TestGetMainViewHwnd));
  TtSXPluginHost* saved = PluginHost;
  PluginHost = new TtSXPluginHost;
  ToolTestForm = nullptr;
  ToolTestDestroyed = 0;
  ShowToolForm(ToolTestForm);
  ShowToolForm(ToolTestForm);
  ASSERT_NE(ToolTestForm, nullptr);
  EXPECT_EQ(GetWindow(ToolTestForm->Handle(), GW_OWNER), view.Handle());
  EXPECT_EQ(PluginHost->OpenForms->size(), 2u);
  delete PluginHost;
  EXPECT_EQ(ToolTestDestroyed, 1);
  EXPECT_FALSE(IsFormOpen("fToolTest"));
  PluginHost = saved;
  ToolTestForm = nullptr;
  tsxGetMainViewHwnd.Bind(nullptr);
}

}  // namespace
