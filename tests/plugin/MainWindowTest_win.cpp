// The main window made from its layout in this program, with real windows:
// every control where the layout tables put it, the folding sections, the
// settings it reads and stores, the derived field following the user's
// edits through the controls' own notifications, the timing's operations on
// the boxes they name, and the location picker's place in the location
// fields.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/UserLocale.h"
#include "host/hostapp/ImportWatch.h"
#include "locator/frmLocator.h"
#include "settings/IniFile.h"
#include "settings/MemoryRegistry.h"
#include "sun/DateTime.h"
#include "sun/frmMain.h"
#include "tests/locator/LocatorFixture_win.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/FormTestSupport_win.h"

namespace {

using namespace formtest;

// A non-leap year, so that 31 February becomes 28.
const double kToday = sun::EncodeDate(2025, 6, 15) + 0.5;

// The user's locale, asked directly.
std::string LocaleText(LCTYPE what) {
  // Zeroed first, so a failed query yields an empty string instead of stack contents.
  char text[80] = {};
  GetLocaleInfoA(LOCALE_USER_DEFAULT, what, text, sizeof text);
  return text;
}
// The index is zero-based like the month lists: 0 is January, 11 is December. The locale constants
// for the twelve months are consecutive.
std::string MonthName(int index) { return LocaleText(LOCALE_SMONTHNAME1 + index); }

class MainWindow : public ::testing::Test {
 protected:
  // Builds settings that live in memory and a working folder under the system's temporary folder,
  // then points the global Ini at them. Tests change `ini` before Make, because the window takes
  // its values from there when it is made.
  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    folder = std::string(temp) + "kelvane-mainwin\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    // A lights file left by an earlier run must not be found by this one.
    DeleteFileA((folder + "Lights.dat").c_str());
    ini = new TIni(registry);
    ini->Path = folder;
    Ini = ini;
  }
  void TearDown() override {
    // The window goes first, while Ini still points at live settings. A test that frees its window
    // itself has to set `form` to null, or it would be freed twice here.
    if (form != nullptr) form->Free();
    Ini = nullptr;
    delete ini;
  }

  // Created as the tool wiring creates it, here without a host view.
  TfMain& Make(char decimalSeparator = ',') {
    // The fixed clock and the default comma keep dates and number texts the same on every machine.
    // The tests therefore type "0,5" and count on a year of 365 days.
    form = new TfMain(sun::FixedClock(kToday), decimalSeparator);
    form->Create(nullptr);
    form->Show();
    // Lets the messages that follow showing the window run before a test looks at it.
    Pump();
    return *form;
  }

  TMemoryRegistry registry;
  TIni* ini = nullptr;
  TfMain* form = nullptr;
  std::string folder;
};

TEST_F(MainWindow, EveryControlIsWhereTheLayoutPutsIt) {
  TfMain& f = Make();
  const std::string january = MonthName(0);
  // Positions are relative to the parent named in the row. The four sections stack without gaps:
  // their heights 127, 183, 48 and 120 give the tops 0, 127, 310 and 358 and a client height of
  // 478.
  struct Case {
    const char* name;
    const char* windowClass;
    const char* text;
    const char* parent;  // "" for the form
    int left, top, width, height;  // -1: the system's (labels fit their text, lists their font)
  } cases[] = {
      {"Panel2", "KelvanePanel", "", "", 0, 0, 249, 127},
      {"Panel6", "KelvanePanel", "Location", "Panel2", 1, 1, 247, 14},
      {"Label18", "Static", "?", "Panel6", 235, 1, -1, -1},
      {"Label1", "Static", "Latitude:", "Panel2", 9, 28, -1, -1},
      {"LocLat", "Edit", "0", "Panel2", 66, 22, 55, 21},
      {"Label7", "Static", "o", "Panel2", 122, 20, -1, -1},
      {"Label17", "Static", ",'", "Panel2", 131, 27, -1, -1},
      {"Panel3", "KelvanePanel", "", "Panel2", 141, 24, 100, 23},
      {"LocLatN", "Button", "North", "Panel3", 2, 4, 52, 15},
      {"LocLatS", "Button", "South", "Panel3", 52, 5, 54, 14},
      {"Label2", "Static", "Longitude:", "Panel2", 10, 53, -1, -1},
      {"LocLong", "Edit", "0", "Panel2", 66, 48, 55, 21},
      {"Label8", "Static", "o", "Panel2", 122, 44, -1, -1},
      {"Label4", "Static", ",'", "Panel2", 131, 50, -1, -1},
      {"LocLongEast", "Button", "East", "Panel2", 143, 49, 51, 15},
      {"LocLongWest", "Button", "West", "Panel2", 192, 49, 55, 16},
      {"Label16", "Static", "Time zone:", "Panel2", 8, 76, -1, -1},
      {"LocTimeZoneC", "ComboBox", "0", "Panel2", 66, 71, 68, -1},
      {"BitBtn1", "Button", "Get/Set location", "Panel2", 139, 73, 101, 19},
      {"Label13", "Static", "North in the scene:", "Panel2", 10, 106, -1, -1},
      {"LocNorth", "Edit", "0", "Panel2", 119, 100, 55, 21},
      {"Label14", "Static", "o", "Panel2", 176, 97, -1, -1},

      {"Panel4", "KelvanePanel", "", "", 0, 127, 249, 183},
      {"Panel5", "KelvanePanel", "Start and stop time:", "Panel4", 1, 1, 247, 14},
      {"chkLST", "Button", "Use solar time (versus clock time)", "Panel4", 8, 19, 209, 17},
      {"Panel11", "KelvanePanel", "", "Panel4", -27, 38, 275, 2},
      {"Label3", "Static", "Month:", "Panel4", 24, 46, -1, -1},
      {"BMonth", "ComboBox", january.c_str(), "Panel4", 63, 43, 82, -1},
      {"Label10", "Static", "Day:", "Panel4", 152, 47, -1, -1},
      {"BDay", "ComboBox", "1", "Panel4", 182, 42, 53, -1},
      {"Label12", "Static", "Hour:", "Panel4", 25, 71, -1, -1},
      {"BHour", "Edit", "12:00", "Panel4", 63, 68, 68, 21},
      {"Label11", "Static", "(hh:mm) , 24 hour time", "Panel4", 135, 72, -1, -1},
      {"Panel1", "KelvanePanel", "", "Panel4", 1, 93, 275, 2},
      {"Echeck1", "Button", "Month:", "Panel4", 5, 101, 48, 15},
      {"EMonth", "ComboBox", january.c_str(), "Panel4", 62, 99, 82, -1},
      {"Label5", "Static", "Day:", "Panel4", 151, 103, -1, -1},
      {"EDay", "ComboBox", "1", "Panel4", 180, 99, 53, -1},
      {"Label6", "Static", "Hour:", "Panel4", 24, 127, -1, -1},
      {"EHour", "Edit", "12:00", "Panel4", 62, 125, 68, 21},
      {"Label9", "Static", "(hh:mm) , 24 hour time", "Panel4", 134, 128, -1, -1},
      {"ECheck2", "Button", "Frames:", "Panel4", 4, 160, 57, 13},
      {"Eframes", "Edit", "1", "Panel4", 62, 155, 82, 21},

      {"Panel7", "KelvanePanel", "", "", 0, 310, 249, 48},
      {"Panel8", "KelvanePanel", "Animation", "Panel7", 1, 1, 247, 14},
      {"Label15", "Static", "Frame step:", "Panel7", 9, 22, -1, -1},
      {"AniStep1", "Edit", "1", "Panel7", 71, 19, 46, 21},
      {"AniStep2", "ComboBox", "Hour", "Panel7", 121, 19, 78, -1},
      {"Go", "Button", "", "Panel7", 208, 18, 32, 25},

      {"Panel10", "KelvanePanel", "", "", 0, 358, 249, 120},
      {"Panel9", "KelvanePanel", "Options", "Panel10", 1, 1, 247, 14},
      {"GetLightProp", "Button", "Get light properties", "Panel10", 6, 20, 237, 19},
      {"CreateLight2", "Button", "Create light 2", "Panel10", 5, 45, 91, 12},
      {"GetLight2Prop", "Button", "Get properties", "Panel10", 140, 39, 103, 19},
      {"CreateReflection", "Button", "Create reflection light", "Panel10", 5, 65, 131, 12},
      {"GetReflectProp", "Button", "Get properties", "Panel10", 140, 58, 103, 19},
      {"ChangeLightIntensity", "Button", "Change light intensity (not just position)", "Panel10", 5, 83, 207, 15},
      {"ClearLights", "Button", "Clear all lights", "Panel10", 5, 100, 92, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TControl* control = f.FindComponent(c.name);
    ASSERT_NE(control, nullptr);
    HWND h = H(control);
    ASSERT_TRUE(IsWindow(h));
    EXPECT_EQ(ClassOf(h), c.windowClass);
    EXPECT_EQ(TextOf(h), c.text);
    // The window tree must match too, not just the positions: a control with the right numbers
    // under the wrong panel would not fold with its section.
    HWND parent = *c.parent != 0 ? H(f.FindComponent(c.parent)) : H(&f);
    EXPECT_EQ(GetParent(h), parent);
    ExpectPlaced(h, c.left, c.top, c.width, c.height);
    EXPECT_TRUE(IsWindowVisible(h));
  }
  EXPECT_EQ(TextOf(H(&f)), "Kelvane");
  EXPECT_EQ(ClientWidthOf(H(&f)), 249);
  EXPECT_EQ(ClientHeightOf(H(&f)), 478);
  EXPECT_EQ(f.HelpFile(), "kelvane.hlp");
  // A dialog border whose only title-bar button is Close.
  const LONG style = GetWindowLongA(H(&f), GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
}

TEST_F(MainWindow, FontsTitleBarsAndHints) {
  TfMain& f = Make();
  const LOGFONTA body = FontOf(H(f.LocLat));
  EXPECT_STREQ(body.lfFaceName, "MS Sans Serif");
  // A negative height is the character height in pixels: 8 points at 96 dots per inch are 8 * 96 /
  // 72 = 10.67, rounded to 11. The 10-point signs below come to 13 in the same way.
  EXPECT_EQ(body.lfHeight, -11);
  for (const char* sign : {"Label7", "Label17", "Label8", "Label4", "Label14"}) {
    SCOPED_TRACE(sign);
    EXPECT_EQ(FontOf(H(f.FindComponent(sign))).lfHeight, -13) << "10 points";
  }
  // The four title bars that fold their sections when clicked must look alike.
  for (TPanel* bar : {f.Panel6, f.Panel5, f.Panel8, f.Panel9}) {
    SCOPED_TRACE(bar->Name());
    EXPECT_EQ(bar->Align(), TAlign::alTop);
    EXPECT_EQ(bar->BevelInner(), TBevelCut::bvRaised);
    EXPECT_EQ(bar->BevelOuter(), TBevelCut::bvNone);
    EXPECT_EQ(bar->Alignment(), TAlignment::taLeftJustify);
    EXPECT_TRUE(bar->Font().bold);
    EXPECT_EQ(bar->Color(), kSystemColorFlag | 16) << "clBtnShadow";
    EXPECT_EQ(bar->Font().color, kSystemColorFlag | 18) << "clBtnText";
  }
  EXPECT_EQ(f.Label18->Hint(), ":)");
  EXPECT_TRUE(f.Label18->ShowHint());
  EXPECT_EQ(f.LocNorth->Hint(),
            "Direction of north in the scene in degrees. E.g. X axes (positive)  is 0, Y axses is 90 degrees.");
  EXPECT_TRUE(f.LocNorth->ShowHint());
  // The three property buttons carry their picture right of the caption.
  for (TBitBtn* b : {f.GetLightProp, f.GetLight2Prop, f.GetReflectProp}) {
    EXPECT_EQ(b->Layout(), TButtonLayout::blGlyphRight);
    EXPECT_EQ(b->Margin(), 10);
    EXPECT_FALSE(b->Glyph().Empty());
  }
  EXPECT_FALSE(f.Go->Glyph().Empty());
}

TEST_F(MainWindow, ListsAreFilledFromTheLocaleAndTheSettings) {
  // Months and days are stored as zero-based list positions, so 11 is December and day position 30
  // shows "31". The time zone is stored as its value instead.
  ini->StartMonthIdx = 11;
  ini->EndMonthIdx = 0;
  ini->StartDayIdx = 30;
  ini->EndDayIdx = 4;
  ini->TimeZone = -5;
  ini->FrameStepUnit = 3;
  TfMain& f = Make();
  EXPECT_EQ(f.BMonth->ItemCount(), 12);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(f.BMonth->Item(i), MonthName(i));
    EXPECT_EQ(f.EMonth->Item(i), MonthName(i));
  }
  EXPECT_EQ(f.BMonth->ItemIndex(), 11);
  EXPECT_EQ(f.EMonth->ItemIndex(), 0);
  EXPECT_EQ(f.BDay->ItemCount(), 32);
  EXPECT_EQ(f.BDay->Item(31), "32");
  EXPECT_EQ(f.BDay->ItemIndex(), 30);
  EXPECT_EQ(f.EDay->ItemIndex(), 4);
  EXPECT_EQ(f.LocTimeZoneC->ItemCount(), 25);
  EXPECT_EQ(f.LocTimeZoneC->Item(0), "-12");
  EXPECT_EQ(f.LocTimeZoneC->Item(24), "12");
  // The zone list starts at -12, so the zone -5 sits at position -5 + 12 = 7.
  EXPECT_EQ(f.LocTimeZoneC->ItemIndex(), 7);
  EXPECT_EQ(TextOf(H(f.LocTimeZoneC)), "-5");
  EXPECT_EQ(f.AniStep2->ItemCount(), 5);
  // The units are Minut, Hour, Day, Week and one more, counted from 0, so the stored 3 selects
  // Week.
  EXPECT_EQ(TextOf(H(f.AniStep2)), "Week");
  // Storing an untouched window must turn list positions back into the same settings, with the
  // zone again as a value and not as position 7.
  f.StoreToIni();
  EXPECT_EQ(ini->TimeZone, -5);
  EXPECT_EQ(ini->FrameStepUnit, 3);
}

// Run once more in a German locale by the build: month names and the
// decimal separator of a window made as the tool makes it.
TEST_F(MainWindow, MonthNamesAndDecimalSeparatorFollowTheUserLocale) {
  // Made without Make, whose fixed clock and comma would hide what the window takes from the
  // system.
  form = new TfMain;  // the computer's clock, the user's separator
  form->Create(nullptr);
  TfMain& f = *form;
  // The locale may give a longer text; the window keeps a single character, so the first one is
  // compared.
  const char separator = LocaleText(LOCALE_SDECIMAL)[0];
  EXPECT_EQ(f.DecimalSeparator, separator);
  ASSERT_EQ(f.BMonth->ItemCount(), 12);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(f.BMonth->Item(i), MonthName(i)) << i;
    EXPECT_EQ(f.EMonth->Item(i), MonthName(i)) << i;
  }
  EXPECT_EQ(TextOf(H(f.BMonth)), MonthName(0));
  // Half a day typed the user's way, two steps from 1 January 12:00.
  Press(f.ECheck2);
  Choose(f.AniStep2, 2);
  Type(f.AniStep1, std::string("0") + separator + "5");
  Type(f.Eframes, "3");
  // The first frame is the start itself, so 3 frames are 2 steps: 2 * 0.5 days after 1 January
  // 12:00 is 2 January 12:00, position 1. A separator read wrongly would give another end.
  EXPECT_EQ(f.EDay->ItemIndex(), 1);
  EXPECT_EQ(TextOf(H(f.EHour)), "12:00");
}

// Typing a day leaves the list without a selection; the day typed is what
// is stored, as the item that shows it.
TEST_F(MainWindow, TypedDaysAreStoredAsTheirItems) {
  TfMain& f = Make();
  // Typed text selects no list item, so storing ItemIndex as it stands would lose the day. The
  // position has to come from the text: "15" becomes 14 and "9" becomes 8.
  TypeInCombo(f.BDay, "15");
  TypeInCombo(f.EDay, "9");
  EXPECT_EQ(TextOf(H(f.BDay)), "15");
  f.StoreToIni();
  EXPECT_EQ(ini->StartDayIdx, 14);
  EXPECT_EQ(ini->EndDayIdx, 8);
  TypeInCombo(f.BDay, "x");  // no day: the box falls back to 1
  EXPECT_EQ(TextOf(H(f.BDay)), "1");
  f.StoreToIni();
  EXPECT_EQ(ini->StartDayIdx, 0);
}

TEST_F(MainWindow, UnitOutsideTheListLeavesNoSelection) {
  // The list has positions 0 to 4; an index beyond them must not stop the window from opening.
  ini->FrameStepUnit = 7;
  TfMain& f = Make();
  EXPECT_EQ(f.AniStep2->ItemIndex(), -1);
}

TEST_F(MainWindow, FoldingSectionsSetsTheClientHeight) {
  TfMain& f = Make();
  HWND w = H(&f);
  ASSERT_EQ(ClientHeightOf(w), 478);
  // A folded section keeps 18 pixels for its title bar, so folding Location takes 127 - 18 = 109
  // off the height: 478 - 109 = 369.
  ClickAt(H(f.Panel6), 20, 5);  // the Location title bar
  EXPECT_EQ(ClientHeightOf(w), 369);
  EXPECT_EQ(RectInParent(H(f.Panel2)).bottom, 18);
  EXPECT_EQ(RectInParent(H(f.Panel4)).top, 18) << "the sections below move up";
  EXPECT_EQ(RectInParent(H(f.Panel10)).top, 18 + 183 + 48);
  ClickAt(H(f.Panel5), 20, 5);
  ClickAt(H(f.Panel8), 20, 5);
  ClickAt(H(f.Panel9), 20, 5);
  // All four folded leave 4 * 18 = 72.
  EXPECT_EQ(ClientHeightOf(w), 72);
  for (TPanel* section : {f.Panel2, f.Panel4, f.Panel7, f.Panel10}) EXPECT_EQ(section->Height(), 18);
  ClickAt(H(f.Panel8), 20, 5);  // a folded title bar opens its section again
  // Only the third section opens again: its 18 pixels are replaced by its full 48, giving 102.
  EXPECT_EQ(ClientHeightOf(w), 72 - 18 + 48);
  EXPECT_EQ(RectInParent(H(f.Panel10)).top, 18 + 18 + 48);
  f.StoreToIni();
  // One flag per section from top to bottom; the third is true because it was opened again just
  // before.
  EXPECT_FALSE(ini->SetOpnB);
  EXPECT_FALSE(ini->SetOpnC);
  EXPECT_TRUE(ini->SetOpnD);
  EXPECT_FALSE(ini->SetOpnE);
}

TEST_F(MainWindow, StoredFoldsAndPositionAreRestored) {
  ini->SetOpnB = false;
  ini->SetOpnE = false;
  ini->WinPosAA = 123;
  ini->WinPosAB = 45;
  TfMain& f = Make();
  // The first and the last section start folded: 478 - 127 - 120 + 36 = 267.
  EXPECT_EQ(ClientHeightOf(H(&f)), 478 - 127 - 120 + 2 * 18);
  RECT r;
  GetWindowRect(H(&f), &r);
  EXPECT_EQ(r.left, 123);
  EXPECT_EQ(r.top, 45);
}

TEST_F(MainWindow, SettingsGoToTheirControlsAndBackSwapped) {
  // The setting called Longitude feeds the latitude box and the one called Latitude the longitude
  // box, on reading and on storing alike. Changing one direction alone would exchange the user's
  // coordinates.
  ini->Longitude = "46,03";  // the latitude text
  ini->Latitude = "14,30";   // the longitude text
  ini->NorthInScene = "90";
  // False selects the second button of each pair, South here and West in the next setting.
  ini->NnS = false;
  ini->EnW = false;
  ini->LocalSolarTime = true;
  ini->StartHour = "05:00";
  // This stored end is replaced as soon as the window opens, because with UseStopDate false the
  // end is derived from the frame count.
  ini->EndHour = "21:30";
  ini->UseStopDate = false;
  ini->FrameCount = 25;
  ini->FrameStep = "2";
  ini->MiscA = false;
  ini->MiscB = false;
  ini->MiscC = true;
  ini->MiscD = true;
  TfMain& f = Make();
  EXPECT_EQ(TextOf(H(f.LocLat)), "46,03");
  EXPECT_EQ(TextOf(H(f.LocLong)), "14,30");
  EXPECT_EQ(TextOf(H(f.LocNorth)), "90");
  EXPECT_TRUE(f.LocLatS->Checked());
  EXPECT_FALSE(f.LocLatN->Checked());
  EXPECT_TRUE(f.LocLongWest->Checked());
  EXPECT_TRUE(f.chkLST->Checked());
  EXPECT_FALSE(IsWindowEnabled(H(f.LocTimeZoneC))) << "solar time needs no zone";
  EXPECT_EQ(TextOf(H(f.BHour)), "05:00");
  EXPECT_TRUE(f.ECheck2->Checked());
  EXPECT_TRUE(IsWindowEnabled(H(f.Eframes)));
  // The casts are needed because the braces hold pointers to different control classes. With the
  // end given by frames, the date fields and their labels are switched off together.
  for (TControl* endField : {static_cast<TControl*>(f.EMonth), static_cast<TControl*>(f.EDay),
                             static_cast<TControl*>(f.EHour), static_cast<TControl*>(f.Label5),
                             static_cast<TControl*>(f.Label6), static_cast<TControl*>(f.Label9)})
    EXPECT_FALSE(IsWindowEnabled(H(endField))) << endField->Name();
  // The derived end: 24 steps of 2 hours after 1 January 05:00.
  EXPECT_EQ(TextOf(H(f.Eframes)), "25");
  // 25 frames are 24 steps of 2 hours, 48 hours in all: 1 January 05:00 becomes 3 January 05:00.
  EXPECT_EQ(TextOf(H(f.EDay)), "3");
  EXPECT_EQ(TextOf(H(f.EHour)), "05:00");
  EXPECT_EQ(TextOf(H(f.AniStep1)), "2");
  EXPECT_FALSE(f.ClearLights->Checked());
  EXPECT_FALSE(f.CreateLight2->Checked());
  EXPECT_TRUE(f.CreateReflection->Checked());
  EXPECT_TRUE(f.ChangeLightIntensity->Checked());

  Type(f.LocLat, "45,30");
  Type(f.LocLong, "13,15");
  Press(f.LocLatN);
  // Switches solar time off, which gives the time zone list back to the user.
  Press(f.chkLST);
  EXPECT_TRUE(IsWindowEnabled(H(f.LocTimeZoneC)));
  Press(f.ClearLights);
  f.StoreToIni();
  EXPECT_EQ(ini->Longitude, "45,30");
  EXPECT_EQ(ini->Latitude, "13,15");
  // The pair follows the button pressed, while EnW below stays false because nobody touched East
  // and West.
  EXPECT_TRUE(ini->NnS);
  EXPECT_FALSE(ini->EnW);
  EXPECT_FALSE(ini->LocalSolarTime);
  EXPECT_FALSE(ini->UseStopDate);
  EXPECT_EQ(ini->FrameCount, 25);
  // The derived end is what gets stored, in place of the 21:30 set above; day position 2 is the
  // 3rd.
  EXPECT_EQ(ini->EndHour, "05:00");
  EXPECT_EQ(ini->EndDayIdx, 2);
  EXPECT_TRUE(ini->MiscA);
  EXPECT_TRUE(ini->MiscC);
}

TEST_F(MainWindow, CloseStoresAndHidesOrKeepsTheWindowOnABadFrameCount) {
  TfMain& f = Make();
  Press(f.ECheck2);
  // A fraction is accepted while typing and moves the derived end, but the setting is a whole
  // number, so storing it fails at close.
  Type(f.Eframes, "2,5");
  Type(f.AniStep1, "3");
  Press(f.ClearLights);  // MiscA true -> false
  // Read from the window, since the edits above have already moved the derived end hour.
  const std::string endHour = TextOf(H(f.EHour));
  // A marker no control contains: it survives only if storing stops before the frame step, whose
  // box now holds "3".
  ini->FrameStep = "kept";
  {
    // Has to exist before the close is sent, because the error box waits for an answer. It is
    // stopped inside this block, before the window's state is checked.
    MessageBoxAnswerer boxes;
    SendMessageA(H(&f), WM_CLOSE, 0, 0);
    // Waits up to two seconds for the box and ends as soon as one has been answered.
    for (int i = 0; i < 200 && boxes.Answered() == 0; ++i) Sleep(10);
    Pump();
    EXPECT_EQ(boxes.Stop(), std::vector<std::string>{"[error; OK] '2,5' is not a valid integer value"});
  }
  EXPECT_TRUE(IsWindowVisible(H(&f))) << "a failed close keeps the window";
  EXPECT_EQ(ini->EndHour, endHour) << "the values before the frame count are stored";
  EXPECT_FALSE(ini->UseStopDate);
  EXPECT_EQ(ini->FrameCount, 1) << "from the frame count on nothing is stored";
  EXPECT_EQ(ini->FrameStep, "kept");
  // The box was unchecked above, yet the setting keeps its old value because it is stored after
  // the frame count.
  EXPECT_TRUE(ini->MiscA);

  // With a whole number the same close goes through, and the values held back the first time are
  // now stored.
  Type(f.Eframes, "30");
  SendMessageA(H(&f), WM_CLOSE, 0, 0);
  Pump();
  EXPECT_FALSE(IsWindowVisible(H(&f)));
  EXPECT_EQ(ini->FrameCount, 30);
  EXPECT_EQ(ini->FrameStep, "3");
  EXPECT_FALSE(ini->MiscA);
  // Shown again, it is the same window with the same contents.
  f.Show();
  Pump();
  EXPECT_EQ(TextOf(H(f.Eframes)), "30");
  EXPECT_EQ(TextOf(H(f.AniStep1)), "3");
}

// End by date: the frame count follows the end fields and the step.
TEST_F(MainWindow, EditingTheEndOrTheStepRecountsTheFrames) {
  ini->StartMonthIdx = 2;  // 1 March 12:00
  ini->EndMonthIdx = 2;
  TfMain& f = Make();
  ASSERT_TRUE(f.Echeck1->Checked());
  ASSERT_EQ(TextOf(H(f.Eframes)), "1") << "start and end equal";
  struct Step {
    const char* what;
    std::function<void()> edit;
    const char* frames;
  } steps[] = {
      {"end day 2 March", [&] { Choose(f.EDay, 1); }, "25"},
      {"end hour 13:00", [&] { Type(f.EHour, "13:00"); }, "26"},
      {"step unit Minut", [&] { Choose(f.AniStep2, 0); }, "1501"},
      {"step unit Day", [&] { Choose(f.AniStep2, 2); }, "2"},
      {"empty step abandons", [&] { Type(f.AniStep1, ""); }, "2"},
      {"step 0,5 days", [&] { Type(f.AniStep1, "0,5"); }, "3"},
      {"end month April", [&] { Choose(f.EMonth, 3); }, "65"},
      {"end day typed 31 April", [&] { TypeInCombo(f.EDay, "31"); }, "121"},
      {"end before the start: next year", [&] { Choose(f.EMonth, 0); }, "671"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.edit();
    EXPECT_EQ(TextOf(H(f.Eframes)), s.frames);
    EXPECT_FALSE(f.Updating) << "cleared after every recalculation, an abandoned one too";
  }
  EXPECT_EQ(TextOf(H(f.EDay)), "30") << "31 April was read as 30 April, and the box shows it";
}

// The end-mode buttons enable their fields by the sender's tag; the
// handler's sender may be anything the toolkit raises an event with.
TEST_F(MainWindow, EndModeAndSolarTimeEnableTheirFields) {
  TfMain& f = Make();
  const std::vector<TControl*> endDate = {f.EHour, f.EMonth, f.EDay, f.Label5, f.Label6, f.Label9};
  auto expectEndByDate = [&](bool byDate) {
    EXPECT_EQ(f.Eframes->Enabled(), !byDate);
    for (TControl* c : endDate) EXPECT_EQ(c->Enabled(), byDate) << c->Name();
  };
  f.Echeck1Click(f.ECheck2);  // "Frames:"
  expectEndByDate(false);
  f.Echeck1Click(f.Echeck1);  // "Month:"
  expectEndByDate(true);
  f.Echeck1Click(f.ECheck2);
  for (TObject* other : {static_cast<TObject*>(f.Go), static_cast<TObject*>(&f), static_cast<TObject*>(nullptr)})
    f.Echeck1Click(other);
  expectEndByDate(false);

  f.chkLST->SetChecked(true);
  f.chkLSTClick(f.chkLST);
  EXPECT_FALSE(f.LocTimeZoneC->Enabled());
  f.chkLST->SetChecked(false);
  f.chkLSTClick(f.chkLST);
  EXPECT_TRUE(f.LocTimeZoneC->Enabled());
}

// The design's timing operations on this window read the boxes they name
// and show what they correct in them.
TEST_F(MainWindow, TheTimingOperationsReadAndCorrectTheirBoxes) {
  TfMain& f = Make();
  EXPECT_EQ(f.GetYear(), 2025);
  f.Updating = true;  // the edits below must not recalculate
  Type(f.BHour, "7:5");
  Type(f.EHour, "25:70");
  Choose(f.BMonth, 1);  // February: its own event lowers nothing yet
  Choose(f.EMonth, 3);  // April
  TypeInCombo(f.EDay, "31");
  Type(f.AniStep1, "2");
  Choose(f.AniStep2, 2);
  f.Updating = false;
  EXPECT_EQ(f.ReadHour(f.BHour).hour, 7);
  EXPECT_EQ(f.ReadHour(f.EHour).minute, 10);
  EXPECT_EQ(f.EncodeDateSoft(f.EMonth, f.EDay, 2025), sun::EncodeDate(2025, 4, 30));
  EXPECT_EQ(TextOf(H(f.EDay)), "30") << "the day used";
  EXPECT_EQ(f.FrameStep(), 2.0f);
  TypeInCombo(f.BDay, "30");  // the start day corrects itself at once
  EXPECT_EQ(TextOf(H(f.BDay)), "28");
  f.ReadTime(true);
  EXPECT_EQ(f.StartTime, sun::EncodeDate(2025, 2, 28) + sun::EncodeTime(7, 5, 0));
  EXPECT_EQ(f.EndTime, sun::EncodeDate(2025, 4, 30) + sun::EncodeTime(1, 10, 0));
}

// "Get/Set location" opens the picker for this window; what it writes and
// reads goes through the location fields.
TEST_F(MainWindow, ThePickersPlaceGoesIntoTheLocationFields) {
  ini->PathLoc = "";  // no list to write
  TfMain& f = Make();
  Type(f.LocNorth, "33");
  LocatorView = locator::TMapView{};
  LocatorView.ZoomMode = false;
  locatortest::PendingSteps() = [](TfLocator& p) {
    locatortest::MoveTo(p, 229, 42);
    locatortest::MouseAt(p, WM_LBUTTONUP, 229, 42);
  };
  SetTimer(nullptr, 0, 1, locatortest::RunPendingSteps);
  Press(f.BitBtn1);
  ASSERT_FALSE(locatortest::PendingSteps()) << "the picker ran the steps";
  const std::string sep(1, UserDecimalSeparator());
  EXPECT_EQ(TextOf(H(f.LocLat)), "52" + sep + "12");
  EXPECT_EQ(TextOf(H(f.LocLong)), "26" + sep + "06");
  EXPECT_TRUE(f.LocLatN->Checked());
  EXPECT_TRUE(f.LocLongEast->Checked());
  EXPECT_EQ(TextOf(H(f.LocTimeZoneC)), "2");
  EXPECT_EQ(TextOf(H(f.LocNorth)), "33") << "north in the scene is not the picker's";

  struct Case {
    locator::TLocationFields place;
    int zoneIndex;  // the item selected; -1: none
    int zoneRead;   // what the fields give back
  } cases[] = {
      {{"12,03", "77,02", false, false, -5}, 7, -5},
      {{"0,00", "198,00", false, true, 14}, -1, -13},  // beyond the list: no zone selected
      {{"90,00", "180,00", true, false, -12}, 0, -12},
      {{"1,00", "2,00", true, true, 13}, -1, -13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place.longitude + " zone " + std::to_string(c.place.zone));
    f.SetLocation(c.place);
    EXPECT_EQ(TextOf(H(f.LocLat)), c.place.latitude);
    EXPECT_EQ(TextOf(H(f.LocLong)), c.place.longitude);
    EXPECT_EQ(f.LocLatN->Checked(), c.place.north);
    EXPECT_EQ(f.LocLatS->Checked(), !c.place.north);
    EXPECT_EQ(f.LocLongEast->Checked(), c.place.east);
    EXPECT_EQ(f.LocLongWest->Checked(), !c.place.east);
    EXPECT_EQ(f.LocTimeZoneC->ItemIndex(), c.zoneIndex);
    const locator::TLocationFields read = f.Location();
    EXPECT_EQ(read.latitude, c.place.latitude);
    EXPECT_EQ(read.longitude, c.place.longitude);
    EXPECT_EQ(read.north, c.place.north);
    EXPECT_EQ(read.east, c.place.east);
    EXPECT_EQ(read.zone, c.zoneRead);
  }
  EXPECT_EQ(TextOf(H(f.LocNorth)), "33");
  f.StoreToIni();
  EXPECT_EQ(ini->Longitude, "1,00") << "the latitude text, stored under Longitude";
  EXPECT_EQ(ini->Latitude, "2,00");
}

// End by frames: the end date follows the frame count and the step; the
// start fields only correct their own day.
TEST_F(MainWindow, EditingTheFrameCountMovesTheEnd) {
  ini->StartMonthIdx = 2;
  ini->EndMonthIdx = 2;
  TfMain& f = Make();
  Press(f.ECheck2);
  ASSERT_TRUE(IsWindowEnabled(H(f.Eframes)));
  ASSERT_FALSE(IsWindowEnabled(H(f.EHour)));
  // 24 steps of one hour lead from 1 March 12:00 to 2 March 12:00.
  Type(f.Eframes, "25");
  EXPECT_EQ(f.EMonth->ItemIndex(), 2);
  EXPECT_EQ(f.EDay->ItemIndex(), 1);
  EXPECT_EQ(TextOf(H(f.EHour)), "12:00");
  Type(f.Eframes, "2,5");  // fractions give an end date
  EXPECT_EQ(f.EDay->ItemIndex(), 0);
  // 2.5 frames are 1.5 steps, which is an hour and a half after 12:00 on the same day.
  EXPECT_EQ(TextOf(H(f.EHour)), "13:30");
  Choose(f.AniStep2, 2);
  Type(f.AniStep1, "0,7");
  Type(f.Eframes, "10");
  EXPECT_EQ(f.EDay->ItemIndex(), 6);
  // Nine steps of 0.7 days are 6.3 days, exactly 7 March 19:12. In single precision 0.7 is
  // slightly too small, so the end falls just before that minute and is cut down to 19:11.
  // Computing in double precision would change this result.
  EXPECT_EQ(TextOf(H(f.EHour)), "19:11") << "the single-precision step falls short of 19:12";

  Choose(f.BMonth, 1);  // February
  TypeInCombo(f.BDay, "31");
  // The fixed clock's year, 2025, has no 29 February, so 31 is corrected to 28.
  EXPECT_EQ(TextOf(H(f.BDay)), "28");
  EXPECT_EQ(f.EDay->ItemIndex(), 6) << "a start edit does not move the end";
  // Going back to the end by date switches the two groups of fields the other way round.
  Press(f.Echeck1);
  EXPECT_TRUE(IsWindowEnabled(H(f.EHour)));
  EXPECT_FALSE(IsWindowEnabled(H(f.Eframes)));
}

// A position stored on a larger screen, or on a monitor since unplugged:
// the window opens where its caption can be taken hold of, and the stored
// value stays what it was until the user moves the window.
TEST_F(MainWindow, AStoredPositionOffTheScreenOpensWhereTheUserCanReachIt) {
  // The work area leaves out the taskbar, so a window inside it is not covered by the bar.
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const int halfOff = work.right - 120;  // half of the 255-pixel window off the right edge
  struct Case {
    const char* what;
    int left, top;
    // True where nothing of the window would be on the screen and it must be brought fully inside.
    // The window half off the edge can still be dragged and has to stay where it was stored.
    bool moved;
  } cases[] = {
      {"right of the screen", 3000, 85, true},
      {"below the screen", 350, 3000, true},
      {"left of the screen", -3000, 85, true},
      {"above the screen", 350, -3000, true},
      {"half off the right edge", halfOff, 85, false},
      {"on the screen", 123, 45, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ini->WinPosAA = c.left;
    ini->WinPosAB = c.top;
    TfMain& f = Make();
    RECT r;
    GetWindowRect(H(&f), &r);
    if (c.moved) {
      EXPECT_GE(r.left, work.left);
      EXPECT_GE(r.top, work.top);
      EXPECT_LE(r.right, work.right);
      EXPECT_LE(r.bottom, work.bottom);
    } else {
      EXPECT_EQ(r.left, c.left);
      EXPECT_EQ(r.top, c.top);
    }
    // Probes the middle of the visible part of the caption. For the window half off the edge the
    // right side is cut to the work area, so the point lies 60 pixels inside it and not beyond the
    // screen.
    EXPECT_EQ(WindowFromPoint(POINT{(r.left + std::min<LONG>(r.right, work.right)) / 2, r.top + 8}), H(&f))
        << "the caption is on the screen";
    f.StoreToIni();
    // The correction is for display only. Without a move by the user the stored place survives, so
    // the window returns to it once the larger screen is back.
    EXPECT_EQ(ini->WinPosAA, c.left) << "the stored place is kept";
    EXPECT_EQ(ini->WinPosAB, c.top);
    // Each round needs a window of its own; the null tells TearDown that nothing is left to free.
    form->Free();
    form = nullptr;
  }
}

TEST_F(MainWindow, AWindowTheUserMovedStoresWhereItWasMovedTo) {
  // Starts off the screen, so the window has been moved by the correction before the user touches
  // it. Only the drag may replace the stored 3000.
  ini->WinPosAA = 3000;
  TfMain& f = Make();
  RECT before, after;
  GetWindowRect(H(&f), &before);
  wintest::DragWithMouse(POINT{before.left + 60, before.top + 6}, -40, 30);  // by the caption
  GetWindowRect(H(&f), &after);
  // If the drag did not take hold, the checks below would say nothing about storing, so the test
  // stops here.
  ASSERT_EQ(after.left, before.left - 40);
  f.StoreToIni();
  EXPECT_EQ(ini->WinPosAA, after.left);
  EXPECT_EQ(ini->WinPosAB, after.top);
}

// What the focus names after each press of a key.
std::vector<std::string> Visits(const TForm& f, WORD key, int count, std::initializer_list<WORD> held = {}) {
  // Records where the focus is after each key, not where it started; "" stands for no control of
  // this window.
  std::vector<std::string> seen;
  for (int i = 0; i < count; ++i) {
    wintest::TypeKey(key, held);
    TControl* c = f.FocusedControl();
    seen.push_back(c != nullptr ? c->Name() : "");
  }
  return seen;
}

// Tab goes through the window in the order of its design, each section's
// title bar before its fields; a radio group is one stop at its checked
// button, and fields that are off or folded away are skipped.
TEST_F(MainWindow, TabVisitsTheFieldsInTheOrderOfTheDesign) {
  ini->UseStopDate = true;  // the frame count is off
  TfMain& f = Make();
  ASSERT_EQ(f.FocusedControl(), f.LocLat) << "the focus starts on the first field";
  const std::vector<std::string> order = {
      "LocLatN", "LocLong", "LocLongEast", "LocTimeZoneC", "BitBtn1", "LocNorth",
      "Panel5", "chkLST", "BMonth", "BDay", "BHour", "Echeck1", "EMonth", "EDay", "EHour",
      "Panel8", "AniStep1", "AniStep2", "Go",
      "Panel9", "GetLightProp", "CreateLight2", "GetLight2Prop", "CreateReflection", "GetReflectProp",
      "ChangeLightIntensity", "ClearLights", "Panel6", "LocLat"};
  EXPECT_EQ(Visits(f, VK_TAB, static_cast<int>(order.size())), order);
  std::vector<std::string> back(order.rbegin() + 1, order.rend());
  back.push_back("LocLat");
  EXPECT_EQ(Visits(f, VK_TAB, static_cast<int>(back.size()), {VK_SHIFT}), back);

  ClickAt(H(f.Panel5), 20, 5);  // Start and stop time folded away
  SetFocus(H(f.LocNorth));
  EXPECT_EQ(Visits(f, VK_TAB, 4), (std::vector<std::string>{"Panel5", "Panel8", "AniStep1", "AniStep2"}));
}

// The pixels of a control's window as the screen shows them.
std::vector<COLORREF> PixelsOf(HWND h) {
  RECT r;
  GetClientRect(h, &r);
  HDC dc = GetDC(h);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < r.bottom; ++y) {
    for (int x = 0; x < r.right; ++x) pixels.push_back(GetPixel(dc, x, y));
  }
  ReleaseDC(h, dc);
  return pixels;
}

// A folded section opens again from the keyboard: its title bar takes the
// focus from Tab, shows it, and folds or opens its section with Space or
// Enter; Tab from a folded title bar goes on to the next section's.
TEST_F(MainWindow, TitleBarsFoldAndOpenTheirSectionsFromTheKeyboard) {
  TfMain& f = Make();
  HWND w = H(&f);
  const std::vector<COLORREF> unfocused = PixelsOf(H(f.Panel6));
  EXPECT_EQ(Visits(f, VK_TAB, 1, {VK_SHIFT}), std::vector<std::string>{"Panel6"}) << "before its first field";
  const std::vector<COLORREF> focused = PixelsOf(H(f.Panel6));
  EXPECT_NE(focused, unfocused) << "the focused title bar shows its focus";
  struct Step {
    WORD key;
    int height;  // of the Location section afterwards
  } steps[] = {{VK_SPACE, 18}, {VK_SPACE, 127}, {VK_RETURN, 18}, {VK_RETURN, 127}, {VK_SPACE, 18}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.key == VK_SPACE ? "Space" : "Enter");
    wintest::TypeKey(step.key);
    EXPECT_EQ(f.Panel2->Height(), step.height);
    EXPECT_EQ(ClientHeightOf(w), 478 - 127 + step.height);
    EXPECT_EQ(f.FocusedControl(), f.Panel6);
  }
  EXPECT_TRUE(IsWindowVisible(w)) << "Enter pressed no default button";
  EXPECT_EQ(Visits(f, VK_TAB, 2), (std::vector<std::string>{"Panel5", "chkLST"}));
  EXPECT_EQ(PixelsOf(H(f.Panel6)), unfocused) << "the focus shown no more";
  f.StoreToIni();
  EXPECT_FALSE(ini->SetOpnB);
}

// A fold that hides the focused field moves the focus to its title bar, so
// what is typed next goes nowhere hidden; a fold elsewhere leaves it.
TEST_F(MainWindow, FoldingAwayTheFocusedFieldMovesTheFocusToItsTitleBar) {
  TfMain& f = Make();
  ASSERT_EQ(f.FocusedControl(), f.LocLat);
  ClickAt(H(f.Panel6), 20, 5);
  ASSERT_EQ(f.Panel2->Height(), 18);
  EXPECT_EQ(f.FocusedControl(), f.Panel6);
  wintest::TypeKey('5');
  EXPECT_EQ(f.LocLat->Text(), "0") << "the hidden latitude keeps its text";

  SetFocus(H(f.AniStep1));
  ClickAt(H(f.Panel9), 20, 5);  // Options folded, the step's section stays
  EXPECT_EQ(f.FocusedControl(), f.AniStep1);
  ClickAt(H(f.Panel8), 20, 5);
  EXPECT_EQ(f.FocusedControl(), f.Panel8);
}

TEST_F(MainWindow, ArrowsChooseInTheNorthSouthEastWestAndEndGroups) {
  TfMain& f = Make();
  // Each row relies on the choices made by the rows before it. Right on LocLongWest, the second
  // button of its pair, wraps round to the first.
  struct Case {
    TRadioButton* from;
    WORD key;
    TRadioButton* to;
  } cases[] = {
      {f.LocLatN, VK_RIGHT, f.LocLatS},    {f.LocLatS, VK_UP, f.LocLatN},
      {f.LocLongEast, VK_DOWN, f.LocLongWest}, {f.LocLongWest, VK_RIGHT, f.LocLongEast},
      {f.Echeck1, VK_DOWN, f.ECheck2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from->Name() + " -> " + c.to->Name());
    SetFocus(H(c.from));
    Pump();
    EXPECT_EQ(Visits(f, c.key, 1), std::vector<std::string>{c.to->Name()});
    EXPECT_TRUE(c.to->Checked());
    EXPECT_FALSE(c.from->Checked());
  }
  // Choosing by arrow key must have the same effect as a click, not just move the mark.
  EXPECT_TRUE(IsWindowEnabled(H(f.Eframes))) << "the end by frames follows the choice";
  f.StoreToIni();
  EXPECT_TRUE(ini->NnS);
  EXPECT_TRUE(ini->EnW);
  EXPECT_FALSE(ini->UseStopDate);
}

// The help the window opens, seen through this program's own imports of the
// help viewer and of the shell, as a host sees a plug-in's (nothing starts).
struct HelpCalls {
  // The replacements are called through import slots without an object, so their record has to be
  // static. It lasts across tests and is cleared in SetUp.
  static inline std::vector<std::string> calls;
  // ShellExecute reports success with a value above 32; 42 is such a value, and a test sets a
  // lower one to make the call fail.
  static inline HINSTANCE shellAnswer = reinterpret_cast<HINSTANCE>(42);
  static BOOL WINAPI WinHelp(HWND owner, LPCSTR file, UINT command, ULONG_PTR) {
    // Puts everything of interest into one line of text. The tests expect no ", owned", so the
    // help must be opened without an owner window.
    calls.push_back(std::string("help viewer: ") + file + (command == HELP_CONTENTS ? ", contents" : ", other") +
                    (owner == nullptr ? "" : ", owned"));
    return TRUE;
  }
  static HINSTANCE WINAPI ShellExecute(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR, INT) {
    calls.push_back(std::string("shell: ") + (verb != nullptr ? verb : "(none)") + " " + file +
                    (parameters != nullptr && *parameters != 0 ? " with parameters" : ""));
    return shellAnswer;
  }
};

class Help : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    // The calls under test are made by this executable, so it is this executable's import table
    // that is changed.
    HMODULE self = GetModuleHandleA(nullptr);
    // Returns the address that was there before, which TearDown puts back. A null means the import
    // was not replaced, and a real help window could open.
    savedWinHelp = kvhost::RedirectImport(self, "USER32.dll", "WinHelpA", reinterpret_cast<void*>(&HelpCalls::WinHelp));
    savedShell = kvhost::RedirectImport(self, "SHELL32.dll", "ShellExecuteA",
                                        reinterpret_cast<void*>(&HelpCalls::ShellExecute));
    ASSERT_NE(savedWinHelp, nullptr);
    ASSERT_NE(savedShell, nullptr);
    HelpCalls::calls.clear();
    HelpCalls::shellAnswer = reinterpret_cast<HINSTANCE>(42);
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, sizeof exe);
    beside = exe;
    // Cuts off the file name but keeps the backslash, so names can be appended directly.
    beside.resize(beside.rfind('\\') + 1);
    // One test changes the current folder; the old one is kept to be restored.
    GetCurrentDirectoryA(sizeof current, current);
    // Help files left by an interrupted run would decide which help is found.
    Remove();
  }
  void TearDown() override {
    Remove();
    SetCurrentDirectoryA(current);
    HMODULE self = GetModuleHandleA(nullptr);
    // Restores only what was replaced, so a SetUp that stopped halfway does not write a null into
    // the table.
    if (savedWinHelp != nullptr) kvhost::RedirectImport(self, "USER32.dll", "WinHelpA", savedWinHelp);
    if (savedShell != nullptr) kvhost::RedirectImport(self, "SHELL32.dll", "ShellExecuteA", savedShell);
    // Last, because it frees the window, and the steps above still use the folder names.
    MainWindow::TearDown();
  }
  void Remove() {
    for (const std::string& f : {beside + "kelvane.hlp", beside + "kelvane.html", folder + "kelvane.hlp"})
      DeleteFileA(f.c_str());
  }
  static void Put(const std::string& file) {
    // An empty file is enough: the replaced calls record the name and do not open it.
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << file;
    CloseHandle(h);
  }
  // "?" clicked (or F1 pressed); the calls made and the messages shown.
  std::vector<std::string> Ask(bool byKey = false) {
    MessageBoxAnswerer boxes;
    if (byKey) {
      wintest::TypeKey(VK_F1);
    } else {
      ClickAt(H(form->Label18), 2, 2);
    }
    // Where no message is expected this waits its full 300 milliseconds, so that a late box is
    // still noticed.
    for (int i = 0; i < 30 && boxes.Answered() == 0; ++i) Sleep(10);
    // Replaced at each question, while the recorded calls pile up until a test clears them.
    messages = boxes.Stop();
    return HelpCalls::calls;
  }

  std::string beside;  // this program's folder, where its help lies
  char current[MAX_PATH] = {};
  std::vector<std::string> messages;
  void* savedWinHelp = nullptr;
  void* savedShell = nullptr;
};

TEST_F(Help, AHelpFileBesideTheProgramOpensAtItsContents) {
  // Both kinds of help are present, so this also shows that the help file goes before the page.
  Put(beside + "kelvane.hlp");
  Put(beside + "kelvane.html");
  TfMain& f = Make();
  EXPECT_EQ(Ask(), std::vector<std::string>{"help viewer: " + beside + "kelvane.hlp, contents"});
  EXPECT_EQ(messages, std::vector<std::string>{});
  EXPECT_EQ(ClientHeightOf(H(&f)), 478) << "the click stays with the label, not its title bar";
}

// Where the help viewer itself looks for a bare file name: the current
// folder among others.
TEST_F(Help, AHelpFileTheSystemFindsOpensAtItsContents) {
  // Only the current folder has the help file, and the page lies beside the program: a help file
  // found elsewhere still wins over the page.
  Put(folder + "kelvane.hlp");
  Put(beside + "kelvane.html");
  SetCurrentDirectoryA(folder.c_str());
  Make();
  EXPECT_EQ(Ask(), std::vector<std::string>{"help viewer: " + folder + "kelvane.hlp, contents"});
}

TEST_F(Help, WithoutAHelpFileThePageBesideTheProgramOpensInTheBrowser) {
  Put(beside + "kelvane.html");
  Make();
  EXPECT_EQ(Ask(), std::vector<std::string>{"shell: open " + beside + "kelvane.html"});
  EXPECT_EQ(messages, std::vector<std::string>{});
  // Without this the second answer would list the first call as well.
  HelpCalls::calls.clear();
  EXPECT_EQ(Ask(true), std::vector<std::string>{"shell: open " + beside + "kelvane.html"}) << "F1 too";
}

TEST_F(Help, NoHelpAtAllOrAPageThatWillNotOpenIsSaidOnce) {
  Make();
  EXPECT_EQ(Ask(), std::vector<std::string>{});
  const std::string page = "\"" + beside + "kelvane.html\"";
  EXPECT_EQ(messages, std::vector<std::string>{"[error; OK] Neither the help file \"kelvane.hlp\" nor the help page " +
                                               page + " can be found."});
  Put(beside + "kelvane.html");
  // The value is 31, within the range up to 32 that ShellExecute uses for errors. The page exists
  // this time, so the message must give the missing program as the reason and not a missing file.
  HelpCalls::shellAnswer = reinterpret_cast<HINSTANCE>(SE_ERR_NOASSOC);
  // The first question recorded no call, so the single entry also proves that the failed opening
  // was tried once and not repeated.
  EXPECT_EQ(Ask(), std::vector<std::string>{"shell: open " + beside + "kelvane.html"});
  EXPECT_EQ(messages, std::vector<std::string>{"[error; OK] The help page " + page +
                                               " cannot be opened: no program is set to open it."});
}

}  // namespace
