// The whole-file replace: a failure at any step leaves the previous file as
// it was and no temporary file behind; the temporary files' names.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "settings/AtomicFile.h"
#include "settings/AtomicFileNames.h"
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

// Names left on users' disks by killed saves, of this version and of the
// earlier one: later versions must still know them for what they are.
TEST(AtomicFileNames, TheStoredForms) {
  struct Case {
    const char* target;
    std::uint32_t process;
    unsigned attempt;
    bool caseless;
    const char* temp;
  } cases[] = {
      {"Locations.txt", 0x3c8, 0, true, "~tvtu3c8.tmp"},
      {"Locations.txt", 0x3c8, 0, false, "~tjqv3c8.tmp"},  // the key keeps the name's case
      {"Locations.txt", 0x3c8, 2, true, "~tvtu3c8-2"},      // no room for ".tmp"
      {"Lights.dat", 0x3c8, 0, true, "~vjlo3c8"},
      {"Lights.dat", 0x19a0ff, 2, true, "~vj19a0ff-2"},  // the key gives way to the numbers
      {"a.txt", 0x20, 0, true, "~iy20"},
      {"a.txt", 0xffffffff, 0, true, "~iyffffffff"},  // a key of 2 at least: longer than the target
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TempFileName(c.target, c.process, c.attempt, c.caseless), c.temp) << c.target;
    std::uint32_t process = 0;
    EXPECT_TRUE(IsTempFileOf(c.temp, c.target, c.caseless, process)) << c.temp;
    EXPECT_EQ(process, c.process) << c.temp;
  }
  std::uint32_t process = 0;
  EXPECT_TRUE(IsTempFileOf("Locations.txt.~3c8-1f.tmp", "Locations.txt", false, process));
  EXPECT_EQ(process, 0x3c8u);
  EXPECT_TRUE(IsTempFileOf("LOCATIONS.TXT.~3C8-0.TMP", "Locations.txt", true, process));
  EXPECT_FALSE(IsTempFileOf("LOCATIONS.TXT.~3C8-0.TMP", "Locations.txt", false, process));
}

// Wherever the target's path fits, the temporary file's path fits too: the
// name is never longer than the target's, once the target's has room for
// the process id and three characters.
TEST(AtomicFileNames, NoLongerThanTheTargetsName) {
  const std::vector<std::string> targets = {"abcd", "a.txt", "Lights.dat", "Locations.txt",
                                            "Capitals-comma.txt", std::string(200, 'n')};
  for (const std::string& target : targets) {
    for (std::uint32_t process : {0x4u, 0x3c8u, 0x1a2cu, 0x19a0ffu, 0xfffffffcu}) {
      for (bool caseless : {false, true}) {
        const std::string temp = TempFileName(target, process, 0, caseless);
        std::size_t digits = 0;  // of the process id in hexadecimal
        for (std::uint32_t rest = process; rest != 0; rest /= 16) ++digits;
        if (target.size() >= 3 + digits) {
          EXPECT_LE(temp.size(), target.size()) << target << " " << temp;
        }
        EXPECT_EQ(temp.find_first_not_of("~0123456789abcdefghijklmnopqrstuvwxyz.-"), std::string::npos) << temp;
        std::uint32_t found = 0;
        EXPECT_TRUE(IsTempFileOf(temp, target, caseless, found) && found == process) << temp;
      }
    }
  }
}

// Only a temporary file of the very target counts: not another file's, not a
// user's file that merely looks like one.
TEST(AtomicFileNames, OtherFilesAreNotTakenForTemporaryFiles) {
  const std::string target = "Locations.txt";
  const std::string own = TempFileName(target, 0x3c8, 0, true);
  const std::string others[] = {
      target,
      "Locations.txt.bak",
      "~Locations.txt",
      "Locations.txt.~notes.tmp",
      "Locations.txt.~3c8.tmp",
      "Locations.txt.~-0.tmp",
      "Locations.txt.~3g8-0.tmp",
      "Locations.txt.~123456789-0.tmp",  // no 32-bit process id
      "Locations.txt.~3c8-0.tmp.bak",
      "Locations.txt~3c8-0.tmp",
      "Locations.txt.~3c8-0.tmpx",
      "Places.txt.~3c8-0.tmp",
      "Locations.txtx.~3c8-0.tmp",
      TempFileName("Places.txt", 0x3c8, 0, true),
      TempFileName("Locations.txt", 0x3c8, 0, false),  // the key of a name in another case
      own + "x",
      own.substr(0, own.size() - 4),  // without the ".tmp" it has room for
      "~tvtu3c8-0.tmp",               // an attempt of 0 is never written
      "~tvtu03c8.tmp",
      "~tvt3c8.tmp",
      "~tvtu3c8-2.tmp",
      "~tvtu.tmp",
      "~3c8.tmp",
      "~",
      "~.tmp",
  };
  for (const std::string& name : others) {
    std::uint32_t process = 0;
    EXPECT_FALSE(IsTempFileOf(name, target, true, process)) << name;
  }
}

}  // namespace
