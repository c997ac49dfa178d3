// The texts a person gives the host for a new light, in its dialog or on the
// command line: what is taken and what is refused.
#include <gtest/gtest.h>

#include <cstring>

#include "host/hostapp/LightRequest.h"

namespace {

// A channel is refused for its form as well as its value: "0255" is 255 with a leading zero and
// still fails, while spaces around a number pass. An empty channel, or two or four channels
// instead of three, fails too.
TEST(LightRequest, ColoursAreThreeChannelsOfDigits) {
  const struct {
    const char* text;
    bool ok;
    unsigned char r, g, b;
  } cases[] = {{"255,0,0", true, 255, 0, 0},   {" 12, 34 ,56 ", true, 12, 34, 56}, {"0,0,0", true, 0, 0, 0},
               {"256,0,0", false, 0, 0, 0},    {"-1,0,0", false, 0, 0, 0},      {"1,2", false, 0, 0, 0},
               {"1,2,3,4", false, 0, 0, 0},    {"1,,3", false, 0, 0, 0},        {"0x10,0,0", false, 0, 0, 0},
               {"", false, 0, 0, 0},           {"0255,0,0", false, 0, 0, 0}};
  for (const auto& c : cases) {
    // The 9s let the comparison below prove that all four bytes are written: for "255,0,0" the
    // result must be 255, 0, 0, 0, so a fourth byte left alone would show as 9.
    unsigned char color[4] = {9, 9, 9, 9};
    EXPECT_EQ(kvhost::ParseColor(c.text, color), c.ok) << c.text;
    // After a refusal the array's contents are left unchecked, so no caller should count on them.
    if (!c.ok) continue;
    const unsigned char expected[4] = {c.r, c.g, c.b, 0};
    EXPECT_EQ(std::memcmp(color, expected, 4), 0) << c.text;
  }
}

// Comma and point both mark decimals, so "12,5" and "12.5" give 12.5. Exponents and the words
// strtod would accept, "inf" and "nan", are refused, as is the long row of digits, which is beyond
// a float's range of about 3.4e38.
TEST(LightRequest, IntensitiesAreDecimalsOfZeroOrMoreWithPointOrComma) {
  const struct {
    const char* text;
    bool ok;
    float value;
  } cases[] = {{"150", true, 150},  {"12.5", true, 12.5f}, {"12,5", true, 12.5f}, {" 0 ", true, 0},
               {"-1", false, 0},    {"1e3", false, 0},     {"inf", false, 0},     {"nan", false, 0},
               {"1.2.3", false, 0}, {"", false, 0},        {"1000000000000000000000000000000000000000", false, 0}, {"3.5e38x", false, 0}};
  for (const auto& c : cases) {
    // No accepted case has the value -7, so a success that stores nothing fails.
    float v = -7;
    EXPECT_EQ(kvhost::ParseIntensity(c.text, &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_FLOAT_EQ(v, c.value) << c.text;
    }
  }
}

// Words match by exact case, hence "Map" fails. A number needs no word of its own but must fit a
// byte: 255 passes, 256 does not.
TEST(LightRequest, ShadowTypesByTheirWordOrCode) {
  const struct {
    const char* text;
    bool ok;
    int code;
  } cases[] = {{"none", true, 0}, {"map", true, 1},    {"raytraced", true, 2}, {"7", true, 7},
               {"255", true, 255}, {"256", false, 0}, {"Map", false, 0},      {"", false, 0}};
  for (const auto& c : cases) {
    int code = -1;
    EXPECT_EQ(kvhost::ParseShadowType(c.text, &code), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(code, c.code) << c.text;
    }
  }
  EXPECT_EQ(kvhost::ShadowTypeLabel(1), "Shadow map");
  EXPECT_EQ(kvhost::ShadowTypeLabel(7), "code 7");
}

TEST(LightRequest, TheScriptedStepsTextNamesWhatIsWrong) {
  kvhost::LightRequest r;
  std::string error;
  ASSERT_TRUE(kvhost::ParseLightRequest("255,0,0 150 map", &r, &error)) << error;
  EXPECT_EQ(r.color[0], 255);
  EXPECT_EQ(r.intensity, 150);
  EXPECT_EQ(r.shadowType, KVHOST_SHADOWS_MAP);
  EXPECT_EQ(r.name, "") << "without a name the host names it";
  // Runs of spaces part the fields, since commas occur inside the first two. The name is what
  // remains, its inner space kept and its ends trimmed.
  ASSERT_TRUE(kvhost::ParseLightRequest("  1,2,3   0,5  2  Red lamp ", &r, &error)) << error;
  EXPECT_EQ(r.intensity, 0.5f);
  EXPECT_EQ(r.name, "Red lamp");
  const struct {
    const char* text;
    const char* error;
  } bad[] = {{"255,0,0 150", "expected"},
             {"red 150 map", "colour \"red\""},
             {"255,0,0 -1 map", "intensity \"-1\""},
             {"255,0,0 1 soft", "shadow type \"soft\" is none of none map raytraced"}};
  // `error` still holds the text of the case before, so each refusal must write its own to match
  // its fragment.
  for (const auto& c : bad) {
    EXPECT_FALSE(kvhost::ParseLightRequest(c.text, &r, &error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
  }
}

TEST(LightRequest, ARequestSetsColourIntensityAndShadowsAndKeepsTheRest) {
  kvhost::LightRequest r;
  r.color[0] = 255;
  r.color[1] = 0;
  r.color[2] = 0;
  r.intensity = 150;
  r.shadowType = KVHOST_SHADOWS_MAP;
  kvLightProps base{};
  base.falloff = 3;
  base.shadowMapSize = 2;
  // Nonzero, so that the 0 expected below can only come from the request, whose fourth byte is
  // left at its default here.
  base.color[3] = 77;
  const kvLightProps p = kvhost::Apply(r, base);
  EXPECT_EQ(p.color[0], 255);
  EXPECT_EQ(p.color[1], 0);
  EXPECT_EQ(p.color[3], 0) << "the fourth colour byte is the request's";
  EXPECT_EQ(p.intensity, 150);
  EXPECT_EQ(p.shadowType, 1);
  EXPECT_EQ(p.falloff, 3);
  EXPECT_EQ(p.shadowMapSize, 2);
}

}  // namespace
