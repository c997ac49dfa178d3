// Pictures of the picker for the documentation, with the starter list of
// capitals: the whole map with an entry chosen, the list dropped down, and
// the map zoomed. Written only when KELVANE_SCREENSHOTS names a folder
// (host/hostapp/make-screenshots.sh runs it):
//   locator_window_test --gtest_also_run_disabled_tests --gtest_filter=LocatorScreenshots.*
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host/hostapp/Screenshot.h"
#include "tests/locator/LocatorFixture_win.h"

namespace {

using namespace locatortest;

class LocatorScreenshots : public LocatorTest {};

TEST_F(LocatorScreenshots, DISABLED_Write) {
  const char* folder = std::getenv("KELVANE_SCREENSHOTS");
  if (folder == nullptr) GTEST_SKIP() << "KELVANE_SCREENSHOTS names no folder";
  const std::string list = GetFile(KELVANE_SOURCE_DIR "/resources/locations/" +
                                   std::string(UserDecimalSeparator() == ',' ? "Capitals-comma.txt" : "Capitals.txt"));
  PutFile(ListPath(), list);
  const std::string out = std::string(folder) + "\\";
  WithPicker([&](TfLocator& p) {
    int ljubljana = -1;
    for (int i = 0; i < p.Combo->ItemCount() && ljubljana < 0; ++i) {
      if (p.Combo->Item(i).rfind("Ljubljana ", 0) == 0) ljubljana = i;
    }
    ASSERT_GE(ljubljana, 0);
    Choose(p.Combo, ljubljana);
    MoveTo(p, 216, 49);  // Ljubljana on the whole map
    EXPECT_TRUE(kvhost::WriteWindowPicture(H(&p), {}, out + "locator.bmp"));

    SendMessageA(H(p.Combo), CB_SHOWDROPDOWN, TRUE, 0);
    Pump();
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(H(p.Combo), &info));
    EXPECT_TRUE(kvhost::WriteWindowPicture(H(&p), {info.hwndList}, out + "locator-list.bmp"));
    SendMessageA(H(p.Combo), CB_SHOWDROPDOWN, FALSE, 0);
    Pump();

    // Two zoom steps at Ljubljana.
    MouseAt(p, WM_LBUTTONUP, 216, 49);
    MouseAt(p, WM_LBUTTONUP, 432, 98);
    MoveTo(p, 648, 147);
    EXPECT_TRUE(kvhost::WriteWindowPicture(H(&p), {}, out + "locator-zoomed.bmp"));
  });
}

}  // namespace
