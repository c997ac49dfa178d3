// What the picker's window tests share: a target that holds the place the
// picker writes, as the main window's location fields do, beside a window of
// this program that the modal picker must disable; the settings store on an
// in-memory key, a scratch folder for the locations files, and the picker
// opened as "Get/Set location" opens it, with the test's steps run inside
// its modal loop, as the user's input would arrive there.
#ifndef KELVANE_TESTS_LOCATOR_LOCATORFIXTURE_WIN_H
#define KELVANE_TESTS_LOCATOR_LOCATORFIXTURE_WIN_H

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "core/UserLocale.h"
#include "locator/LocationTarget.h"
#include "locator/frmLocator.h"
#include "settings/IniFile.h"
#include "settings/MemoryRegistry.h"
#include "tests/support/FormTestSupport_win.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WinTestSupport_win.h"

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

// Another window of this program, where the main window would be: the
// modal picker disables it. Like the main window it has a tooltip window for
// its hints, which is topmost. Wine puts a window back on top of the others
// (the picker, after its open-file dialog) only when a topmost window
// follows the place it goes to; beside the main window its hints are that.
class OtherWindow {
 public:
  OtherWindow() {
    InitCommonControls();
    hints_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                             view_.Handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
  }
  ~OtherWindow() { DestroyWindow(hints_); }
  OtherWindow(const OtherWindow&) = delete;
  OtherWindow& operator=(const OtherWindow&) = delete;
  HWND Handle() const { return view_.Handle(); }

 private:
  wintest::MainView view_;
  HWND hints_ = nullptr;
};

// The location fields as the picker sees them: what it last wrote, and what
// "add" reads.
class LocationFields : public locator::TLocationTarget {
 public:
  void SetLocation(const locator::TLocationFields& p) override {
    place = p;
    ++writes;
  }
  locator::TLocationFields Location() const override { return place; }

  // As a new main window shows them: the store's defaults.
  locator::TLocationFields place{"0", "0", true, true, 0};
  int writes = 0;
};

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
    ini = new TIni(registry);
    ini->Path = folder.Path().string() + "\\";
    ini->PathLoc = ListPath();
    Ini = ini;
    Pump();
  }
  void TearDown() override {
    Ini = nullptr;
    delete ini;
  }

  std::string ListPath(const std::string& name = "Locations.txt") const { return folder.File(name); }

  // The picker opened for the target as "Get/Set location" opens it;
  // `steps` run inside it, and it is then closed with its close box.
  // Returns when it is closed and freed.
  void WithPicker(std::function<void(TfLocator&)> steps) {
    PendingSteps() = std::move(steps);
    SetTimer(nullptr, 0, 1, RunPendingSteps);
    ShowLocator(fields);
    ASSERT_FALSE(PendingSteps()) << "the picker ran the steps";
    EXPECT_EQ(OpenPicker(), nullptr) << "freed once closed";
  }

  // The place the target holds as one text, e.g. "52.12 N 26.06 E 2".
  std::string MainLocation() const {
    const locator::TLocationFields& p = fields.place;
    return p.latitude + (p.north ? " N " : " S ") + p.longitude + (p.east ? " E " : " W ") + std::to_string(p.zone);
  }

  ScratchFolder folder{"kelvane-locator-"};
  TMemoryRegistry registry;
  TIni* ini = nullptr;
  LocationFields fields;
  OtherWindow other;
};

}  // namespace locatortest

#endif
