// The light template file, byte for byte: loading files of every length,
// saving exactly three records, and a failed save keeping the old file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "lights/TemplateFile.h"
#include "tests/support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// Stored records, written out as bytes: colour, intensity, current intensity
// (little-endian singles), the five codes, three reserved bytes.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}
// 150.5 and 75.25; every code and reserved byte distinct.
const std::string kA = Bytes({10, 20, 30, 40, 0x00, 0x80, 0x16, 0x43, 0x00, 0x80, 0x96, 0x42,
                              1, 2, 3, 4, 5, 0xAA, 0xBB, 0xCC});
// 1.0 and 0.5, no shadows, reserved bytes as a foreign writer left them.
const std::string kB = Bytes({0, 0, 255, 7, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x3F,
                              0, 9, 0, 2, 3, 0x01, 0x02, 0x03});
const std::string kC = Bytes({1, 1, 1, 1, 0x00, 0x00, 0x20, 0x41, 0x00, 0x00, 0x00, 0x00,
                              1, 0, 7, 1, 1, 0x00, 0x00, 0xFF});
// The defaults on zeroed records: white, 200.0, falloff 1, shadow type 1.
const std::string kDefault = Bytes({255, 255, 255, 0, 0x00, 0x00, 0x48, 0x43, 0, 0, 0, 0,
                                    0, 1, 1, 0, 0, 0, 0, 0});
// The shade record's defaults: the same without shadows.
const std::string kShadeDefault = Bytes({255, 255, 255, 0, 0x00, 0x00, 0x48, 0x43, 0, 0, 0, 0,
                                         0, 1, 0, 0, 0, 0, 0, 0});

std::string Image(const TLightProps& props) {
  return std::string(reinterpret_cast<const char*>(&props), sizeof props);
}
TLightProps FromImage(const std::string& bytes) {
  TLightProps props;
  std::memcpy(&props, bytes.data(), sizeof props);
  return props;
}

class TemplateFile : public ::testing::Test {
 protected:
  void Put(const std::string& content) { PutFile(path_, content); }
  std::string Get() const { return GetFile(path_); }
  // Loads into records that start zeroed, as a new rig object's do.
  void Load(std::string& ray, std::string& shade, std::string& reflect) {
    TLightProps r{}, s{}, f{};
    LoadTemplateFile(path_, r, s, f);
    ray = Image(r);
    shade = Image(s);
    reflect = Image(f);
  }

  ScratchFolder folder_{"kelvane-templates-"};
  const fs::path dir_ = folder_.Path();
  const std::string path_ = folder_.File(kTemplateFileName);
};

TEST(LightProps, StoredLayoutAndDefaults) {
  TLightProps a = FromImage(kA);
  EXPECT_EQ(a.Color[0], 10);
  EXPECT_EQ(a.Color[3], 40);
  EXPECT_EQ(a.Intensity, 150.5f);
  EXPECT_EQ(a.CurrentIntensity, 75.25f);
  EXPECT_EQ(a.ShadowImageDependent, 1);
  EXPECT_EQ(a.Falloff, 2);
  EXPECT_EQ(a.ShadowType, 3);
  EXPECT_EQ(a.ShadowMapSize, 4);
  EXPECT_EQ(a.ShadowMapSharpness, 5);
  EXPECT_EQ(a.Reserved[2], 0xCC);

  // Resetting keeps the current intensity and the reserved bytes.
  ResetTemplate(a);
  std::string expected = kDefault;
  expected.replace(8, 4, kA.substr(8, 4));
  expected.replace(17, 3, kA.substr(17, 3));
  EXPECT_EQ(Image(a), expected);
}

TEST_F(TemplateFile, LoadFilesOfEveryLength) {
  std::mt19937 random(7);
  std::string noise(1000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  const std::string all = kA + kB + kC;
  struct Case {
    const char* what;
    bool exists;
    std::string content;
    std::string ray, shade, reflect;
  } cases[] = {
      {"no file", false, "", kDefault, kShadeDefault, kDefault},
      {"empty file", true, "", kDefault, kShadeDefault, kDefault},
      {"first record cut short", true, kA.substr(0, 19), kDefault, kShadeDefault, kDefault},
      {"exactly one record", true, kA, kA, kShadeDefault, kDefault},
      {"second record cut short", true, all.substr(0, 39), kA, kShadeDefault, kDefault},
      {"two records", true, all.substr(0, 40), kA, kB, kDefault},
      {"third record cut short", true, all.substr(0, 59), kA, kB, kDefault},
      {"three records", true, all, kA, kB, kC},
      {"bytes after the third record", true, all + "trailing junk", kA, kB, kC},
      {"1000 bytes of noise", true, noise, noise.substr(0, 20), noise.substr(20, 20),
       noise.substr(40, 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(path_);
    if (c.exists) Put(c.content);
    std::string ray, shade, reflect;
    Load(ray, shade, reflect);
    EXPECT_EQ(ray, c.ray);
    EXPECT_EQ(shade, c.shade);
    EXPECT_EQ(reflect, c.reflect);
  }
}

TEST_F(TemplateFile, LoadFromAFolderOfThatNameKeepsTheDefaults) {
  fs::create_directory(path_);
  std::string ray, shade, reflect;
  Load(ray, shade, reflect);
  EXPECT_EQ(ray, kDefault);
  EXPECT_EQ(shade, kShadeDefault);
  EXPECT_EQ(reflect, kDefault);
}

TEST_F(TemplateFile, SaveWritesExactlyTheThreeRecords) {
  Put(std::string(100, 'z'));  // longer than a save: the rest must go
  ASSERT_TRUE(SaveTemplateFile(path_, FromImage(kA), FromImage(kB), FromImage(kC)));
  EXPECT_EQ(Get(), kA + kB + kC);
}

// Taking properties into one template rewrites the file with the other two
// as they stand, current intensities and reserved bytes included.
TEST_F(TemplateFile, SaveAfterLoadKeepsWhatWasNotTaken) {
  Put(kA + kB + kC + "tail");
  TLightProps ray{}, shade{}, reflect{};
  LoadTemplateFile(path_, ray, shade, reflect);
  shade.Color[0] = 99;
  shade.Intensity = 3.0f;
  shade.ShadowType = 4;
  ASSERT_TRUE(SaveTemplateFile(path_, ray, shade, reflect));

  std::string expectedShade = kB;
  expectedShade[0] = 99;
  expectedShade.replace(4, 4, Bytes({0x00, 0x00, 0x40, 0x40}));
  expectedShade[14] = 4;
  EXPECT_EQ(Get(), kA + expectedShade + kC);
}

TEST_F(TemplateFile, FailedSaveKeepsThePreviousFile) {
  const TLightProps d = FromImage(kDefault);
  struct Case {
    const char* what;
    bool readOnly;
    std::size_t failAfterBytes;
  } cases[] = {
      {"write error before the first byte", false, 0},
      {"write error in the middle of the second record", false, 30},
      {"write error before the last byte", false, 59},
      {"read-only file", true, SIZE_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(kA + kB + kC);
    if (c.readOnly) {
      fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    TAtomicWriteOptions options;
    options.failAfterBytes = c.failAfterBytes;
    EXPECT_FALSE(SaveTemplateFile(path_, d, d, d, options));
    EXPECT_EQ(Get(), kA + kB + kC);
    std::string ray, shade, reflect;
    Load(ray, shade, reflect);
    EXPECT_EQ(ray + shade + reflect, kA + kB + kC);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
        << "a temporary file was left behind";
    fs::permissions(path_, fs::perms::owner_all);
  }
}

TEST_F(TemplateFile, SaveIntoAMissingFolderFailsQuietly) {
  std::string missing = (dir_ / "gone" / kTemplateFileName).string();
  EXPECT_FALSE(SaveTemplateFile(missing, FromImage(kA), FromImage(kB), FromImage(kC)));
  EXPECT_FALSE(fs::exists(dir_ / "gone"));
}

}  // namespace
