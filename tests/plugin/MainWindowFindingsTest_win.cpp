// Faults of the main window that the random walk (kelvane-walk.exe, run by
// tools/walk.sh) found, each shown by a small test of its own, kept
// since they were mended.
#include <gtest/gtest.h>
#include <windows.h>

#include "settings/IniFile.h"
#include "settings/MemoryRegistry.h"
#include "sun/DateTime.h"
#include "sun/frmMain.h"
#include "tests/support/FormTestSupport_win.h"

namespace {

using namespace formtest;

class MainWindowFindings : public ::testing::Test {
 protected:
  void SetUp() override { Ini = &ini; }
  void TearDown() override {
    if (form != nullptr) form->Free();
    Ini = nullptr;
  }
  // The window as the tool wiring makes it, on a clock in 2025 (no leap year).
  TfMain& Make() {
    form = new TfMain(sun::FixedClock(sun::EncodeDate(2025, 6, 15) + 0.5), '.');
    form->Create(nullptr);
    form->Show();
    Pump();
    return *form;
  }

  TMemoryRegistry registry;
  TIni ini{registry};
  TfMain* form = nullptr;
};

// A day the month does not have is lowered to its last day, and the box
// shows the lowered day; the run reads that day. Closing the window stored
// the item that was chosen before the lowering, so the next load opened on
// another day than the user last saw whenever it did not lower it again
// (an hour that does not read stops it). The walk: seed 61, start day 32 of
// July chosen at action #296, shown as 31 from #304, "32" again after the
// reload at #310.
TEST_F(MainWindowFindings, ALoweredDayIsStoredAsTheDayShown) {
  ini.StartMonthIdx = 6;  // July
  ini.StartDayIdx = 31;   // "32"
  ini.UseStopDate = true;
  ini.EndMonthIdx = 1;  // February
  ini.EndDayIdx = 29;   // "30"
  TfMain& f = Make();
  ASSERT_EQ(TextOf(H(f.BDay)), "31") << "lowered to the last of July";
  ASSERT_EQ(TextOf(H(f.EDay)), "28") << "lowered to the last of February";
  f.StoreToIni();
  EXPECT_EQ(ini.StartDayIdx, 30) << "the day shown, 31";
  EXPECT_EQ(ini.EndDayIdx, 27) << "the day shown, 28";
}

}  // namespace
