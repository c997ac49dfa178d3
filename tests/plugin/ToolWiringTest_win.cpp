// The Duz tool as the DLL runs it, in this program: the start-up sequence,
// the data query binding the stand-in host library, left clicks making and
// showing the one main window, the about box on a right click, the settings
// reaching the registry at unload, and a Go run keying the rig in the
// stand-in scene.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "plugin/Duz.h"
#include "plugin/tSXPluginHelper.h"
#include "plugin/tsxTypes.h"
#include "settings/IniFile.h"
#include "settings/MemoryRegistry.h"
#include "sun/frmMain.h"
#include "tests/plugin/DuzInProcess_win.h"
#include "tests/support/FormTestSupport_win.h"
#include "tests/support/HostLibrary.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/SettingsKey_win.h"

namespace {

using namespace formtest;

using settingskey::kKeyPath;

using settingskey::SetDword;
// The value as a signed number, or a text saying why there is none.
std::string GetDword(const char* name) { return settingskey::DwordText(name); }
std::string GetString(const char* name) { return settingskey::StringText(name); }

class ToolWiring : public DuzInProcess {};

int FormsNamed(const std::string& name) {
  int n = 0;
  for (int i = 0; i < Screen().FormCount(); ++i) n += Screen().Forms(i)->Name() == name;
  return n;
}

TEST_F(ToolWiring, StartUpCreatesTheStoreAndNoWindow) {
  Load();
  EXPECT_EQ(MainForm, nullptr);
  EXPECT_EQ(FormsNamed("fMain"), 0);
  EXPECT_EQ(PluginHost->PluginName, "Duz");
  HKEY key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  Unload();
  EXPECT_EQ(Ini, nullptr);
  EXPECT_EQ(GetDword("WinPosBA"), "210") << "saved at unload";
}

TEST_F(ToolWiring, ThreeLeftClicksShowOneWindowThreeTimes) {
  Load();
  TfMain* first = &Open();
  ASSERT_NE(first, nullptr);
  for (int click = 2; click <= 3; ++click) {
    SendMessageA(H(first), WM_CLOSE, 0, 0);  // the user closes it: hidden
    Pump();
    ASSERT_FALSE(IsWindowVisible(H(first)));
    EXPECT_EQ(&Open(), first) << "click " << click;
    EXPECT_TRUE(IsWindowVisible(H(first)));
  }
  EXPECT_EQ(FormsNamed("fMain"), 1);
  const TOpenFormList& entries = *PluginHost->OpenForms;
  ASSERT_EQ(entries.size(), 3u);
  for (const auto& e : entries) {
    EXPECT_EQ(e.first, "fMain");
    EXPECT_EQ(e.second, first);
  }
  HWND window = H(first);
  Unload();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(FormsNamed("fMain"), 0);
}

TEST_F(ToolWiring, MainWindowIsAToolWindowOwnedByTheView) {
  Load();
  TfMain& f = Open();
  HWND w = H(&f);
  EXPECT_EQ(f.CreatedParams().exStyle, static_cast<uint32_t>(WS_EX_CONTROLPARENT | WS_EX_TOOLWINDOW));
  EXPECT_EQ(GetWindowLongA(w, GWL_EXSTYLE) & ~WS_EX_WINDOWEDGE, WS_EX_CONTROLPARENT | WS_EX_TOOLWINDOW);
  EXPECT_FALSE(GetWindowLongA(w, GWL_STYLE) & WS_CHILD);
  EXPECT_EQ(GetWindow(w, GW_OWNER), view.Handle());
  EXPECT_EQ(GetAncestor(w, GA_PARENT), GetDesktopWindow());
  EXPECT_TRUE(f.AutoDrag());

  auto at = [](const TControl* c, int x, int y) {
    POINT p = {x, y};
    ClientToScreen(H(c), &p);
    return p;
  };
  // The window's own surface drags; every control on it is a section panel
  // or lies on one, and answers for itself.
  POINT own = at(&f, 100, 100);
  EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(own.x, own.y)), HTCAPTION);
  struct Case {
    const char* what;
    POINT point;
    HWND expected;  // the window the press goes to
  } cases[] = {
      {"a label on a section", at(f.FindComponent("Label1"), 3, 3), H(f.Panel2)},
      {"an edit", at(f.LocLat, 5, 5), H(f.LocLat)},
      {"a plain panel", at(f.Panel3, 99, 1), H(f.Panel3)},
      {"a section", at(f.Panel4, 240, 170), H(f.Panel4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND target = WindowFromPoint(c.point);
    EXPECT_EQ(target, c.expected);
    EXPECT_EQ(SendMessageA(target, WM_NCHITTEST, 0, MAKELPARAM(c.point.x, c.point.y)), HTCLIENT);
  }
}

// The about box as the watcher thread finds it.
struct AboutSeen {
  bool found = false;
  std::string caption, texts;
  LONG style = 0;
  HWND owner = reinterpret_cast<HWND>(1);
  bool centred = false, mainWindowDisabled = false;
  COLORREF background = 0x123456;
  bool whiteText = false;
};

BOOL CALLBACK CollectTexts(HWND h, LPARAM lp) {
  auto* s = reinterpret_cast<std::string*>(lp);
  if (!TextOf(h).empty()) *s += "[" + TextOf(h) + "]";
  return TRUE;
}

bool HasWhitePixel(HWND h) {
  RECT r;
  GetClientRect(h, &r);
  HDC dc = GetDC(h);
  bool white = false;
  for (int y = 0; y < r.bottom && !white; ++y)
    for (int x = 0; x < r.right && !white; ++x) white = GetPixel(dc, x, y) == RGB(255, 255, 255);
  ReleaseDC(h, dc);
  return white;
}

TEST_F(ToolWiring, RightClickShowsTheAboutBoxModallyAndAnyClickClosesIt) {
  Load();
  TfMain& f = Open();
  Type(f.LocLat, "12,34");
  const DWORD thread = GetCurrentThreadId();
  struct Case {
    const char* what;
    std::function<void(HWND box)> click;
  } cases[] = {
      {"the box", [](HWND box) {
         PostMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
         PostMessageA(box, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
       }},
      {"the picture", [](HWND box) {
         HWND picture = FindChild(box, "KelvaneImage");
         PostMessageA(picture, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
         PostMessageA(picture, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
       }},
      {"the text", [](HWND box) {
         HWND text = FindChild(box, "Static", "Kelvane 1.1.0");
         PostMessageA(text, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
         PostMessageA(text, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
       }},
      {"the button", [](HWND box) { PostMessageA(FindChild(box, "Button", "&Ok"), BM_CLICK, 0, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AboutSeen seen;
    HWND mainWindow = H(&f);
    std::thread user([&] {
      HWND box = WaitForUnownedForm(thread);
      if (box == nullptr) return;
      seen.found = true;
      seen.caption = TextOf(box);
      EnumChildWindows(box, CollectTexts, reinterpret_cast<LPARAM>(&seen.texts));
      seen.style = GetWindowLongA(box, GWL_STYLE);
      seen.owner = GetWindow(box, GW_OWNER);
      RECT r;
      GetWindowRect(box, &r);
      seen.centred = std::abs((r.left + r.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2) <= 1 &&
                     std::abs((r.top + r.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2) <= 1;
      seen.mainWindowDisabled = !IsWindowEnabled(mainWindow);
      HDC dc = GetDC(box);
      seen.background = GetPixel(dc, 2, 2);
      ReleaseDC(box, dc);
      seen.whiteText = HasWhitePixel(FindChild(box, "Static", "Kelvane 1.1.0"));
      c.click(box);
    });
    PluginRightClick();  // returns when the box has closed
    user.join();
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.caption, "About Kelvane");
    EXPECT_EQ(seen.texts, "[&Ok][Kelvane 1.1.0]") << "topmost first";
    EXPECT_EQ(seen.owner, nullptr);
    EXPECT_TRUE(seen.style & WS_CAPTION);
    EXPECT_FALSE(seen.style & (WS_SYSMENU | WS_THICKFRAME)) << "a fixed border, no title-bar buttons";
    EXPECT_TRUE(seen.centred);
    EXPECT_TRUE(seen.mainWindowDisabled) << "modal";
    EXPECT_EQ(seen.background, RGB(0, 0, 0));
    EXPECT_TRUE(seen.whiteText);
    EXPECT_EQ(FindUnownedForm(thread), nullptr);
    EXPECT_EQ(FormsNamed("aboutform"), 0) << "a fresh box each time, freed when closed";
    EXPECT_EQ(MainForm, &f);
    EXPECT_TRUE(IsWindowVisible(mainWindow));
    EXPECT_TRUE(IsWindowEnabled(mainWindow));
    EXPECT_EQ(TextOf(H(f.LocLat)), "12,34");
  }
}

// The keys users press to close a box: the focus starts on its button, and
// Enter, Escape and Alt with the button's letter each close it.
TEST_F(ToolWiring, TheAboutBoxClosesWithEnterEscapeAndItsLetter) {
  Load();
  TfMain& f = Open();
  const DWORD thread = GetCurrentThreadId();
  struct Case {
    const char* what;
    WORD key, held;
  } cases[] = {{"Enter", VK_RETURN, 0}, {"Escape", VK_ESCAPE, 0}, {"Alt+O", 'O', VK_MENU}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND focus = nullptr, ok = nullptr;
    std::atomic<bool> closed{false};
    std::thread user([&] {
      HWND box = WaitForUnownedForm(thread);
      if (box == nullptr) return;
      ok = FindChild(box, "Button", "&Ok");
      focus = wintest::FocusOfThread(box);
      wintest::TypeKey(c.key, {c.held}, false);
      for (int i = 0; i < 200 && IsWindow(box); ++i) Sleep(10);
      closed = !IsWindow(box);
      if (!closed) PostMessageA(ok, BM_CLICK, 0, 0);  // the test must not hang
    });
    PluginRightClick();
    user.join();
    EXPECT_NE(ok, nullptr);
    EXPECT_EQ(focus, ok) << "the focus starts on the Ok button";
    EXPECT_TRUE(closed);
  }
  EXPECT_TRUE(IsWindowVisible(H(&f)));
}

// Go pressed from the keyboard, in the program's own message loop.
TEST_F(ToolWiring, EnterOnGoRunsTheAnimation) {
  Load();
  TfMain& f = Open();
  Press(f.ECheck2);
  Type(f.Eframes, "4");
  SetFocus(H(f.AniStep2));
  Pump();
  wintest::TypeKey(VK_TAB);
  ASSERT_EQ(f.FocusedControl(), f.Go);
  wintest::TypeKey(VK_RETURN);
  tsxSOBJ* sun = Host().FindNode("SUN");
  ASSERT_NE(sun, nullptr) << "the run happened";
  kvKey key;
  int keys = 0;
  while (Host().GetKey(sun, keys, &key) != 0) ++keys;
  EXPECT_EQ(keys, 4);
}

// A position stored on a larger screen: the window opens on this one, and
// the registry still holds the stored place after a session in which the
// window was only shown and closed.
TEST_F(ToolWiring, AnOffScreenPositionIsShownOnTheScreenAndStoredAsItWas) {
  Load();
  Unload();  // the key now holds every value
  SetDword("WinPosAA", 3000);
  SetDword("WinPosAB", static_cast<DWORD>(-40));
  Load();
  TfMain& f = Open();
  RECT r;
  GetWindowRect(H(&f), &r);
  EXPECT_LE(r.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_GE(r.top, 0);
  SendMessageA(H(&f), WM_CLOSE, 0, 0);
  Pump();
  Unload();
  EXPECT_EQ(GetDword("WinPosAA"), "3000");
  EXPECT_EQ(GetDword("WinPosAB"), "-40");
}

TEST_F(ToolWiring, ClosedWindowReachesTheRegistryOnlyAtUnload) {
  Load();
  TfMain& f = Open();
  Type(f.LocLat, "45,30");
  Type(f.LocLong, "13,15");
  Choose(f.LocTimeZoneC, 7);
  SendMessageA(H(&f), WM_CLOSE, 0, 0);
  Pump();
  EXPECT_EQ(Ini->Longitude, "45,30");
  EXPECT_EQ(GetString("Longitude"), "<none>") << "nothing is written before the unload";
  Unload();
  EXPECT_EQ(GetString("Longitude"), "45,30") << "the latitude box goes under Longitude";
  EXPECT_EQ(GetString("Latitude"), "13,15");
  EXPECT_EQ(GetDword("TimeZone"), "-5");

  // The next load shows what was stored.
  Load();
  TfMain& again = Open();
  EXPECT_EQ(TextOf(H(again.LocLat)), "45,30");
  EXPECT_EQ(again.LocTimeZoneC->ItemIndex(), 7);
  EXPECT_EQ(TextOf(H(again.LocTimeZoneC)), "-5");
}

// A window still open when the host unloads the plug-in: its entries are
// stored as its closing would store them, but a frame count that does not
// convert keeps the stored one, with no message (nobody can answer one at
// unload). A window that went with the host's view, or with the thread that
// made it (which tells the window nothing), leaves the store as its last
// closing left it: no entry is read from a window that is not there.
TEST_F(ToolWiring, EntriesOfAWindowStillOpenAtUnloadAreStored) {
  enum class Gone { No, WithTheView, WithItsThread };
  struct Case {
    const char* what;
    const char* frames;  // typed after the window was closed once with 5
    Gone gone;
    const char* latitude, *frameCount, *frameStep, *reflection;  // then in the registry
  } cases[] = {
      {"open window", "7", Gone::No, "2,00", "7", "4", "1"},
      {"frame count that does not convert", "2,5", Gone::No, "2,00", "5", "4", "1"},
      {"window gone with the view", "7", Gone::WithTheView, "1,00", "5", "1", "0"},
      {"window gone with its thread", "7", Gone::WithItsThread, "1,00", "5", "1", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settingskey::Delete();
    wintest::MainView caseView;
    Host().SetMainViewHwnd(caseView.Handle());
    Load();
    int left = 0, top = 0;  // as the first closing stored them
    const auto use = [&] {
      TfMain& f = Open();
      Press(f.ECheck2);
      Type(f.LocLat, "1,00");
      Type(f.Eframes, "5");
      SendMessageA(H(&f), WM_CLOSE, 0, 0);
      Pump();
      left = Ini->WinPosAA;
      top = Ini->WinPosAB;
      Open();
      Type(f.LocLat, "2,00");
      Type(f.Eframes, c.frames);
      Type(f.AniStep1, "4");
      Press(f.CreateReflection);
    };
    if (c.gone == Gone::WithItsThread) {
      std::thread(use).join();
      ASSERT_FALSE(IsWindow(H(MainForm))) << "the window went with its thread";
    } else {
      use();
    }
    if (c.gone == Gone::WithTheView) DestroyWindow(caseView.Handle());
    {
      MessageBoxAnswerer boxes;
      Unload();
      EXPECT_EQ(boxes.Stop(), std::vector<std::string>{});
    }
    EXPECT_EQ(GetString("Longitude"), c.latitude) << "the latitude box goes under Longitude";
    EXPECT_EQ(GetDword("FrameCount"), c.frameCount);
    EXPECT_EQ(GetString("FrameStep"), c.frameStep) << "stored after the frame count";
    EXPECT_EQ(GetDword("MiscC"), c.reflection);
    EXPECT_EQ(GetDword("WinPosAA"), std::to_string(left));
    EXPECT_EQ(GetDword("WinPosAB"), std::to_string(top));
  }
}

// A store the registry refuses at unload: the report names the detach, and
// the store, the main window and the host library all stay for a later try.
TEST_F(ToolWiring, FailedSaveAtUnloadKeepsTheStoreTheWindowAndTheLibrary) {
  Load();
  TfMain& f = Open();
  HWND window = H(&f);
  TIni* loaded = Ini;
  TMemoryRegistry refusing;
  refusing.failWriteOf = "Longitude";
  TIni failing(refusing);
  Ini = &failing;
  EXPECT_THROW(HandleDllNotification(kNotifyProcessDetach), ERegistryException);
  EXPECT_EQ(Ini, &failing) << "the store is not freed";
  ASSERT_NE(PluginHost, nullptr) << "the host-binding object lives on";
  EXPECT_NE(TsxApiLibrary, nullptr) << "the host library is still held";
  EXPECT_EQ(MainForm, &f);
  EXPECT_TRUE(IsWindow(window));
  EXPECT_EQ(Reports(), std::vector<std::string>{
                         "Exception occurred in \"Duz\" tSX plugin while detaching the process.\r\n"
                         "The exception is classified as: \r\n\r\n"
                         "ERegistryException : Failed to set data for 'Longitude'"});
  Reports().clear();

  Ini = loaded;
  Unload();
  EXPECT_EQ(Ini, nullptr);
  EXPECT_EQ(PluginHost, nullptr);
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(ToolWiring, StoredTimeZoneSelectsItsItem) {
  Load();
  Unload();  // the key now holds every value, so a changed one is read
  SetDword("TimeZone", static_cast<DWORD>(-5));
  Load();
  TfMain& f = Open();
  EXPECT_EQ(f.LocTimeZoneC->ItemIndex(), 7);
  SendMessageA(H(&f), WM_CLOSE, 0, 0);
  Pump();
  Unload();
  EXPECT_EQ(GetDword("TimeZone"), "-5");
}

TEST_F(ToolWiring, PropertyButtonsTakeTheSelectedLightIntoTheirTemplate) {
  Load();
  TfMain& f = Open();
  {
    MessageBoxAnswerer boxes;
    Press(f.GetLightProp);
    EXPECT_EQ(boxes.Described(), std::vector<std::string>{"[error; OK] First select light."});
  }
  struct Case {
    TBitBtn* button;
    TLightProps TLight::*record;
    float intensity;
  } cases[] = {
      {f.GetLightProp, &TLight::RayProps, 150},
      {f.GetLight2Prop, &TLight::ShadeProps, 60},
      {f.GetReflectProp, &TLight::ReflectProps, 35},
  };
  tsxSOBJ* lamp = Host().AddNode(nullptr, "Lamp", 102);
  Host().Select(lamp, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button->Name());
    kvLightProps props;
    Host().GetLightProps(lamp, &props);
    props.intensity = c.intensity;
    Host().SetLightProps(lamp, &props);
    Press(c.button);
    EXPECT_EQ((f.Light->*c.record).Intensity, c.intensity);
  }
  EXPECT_EQ(f.Light->RayProps.Intensity, 150) << "each button fills only its own template";
}

TEST_F(ToolWiring, GoReplacesTheRigAndKeysEveryFrame) {
  Load();
  TfMain& f = Open();
  Press(f.ECheck2);
  Type(f.Eframes, "3");
  Press(f.ChangeLightIntensity);
  Host().ClearLog();
  Press(f.Go);
  tsxSOBJ* sun = Host().FindNode("SUN");
  ASSERT_NE(sun, nullptr);
  EXPECT_NE(Host().FindNode("SUN/SunShade"), nullptr) << "Create light 2 is ticked by default";
  EXPECT_EQ(Host().CallCount("tsxSobjTreeCreateScript"), 1);
  EXPECT_EQ(Host().CallCount("tsxSceneDraw"), 2);
  std::vector<float> frames;
  kvKey key;
  for (int i = 0; Host().GetKey(sun, i, &key) != 0; ++i) frames.push_back(key.frame);
  EXPECT_EQ(frames, (std::vector<float>{0, 1, 2}));
  tsxSOBJ* ray = Host().FindNode("SUN/SunRay");
  int rayKeys = 0;
  for (; Host().GetKey(ray, rayKeys, &key) != 0; ++rayKeys) {
  }
  EXPECT_GE(rayKeys, 1) << "intensities are keyed";

  // A frame count that is no whole number stops the run before any key,
  // with the framework's report of the text as converted.
  Type(f.Eframes, "2,5");
  Host().ClearLog();
  {
    MessageBoxAnswerer boxes;
    Press(f.Go);
    EXPECT_EQ(boxes.Described(), std::vector<std::string>{"[error; OK] '02,5' is not a valid integer value"});
  }
  sun = Host().FindNode("SUN");
  ASSERT_NE(sun, nullptr) << "the new rig stays, unkeyed";
  EXPECT_EQ(Host().GetKey(sun, 0, &key), 0);
  EXPECT_EQ(Host().CallCount("tsxSceneDraw"), 1) << "no redraw after the failure";
}

}  // namespace
