// The sun-path diagram's parts: the polar projection, the frame times and
// their labels, and the picture of a keyed rig.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <vector>

#include "host/hostapp/SunPathSvg.h"
#include "sun/DateTime.h"
#include "tests/host/hostapp/KeyedRig.h"

namespace {

using kvhost::FrameTimes;

// Altitude sets the distance from the centre, R * (1 - altitude / 90), and y grows downwards, so
// north on the horizon is (0, -R). Altitude 30 gives 2/3 R and -9 gives 1.1 R. Below -18 degrees
// the distance stays at 1.2 R, which is why -40 lands on the same point as -18.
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

// Moves on by one character after a hit, so overlapping occurrences count too.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Gives the text of the first element whose class attribute is exactly `cls`, still escaped as it
// stands in the SVG. With no such element the test fails and the result is empty. `cls` goes into
// the pattern as it is, so it must hold no regex characters.
std::string TextOf(const std::string& svg, const std::string& cls) {
  std::smatch m;
  EXPECT_TRUE(std::regex_search(svg, m, std::regex("class=\"" + cls + "\"[^>]*>([^<]*)<"))) << cls;
  return m.size() > 1 ? m[1].str() : "";
}

TEST(SunPathSvg, OneDotPerFrameStartAndEndLabelledAndEachHourOnce) {
  // Two days at hourly steps from 04:00: the night frames are below.
  std::vector<kvtest::SunAt> frames;
  for (int i = 0; i < 48; ++i) {
    // Runs from 4 to 27, the last four being 00:00 to 03:00 of the next day. The sine is above
    // zero between 5.5 and 18.5, so the hours 6 to 18 are day: 13 a day, 26 dots in all.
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
  // The last frame is number 47, 47 hours after the start, which carries the label over the year's
  // end.
  EXPECT_EQ(TextOf(svg, "end-label"), "end 1 Jan 2026 03:00");
  EXPECT_EQ(TextOf(svg, "caption"), "46 03' N &lt;&amp;&gt; &quot;x&quot;");
  // Hours from 06:00 to 18:00, each once though two days have them.
  EXPECT_EQ(Count(svg, "class=\"hour\""), 13);
  // The angle brackets tie the match to a whole label, so the times inside the start and end
  // labels are not counted.
  EXPECT_EQ(Count(svg, ">12:00<"), 1);
  EXPECT_EQ(Count(svg, ">03:00<"), 0) << "a night hour is not labelled";

  // Without the times, the frames are labelled by number and no hour.
  const std::string plain = kvhost::SunPathSvg(kvtest::Keyed(scene), {});
  EXPECT_EQ(TextOf(plain, "start-label"), "start frame 0");
  EXPECT_EQ(TextOf(plain, "end-label"), "end frame 47");
  EXPECT_EQ(Count(plain, "class=\"hour\""), 0);
}

// The picture's texts with the boxes the diagram reserves for them, and its
// start and end rings.
struct PictureText {
  std::string cls, text;
  double left, top, right, bottom;
};

std::string Unescaped(std::string t) {
  for (const auto& [entity, c] : std::vector<std::pair<std::string, std::string>>{
           {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}}) {
    for (size_t at = t.find(entity); at != std::string::npos; at = t.find(entity, at + 1)) t.replace(at, entity.size(), c);
  }
  return t;
}

bool IsLabel(const PictureText& t) { return t.cls == "hour" || t.cls == "start-label" || t.cls == "end-label"; }

std::vector<PictureText> TextsOf(const std::string& svg) {
  std::vector<PictureText> out;
  const std::regex text("<text class=\"([a-z-]+)\" x=\"([-0-9.]+)\" y=\"([-0-9.]+)\"( text-anchor=\"([a-z]+)\")? "
                        "font-size=\"([0-9]+)\"[^>]*>([^<]*)</text>");
  for (std::sregex_iterator it(svg.begin(), svg.end(), text), end; it != end; ++it) {
    const std::smatch& m = *it;
    const double x = std::stod(m[2]), y = std::stod(m[3]), size = std::stod(m[6]);
    const std::string t = Unescaped(m[7]);
    const double w = kvhost::TextWidthEstimate(t, size);
    const double left = m[5] == "middle" ? x - w / 2 : m[5] == "end" ? x - w : x;
    out.push_back({m[1], t, left, y - kvhost::kTextAscentEm * size, left + w, y + kvhost::kTextDescentEm * size});
  }
  return out;
}

// Every pair of texts apart, and every label (hour, start, end) inside the
// picture and off the start and end rings. (The legend's lines are wider than
// the picture by the estimate, which is generous with a long text; the real
// face's widths are checked on the shipped scenarios' pictures.)
void ExpectReadable(const std::string& svg, const std::string& what) {
  const std::vector<PictureText> texts = TextsOf(svg);
  EXPECT_EQ(static_cast<int>(texts.size()), Count(svg, "<text ")) << what << ": a text the test does not read";
  for (size_t i = 0; i < texts.size(); ++i) {
    const PictureText& a = texts[i];
    if (IsLabel(a)) {
      EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= 680 && a.bottom <= 770) << what << ": " << a.text << " outside";
    }
    for (size_t j = i + 1; j < texts.size(); ++j) {
      const PictureText& b = texts[j];
      EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
          << what << ": \"" << a.text << "\" (" << a.cls << ") overlaps \"" << b.text << "\" (" << b.cls << ")";
    }
  }
  const std::regex ring("<circle class=\"(start|end)\" cx=\"([-0-9.]+)\" cy=\"([-0-9.]+)\" r=\"([0-9.]+)\"");
  for (std::sregex_iterator it(svg.begin(), svg.end(), ring), end; it != end; ++it) {
    const double cx = std::stod((*it)[2]), cy = std::stod((*it)[3]), r = std::stod((*it)[4]) + 1;
    for (const PictureText& t : texts) {
      if (!IsLabel(t)) continue;
      const double dx = std::max({t.left - cx, 0.0, cx - t.right}), dy = std::max({t.top - cy, 0.0, cy - t.bottom});
      EXPECT_GE(dx * dx + dy * dy, r * r) << what << ": \"" << t.text << "\" over the " << (*it)[1].str() << " ring";
    }
  }
}

// Where labels used to collide: the start and end on one spot with an hour
// there too (a year of noons), on the band's edge under a bearing's label and
// at the picture's sides, and every hour of a polar day crowded round the
// zenith.
TEST(SunPathSvg, NoTwoTextsOverlapWhereverTheFramesFall) {
  struct Case {
    const char* what;
    std::vector<kvtest::SunAt> frames;
    const char* times;  // frame times, every frame on the hour
  };
  std::vector<kvtest::SunAt> noons, edges, polar;
  for (int i = 0; i < 365; ++i) noons.push_back({20 + 0.1 * (i % 7), 180, 100});
  noons.back() = noons.front();
  // Scene azimuths for bearings with north at +y (90): 330 is 120, 0 is 90.
  edges = {{-40, 120, 0}, {-30, 121, 0}, {5, 150, 50}, {10, 180, 60}, {5, 200, 50}, {-40, 90, 0}};
  const std::vector<kvtest::SunAt> sides = {{-30, 180, 0}, {5, 150, 60}, {30, 90, 80}, {5, 30, 60}, {-30, 0, 0}};
  for (int h = 0; h < 25; ++h) polar.push_back({80, 90 - 15.0 * h, 100});
  const Case cases[] = {
      {"one spot", noons, "2025-01-01T12:00,1"},
      {"band edge at 330 and north", edges, "2025-01-01T20:00,0.041666666666666664"},
      {"picture sides", sides, "2025-01-01T04:00,0.125"},
      {"polar day", polar, "2025-06-21T00:00,0.041666666666666664"},
  };
  for (const Case& c : cases) {
    kvhost::Scene scene;
    kvtest::MakeKeyedRig(scene, c.frames);
    scene.SetNorth(90);
    kvhost::SunPathOptions o;
    o.caption = "Sun path at 46.03 N 14.30 E (degrees.minutes), zone +1";
    ASSERT_TRUE(kvhost::ParseFrameTimes(c.times, o.times));
    ExpectReadable(kvhost::SunPathSvg(kvtest::Keyed(scene), o), c.what);
    // Without times: longer frame labels, no hours.
    ExpectReadable(kvhost::SunPathSvg(kvtest::Keyed(scene), {}), std::string(c.what) + ", frames by number");
  }
}

// The reserved width holds at least what DejaVu Sans draws: its advances,
// regular (and bold for the compass letters), in ems.
TEST(SunPathSvg, TextWidthEstimateHoldsTheFacesAdvances) {
  const struct {
    const char* text;
    double ems;
  } cases[] = {
      {"05:00", 4 * 0.636 + 0.337},       {"start 21 Jun 2025 05:00", 12.468},
      {"end frame 47", 6.829},            {"330\xC2\xB0", 3 * 0.636 + 0.5},
      {"\xE2\x88\x92" "18\xC2\xB0", 0.838 + 2 * 0.636 + 0.5}, {"W", 1.103},
      {"mmmm", 4 * 1.042},
  };
  for (const auto& c : cases) EXPECT_GE(kvhost::TextWidthEstimate(c.text, 10), 10 * c.ems) << c.text;
}

}  // namespace
