// The light templates: loading "Lights.dat" when a rig object is made, and
// taking a template from the light selected in the scene, with the questions
// a user answers and the file that results.
#include <optional>

#include "tests/lights/LightsFixture.h"

namespace {

using TemplatesTest = LightsTest;

// The whole record is compared as raw bytes, so the reserved bytes count as well as the named
// fields, and the same string serves as the record's image in the file.
std::string Bytes(const TLightProps& p) { return std::string(reinterpret_cast<const char*>(&p), sizeof p); }

// The tag sets the first colour byte, both intensities and the middle reserved byte, so records
// with different tags cannot pass for one another: tag 2 gives intensity 12 and current intensity
// 2.5. The other fields are fixed and not zero, which tells a loaded record from a default one.
TLightProps Record(unsigned char tag) {
  TLightProps p{};
  p.Color[0] = tag;
  p.Color[1] = 2;
  p.Color[2] = 3;
  p.Color[3] = 4;
  p.Intensity = 10.0f + tag;
  p.CurrentIntensity = 0.5f + tag;
  p.ShadowImageDependent = 1;
  p.Falloff = 2;
  p.ShadowType = 3;
  p.ShadowMapSize = 4;
  p.ShadowMapSharpness = 5;
  p.Reserved[0] = 0xAA;
  p.Reserved[1] = tag;
  p.Reserved[2] = 0x55;
  return p;
}

// A new rig object's template with no file: white, intensity 200, falloff 1,
// the given shadows, everything else 0; written out here rather than taken
// from the reset that the loading itself uses.
TLightProps Default(unsigned char shadowType) {
  TLightProps p{};
  p.Color[0] = p.Color[1] = p.Color[2] = 255;
  p.Intensity = 200.0f;
  p.Falloff = 1;
  p.ShadowType = shadowType;
  return p;
}

void ExpectRecord(const TLightProps& got, const TLightProps& want, const char* which) {
  EXPECT_EQ(Bytes(got), Bytes(want)) << which;
}

TEST_F(TemplatesTest, MakingARigObjectLoadsWholeRecordsOverTheDefaults) {
  const TLightProps a = Record(1), b = Record(2), c = Record(3);
  // Without a file the shade template starts with shadow type 0, the ray and reflect templates
  // with 1.
  const TLightProps ray0 = Default(1), shade0 = Default(0), reflect0 = Default(1);
  // Records fill in the order ray, shade, reflect, and only whole ones count. In "a record and a
  // half" the file has 20 + 19 = 39 bytes, one short of a second record, so shade must keep every
  // default rather than take the 19 bytes that are there.
  const struct {
    const char* what;
    std::optional<std::string> file;
    TLightProps ray, shade, reflect;
  } cases[] = {
      {"no file", std::nullopt, ray0, shade0, reflect0},
      {"empty file", std::string(), ray0, shade0, reflect0},
      {"one record", Bytes(a), a, shade0, reflect0},
      {"a record and a half", Bytes(a) + Bytes(b).substr(0, 19), a, shade0, reflect0},
      {"three records", Bytes(a) + Bytes(b) + Bytes(c), a, b, c},
      {"more than 60 bytes", Bytes(a) + Bytes(b) + Bytes(c) + std::string(15, '\xff'), a, b, c},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // Windows refuses to delete a read-only file, and a file left behind would be loaded by the
    // next case.
    SetFileAttributesA(DatPath().c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(DatPath().c_str());
    // The file must be in place before the rig object is made, because making it is what loads the
    // templates.
    if (k.file) WriteDat(*k.file);
    TLight light;
    ExpectRecord(light.RayProps, k.ray, "ray");
    ExpectRecord(light.ShadeProps, k.shade, "shade");
    ExpectRecord(light.ReflectProps, k.reflect, "reflect");
    EXPECT_EQ(light.Rig, nullptr);
    EXPECT_EQ(light.RayLight, nullptr);
    EXPECT_EQ(light.LastAzimuth, 0.0);
    EXPECT_EQ(light.LastTilt, 0.0);
  }
  EXPECT_EQ(host.CallCount(nullptr), 0) << "loading asks the host nothing";
}

// The values differ from one another as far as possible, so that a getter stored into the wrong
// field shows up in the template.
tsxSOBJ* SelectedLight(HostLibrary& host, int shadowType) {
  tsxSOBJ* l = host.AddNode(nullptr, "Lamp", KVHOST_TYPE_LIGHT);
  const kvLightProps props = {{10, 20, 30, 40}, 55.5f, 2, shadowType, 1, 3, 4};
  host.SetLightProps(l, &props);
  host.Select(l, 0);
  return l;
}

TEST_F(TemplatesTest, ALightWithoutShadowsIsTakenWithoutAQuestion) {
  TLight light;
  SelectedLight(host, 0);
  // No host call supplies these two fields, so marks set beforehand show that taking a template
  // leaves them alone.
  light.ShadeProps.CurrentIntensity = 9.0f;
  light.ShadeProps.Reserved[1] = 0x77;
  std::vector<std::string> texts;
  {
    MessageBoxAnswerer user;
    light.ReadSelectedLight(light.ShadeProps);
    texts = user.Texts();
  }
  EXPECT_TRUE(texts.empty());
  // The comparison is of the full list, so an extra call, a missing one or a changed order fails,
  // and so would any call that alters the light.
  const std::vector<std::string> expected = {
      "tsxGetCurrentSelection() = <Lamp>", "tsxSobjGetType(<Lamp>) = 102",
      "tsxLightGetColor(<Lamp>, *) = [10 20 30 40]", "tsxLightGetIntensity(<Lamp>) = 55.5",
      "tsxLightGetFalloff(<Lamp>) = 2", "tsxLightIsShadImgDep(<Lamp>) = 1",
      "tsxLightGetShadType(<Lamp>) = 0", "tsxLightGetShmapSize(<Lamp>) = 3",
      "tsxLightGetShmapSharpness(<Lamp>) = 4"};
  EXPECT_EQ(host.Lines(), expected);

  // Only shadow type 0 and the two outer reserved bytes remain from the defaults; the lines below
  // replace everything else.
  TLightProps want = Default(0);
  const unsigned char color[4] = {10, 20, 30, 40};
  std::memcpy(want.Color, color, 4);
  want.Intensity = 55.5f;
  want.Falloff = 2;
  want.ShadowImageDependent = 1;
  want.ShadowMapSize = 3;
  want.ShadowMapSharpness = 4;
  want.CurrentIntensity = 9.0f;
  want.Reserved[1] = 0x77;
  ExpectRecord(light.ShadeProps, want, "shade");
  // Taking one template writes all three records, with the untouched two coming from memory.
  EXPECT_EQ(ReadDat(), Bytes(light.RayProps) + Bytes(want) + Bytes(light.ReflectProps));
}

TEST_F(TemplatesTest, TheShadowQuestionDecidesTheTemplatesShadows) {
  const struct {
    int answer;
    int shadowType;
  } cases[] = {{IDYES, 5}, {IDNO, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer == IDYES ? "Yes" : "No");
    host.Reset();
    // The previous case saved its template, which the new rig object would otherwise load in place
    // of the defaults.
    DeleteFileA(DatPath().c_str());
    TLight light;
    tsxSOBJ* lamp = SelectedLight(host, 5);
    std::vector<SeenMessageBox> seen;
    {
      MessageBoxAnswerer user({c.answer});
      light.ReadSelectedLight(light.RayProps);
      seen = user.Seen();
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Described(), "[information; Yes No] Shadows?");
    // The ray template starts at shadow type 1, so both answers must change it: Yes copies the
    // light's 5, No stores 0.
    EXPECT_EQ(light.RayProps.ShadowType, c.shadowType);
    kvLightProps inScene;
    host.GetLightProps(lamp, &inScene);
    EXPECT_EQ(inScene.shadowType, 5) << "the light keeps its own shadows";
    const std::string file = ReadDat();
    ASSERT_EQ(file.size(), 60u);
    // Byte 14 lies in the first 20-byte record, the ray template's, so the answer has reached the
    // file as well as memory.
    EXPECT_EQ(static_cast<int>(file[14]), c.shadowType);
  }
}

TEST_F(TemplatesTest, WithoutASelectedLightOnlyTheMessageIsShown) {
  const struct {
    const char* what;
    int type;  // 0: nothing selected
    bool fileBefore;
  } cases[] = {{"nothing selected", 0, false},
               {"a group selected", KVHOST_TYPE_GROUP, true},
               {"an object selected", 7, false},
               {"nothing selected, file kept", 0, true}};
  const std::string before = Bytes(Record(1)) + Bytes(Record(2)) + Bytes(Record(3));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.Reset();
    SetFileAttributesA(DatPath().c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(DatPath().c_str());
    if (c.fileBefore) WriteDat(before);
    TLight light;
    if (c.type != 0) host.Select(host.AddNode(nullptr, "Thing", c.type), 0);
    // Taken after loading, so it holds the defaults or the file's third record, whichever the case
    // set up.
    const std::string record = Bytes(light.ReflectProps);
    std::vector<SeenMessageBox> seen;
    {
      MessageBoxAnswerer user;
      light.ReadSelectedLight(light.ReflectProps);
      seen = user.Seen();
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Described(), "[error; OK] First select light.");
    EXPECT_EQ(Bytes(light.ReflectProps), record);
    // The refusal must neither create a file where there was none nor remove one.
    EXPECT_EQ(DatExists(), c.fileBefore);
    if (c.fileBefore) {
      EXPECT_EQ(ReadDat(), before);
    }
    // With nothing selected the selection query is the only call; otherwise the node's type is
    // asked too, and the reading stops there.
    EXPECT_EQ(host.CallCount(nullptr), c.type != 0 ? 2 : 1);
    EXPECT_EQ(host.CallCount("tsxLightGetColor"), 0);
  }
}

TEST_F(TemplatesTest, ASaveKeepsTheOtherRecordsByteForByte) {
  const TLightProps a = Record(1), b = Record(2), c = Record(3);
  WriteDat(Bytes(a) + Bytes(b) + Bytes(c) + std::string(15, 'x'));
  TLight light;
  SelectedLight(host, 0);
  light.ReadSelectedLight(light.ShadeProps);
  const std::string file = ReadDat();
  ASSERT_EQ(file.size(), 60u) << "bytes after the third record are dropped";
  EXPECT_EQ(file.substr(0, 20), Bytes(a));
  EXPECT_EQ(file.substr(40, 20), Bytes(c));
  TLightProps shade;
  // The shade record takes bytes 20 to 39, between the two records compared above.
  std::memcpy(&shade, file.data() + 20, 20);
  // This value, 2.5, went from the file into memory and back, while the intensity beside it
  // changed from 12 to 55.5.
  EXPECT_EQ(shade.CurrentIntensity, b.CurrentIntensity);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(shade.Reserved), 3),
            std::string(reinterpret_cast<const char*>(b.Reserved), 3));
  EXPECT_EQ(shade.Intensity, 55.5f);
}

TEST_F(TemplatesTest, AFailedSaveLeavesThePreviousFile) {
  const std::string before = Bytes(Record(1)) + Bytes(Record(2)) + Bytes(Record(3));
  WriteDat(before);
  // Read-only still lets the rig object load the three records but makes the later save fail.
  ASSERT_TRUE(SetFileAttributesA(DatPath().c_str(), FILE_ATTRIBUTE_READONLY));
  TLight light;
  SelectedLight(host, 0);
  std::vector<std::string> texts;
  {
    MessageBoxAnswerer user;
    light.ReadSelectedLight(light.RayProps);
    texts = user.Texts();
  }
  EXPECT_TRUE(texts.empty()) << "a failed save is silent";
  EXPECT_EQ(ReadDat(), before);
  // The loaded ray record had intensity 11, so 55.5 can only have come from the selected light.
  EXPECT_EQ(light.RayProps.Intensity, 55.5f) << "the template in memory is filled all the same";

  // A folder that does not exist: nothing is written, nothing breaks.
  ini->Path = folder + "missing\\";
  light.ReadSelectedLight(light.RayProps);
  // The save must not create the folder either.
  EXPECT_EQ(GetFileAttributesA((folder + "missing").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
