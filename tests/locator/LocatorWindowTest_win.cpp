// The picker with real windows: its layout and styles, the caption under
// the pointer, clicks that write the place or zoom the map, the view
// kept from one opening to the next, and the window's place in the
// settings. Pointer messages go to the map's own window at points of its
// client area, as the system delivers them.
#include <gtest/gtest.h>

#include <string>

#include "tests/locator/CaptionCases.h"
#include "tests/locator/LocatorFixture_win.h"

namespace {

using namespace locatortest;

class LocatorWindow : public LocatorTest {};

TEST_F(LocatorWindow, ShownModallyWithoutOwnerAtItsStoredPlace) {
  ini->WinPosBA = 123;
  ini->WinPosBB = 45;
  WithPicker([&](TfLocator& p) {
    HWND w = H(&p);
    EXPECT_EQ(TextOf(w), "fLocator");
    EXPECT_EQ(GetWindow(w, GW_OWNER), nullptr);
    EXPECT_EQ(GetAncestor(w, GA_PARENT), GetDesktopWindow());
    EXPECT_FALSE(IsWindowEnabled(other.Handle())) << "modal";
    EXPECT_EQ(ClientWidthOf(w), 400);
    EXPECT_EQ(ClientHeightOf(w), 229);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 123);
    EXPECT_EQ(r.top, 45);
    // A tool window's small caption, fixed size, the system menu; on top.
    const LONG style = GetWindowLongA(w, GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MAXIMIZEBOX | WS_CHILD));
    EXPECT_TRUE(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_STREQ(FontOf(H(p.Combo)).lfFaceName, "MS Sans Serif") << "the form's font";
    EXPECT_EQ(FontOf(H(p.Combo)).lfHeight, -11);
    // The user moves it; closing stores where it is.
    SetWindowPos(w, nullptr, 300, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  });
  EXPECT_TRUE(IsWindowEnabled(other.Handle()));
  EXPECT_EQ(ini->WinPosBA, 300);
  EXPECT_EQ(ini->WinPosBB, 60);
}

// A place stored on a larger screen than this one: the picker opens where
// its caption can be taken hold of, and the stored place is kept.
TEST_F(LocatorWindow, StoredPlaceOffTheScreenOpensWithinReach) {
  ini->WinPosBA = 5000;
  ini->WinPosBB = 4000;
  WithPicker([&](TfLocator& p) {
    RECT r;
    GetWindowRect(H(&p), &r);
    EXPECT_LT(r.left, GetSystemMetrics(SM_CXSCREEN) - 20);
    EXPECT_LT(r.top, GetSystemMetrics(SM_CYSCREEN) - 20);
    EXPECT_GE(r.top, 0);
  });
  EXPECT_EQ(ini->WinPosBA, 5000) << "not moved by the user";
  EXPECT_EQ(ini->WinPosBB, 4000);
}

TEST_F(LocatorWindow, ControlsWhereTheLayoutPutsThemWithTheirTooltips) {
  WithPicker([&](TfLocator& p) {
    struct Case {
      const TControl* control;
      const char* windowClass;
      const TControl* parent;
      int left, top, width, height;  // -1: the system's
      std::string tooltip;
    } cases[] = {
        {p.Map, "KelvaneImage", &p, 0, 30, 400, 200,
         "ZOOM: left - zoom, right - unzoom, middle - select; SELECT: left, right, middle - select"},
        {p.panel, "KelvanePanel", &p, 0, 0, 400, 29, "<none>"},
        {p.SpeedButton5, "KelvaneSpeedButton", p.panel, 3, 3, 21, 21, ini->PathLoc},
        {p.Combo, "ComboBox", p.panel, 27, 4, 257, -1, "<none>"},
        {p.SpeedButton1, "KelvaneSpeedButton", p.panel, 287, 3, 21, 21,
         "Add current location with the name typed in the left text box to the list"},
        {p.SpeedButton2, "KelvaneSpeedButton", p.panel, 311, 3, 21, 21, "Remove current location from the list"},
        {p.SpeedButton4, "KelvaneSpeedButton", p.panel, 352, 3, 21, 21, "Set location"},
        {p.SpeedButton3, "KelvaneSpeedButton", p.panel, 376, 3, 21, 21, "Zoom"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.control->Name());
      HWND h = H(c.control);
      EXPECT_EQ(ClassOf(h), c.windowClass);
      EXPECT_EQ(GetParent(h), H(c.parent));
      ExpectPlaced(h, c.left, c.top, c.width, c.height);
      EXPECT_EQ(TooltipOf(p, c.control), c.tooltip);
    }
    EXPECT_TRUE(GetWindowLongA(H(p.Combo), GWL_STYLE) & CBS_DROPDOWN) << "a name can be typed";
    EXPECT_TRUE(p.SpeedButton3->Down()) << "the first opening is in zoom mode";
    EXPECT_FALSE(p.SpeedButton4->Down());
  });
}

TEST_F(LocatorWindow, CaptionShowsThePlaceUnderThePointer) {
  WithPicker([&](TfLocator& p) {
    EXPECT_EQ(TextOf(H(&p)), "fLocator") << "until the pointer first moves over the map";
    for (const CaptionCase& c : kCaptionCases) {
      MoveTo(p, c.x, c.y);
      EXPECT_EQ(TextOf(H(&p)), c.caption) << c.x << "," << c.y;
    }
    // Zoomed once: image points are halved to map pixels, halves to even.
    MouseAt(p, WM_LBUTTONUP, 200, 100);
    ASSERT_EQ(LocatorView.MapZoom, 2);
    MoveTo(p, 101, 201);  // 50.5, 100.5
    EXPECT_EQ(TextOf(H(&p)), "Latitude:0:0S  Longtitude:135:0W  Time zoone:-8");
    MoveTo(p, 459, 85);  // 229.5, 42.5
    EXPECT_EQ(TextOf(H(&p)), "Latitude:52:12N  Longtitude:27:0E  Time zoone:2");
  });
}

TEST_F(LocatorWindow, SelectModeWritesTheHeldPlaceIntoTheMainWindow) {
  LocatorView.ZoomMode = false;
  fields.place = {"12.34", "0", true, true, 3};
  WithPicker([&](TfLocator& p) {
    ASSERT_TRUE(p.SpeedButton4->Down());
    // Before any movement the held place is all zero: south and west.
    MouseAt(p, WM_LBUTTONUP, 10, 10);
    EXPECT_EQ(MainLocation(), Local("0.00 S 0.00 W 0"));
    struct Case {
      int x, y;
      UINT button;
      std::string main;
    } cases[] = {
        {229, 42, WM_LBUTTONUP, "52.12 N 26.06 E 2"},
        {300, 49, WM_RBUTTONUP, "45.54 N 90.00 E 6"},   // 51 pixels from the equator
        {200, 101, WM_MBUTTONUP, "0.54 S 0.00 W 0"},    // 1 pixel
        {50, 100, WM_LBUTTONUP, "0.00 S 135.00 W -8"},  // zones of the exact halves
        {150, 100, WM_LBUTTONUP, "0.00 S 45.00 W -2"},
        // 100 degrees 48 minutes keep one decimal of the minutes.
        {312, 100, WM_LBUTTONUP, "0.00 S 100.50 E 7"},
    };
    for (const Case& c : cases) {
      MoveTo(p, c.x, c.y);
      MouseAt(p, c.button, c.x, c.y);
      EXPECT_EQ(MainLocation(), Local(c.main)) << c.x << "," << c.y;
    }
    EXPECT_EQ(TextOf(H(&p)), "Latitude:0:0S  Longtitude:100:48E  Time zoone:7");
    // Beyond the map the zone lies beyond the list's, and is written as it is.
    MoveTo(p, 420, 100);
    MouseAt(p, WM_LBUTTONUP, 420, 100);
    EXPECT_EQ(MainLocation(), Local("0.00 S 198.00 E 14"));
    EXPECT_EQ(LocatorView.MapZoom, 1) << "select mode never zooms";
    EXPECT_EQ(fields.writes, 1 + static_cast<int>(std::size(cases)) + 1) << "one write a click";
  });
}

TEST_F(LocatorWindow, ZoomModeStepsWithinItsLimits) {
  WithPicker([&](TfLocator& p) {
    auto expectMap = [&](int left, int top, int zoom, const char* what) {
      SCOPED_TRACE(what);
      RECT r = MapRect(p);
      EXPECT_EQ(LocatorView.MapZoom, zoom);
      EXPECT_EQ(r.left, left);
      EXPECT_EQ(r.top, top);
      EXPECT_EQ(r.right - r.left, 400 * zoom);
      EXPECT_EQ(r.bottom - r.top, 200 * zoom);
    };
    expectMap(0, 30, 1, "first opening: one pixel below the toolbar");
    const std::string before = MainLocation();
    const int writes = fields.writes;
    MoveTo(p, 100, 50);
    MouseAt(p, WM_RBUTTONUP, 100, 50);
    expectMap(0, 30, 1, "no zoom below 1");
    MouseAt(p, WM_LBUTTONUP, 100, 50);
    expectMap(0, 0, 2, "(100, 50) to the middle");
    EXPECT_EQ(MainLocation(), before) << "zooming writes nothing";
    EXPECT_EQ(fields.writes, writes);
    // The toolbar lies over the map's top rows.
    POINT below = {200, 10};
    ClientToScreen(H(&p), &below);
    EXPECT_NE(WindowFromPoint(below), H(p.Map));
    MouseAt(p, WM_RBUTTONUP, 400, 200);
    expectMap(0, 29, 1, "back to zoom 1: the limits leave 0, 29");
    MouseAt(p, WM_LBUTTONUP, 0, 0);
    expectMap(0, 29, 2, "the corner: 200, 100 held to 0, 29");
    MouseAt(p, WM_LBUTTONUP, 799, 399);
    expectMap(-800, -371, 3, "the far corner: held to the right and bottom edges");
    MouseAt(p, WM_LBUTTONUP, 600, 300);
    MouseAt(p, WM_LBUTTONUP, 800, 400);
    expectMap(-800, -400, 5, "zoom 5");
    MouseAt(p, WM_LBUTTONUP, 100, 100);
    expectMap(-800, -400, 5, "no zoom beyond 5");
    // The middle button writes the place in zoom mode too.
    MoveTo(p, 1145, 210);  // map pixel 229, 42
    MouseAt(p, WM_MBUTTONUP, 1145, 210);
    EXPECT_EQ(MainLocation(), Local("52.12 N 26.06 E 2"));
    expectMap(-800, -400, 5, "the middle button does not zoom");
  });
}

// The real pointer over the real window: hit testing, the press and the
// release reach the map as the system routes them.
TEST_F(LocatorWindow, RealPointerZoomsAndSelects) {
  WithPicker([&](TfLocator& p) {
    auto clickAt = [&](HWND h, int x, int y, DWORD down, DWORD up) {
      POINT pt = {x, y};
      ClientToScreen(h, &pt);
      SetCursorPos(pt.x, pt.y);
      Pump();
      INPUT in[2] = {};
      in[0].type = in[1].type = INPUT_MOUSE;
      in[0].mi.dwFlags = down;
      in[1].mi.dwFlags = up;
      SendInput(2, in, sizeof(INPUT));
      for (int i = 0; i < 20; ++i) {
        Sleep(5);
        Pump();
      }
    };
    clickAt(H(p.Map), 100, 50, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(LocatorView.MapZoom, 2);
    EXPECT_EQ(MapRect(p).top, 0);
    clickAt(H(p.SpeedButton4), 10, 10, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(p.SpeedButton4->Down());
    EXPECT_FALSE(p.SpeedButton3->Down()) << "one of the pair";
    clickAt(H(p.Map), 300, 114, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);  // map pixel 150, 57
    EXPECT_EQ(MainLocation(), Local("38.42 N 45.00 W -2"));
    EXPECT_EQ(LocatorView.MapZoom, 2);
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
  });
}

TEST_F(LocatorWindow, ViewAndModeOutliveTheWindowUntilUnload) {
  WithPicker([&](TfLocator& p) {
    MouseAt(p, WM_LBUTTONUP, 100, 50);
    MouseAt(p, WM_LBUTTONUP, 300, 150);
    SendMessageA(H(p.SpeedButton4), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(H(p.SpeedButton4), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  });
  EXPECT_FALSE(LocatorView.ZoomMode);
  const locator::TMapView left = LocatorView;
  WithPicker([&](TfLocator& p) {
    RECT r = MapRect(p);
    EXPECT_EQ(r.left, left.MapLeft);
    EXPECT_EQ(r.top, left.MapTop);
    EXPECT_EQ(r.right - r.left, 1200);
    EXPECT_TRUE(p.SpeedButton4->Down());
    EXPECT_FALSE(p.SpeedButton3->Down());
    MoveTo(p, 687, 126);  // map pixel 229, 42
    MouseAt(p, WM_LBUTTONUP, 687, 126);
    EXPECT_EQ(MainLocation(), Local("52.12 N 26.06 E 2")) << "still in select mode";
  });
}

}  // namespace
