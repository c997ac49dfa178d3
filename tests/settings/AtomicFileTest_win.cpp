// Windows refuses to replace a file that another program holds open without
// letting others delete it; the save must then fail cleanly.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

#include "settings/AtomicFile.h"
#include "tests/support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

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

}  // namespace
