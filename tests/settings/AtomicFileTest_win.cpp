// The atomic write as Windows runs it: files held open by other programs,
// read-only files, paths up to the system's limit, saves killed part-way and
// what they leave, with real processes and real files.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "settings/AtomicFile.h"
#include "settings/AtomicFileNames.h"
#include "tests/support/ChildProcess_win.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestSeed.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

// The name an earlier version gave its temporary files.
std::string EarlierForm(const std::string& target, DWORD process, unsigned serial) {
  char suffix[48];
  std::snprintf(suffix, sizeof suffix, ".~%lx-%x.tmp", process, serial);
  return target + suffix;
}

// The whole content, or "<absent>"; read with the system's own calls, with
// every sharing allowed.
std::string Content(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<absent>";
  std::string content(GetFileSize(file, nullptr), '\0');
  DWORD got = 0;
  if (!content.empty()) ReadFile(file, &content[0], static_cast<DWORD>(content.size()), &got, nullptr);
  CloseHandle(file);
  content.resize(got);
  return content;
}

std::string ChildCommand(const std::string& arguments) { return "\"" KELVANE_ATOMIC_SAVE_CHILD "\" " + arguments; }

TEST(AtomicFileWin, TargetHeldOpenByAnotherProgramIsKept) {
  ScratchFolder folder("kelvane-atomic-win-");
  const fs::path& dir = folder.Path();
  const std::string target = folder.File("Lights.dat");
  PutFile(target, "previous");

  for (DWORD share : {DWORD{0}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}}) {
    HANDLE held = CreateFileA(target.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(WriteFileAtomically(target, "new content", 11)) << share;
    CloseHandle(held);
    EXPECT_EQ(GetFile(target), "previous") << share;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
        << "a temporary file was left behind";
  }
  // Once the other program lets go, the save goes through.
  EXPECT_TRUE(WriteFileAtomically(target, "new content", 11));
}

// Every target that the system's 259 characters allow is saved, up to the
// last one. (Wine itself takes longer paths: what lies beyond is not
// Windows's behaviour there.)
TEST(AtomicFileWin, EveryPathLengthThatFitsIsSaved) {
  ScratchFolder folder("kelvane-atomic-long-");
  const std::string base = folder.Path().string() + "\\";
  for (const std::string name : {"Locations.txt", "Lights.dat", "a.txt"}) {
    for (std::size_t length = base.size() + name.size() + 2; length < MAX_PATH; ++length) {
      SCOPED_TRACE(name + ", a path of " + std::to_string(length) + " characters");
      const std::string dir = base + std::string(length - base.size() - name.size() - 1, 'd');
      ASSERT_TRUE(CreateDirectoryA(dir.c_str(), nullptr));
      const std::string target = dir + "\\" + name;
      ASSERT_EQ(target.size(), length);
      PutFile(target, "previous");
      EXPECT_TRUE(WriteFileAtomically(target, "new content", 11));
      EXPECT_EQ(Content(target), "new content");
      EXPECT_EQ(Names(dir), std::set<std::string>{name});
      DeleteFileA(target.c_str());
      ASSERT_TRUE(RemoveDirectoryA(dir.c_str()));
    }
  }
}

// A save removes what saves of the same file left when their process was
// killed, and nothing else: not the file of a save still in progress in
// another process, not another file's, not a user's file that looks alike.
TEST(AtomicFileWin, SaveRemovesOnlyItsOwnTargetsFilesOfEndedProcesses) {
  wintest::ChildProcess ended, running;
  ASSERT_TRUE(ended.Start(ChildCommand(""), nullptr, nullptr, nullptr));
  ASSERT_EQ(ended.Wait(10000), WAIT_OBJECT_0);
  ASSERT_TRUE(running.Start(ChildCommand("wait"), nullptr, nullptr, nullptr));

  ScratchFolder folder("kelvane-atomic-stale-");
  const std::string target = "Locations.txt";
  const auto own = [&](DWORD process, unsigned attempt) { return TempFileName(target, process, attempt, true); };
  const std::set<std::string> stale = {own(ended.Id(), 0), own(ended.Id(), 3),
                                       EarlierForm(target, ended.Id(), 0x1f),
                                       // the file system ignores case, and so does the save
                                       EarlierForm("LOCATIONS.TXT", ended.Id(), 0)};
  const std::set<std::string> kept = {own(running.Id(), 0),
                                      EarlierForm(target, running.Id(), 2),
                                      TempFileName("Places.txt", ended.Id(), 0, true),
                                      EarlierForm("Places.txt", ended.Id(), 0),
                                      "Locations.txt.bak",
                                      "~Locations.txt",
                                      "Locations.txt.~notes.tmp",
                                      EarlierForm(target, ended.Id(), 0) + ".keep"};
  PutFile(folder.File(target), "previous");
  for (const std::string& name : stale) PutFile(folder.File(name), "left by a killed save");
  for (const std::string& name : kept) PutFile(folder.File(name), "someone else's");

  EXPECT_TRUE(WriteFileAtomically(folder.File(target), "new", 3));
  running.Terminate(1);

  std::set<std::string> expected = kept;
  expected.insert(target);
  EXPECT_EQ(Names(folder.Path()), expected);
  EXPECT_EQ(GetFile(folder.File(target)), "new");
}

// Another process saves a large file again and again and is killed at a
// random moment: the file is one whole version, and the next save leaves
// nothing but the file.
TEST(AtomicFileWin, KilledSavesLeaveNothingAfterTheNextSave) {
  std::mt19937 random(TestSeed());
  ScratchFolder folder("kelvane-atomic-kill-");
  const std::string target = folder.File("Locations.txt");
  const std::size_t size = 4 << 20;
  const int kills = 12;
  int leftBehind = 0;
  for (int kill = 0; kill < kills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    PutFile(target, "previous");
    wintest::ChildProcess saver;
    ASSERT_TRUE(saver.Start(ChildCommand("save \"" + target + "\" " + std::to_string(size)), nullptr, nullptr,
                            nullptr));
    // Until its first save is in place, then a while longer.
    for (int wait = 0; wait < 1000 && Content(target) == "previous"; ++wait) Sleep(5);
    Sleep(std::uniform_int_distribution<DWORD>(0, 40)(random));
    saver.Terminate(1);
    ASSERT_EQ(saver.Wait(10000), WAIT_OBJECT_0);

    const std::string content = Content(target);
    ASSERT_EQ(content.size(), size);
    EXPECT_EQ(content.find_first_not_of(content[0]), std::string::npos) << "a mixed file";
    leftBehind += Names(folder.Path()).size() > 1;
    EXPECT_TRUE(WriteFileAtomically(target, "after", 5));
    EXPECT_EQ(Names(folder.Path()), std::set<std::string>{"Locations.txt"});
  }
  std::printf("%d of %d kills left a temporary file\n", leftBehind, kills);
  EXPECT_GT(leftBehind, 0) << "no kill came during a save";
}

// Random contents over random targets: absent or present, read-only, held
// open by another handle with any access and sharing, with files of killed
// saves beside them. Whatever happens, the target is wholly the old content
// or wholly the new one, true is reported exactly when it is the new one,
// and no temporary file of the target is left.
TEST(AtomicFileWin, RandomTargetsAreWhollyOldOrWhollyNew) {
  const std::uint32_t seed = TestSeed();
  std::mt19937 random(seed);
  const auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };
  const auto sizeUpTo = [&](std::size_t most) { return std::uniform_int_distribution<std::size_t>(0, most)(random); };
  const auto bytes = [&](std::size_t size) {
    std::string text(size, '\0');
    for (char& c : text) c = static_cast<char>(random());
    return text;
  };
  const auto anySize = [&] {
    switch (random() % 4) {
      case 0: return sizeUpTo(2);
      case 1: return sizeUpTo(300);
      case 2: return sizeUpTo(70000);
      default: return chance(20) ? sizeUpTo(3 << 20) : sizeUpTo(5000);
    }
  };
  const DWORD accesses[] = {0, FILE_READ_ATTRIBUTES, GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE, DELETE};

  wintest::ChildProcess ended;
  ASSERT_TRUE(ended.Start(ChildCommand(""), nullptr, nullptr, nullptr));
  ASSERT_EQ(ended.Wait(10000), WAIT_OBJECT_0);

  ScratchFolder folder("kelvane-atomic-random-");
  const std::string name = "Locations.txt";
  const std::string target = folder.File(name);
  const std::string othersStale = TempFileName("Places.txt", ended.Id(), 0, true);
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
    for (const std::string& left : Names(folder.Path())) {
      SetFileAttributesA(folder.File(left).c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileA(folder.File(left).c_str());
    }
    const bool present = chance(80);
    const std::string old = present ? bytes(anySize()) : "<absent>";
    if (present) PutFile(target, old);
    const bool readOnly = present && chance(20);
    if (readOnly) SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY);
    const bool stale = chance(30);
    if (stale) {
      PutFile(folder.File(TempFileName(name, ended.Id(), 0, true)), bytes(sizeUpTo(100)));
      PutFile(folder.File(EarlierForm(name, ended.Id(), 1)), bytes(sizeUpTo(100)));
      PutFile(folder.File(othersStale), "another file's");
    }
    HANDLE held = INVALID_HANDLE_VALUE;
    DWORD access = 0, share = 0;
    if (present && chance(40)) {
      access = accesses[random() % (sizeof accesses / sizeof accesses[0])];
      share = random() % 8;  // any of FILE_SHARE_READ, _WRITE and _DELETE
      held = CreateFileA(target.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    SCOPED_TRACE("present " + std::to_string(present) + ", read-only " + std::to_string(readOnly) + ", held " +
                 std::to_string(held != INVALID_HANDLE_VALUE) + " (access " + std::to_string(access) +
                 ", share " + std::to_string(share) + ")");

    const std::string next = bytes(anySize());
    const bool saved = WriteFileAtomically(target, next.data(), next.size());
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);

    const std::string now = Content(target);
    EXPECT_TRUE(now == old || now == next) << "a mixed file of " << now.size() << " bytes";
    if (next != old) {
      EXPECT_EQ(saved, now == next);
    }
    if (readOnly) {
      EXPECT_FALSE(saved);
    }
    // Replacing the file needs the right to delete it, which only such a
    // handle lets others have.
    if (held != INVALID_HANDLE_VALUE && (access & (GENERIC_READ | GENERIC_WRITE | DELETE)) != 0 &&
        (share & FILE_SHARE_DELETE) == 0) {
      EXPECT_FALSE(saved);
    }
    std::set<std::string> expected;
    if (now != "<absent>") expected.insert(name);
    if (stale) expected.insert(othersStale);
    EXPECT_EQ(Names(folder.Path()), expected);
  }
}

}  // namespace
