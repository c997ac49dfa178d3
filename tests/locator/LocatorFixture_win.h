// What the picker's window tests share: a main window made as the tool
// wiring makes it (here without a host view), the settings store on an
// in-memory key, a scratch folder for the locations files, and the picker
// opened through "Get/Set location" with the test's steps run inside its
// modal loop, as the user's input would arrive there.
#ifndef KELVANE_TESTS_LOCATOR_LOCATORFIXTURE_WIN_H
#define KELVANE_TESTS_LOCATOR_LOCATORFIXTURE_WIN_H

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "locator/frmLocator.h"
#include "settings/IniFile.h"
#include "settings/MemoryRegistry.h"
#include "sun/DateTime.h"
#include "core/UserLocale.h"
#include "sun/frmMain.h"
#include "tests/support/FormTestSupport_win.h"
#include "tests/support/ScratchFolder.h"

namespace locatortest {

using namespace formtest;

// The steps of the open picker, run by a timer of this thread once its
// modal loop is running.
inline std::function<void(TfLocator&)>& PendingSteps() {
  static std::function<void(TfLocator&)> steps;
  return steps;
}

inline TfLocator* OpenPicker() {
  for (int i = 0; i < Screen().FormCount(); ++i) {
    if (auto* picker = dynamic_cast<TfLocator*>(Screen().Forms(i))) return picker;
  }
  return nullptr;
}

inline void CALLBACK RunPendingSteps(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  TfLocator* picker = OpenPicker();
  if (picker == nullptr) {
    ADD_FAILURE() << "no picker is open";
    return;
  }
  HWND window = picker->Handle();
  std::function<void(TfLocator&)> steps;
  steps.swap(PendingSteps());
  steps(*picker);
  // The user closes it with its close box, unless the steps did.
  if (OpenPicker() == picker && IsWindow(window)) PostMessageA(window, WM_CLOSE, 0, 0);
}

// Degrees-minutes and entry texts written with a point, in the user's
// decimal format.
inline std::string Local(std::string text) {
  const char separator = UserDecimalSeparator();
  for (char& c : text) {
    if (c == '.') c = separator;
  }
  return text;
}

// A pointer message to the map at a point of its own client area.
inline void MouseAt(TfLocator& picker, UINT message, int x, int y, WPARAM keys = 0) {
  SendMessageA(H(picker.Map), message, keys, MAKELPARAM(x, y));
}
inline void MoveTo(TfLocator& picker, int x, int y) { MouseAt(picker, WM_MOUSEMOVE, x, y); }

inline RECT MapRect(TfLocator& picker) { return RectInParent(H(picker.Map)); }

class LocatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The run in another locale says which separator it expects.
    if (const char* expected = std::getenv("KELVANE_EXPECT_DECIMAL_SEPARATOR")) {
      ASSERT_EQ(std::string(1, UserDecimalSeparator()), expected);
    }
    // Away from every window, so that no real pointer movement reaches the map.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    LocatorView = locator::TMapView{};
    ShowLocationPicker = ShowLocator;
    ini = new TIni(registry);
    ini->Path = folder.Path().string() + "\\";
    ini->PathLoc = ListPath();
    Ini = ini;
    main = new TfMain(sun::FixedClock(sun::EncodeDate(2025, 6, 15) + 0.5), UserDecimalSeparator());
    main->Create(nullptr);
    main->Show();
    Pump();
  }
  void TearDown() override {
    main->Free();
    Ini = nullptr;
    delete ini;
  }

  std::string ListPath(const std::string& name = "Locations.txt") const { return folder.File(name); }

  // "Get/Set location" pressed; `steps` run inside the open picker, which
  // is then closed with its close box. Returns when it is closed and freed.
  void WithPicker(std::function<void(TfLocator&)> steps) {
    PendingSteps() = std::move(steps);
    SetTimer(nullptr, 0, 1, RunPendingSteps);
    Press(main->BitBtn1);
    ASSERT_FALSE(PendingSteps()) << "the picker ran the steps";
    EXPECT_EQ(OpenPicker(), nullptr) << "freed once closed";
  }

  // The main window's location fields as one text, e.g. "52.12 N 26.06 E 2",
  // the zone "none" without a selection.
  std::string MainLocation() const {
    const int zone = main->LocTimeZoneC->ItemIndex();
    return TextOf(H(main->LocLat)) + (main->LocLatN->Checked() ? " N " : " S ") + TextOf(H(main->LocLong)) +
           (main->LocLongEast->Checked() ? " E " : " W ") + (zone < 0 ? "none" : std::to_string(zone - 12));
  }

  ScratchFolder folder{"kelvane-locator-"};
  TMemoryRegistry registry;
  TIni* ini = nullptr;
  TfMain* main = nullptr;
};

}  // namespace locatortest

#endif
