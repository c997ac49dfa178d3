// The locations list in the picker with real windows: the file read into
// the real combo box when the picker opens and written back when it closes,
// entries chosen, added and removed as a user does it, and another file
// opened through the real open-file dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/Dialogs.h"
#include "sun/SunModel.h"
#include "tests/locator/LocatorFixture_win.h"
#include "tests/support/CapitalsSource.h"
#include "tests/support/MessageBoxes.h"

namespace {

using namespace locatortest;

// A press of a tool button with the left mouse button.
void Click(const TControl* button) { ClickAt(H(button), 5, 5); }

// True for a folder at the path too, since any attributes count as found.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class LocationsList : public LocatorTest {
 protected:
  void Put(const std::string& bytes, const std::string& name = "Locations.txt") { PutFile(ListPath(name), bytes); }
  std::string Get(const std::string& name = "Locations.txt") { return GetFile(ListPath(name)); }
  // The location fields set to a place no entry holds.
  void ResetMain() { fields.place = {"11.11", "22.22", true, true, -12}; }
};

TEST_F(LocationsList, FirstUseWithoutAFileCreatesAnEmptyOne) {
  ASSERT_FALSE(Exists(ListPath()));
  WithPicker([&](TfLocator& p) { EXPECT_EQ(p.Combo->ItemCount(), 0); });
  ASSERT_TRUE(Exists(ListPath()));
  EXPECT_EQ(Get(), "");
}

TEST_F(LocationsList, NoPathGivesAnEmptyListAndWritesNothing) {
  // SetUp has already filled in a path, so it is cleared here, before the picker opens and looks
  // for its file.
  ini->PathLoc = "";
  WithPicker([&](TfLocator& p) {
    EXPECT_EQ(p.Combo->ItemCount(), 0);
    // An entry is added so that the list has something to lose at closing; an unchanged empty list
    // would prove less.
    Click(p.SpeedButton1);
    EXPECT_EQ(p.Combo->ItemCount(), 1);
  });
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path())) << "no file, no temporary file";
  EXPECT_EQ(ini->PathLoc, "");
}

TEST_F(LocationsList, EveryLineIsAnItemAndTheListIsWrittenBackWhole) {
  // A CR, with or without an LF after it, ends a line, while an LF alone stays inside the entry.
  // Writing ends every item with CR LF, so "A\rB" comes back as "A\r\nB\r\n". The literals are
  // split after \x1A and \xF8 because a following B or b would be read as another hex digit.
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> items;
    std::string written;
  } cases[] = {
      {"line ends CR LF, an empty line", "A [1.00N, 2.00E, 3]\r\n\r\nB\r\n", {"A [1.00N, 2.00E, 3]", "", "B"},
       "A [1.00N, 2.00E, 3]\r\n\r\nB\r\n"},
      {"LF only: one entry", "A\nB\nC\n", {"A\nB\nC\n"}, "A\nB\nC\n\r\n"},
      {"a last line without its end, a lone CR", "A\rB", {"A", "B"}, "A\r\nB\r\n"},
      {"the end of the data", "A\r\n\x1A" "B\r\n", {"A"}, "A\r\n"},
      {"bytes of the ANSI code page", "K\xF8" "benhavn\r\n", {"K\xF8" "benhavn"}, "K\xF8" "benhavn\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(c.file);
    WithPicker([&](TfLocator& p) { EXPECT_EQ(p.Combo->Items(), c.items); });
    EXPECT_EQ(Get(), c.written);
  }
}

TEST_F(LocationsList, ChoosingAnEntryWritesItsPlaceIntoTheMainWindow) {
  struct Case {
    const char* what;
    std::string entry;
    std::string main;  // "" : unchanged
  } cases[] = {
      {"an entry as added", "Home [52.12N, 26.06E, 2]", "52.12 N 26.06 E 2"},
      {"capitals in the name", "New South East West [33.52S, 151.12E, 10]", "33.52 S 151.10 E 10"},
      {"west and a negative zone", "Lima [12.03S, 77.02W, -5]", "12.03 S 77.02 W -5"},
      {"four significant digits", "Far [0.00N, 123.36E, 0]", "0.00 N 123.40 E 0"},
      {"two integer digits keep their minutes", "Near [0.00N, 99.54E, 0]", "0.00 N 99.54 E 0"},
      {"a zone outside the list, as it stands", "Odd [1.00N, 2.00E, 13]", "1.00 N 2.00 E 13"},
      {"no bracket", "Home 52.12N, 26.06E, 2", ""},
      {"a latitude that is no number", "Home [x52.12N, 26.06E, 2]", ""},
      {"no zone", "Home [52.12N, 26.06E, ]", ""},
      {"two groups: the first", "Home [52.12N, 26.06E, 2] [1.00S, 2.00W, -3]", "52.12 N 26.06 E 2"},
  };
  std::string file;
  for (const Case& c : cases) file += Local(c.entry) + "\r\n";
  Put(file);
  WithPicker([&](TfLocator& p) {
    ASSERT_EQ(p.Combo->ItemCount(), static_cast<int>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
      SCOPED_TRACE(cases[i].what);
      ResetMain();
      const std::string before = MainLocation();
      Choose(p.Combo, static_cast<int>(i));
      EXPECT_EQ(p.Combo->Text(), Local(cases[i].entry));
      EXPECT_EQ(MainLocation(), cases[i].main.empty() ? before : Local(cases[i].main));
    }
  });
  EXPECT_EQ(Get(), file) << "choosing changes nothing in the file";
}

TEST_F(LocationsList, AddTakesTheTypedNameAndTheMainWindowsPlace) {
  Put(Local("First [1.00N, 2.00E, 3]\r\n"));
  WithPicker([&](TfLocator& p) {
    TypeInCombo(p.Combo, "Home");
    fields.place = {Local("52.12"), Local("26.06"), true, false, 2};
    Click(p.SpeedButton1);
    Click(p.SpeedButton1);  // the same name again: accepted
    EXPECT_EQ(p.Combo->Text(), "Home") << "the typed name stays";
    fields.place.zone = -13;  // what the main window reads with no zone selected
    Type(p.Combo, "");
    Click(p.SpeedButton1);  // no name, no zone
    EXPECT_EQ(Get(), Local("First [1.00N, 2.00E, 3]\r\n")) << "nothing is written before the window closes";

    // An entry chosen, the main window then changed: the entry's whole
    // text is the new name, so the new entry holds two groups.
    Choose(p.Combo, 0);
    fields.place.latitude = Local("10.00");
    Click(p.SpeedButton1);
    ResetMain();
    Choose(p.Combo, 4);
    EXPECT_EQ(MainLocation(), Local("1.00 N 2.00 E 3")) << "the first group applies";
  });
  EXPECT_EQ(Get(), Local("First [1.00N, 2.00E, 3]\r\n"
                         "Home [52.12N, 26.06W, 2]\r\n"
                         "Home [52.12N, 26.06W, 2]\r\n"
                         " [52.12N, 26.06W, -13]\r\n"
                         "First [1.00N, 2.00E, 3] [10.00N, 2.00E, 3]\r\n"));
}

TEST_F(LocationsList, RemoveTakesTheChosenEntryAndSelectsTheNext) {
  Put("A\r\nB\r\nC\r\n");
  WithPicker([&](TfLocator& p) {
    Click(p.SpeedButton2);
    EXPECT_EQ(p.Combo->Items(), (std::vector<std::string>{"A", "B", "C"})) << "nothing chosen: nothing removed";
    // Removing item 1 moves C from index 2 to index 1, so the index stays while the text changes.
    // Removing C then leaves nothing at index 1, and the selection becomes -1 instead of falling
    // back to A.
    Choose(p.Combo, 1);
    Click(p.SpeedButton2);
    EXPECT_EQ(p.Combo->Items(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(p.Combo->ItemIndex(), 1) << "the entry that followed";
    EXPECT_EQ(p.Combo->Text(), "C");
    Click(p.SpeedButton2);
    EXPECT_EQ(p.Combo->Items(), std::vector<std::string>{"A"});
    EXPECT_EQ(p.Combo->ItemIndex(), -1) << "the last one removed: none chosen";
    // With no selection left a further press must not take the remaining entry.
    Click(p.SpeedButton2);
    EXPECT_EQ(p.Combo->Items(), std::vector<std::string>{"A"});
  });
  EXPECT_EQ(Get(), "A\r\n");
}

// Tab through the toolbar left to right, a name typed, Space on "add", the
// arrow keys through the list, Escape to close.
TEST_F(LocationsList, UsedWithTheKeyboardAlone) {
  using wintest::FocusOfThread;
  using wintest::TypeKey;
  Put(Local("A [1.00N, 2.00E, 3]\r\n"));
  WithPicker([&](TfLocator& p) {
    HWND w = H(&p);
    ASSERT_EQ(GetForegroundWindow(), w);
    EXPECT_EQ(FocusOfThread(w), H(p.SpeedButton5)) << "the first field";
    TypeKey(VK_TAB);
    // The focus lies in the edit control inside the combo box, not in the combo box itself, hence
    // the comparison through the parent.
    EXPECT_EQ(GetParent(FocusOfThread(w)), H(p.Combo)) << "the list's edit field";
    // The virtual key codes of letters equal their capital characters. Pressed without Shift they
    // type small letters, which is why the entry is named "home".
    for (char c : std::string("HOME")) TypeKey(static_cast<WORD>(c));
    TypeKey(VK_TAB);
    EXPECT_EQ(FocusOfThread(w), H(p.SpeedButton1));
    TypeKey(VK_SPACE);
    // The main window's fields have not been touched in this test, so the new entry holds their
    // opening values, written without decimals.
    EXPECT_EQ(p.Combo->Items(), (std::vector<std::string>{Local("A [1.00N, 2.00E, 3]"), "home [0N, 0E, 0]"}));
    TypeKey(VK_TAB, {VK_SHIFT});
    TypeKey(VK_DOWN);
    EXPECT_EQ(p.Combo->ItemIndex(), 0);
    EXPECT_EQ(MainLocation(), Local("1.00 N 2.00 E 3")) << "an entry chosen with the arrow keys";
    TypeKey(VK_ESCAPE);
    // Read while the steps still run inside the modal loop, before the picker is freed.
    EXPECT_EQ(p.ModalResult(), mrCancel) << "Escape closes the picker";
  });
  // Escape discards nothing: the added entry is written as with the close box.
  EXPECT_EQ(Get(), Local("A [1.00N, 2.00E, 3]\r\nhome [0N, 0E, 0]\r\n"));
}

TEST_F(LocationsList, AnotherFileIsOpenedAfterTheListIsSavedToTheOldOne) {
  Put("Old [1.00N, 2.00E, 3]\r\n");
  Put("New [4.00S, 5.00W, -6]\r\n", "Other.txt");
  // Taken here because the helper thread has an id of its own, while the dialog belongs to the
  // thread that runs the picker.
  const DWORD thread = GetCurrentThreadId();
  WithPicker([&](TfLocator& p) {
    TypeInCombo(p.Combo, "Added");
    Click(p.SpeedButton1);
    OpenDialogSeen seen;
    // The helper must be running before the button is pressed: the dialog is modal, and the press
    // does not return until someone has answered it.
    std::thread user = AnswerOpenDialog(thread, H(&p), ListPath("Other.txt"), seen);
    Click(p.SpeedButton5);
    // The helper fills `seen`, so its fields may be read only after the join.
    user.join();
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.title, "Open file with locations");
    EXPECT_NE(seen.fileName.find("Locations.txt"), std::string::npos) << seen.fileName;
    EXPECT_EQ(seen.filters, "Text file (Kelvane format)|All files|");
    EXPECT_FALSE(seen.windowOnTop) << "the dialog must not open behind the picker";
    EXPECT_TRUE(GetWindowLongA(H(&p), GWL_EXSTYLE) & WS_EX_TOPMOST) << "on top again";

    // Checked with the picker still open, so this write comes from changing files and not from
    // closing. "Added" belongs to the old list and must not move to the new file.
    EXPECT_EQ(Get(), Local("Old [1.00N, 2.00E, 3]\r\nAdded [0N, 0E, 0]\r\n")) << "saved to the old file first";
    EXPECT_EQ(ini->PathLoc, ListPath("Other.txt"));
    EXPECT_EQ(p.Combo->Items(), std::vector<std::string>{"New [4.00S, 5.00W, -6]"});
    Choose(p.Combo, 0);
    EXPECT_EQ(MainLocation(), Local("4.00 S 5.00 W -6"));

    // A name without an extension, of a file not there yet: an empty list,
    // the file made when the list is next written.
    std::thread again = AnswerOpenDialog(thread, H(&p), ListPath("Third"), seen);
    Click(p.SpeedButton5);
    again.join();
    // The typed name "Third" has received the extension .txt.
    EXPECT_EQ(ini->PathLoc, ListPath("Third.txt"));
    EXPECT_EQ(p.Combo->ItemCount(), 0);
  });
  EXPECT_EQ(Get("Other.txt"), "New [4.00S, 5.00W, -6]\r\n");
  // The file comes into being when the picker closes, with no entries and hence no bytes.
  EXPECT_EQ(Get("Third.txt"), "");
}

// The dialog's default extension goes only to a name without one that is
// not there as it stands: a file named without an extension opens as it is
// and is written back to itself.
TEST_F(LocationsList, AFileWithoutAnExtensionOpensAsItIs) {
  Put("Old [1.00N, 2.00E, 3]\r\n");
  Put("Mine [4.00S, 5.00W, -6]\r\n", "Places");
  const DWORD thread = GetCurrentThreadId();
  WithPicker([&](TfLocator& p) {
    OpenDialogSeen seen;
    std::thread user = AnswerOpenDialog(thread, H(&p), ListPath("Places"), seen);
    Click(p.SpeedButton5);
    user.join();
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(ini->PathLoc, ListPath("Places"));
    EXPECT_EQ(p.Combo->Items(), std::vector<std::string>{"Mine [4.00S, 5.00W, -6]"});
    Click(p.SpeedButton1);
  });
  EXPECT_EQ(Get("Places"), "Mine [4.00S, 5.00W, -6]\r\n [0N, 0E, 0]\r\n");
  EXPECT_FALSE(Exists(ListPath("Places.txt")));
}

TEST_F(LocationsList, CancellingTheDialogChangesNothing) {
  Put("Old [1.00N, 2.00E, 3]\r\n");
  const DWORD thread = GetCurrentThreadId();
  WithPicker([&](TfLocator& p) {
    // The unsaved entry makes a save visible: the file would then hold two lines instead of one.
    Click(p.SpeedButton1);
    OpenDialogSeen seen;
    // The empty path makes the helper cancel the dialog.
    std::thread user = AnswerOpenDialog(thread, H(&p), "", seen);
    Click(p.SpeedButton5);
    user.join();
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(Get(), "Old [1.00N, 2.00E, 3]\r\n") << "not saved";
    EXPECT_EQ(ini->PathLoc, ListPath());
    EXPECT_EQ(p.Combo->ItemCount(), 2);
    EXPECT_TRUE(GetWindowLongA(H(&p), GWL_EXSTYLE) & WS_EX_TOPMOST);
  });
}

// A file the list could not be read from is not replaced by the list that
// never held its entries; one that cannot be written stays as it was.
TEST_F(LocationsList, AFileThatCouldNotBeReadOrWrittenIsKept) {
  const std::string kept = "Kept [1.00N, 2.00E, 3]\r\n";
  Put(kept);
  HANDLE held = CreateFileA(ListPath().c_str(), GENERIC_READ, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  MessageBoxAnswerer boxes;
  WithPicker([&](TfLocator& p) {
    EXPECT_EQ(p.Combo->ItemCount(), 0) << "held by another program while the picker opened";
    CloseHandle(held);
    Click(p.SpeedButton1);
  });
  EXPECT_EQ(boxes.Stop(), std::vector<std::string>{"[warning; OK] " + ListPath() +
                                                   " could not be read, so the list is not saved to it: what you "
                                                   "add or remove here is lost when the window closes."});
  EXPECT_EQ(Get(), kept);

  SetFileAttributesA(ListPath().c_str(), FILE_ATTRIBUTE_READONLY);
  WithPicker([&](TfLocator& p) {
    EXPECT_EQ(p.Combo->ItemCount(), 1);
    Click(p.SpeedButton1);
  });
  EXPECT_EQ(Get(), kept);
  SetFileAttributesA(ListPath().c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A file whose bytes the list cannot hold as it reads them (the box keeps
// zero-terminated texts) is not written over, as one that could not be read
// is not: opening and closing the picker leaves it as it was, and the first
// change of the list says once that it is not saved. A file the list holds
// is written back as before, its line ends made CR LF.
TEST_F(LocationsList, AFileTheListCannotHoldAsReadIsNotWrittenOver) {
  std::string utf16 = "\xFF\xFE";
  for (char c : Local("Home [52.12N, 26.06E, 2]\r\nLima [12.03S, 77.02W, -5]\r\n")) utf16 += std::string{c, '\0'};
  const std::string zeroInAName = Local(std::string("Home\0 note [52.12N, 26.06E, 2]\r\n", 33));
  std::mt19937 random(20260107);
  std::string noise(64u << 10, '\0');
  for (char& c : noise) c = static_cast<char>(random() & 0xFF);
  const std::string added = " [0N, 0E, 0]\r\n";
  const std::string notSaved =
      " holds text this list cannot show as it is (a Unicode file, or zero bytes), so the list is not saved "
      "to it: what you add or remove here is lost when the window closes.";
  struct Case {
    const char* what;
    std::string file;
    std::string written;  // by an opening and a closing; "": the file as it was
  } cases[] = {
      {"UTF-16 with a byte-order mark", utf16, ""},
      {"a zero byte in an entry", zeroInAName, ""},
      {"64 KB of random bytes", noise, ""},
      {"a list the box holds", "A\nB\rC\x1A" "after the end", "A\nB\r\nC\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool kept = c.written.empty();
    Put(c.file);
    WithPicker([](TfLocator&) {});
    EXPECT_TRUE(Get() == (kept ? c.file : c.written)) << "opened and closed: " << Get().size() << " bytes";

    MessageBoxAnswerer boxes;
    WithPicker([&](TfLocator& p) {
      const int items = p.Combo->ItemCount();
      Click(p.SpeedButton1);
      Click(p.SpeedButton1);
      EXPECT_EQ(p.Combo->ItemCount(), items + 2) << "the list works in the session";
      Choose(p.Combo, 0);
      Click(p.SpeedButton2);
    });
    const std::vector<std::string> told = boxes.Stop();
    if (kept) {
      EXPECT_EQ(told, std::vector<std::string>{"[warning; OK] " + ListPath() + notSaved}) << "said once";
      EXPECT_TRUE(Get() == c.file) << "changed and closed";
    } else {
      EXPECT_EQ(told, std::vector<std::string>{});
      EXPECT_EQ(Get(), "C\r\n" + added + added);
    }
  }
}

// The file's line rules applied on their own, for bytes of any kind: the data
// ends at the first byte 0x1A; a CR ends a line and takes an LF right after
// it along; what follows the last line end is a line too.
std::vector<std::string> ItemsOf(const std::string& bytes) {
  const std::string data = bytes.substr(0, bytes.find('\x1A'));
  std::vector<std::string> items;
  for (std::string::size_type from = 0; from < data.size();) {
    const std::string::size_type cr = std::min(data.find('\r', from), data.size());
    const std::string line = data.substr(from, cr - from);
    items.push_back(line);
    from = cr + 1;
    if (from < data.size() && data[from] == '\n') ++from;
  }
  return items;
}

// What closing the picker leaves of `file`, whose lines are `items`: each,
// then CR LF; the file as it was when a line holds a zero byte, which ends
// a text of the list box.
std::string WrittenFor(const std::string& file, const std::vector<std::string>& items) {
  std::string bytes;
  for (const std::string& item : items) {
    if (item.find('\0') != std::string::npos) return file;
    bytes += item + "\r\n";
  }
  return bytes;
}

// At the sizes a list can reach, and of bytes that are no list at all: the
// picker opens, and closes writing back what it read, or leaving a file
// whose lines it could not hold as they were.
TEST_F(LocationsList, LargeAndRandomFilesOpenAndAreWrittenBack) {
  std::string tenMegabytes;
  int places = 0;
  for (; tenMegabytes.size() < 10u << 20; ++places) {
    tenMegabytes += "Place " + std::to_string(places) + Local(" [52.12N, 26.06E, 2]\r\n");
  }
  const std::string longName(1u << 20, 'x');
  const std::string longEntry = longName + Local(" [1.00N, 2.00E, 3]");
  const std::string longLine = longEntry + "\r\nAfter\r\n";
  std::mt19937 random(20251223);
  std::string noise(1u << 20, '\0');
  for (char& c : noise) c = static_cast<char>(random() & 0xFF);
  // The same without an end of the data: every line ending and zero counts.
  std::string noiseToTheEnd = noise;
  for (char& c : noiseToTheEnd) {
    if (c == '\x1A') c = '\r';
  }
  const std::vector<std::string> noiseItems = ItemsOf(noise), noiseToTheEndItems = ItemsOf(noiseToTheEnd);
  ASSERT_GT(noiseToTheEndItems.size(), 4000u) << "a CR in every 128 bytes or so";

  struct Case {
    const char* what;
    std::string file;
    size_t items;
    std::string written;
  } cases[] = {
      {"10 MB", tenMegabytes, static_cast<size_t>(places), tenMegabytes},
      {"a line of 1 MB", longLine, 2, longLine},
      {"random bytes", noise, noiseItems.size(), WrittenFor(noise, noiseItems)},
      {"random bytes to the end", noiseToTheEnd, noiseToTheEndItems.size(), noiseToTheEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(c.file);
    WithPicker([&](TfLocator& p) {
      EXPECT_EQ(p.Combo->ItemCount(), static_cast<int>(c.items));
      if (c.file == longLine) {
        Choose(p.Combo, 0);
        EXPECT_EQ(p.Combo->Text().size(), longEntry.size()) << "the whole entry in the box";
        EXPECT_EQ(MainLocation(), Local("1.00 N 2.00 E 3"));
      }
    });
    const std::string written = Get();
    EXPECT_EQ(written.size(), c.written.size());
    EXPECT_TRUE(written == c.written) << "written back byte for byte";
  }
}

// The starter list for the user's decimal separator, as shipped: every
// capital chosen in the box puts its place into the location fields.
TEST_F(LocationsList, EveryCapitalOfTheStarterListReachesTheMainWindow) {
  const std::string shipped = KELVANE_SOURCE_DIR "/resources/locations/";
  const char separator = UserDecimalSeparator();
  const std::string list = GetFile(shipped + (separator == ',' ? "Capitals-comma.txt" : "Capitals.txt"));
  const std::vector<CapitalSource> rows = ReadCapitalsSource(shipped + "capitals.csv");
  ASSERT_GT(rows.size(), 150u);
  const std::vector<CapitalEntry> source = ListEntries(rows);
  Put(list);
  WithPicker([&](TfLocator& p) {
    ASSERT_EQ(p.Combo->ItemCount(), static_cast<int>(source.size()));
    for (size_t i = 0; i < source.size(); ++i) {
      const CapitalSource& s = *source[i].capital;
      SCOPED_TRACE(s.name + (source[i].summer ? ", summer time" : ""));
      ResetMain();
      Choose(p.Combo, static_cast<int>(i));
      const locator::TLocationFields& place = fields.place;
      const double lat = sun::ParseDegreesMinutes(place.latitude, !place.north, separator);
      const double lon = sun::ParseDegreesMinutes(place.longitude, !place.east, separator);
      EXPECT_NEAR(lat, s.latitudeDeg, 0.1);
      EXPECT_NEAR(lon, s.longitudeDeg, 0.1);
      ASSERT_TRUE(place.zone >= sun::kFirstTimeZoneHours && place.zone <= sun::kLastTimeZoneHours)
          << "a zone of the list";
      EXPECT_LE(ZoneDistanceHours(place.zone, source[i].OffsetHours()), 1.0) << s.zoneName;
    }
  });
  EXPECT_TRUE(Get() == list) << "written back as shipped";
}

}  // namespace
