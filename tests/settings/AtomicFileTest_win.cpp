// Windows refuses to replace a file that another program holds open without
// letting others delete it; the save must then fail cleanly.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "settings/AtomicFile.h"

namespace fs = std::filesystem;

namespace {

TEST(AtomicFileWin, TargetHeldOpenByAnotherProgramIsKept) {
  std::random_device random;
  fs::path dir = fs::temp_directory_path() / ("kelvane-atomic-win-" + std::to_string(random()));
  fs::create_directories(dir);
  std::string target = (dir / "Lights.dat").string();
  std::ofstream(target, std::ios::binary) << "previous";

  for (DWORD share : {DWORD{0}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}}) {
    HANDLE held = CreateFileA(target.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(WriteFileAtomically(target, "new content", 11)) << share;
    CloseHandle(held);
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "previous") << share;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
        << "a temporary file was left behind";
  }
  // Once the other program lets go, the save goes through.
  EXPECT_TRUE(WriteFileAtomically(target, "new content", 11));
  fs::remove_all(dir);
}

}  // namespace
