// Faults of the locations list that the random walk (kelvane-walk.exe, run
// by tools/walk.sh) found, each shown by a small test of its own, kept
// since they were mended.
#include <gtest/gtest.h>

#include <string>

#include "tests/locator/LocatorFixture_win.h"

namespace {

using namespace locatortest;

// A list saved by an editor as UTF-16 (with its byte order mark, as Notepad
// saves "Unicode") reads as lines full of zero bytes; the list box keeps
// each only up to its first zero, and closing the picker writes those
// stumps over the file: the user's list is gone though nothing was added or
// removed. The walk: any seed that opens its Utf16.txt in the picker and
// closes it (seed 21, 800 actions, left it 32 bytes long).
TEST_F(LocatorTest, AListSavedAsUtf16IsNotOverwrittenByItsStumps) {
  const std::string ansi = "Oslo [59.55N, 10.45E, 1]\r\nQuito [0.13S, 78.31W, -5]\r\n";
  std::string utf16 = "\xFF\xFE";
  for (char c : ansi) {
    utf16 += c;
    utf16 += '\0';
  }
  PutFile(ListPath(), utf16);
  WithPicker([](TfLocator&) {});
  EXPECT_TRUE(GetFile(ListPath()) == utf16) << "rewritten as " << GetFile(ListPath()).size() << " bytes";
}

}  // namespace
