// The scene panel as a person uses it, with the real plug-in in this
// process: lights added through the panel's dialog (its fields and buttons,
// the keyboard too), selected in the panel's tree, taken by each of the
// plug-in's three property buttons into Lights.dat, and the next Go's lights
// made with them. The panel's selection is the host's, both ways.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "host/hostapp/HostView.h"
#include "host/hostapp/ToolButton.h"
#include "tests/host/hostapp/HostViewFixture_win.h"
#include "tests/support/HostLibrary.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/WinTestSupport_win.h"

namespace {

using hostview::Record;

struct IdSearch {
  int id;
  HWND found = nullptr;
};

BOOL CALLBACK FindId(HWND child, LPARAM param) {
  auto* s = reinterpret_cast<IdSearch*>(param);
  if (GetDlgCtrlID(child) != s->id) return TRUE;
  s->found = child;
  return FALSE;
}

HWND Control(HWND window, int id) {
  IdSearch s{id};
  EnumChildWindows(window, FindId, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

std::string ItemText(HWND tree, HTREEITEM item) {
  char text[256] = {};
  TVITEMA tv = {};
  tv.mask = TVIF_TEXT;
  tv.hItem = item;
  tv.pszText = text;
  tv.cchTextMax = sizeof text;
  SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
  return text;
}

// The tree's item whose text is `text`, depth first; null if none.
HTREEITEM FindItem(HWND tree, const std::string& text, HTREEITEM from = TVI_ROOT) {
  HTREEITEM item = from == TVI_ROOT ? TreeView_GetRoot(tree) : TreeView_GetChild(tree, from);
  for (; item != nullptr; item = TreeView_GetNextSibling(tree, item)) {
    if (ItemText(tree, item) == text) return item;
    if (HTREEITEM found = FindItem(tree, text, item)) return found;
  }
  return nullptr;
}

class ScenePanel : public ::testing::Test {
 protected:
  void SetUp() override {
    hostview::PutSummerDay(wintest::WindowsPath(folder.Path().string()) + "\\");
    ASSERT_TRUE(lib.Load(TsxApiPath()));
    lib.Reset();
    view = kvhost::HostView::Create("Kelvane test host");
    ASSERT_NE(view, nullptr);
    lib.SetMainViewHwnd(view->Window());
    view->Attach(&lib);
    duz = LoadLibraryA(KELVANE_DUZ_PATH);
    ASSERT_NE(duz, nullptr);
    unsigned char block[256] = {};
    Export<int32_t(__cdecl*)(void*, int32_t)>("tsxGetData")(block, 0);
    Export<int32_t(__cdecl*)()>("tsxOnLeftClick")();
    wintest::Pump();
    tree = Control(view->Window(), kvhost::kSceneTreeId);
    ASSERT_NE(tree, nullptr);
  }
  void TearDown() override {
    if (duz != nullptr) FreeLibrary(duz);
    view.reset();
    settingskey::Delete();
  }

  // Presses "Add light...", and while its dialog is up, `fill` does what the
  // person does in it from another thread (the dialog's loop runs on this
  // one).
  template <class Fill>
  void AddLightWith(Fill fill) {
    HWND add = Control(view->Window(), kvhost::kAddLightId);
    ASSERT_NE(add, nullptr);
    dialog = nullptr;
    const DWORD thread = GetCurrentThreadId();
    std::thread person([this, thread, fill] {
      for (int i = 0; i < 500 && dialog == nullptr; ++i) {
        dialog = wintest::FindThreadWindow(
            thread, [](HWND h) { return wintest::ClassOf(h) == "KelvaneHostDialog" && IsWindowVisible(h) != FALSE; });
        if (dialog == nullptr) Sleep(10);
      }
      if (dialog != nullptr) fill(dialog);
    });
    SendMessageA(add, BM_CLICK, 0, 0);
    person.join();
    ASSERT_NE(dialog, nullptr) << "the add-light dialog did not show";
    view->Refresh();
  }

  static void Fill(HWND d, int r, int g, int b, const char* intensity, int shadows, const char* name) {
    SetDlgItemInt(d, kvhost::kLightRed, r, FALSE);
    SetDlgItemInt(d, kvhost::kLightGreen, g, FALSE);
    SetDlgItemInt(d, kvhost::kLightBlue, b, FALSE);
    SetDlgItemTextA(d, kvhost::kLightIntensity, intensity);
    SendDlgItemMessageA(d, kvhost::kLightShadows, CB_SETCURSEL, shadows, 0);
    SetDlgItemTextA(d, kvhost::kLightName, name);
    PostMessageA(GetDlgItem(d, IDOK), BM_CLICK, 0, 0);
  }

  // The plug-in's button, as its main window shows it.
  HWND PluginButton(const std::string& caption, const std::string& beside) {
    std::string why;
    HWND b = kvhost::FindMainWindowButton(view->Window(), caption, beside, &why);
    EXPECT_NE(b, nullptr) << why;
    return b;
  }

  template <class Fn>
  Fn Export(const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(duz, name)));
  }

  // What the plug-in's own call answers.
  tsxSOBJ* CurrentSelection() { return reinterpret_cast<tsxSOBJ*(__cdecl*)()>(lib.Proc("tsxGetCurrentSelection"))(); }

  ScratchFolder folder{"kelvane-panel-"};
  HostLibrary lib;
  std::unique_ptr<kvhost::HostView> view;
  HMODULE duz = nullptr;
  HWND tree = nullptr;
  HWND dialog = nullptr;
};

TEST_F(ScenePanel, LightsAddedAndSelectedInThePanelFillEachTemplateAndTheNextGoUsesThem) {
  const struct {
    int r, g, b;
    const char* intensityText;
    float intensity;
    int shadowsItem;  // in the dialog's list: none, shadow map, raytraced
    const char* name;
    const char* shown;  // in the tree
    const char* caption;
    const char* beside;
    int answer;  // to "Shadows?", 0 when the light has none
    int shadowType;  // what the template stores then
  } cases[] = {
      {255, 0, 0, "150", 150, 1, "", "Light1 (light, 0 keys)", "Get light properties", "", IDYES, 1},
      {0, 255, 0, "75,5", 75.5f, 2, "Green lamp", "Green lamp (light, 0 keys)", "Get properties", "Create light 2",
       IDNO, 0},
      {0, 0, 255, "40", 40, 0, "", "Light2 (light, 0 keys)", "Get properties", "Create reflection light", 0, 0},
  };
  const std::string file = folder.File("Lights.dat");
  for (size_t i = 0; i < 3; ++i) {
    const auto& c = cases[i];
    AddLightWith([&c](HWND d) { Fill(d, c.r, c.g, c.b, c.intensityText, c.shadowsItem, c.name); });
    HTREEITEM item = FindItem(tree, c.shown);
    ASSERT_NE(item, nullptr) << c.shown;
    // Another node first, so that choosing the light in the tree is what
    // makes it the host's selection.
    lib.Select(nullptr, 0);
    view->Refresh();
    EXPECT_EQ(TreeView_GetSelection(tree), nullptr) << "nothing selected in the host: nothing in the tree";
    TreeView_SelectItem(tree, item);
    tsxSOBJ* light = CurrentSelection();
    ASSERT_NE(light, nullptr) << c.shown;
    EXPECT_STREQ(lib.Info(light).name, c.name[0] ? c.name : (i == 0 ? "Light1" : "Light2"));

    MessageBoxAnswerer answers({c.answer != 0 ? c.answer : IDOK});
    SendMessageA(PluginButton(c.caption, c.beside), BM_CLICK, 0, 0);
    const std::vector<std::string> asked = answers.Stop();
    EXPECT_EQ(asked, c.answer != 0 ? std::vector<std::string>{"[information; Yes No] Shadows?"}
                                   : std::vector<std::string>{})
        << c.caption;

    // The record of that button holds the light; the ones filled before keep
    // what they got, the others their defaults.
    const std::vector<Record> records = hostview::ReadTemplates(file);
    ASSERT_EQ(records.size(), 3u);
    for (size_t j = 0; j < 3; ++j) {
      const Record& r = records[j];
      if (j <= i) {
        EXPECT_EQ(std::vector<int>(r.color, r.color + 4),
                  (std::vector<int>{cases[j].r, cases[j].g, cases[j].b, 0})) << "record " << j << " after " << i;
        EXPECT_EQ(r.intensity, cases[j].intensity) << "record " << j << " after " << i;
        EXPECT_EQ(r.shadowType, cases[j].shadowType) << "record " << j << " after " << i;
        EXPECT_EQ(r.mapSize, 2) << "the host's new light";
      } else {
        EXPECT_EQ(std::vector<int>(r.color, r.color + 4), (std::vector<int>{255, 255, 255, 0})) << "record " << j;
        EXPECT_EQ(r.intensity, 200) << "record " << j;
      }
    }
  }

  // Go makes the rig's lights from the templates; its grouping selects the
  // rig, and the panel follows the host.
  MessageBoxAnswerer none;
  SendMessageA(kvhost::FindGoButton(view->Window()), BM_CLICK, 0, 0);
  EXPECT_EQ(none.Stop(), std::vector<std::string>{});
  view->Refresh();
  EXPECT_EQ(ItemText(tree, TreeView_GetSelection(tree)), "SUN (group, 67 keys)");
  const char* const names[] = {"SunRay", "SunShade", "SunReflect"};
  for (size_t i = 0; i < 3; ++i) {
    kvLightProps p;
    ASSERT_TRUE(lib.GetLightProps(lib.FindNode(names[i]), &p)) << names[i];
    EXPECT_EQ(std::vector<int>(p.color, p.color + 4), (std::vector<int>{cases[i].r, cases[i].g, cases[i].b, 0}))
        << names[i];
    EXPECT_EQ(p.intensity, cases[i].intensity) << names[i];
    EXPECT_EQ(p.shadowType, cases[i].shadowType) << names[i];
  }

  // The rig chosen in the panel is no light: the plug-in says so and leaves
  // the file alone.
  const std::string before = GetFile(file);
  TreeView_SelectItem(tree, FindItem(tree, "SunShade (light, 67 keys)"));
  TreeView_SelectItem(tree, FindItem(tree, "SUN (group, 67 keys)"));
  EXPECT_EQ(lib.Info(CurrentSelection()).type & 0xFF, KVHOST_TYPE_GROUP);
  MessageBoxAnswerer refusal;
  SendMessageA(PluginButton("Get light properties", ""), BM_CLICK, 0, 0);
  EXPECT_EQ(refusal.Stop(), std::vector<std::string>{"[error; OK] First select light."});
  EXPECT_EQ(GetFile(file), before);
}

TEST_F(ScenePanel, TheDialogRefusesABadIntensityAndEscapeAddsNothing) {
  const size_t nodes = TreeView_GetCount(tree);
  MessageBoxAnswerer answers;
  AddLightWith([&answers](HWND d) {
    SetDlgItemTextA(d, kvhost::kLightIntensity, "bright");
    SetForegroundWindow(d);
    SetFocus(GetDlgItem(d, kvhost::kLightIntensity));
    wintest::TypeKey(VK_RETURN, {}, false);  // Enter: the default button, OK
    for (int i = 0; i < 300 && answers.Answered() == 0; ++i) Sleep(10);
    // The refusal answered, the dialog is still there for the keyboard.
    for (int i = 0; i < 300 && wintest::FindVisibleDialog(GetWindowThreadProcessId(d, nullptr)) != nullptr; ++i) {
      Sleep(10);
    }
    if (IsWindowVisible(d)) wintest::TypeKey(VK_ESCAPE, {}, false);
  });
  EXPECT_EQ(answers.Stop(), std::vector<std::string>{"[warning; OK] The intensity is a number of 0 or more."});
  EXPECT_FALSE(IsWindow(dialog)) << "Escape closed it";
  EXPECT_EQ(static_cast<size_t>(TreeView_GetCount(tree)), nodes) << "a cancelled dialog adds no light";
}

// The dialog opens over the middle of the host's window, and its hint under
// the name field shows whole: its text's extent in the control's own font
// fits the control.
TEST_F(ScenePanel, TheDialogOpensOverTheHostWithItsHintWhole) {
  RECT host = {}, box = {}, hintBox = {};
  SIZE extent = {};
  std::string hint;
  ASSERT_TRUE(GetWindowRect(view->Window(), &host));
  AddLightWith([&](HWND d) {
    GetWindowRect(d, &box);
    HWND h = GetDlgItem(d, kvhost::kLightHint);
    hint = wintest::TextOf(h);
    GetClientRect(h, &hintBox);
    HDC dc = GetDC(h);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(h, WM_GETFONT, 0, 0)));
    GetTextExtentPoint32A(dc, hint.c_str(), static_cast<int>(hint.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(h, dc);
    PostMessageA(GetDlgItem(d, IDCANCEL), BM_CLICK, 0, 0);
  });
  EXPECT_NEAR((box.left + box.right) / 2.0, (host.left + host.right) / 2.0, 1.0) << "centred across the host";
  EXPECT_NEAR((box.top + box.bottom) / 2.0, (host.top + host.bottom) / 2.0, 1.0) << "and up and down";
  EXPECT_EQ(hint, "Without a name the host names the light.");
  EXPECT_GT(extent.cx, 0);
  EXPECT_LE(extent.cx, hintBox.right) << "the hint is cut off";
  EXPECT_LE(extent.cy, hintBox.bottom);
}

}  // namespace

namespace {

void PumpFor(int ms) {
  const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
  while (static_cast<int>(GetTickCount() - end) < 0) {
    wintest::Pump();
    Sleep(5);
  }
}

TEST_F(ScenePanel, TheTimelineMovesTheActiveFrameByKeysAndPlaysAndPauses) {
  MessageBoxAnswerer none;
  SendMessageA(kvhost::FindGoButton(view->Window()), BM_CLICK, 0, 0);
  ASSERT_EQ(none.Stop(), std::vector<std::string>{});
  view->Refresh();
  HWND trackbar = Control(view->Window(), kvhost::kTimelineId);
  HWND play = Control(view->Window(), kvhost::kPlayId), pause = Control(view->Window(), kvhost::kPauseId);
  ASSERT_TRUE(trackbar && play && pause);
  EXPECT_EQ(SendMessageA(trackbar, TBM_GETRANGEMIN, 0, 0), 0);
  EXPECT_EQ(SendMessageA(trackbar, TBM_GETRANGEMAX, 0, 0), hostview::kFrames - 1) << "over the keyed frames";
  EXPECT_EQ(SendMessageA(trackbar, TBM_GETPOS, 0, 0), hostview::kFrames - 1) << "where the run left the active time";

  // The keyboard alone: Home, then one frame on.
  SetForegroundWindow(view->Window());
  SetFocus(trackbar);
  wintest::TypeKey(VK_HOME);
  EXPECT_EQ(lib.ActiveTime(), 0.0f);
  wintest::TypeKey(VK_RIGHT);
  EXPECT_EQ(lib.ActiveTime(), 1.0f);
  EXPECT_NE(wintest::TextOf(Control(view->Window(), kvhost::kFrameLabelId)).find("frame 1 of 0 to 66"),
            std::string::npos);

  SendMessageA(play, BM_CLICK, 0, 0);
  EXPECT_FALSE(IsWindowEnabled(play));
  EXPECT_TRUE(IsWindowEnabled(pause));
  PumpFor(400);
  const float played = lib.ActiveTime();
  EXPECT_GT(played, 3.0f) << "play moves on about 30 frames a second";
  SendMessageA(pause, BM_CLICK, 0, 0);
  const float paused = lib.ActiveTime();
  PumpFor(200);
  EXPECT_EQ(lib.ActiveTime(), paused) << "pause holds the frame";
  EXPECT_TRUE(IsWindowEnabled(play));
  EXPECT_EQ(SendMessageA(trackbar, TBM_GETPOS, 0, 0), static_cast<LRESULT>(paused));
}

}  // namespace

// A scene the view has no room to copy (a run near the end of a 32-bit
// address space once took the host down from here): the view shows nothing
// of it and says why, and shows the scene again once there is room.
TEST(HostViewMemory, AViewWithoutRoomForTheSceneSaysSoAndStaysUp) {
  HostLibrary lib;
  ASSERT_TRUE(lib.Load(TsxApiPath()));
  lib.Reset();
  ASSERT_NE(lib.AddNode(nullptr, "Lamp", KVHOST_TYPE_LIGHT), nullptr);
  kvhost::ControlApi starved = lib;
  starved.GetNodeInfo = [](tsxSOBJ*, kvNodeInfo*) -> int { throw std::bad_alloc(); };
  std::unique_ptr<kvhost::HostView> view = kvhost::HostView::Create("Kelvane test host");
  ASSERT_NE(view, nullptr);
  view->Attach(&starved);
  EXPECT_EQ(view->Status(), "Scene: too large for the view to hold; the host keeps it whole");
  view->Attach(&lib);
  EXPECT_EQ(view->Status(), "Scene: 1 node, 0 keys");
  view->Attach(nullptr);
}
