// What a save removes of the temporary files that killed saves left, with
// real processes: only its own target's, and only those of a process that
// has ended.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "settings/AtomicFile.h"
#include "settings/AtomicFileNames.h"
#include "tests/support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// Forks one child that has ended and one that still runs, and plants files named after their
// process ids beside a target. One save then runs, and the folder's names are compared as a set
// with those that must survive, so both a leftover and a wrongly deleted file fail the test.
std::string EarlierForm(const std::string& target, pid_t process, unsigned serial) {
  char suffix[48];
  // Both numbers are in hex without padding: process 4660 and serial 0x1f give ".~1234-1f.tmp".
  std::snprintf(suffix, sizeof suffix, ".~%x-%x.tmp", static_cast<unsigned>(process), serial);
  return target + suffix;
}

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

TEST(AtomicFilePosix, SaveRemovesOnlyItsOwnTargetsFilesOfEndedProcesses) {
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  ASSERT_GT(ended, 0);
  // Until it is reaped, an exited child remains as a zombie and its process id still exists.
  waitpid(ended, nullptr, 0);
  const pid_t running = fork();
  if (running == 0) {
    pause();
    _exit(0);
  }
  ASSERT_GT(running, 0);

  ScratchFolder folder("kelvane-atomic-stale-");
  const std::string target = "Lights.dat";
  const auto own = [&](pid_t process, unsigned attempt) {
    return TempFileName(target, static_cast<std::uint32_t>(process), attempt, false);
  };
  const std::set<std::string> stale = {own(ended, 0), own(ended, 3), EarlierForm(target, ended, 0x1f)};
  // Each name misses the stale pattern in one respect: a live process, another target, no process
  // and serial, an extra ending, or different letter case.
  const std::set<std::string> kept = {
      own(running, 0), EarlierForm(target, running, 2),
      TempFileName("Places.txt", static_cast<std::uint32_t>(ended), 0, false), EarlierForm("Places.txt", ended, 0),
      "Lights.dat.bak", "~Lights.dat", "Lights.dat.~notes.tmp", EarlierForm(target, ended, 0) + ".keep",
      TempFileName("LIGHTS.DAT", static_cast<std::uint32_t>(ended), 0, false)};
  PutFile(folder.File(target), "previous");
  for (const std::string& name : stale) PutFile(folder.File(name), "left by a killed save");
  for (const std::string& name : kept) PutFile(folder.File(name), "someone else's");

  EXPECT_TRUE(WriteFileAtomically(folder.File(target), "new", 3));
  // Only now, since the child must be alive while the save runs.
  kill(running, SIGKILL);
  waitpid(running, nullptr, 0);

  std::set<std::string> expected = kept;
  // The target is in neither set but must remain.
  expected.insert(target);
  EXPECT_EQ(Names(folder.Path()), expected);
  EXPECT_EQ(GetFile(folder.File(target)), "new");
}

}  // namespace
