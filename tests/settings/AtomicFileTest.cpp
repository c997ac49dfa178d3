// The whole-file replace: a failure at any step leaves the previous file as
// it was and no temporary file behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "settings/AtomicFile.h"
#include "tests/support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// Tests of WriteFileAtomically on a single target path inside a scratch folder of its own. They
// set up the target's earlier state, attempt the write, then check the returned bool, what the
// target holds and, through Others(), that nothing but the target is in the folder. Others()
// reports any other name, so the checks do not depend on how a temporary file is called.
class AtomicFile : public ::testing::Test {
 protected:
  // Names in the folder other than the target.
  std::vector<std::string> Others() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (entry.path().filename() != "Lights.dat") names.push_back(entry.path().filename().string());
    }
    return names;
  }

  // Must stay above dir_ and target_: members are initialised in declaration order, and both take
  // their paths from this one.
  ScratchFolder folder_{"kelvane-atomic-"};
  const fs::path dir_ = folder_.Path();
  const std::string target_ = folder_.File("Lights.dat");
};

TEST_F(AtomicFile, CreatesAndReplacesWithExactlyTheNewBytes) {
  const std::string first(100, 'a');
  // The explicit length keeps the leading zero byte; without it the string would end there and be
  // empty.
  const std::string second("\0\1\2", 3);  // shorter: nothing of the old may remain
  ASSERT_TRUE(WriteFileAtomically(target_, first.data(), first.size()));
  EXPECT_EQ(GetFile(target_), first);
  ASSERT_TRUE(WriteFileAtomically(target_, second.data(), second.size()));
  EXPECT_EQ(GetFile(target_), second);
  // Writing zero bytes over the 3-byte file must leave an empty file, not remove it.
  ASSERT_TRUE(WriteFileAtomically(target_, "", 0));
  EXPECT_TRUE(fs::exists(target_));
  EXPECT_EQ(fs::file_size(target_), 0u);
  EXPECT_TRUE(Others().empty());
}

TEST_F(AtomicFile, WriteErrorPartWayKeepsThePreviousFile) {
  const std::string previous = "previous content";
  const std::string next(60, 'n');
  // The content is 60 bytes, so these limits fall at the start, part way and one byte short of the
  // end.
  for (std::size_t failAfter : {std::size_t{0}, std::size_t{25}, std::size_t{59}}) {
    PutFile(target_, previous);
    TAtomicWriteOptions fault;
    fault.failAfterBytes = failAfter;
    EXPECT_FALSE(WriteFileAtomically(target_, next.data(), next.size(), fault)) << failAfter;
    EXPECT_EQ(GetFile(target_), previous) << failAfter;
    EXPECT_TRUE(Others().empty()) << failAfter;
  }
}

TEST_F(AtomicFile, WriteErrorWithNoPreviousFileLeavesNone) {
  TAtomicWriteOptions fault;
  fault.failAfterBytes = 10;
  EXPECT_FALSE(WriteFileAtomically(target_, "0123456789abcdef", 16, fault));
  EXPECT_FALSE(fs::exists(target_));
  EXPECT_TRUE(Others().empty());
}

TEST_F(AtomicFile, ReadOnlyTargetIsKept) {
  PutFile(target_, "protected");
  // A POSIX rename asks for write permission on the folder, not on the file it replaces, so a bare
  // rename would overwrite this target.
  fs::permissions(target_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_FALSE(WriteFileAtomically(target_, "new", 3));
  EXPECT_EQ(GetFile(target_), "protected");
  EXPECT_TRUE(Others().empty());
}

TEST_F(AtomicFile, TargetThatCannotBeReplaced) {
  // A folder by the target's name, and a folder that does not exist.
  fs::create_directory(target_);
  EXPECT_FALSE(WriteFileAtomically(target_, "new", 3));
  EXPECT_TRUE(fs::is_directory(target_));
  EXPECT_TRUE(Others().empty());

  // The missing parent must make the write fail; it must not be created on the way.
  std::string missing = (dir_ / "no such folder" / "Lights.dat").string();
  EXPECT_FALSE(WriteFileAtomically(missing, "new", 3));
  EXPECT_FALSE(fs::exists(dir_ / "no such folder"));
  EXPECT_FALSE(WriteFileAtomically("", "new", 3));
}

}  // namespace
