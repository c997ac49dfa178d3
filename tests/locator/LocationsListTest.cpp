// The locations list's entries and file: an entry made from the main
// window's fields, an entry read back step by step, and the file's lines
// read and written byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "locator/LocationEntry.h"
#include "locator/LocationsFile.h"
#include "tests/support/ScratchFolder.h"

namespace {

using namespace locator;
using Lines = std::vector<std::string>;

TEST(LocationEntry, MadeFromTheMainWindowsFields) {
  EXPECT_EQ(MakeLocationEntry("Home", "52.12", true, "26.06", true, 2), "Home [52.12N, 26.06E, 2]");
  EXPECT_EQ(MakeLocationEntry("", "0,54", false, "179,50", false, -13), " [0,54S, 179,50W, -13]");
}

TEST(LocationEntry, ReadStepByStep) {
  struct Case {
    const char* what;
    const char* text;
    char sep;
    int step;  // 0: read whole
    THeldLocation after;
  } cases[] = {
      {"an entry as made", "Home [52.12N, 26.06E, 2]", '.', 0, {26.06, 52.12, 2, true, true}},
      {"the comma separator", "Home [52,12N, 26,06E, 2]", ',', 0, {26.06, 52.12, 2, true, true}},
      {"capitals in the name", "North South East West [1.30S, 2.45W, -3]", '.', 0, {2.45, 1.3, -3, false, false}},
      {"no blanks", "[1N,2E,3]", '.', 0, {2, 1, 3, true, true}},
      {"more blanks", "x [  1.5N,   2.5E,    -12]", '.', 0, {2.5, 1.5, -12, true, true}},
      {"two groups: the first", "A [1.00N, 2.00E, 3] [4.00S, 5.00W, 6]", '.', 0, {2, 1, 3, true, true}},
      // Where a step fails, what came before stays and the rest keeps the
      // held values (9, 8, 7, false, false).
      {"no bracket", "Home 52.12N, 26.06E, 2]", '.', 1, {9, 8, 7, false, false}},
      {"no latitude letter", "Home [52.12, 26.06, 2]", '.', 2, {9, 8, 7, false, false}},
      {"lower-case letters", "Home [52.12n, 26.06e, 2]", '.', 2, {9, 8, 7, false, false}},
      {"a latitude that is no number", "Home [abcN, 26.06E, 2]", '.', 3, {9, 8, 7, true, false}},
      {"the other separator", "Home [52.12N, 26.06E, 2]", ',', 3, {9, 8, 7, true, false}},
      {"a capital N after the place", "Home [52.12S, 26.06E, 2] Nice", '.', 3, {9, 8, 7, true, false}},
      {"no longitude letter", "Home [52.12N, 26.06, 2]", '.', 4, {9, 52.12, 7, true, false}},
      {"a longitude that is no number", "Home [52.12N, 2x6.06W, 2]", '.', 5, {9, 52.12, 7, true, false}},
      {"no closing bracket", "Home [52.12N, 26.06E, 2", '.', 6, {26.06, 52.12, 7, true, true}},
      {"a zone with decimals", "Home [52.12N, 26.06E, 2.5]", '.', 6, {26.06, 52.12, 7, true, true}},
      {"a hex zone", "Home [52.12N, 26.06E, $10]", '.', 6, {26.06, 52.12, 7, true, true}},
      {"nothing after the longitude", "[1N, 2E", '.', 6, {2, 1, 7, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    THeldLocation held{9, 8, 7, false, false};
    EXPECT_EQ(ParseLocationEntry(c.text, c.sep, held), c.step);
    EXPECT_DOUBLE_EQ(held.Long, c.after.Long);
    EXPECT_DOUBLE_EQ(held.Lat, c.after.Lat);
    EXPECT_EQ(held.Zone, c.after.Zone);
    EXPECT_EQ(held.North, c.after.North);
    EXPECT_EQ(held.East, c.after.East);
  }
}

TEST(LocationsFile, LinesOfTheBytes) {
  using namespace std::string_literals;
  struct Case {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"A", {"A"}},
      {"A\r\n", {"A"}},
      {"A\r\nB", {"A", "B"}},
      {"A\rB\r", {"A", "B"}},
      {"\r\n", {""}},
      {"A\r\n\r\nB\r\n", {"A", "", "B"}},
      {"A\r\r\n", {"A", ""}},
      {"A\nB\nC\n", {"A\nB\nC\n"}},  // LF-only line ends: one line
      {"A\n\r\nB", {"A\n", "B"}},
      {"\n", {"\n"}},
      {"A\x1A", {"A"}},
      {"A\r\n\x1A" "B\r\n", {"A"}},
      {"AB\x1A" "CD", {"AB"}},
      {"\x1A", {}},
      {"A\0B\r\n"s, {"A\0B"s}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitLocationLines(c.bytes.data(), c.bytes.size()), c.lines) << testing::PrintToString(c.bytes);
  }
  EXPECT_EQ(JoinLocationLines({"A", "", "B"}), "A\r\n\r\nB\r\n");
  EXPECT_EQ(JoinLocationLines({}), "");
  EXPECT_EQ(JoinLocationLines({"A\nB"}), "A\nB\r\n");
}

// What the bytes alone tell of a list of zero-terminated texts: a zero
// anywhere cuts, plain ASCII (line ends and controls included) stays, any
// byte from 0x80 up leaves it to the list.
TEST(LocationsFile, WhatAListMakesOfTheLines) {
  using namespace std::string_literals;
  struct Case {
    Lines lines;
    TLinesInAList how;
  } cases[] = {
      {{}, TLinesInAList::kKeptAsTheyAre},
      {{"Home [52.12N, 26.06E, 2]", "", "A\nB\t\x01\x7F"}, TLinesInAList::kKeptAsTheyAre},
      {{"K\xF8" "benhavn [55.40N, 12.34E, 1]"}, TLinesInAList::kAskTheList},
      {{"\xFF\xFEH\0o\0"s}, TLinesInAList::kCut},  // UTF-16 with its byte-order mark
      {{"K\xF8" "benhavn", "Home\0 note"s}, TLinesInAList::kCut},
      {{"\0"s, "\x80"}, TLinesInAList::kCut},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HowAListHolds(c.lines), c.how) << testing::PrintToString(c.lines);
  }
}

TEST(LocationsFile, ReadAndWrittenBack) {
  ScratchFolder folder("kelvane-locations-");
  const std::string path = folder.File("Locations.txt");

  TLocationsFileContent missing = ReadLocationsFile(path);
  EXPECT_EQ(missing.state, TLocationsFileState::kMissing);
  EXPECT_TRUE(missing.lines.empty());
  EXPECT_EQ(ReadLocationsFile("").state, TLocationsFileState::kMissing);
  EXPECT_FALSE(WriteLocationsFile("", {"A"}));

  // A line of 1 MB and an empty one, in a file with CR LF line ends, are
  // written back as they were.
  const std::string file = "Home [52.12N, 26.06E, 2]\r\n\r\n" + std::string(1 << 20, 'x') + "\r\n";
  PutFile(path, file);
  TLocationsFileContent read = ReadLocationsFile(path);
  EXPECT_EQ(read.state, TLocationsFileState::kRead);
  ASSERT_EQ(read.lines.size(), 3u);
  EXPECT_EQ(read.lines[2].size(), 1u << 20);
  EXPECT_TRUE(WriteLocationsFile(path, read.lines));
  EXPECT_EQ(GetFile(path), file);

  // A failed write keeps the old file.
  TAtomicWriteOptions full;
  full.failAfterBytes = 10;
  EXPECT_FALSE(WriteLocationsFile(path, {"Other [1.00N, 2.00E, 3]"}, full));
  EXPECT_EQ(GetFile(path), file);

  // An empty list makes an empty file.
  EXPECT_TRUE(WriteLocationsFile(path, {}));
  EXPECT_EQ(GetFile(path), "");

  // A folder in the file's place cannot be read.
  EXPECT_EQ(ReadLocationsFile(folder.Path().string()).state, TLocationsFileState::kUnreadable);
}

}  // namespace
