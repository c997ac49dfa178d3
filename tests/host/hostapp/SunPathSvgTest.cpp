// The sun-path diagram's parts: the polar projection, the frame times and
// their labels, and the picture of a keyed rig.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "host/hostapp/SunPathSvg.h"
#include "sun/DateTime.h"
#include "tests/host/hostapp/KeyedRig.h"

namespace {

using kvhost::FrameTimes;

TEST(SunPathSvg, ChartPointPutsNorthUpEastRightAndTheHorizonOnTheRing) {
  const double R = 240;
  const struct {
    double altitude, bearing, x, y;
  } cases[] = {
      {90, 123, 0, 0},         {0, 0, 0, -R},           {0, 90, R, 0},           {0, 180, 0, R},
      {0, 270, -R, 0},         {30, 180, 0, R * 2 / 3},  {60, 90, R / 3, 0},      {-18, 0, 0, -1.2 * R},
      {-40, 0, 0, -1.2 * R},   {-9, 270, -1.1 * R, 0},  {45, 45, R / 2 * std::sqrt(0.5), -R / 2 * std::sqrt(0.5)},
  };
  for (const auto& c : cases) {
    const kvhost::PointF p = kvhost::ChartPoint(kvhost::SkyDisc{0, 0, R}, c.altitude, c.bearing);
    EXPECT_NEAR(p.x, c.x, 1e-9) << c.altitude << " " << c.bearing;
    EXPECT_NEAR(p.y, c.y, 1e-9) << c.altitude << " " << c.bearing;
  }
}

TEST(SunPathSvg, FrameTimesTravelAsTextAndLabelTheirMoments) {
  const double start = sun::EncodeDate(2025, 6, 21) + sun::EncodeTime(5, 0, 0);
  // The window's step is single precision: a quarter of an hour is not exact.
  const float quarter = static_cast<float>(15.0 / 1440.0);
  // The text written by hand: the minute of the start, the step to 17 digits.
  EXPECT_EQ(kvhost::FrameTimesText(start, quarter), "2025-06-21T05:00,0.010416666977107525");
  FrameTimes t;
  ASSERT_TRUE(kvhost::ParseFrameTimes(kvhost::FrameTimesText(start, quarter), t));
  EXPECT_TRUE(t.known);
  EXPECT_EQ(t.startDateTime, start);
  EXPECT_EQ(t.stepDays, static_cast<double>(quarter));
  EXPECT_EQ(kvhost::DateTimeLabel(t.At(0)), "21 Jun 2025 05:00");
  EXPECT_EQ(kvhost::DateTimeLabel(t.At(66)), "21 Jun 2025 21:30");
  EXPECT_EQ(kvhost::DateTimeLabel(t.At(4 * 19)), "22 Jun 2025 00:00");
  EXPECT_EQ(kvhost::DateTimeLabel(sun::EncodeDate(2024, 12, 31) + 1), "1 Jan 2025 00:00");
  EXPECT_EQ(kvhost::DateTimeLabel(std::nan("")), "");

  for (const char* bad : {"", "2025-06-21T05:00", "2025-06-21T05:00,", "2025-06-21 05:00,1", "2025-02-29T05:00,1",
                          "2025-06-21T24:00,1", "2025-06-21T05:60,1", "2025-06-21T05:00,1x", "2025-06-21T05:00,x",
                          "2025-06-21T05:00,nan", "2025-06-21T05:00,inf"}) {
    FrameTimes none;
    EXPECT_FALSE(kvhost::ParseFrameTimes(bad, none)) << bad;
    EXPECT_FALSE(none.known) << bad;
  }
  FrameTimes leap;
  EXPECT_TRUE(kvhost::ParseFrameTimes("2024-02-29T23:59,-0.5", leap));
  EXPECT_EQ(kvhost::DateTimeLabel(leap.At(1)), "29 Feb 2024 11:59");
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string TextOf(const std::string& svg, const std::string& cls) {
  std::smatch m;
  EXPECT_TRUE(std::regex_search(svg, m, std::regex("class=\"" + cls + "\"[^>]*>([^<]*)<"))) << cls;
  return m.size() > 1 ? m[1].str() : "";
}

TEST(SunPathSvg, OneDotPerFrameStartAndEndLabelledAndEachHourOnce) {
  // Two days at hourly steps from 04:00: the night frames are below.
  std::vector<kvtest::SunAt> frames;
  for (int i = 0; i < 48; ++i) {
    const double hour = 4 + i % 24;
    frames.push_back({50 * std::sin((hour - 5.5) / 13 * kvtest::kPi), 180 - 15 * (hour - 12), 100});
  }
  kvhost::Scene scene;
  kvtest::MakeKeyedRig(scene, frames);
  kvhost::SunPathOptions o;
  o.caption = "46 03' N <&> \"x\"";
  ASSERT_TRUE(kvhost::ParseFrameTimes("2025-12-30T04:00,0.041666666666666664", o.times));
  const std::string svg = kvhost::SunPathSvg(kvtest::Keyed(scene), o);

  EXPECT_EQ(Count(svg, "<circle class=\"frame "), 48);
  int above = 0;
  for (const auto& f : frames) above += f.altitudeDeg >= 0;
  EXPECT_EQ(Count(svg, "<circle class=\"frame day\""), above);
  EXPECT_EQ(TextOf(svg, "start-label"), "start 30 Dec 2025 04:00");
  EXPECT_EQ(TextOf(svg, "end-label"), "end 1 Jan 2026 03:00");
  EXPECT_EQ(TextOf(svg, "caption"), "46 03' N &lt;&amp;&gt; &quot;x&quot;");
  // Hours from 06:00 to 18:00, each once though two days have them.
  EXPECT_EQ(Count(svg, "class=\"hour\""), 13);
  EXPECT_EQ(Count(svg, ">12:00<"), 1);
  EXPECT_EQ(Count(svg, ">03:00<"), 0) << "a night hour is not labelled";

  // Without the times, the frames are labelled by number and no hour.
  const std::string plain = kvhost::SunPathSvg(kvtest::Keyed(scene), {});
  EXPECT_EQ(TextOf(plain, "start-label"), "start frame 0");
  EXPECT_EQ(TextOf(plain, "end-label"), "end frame 47");
  EXPECT_EQ(Count(plain, "class=\"hour\""), 0);
}

}  // namespace
