// The host view's arithmetic: where a direction lands, the compass for a
// given north, the sun's path cut down to the view's pixels without leaving
// a key, and the strip charts of the lights' intensities.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/hostapp/SkyGeometry.h"
#include "host/hostapp/SkyReadout.h"

namespace {

using kvhost::PointF;
using kvhost::SkyDisc;
using kvhost::Vec3;

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180;

SkyDisc Disc() {
  SkyDisc d;
  d.cx = 300;
  d.cy = 200;
  d.horizonRadius = 120;
  return d;
}

// Towards the sky at a scene azimuth (from +x towards +y) and altitude, degrees.
Vec3 Sky(double azimuthDeg, double altitudeDeg) {
  return Vec3{std::cos(altitudeDeg * kDeg) * std::cos(azimuthDeg * kDeg),
              std::cos(altitudeDeg * kDeg) * std::sin(azimuthDeg * kDeg), std::sin(altitudeDeg * kDeg)};
}

// A rotation key whose -z axis travels away from that point of the sky.
kvhost::RotationKey KeyFrom(float frame, const Vec3& sky) {
  // The turn that takes -z to -sky: about the axis -z x -sky.
  const Vec3 from{0, 0, -1}, to{-sky.x, -sky.y, -sky.z};
  const Vec3 axis{from.y * to.z - from.z * to.y, from.z * to.x - from.x * to.z, from.x * to.y - from.y * to.x};
  const double angle = std::acos(std::max(-1.0, std::min(1.0, from.x * to.x + from.y * to.y + from.z * to.z)));
  kvhost::RotationKey k;
  k.frame = frame;
  const double len = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  k.orientation = len > 1e-12 ? kvhost::AxisAngle(axis, angle) : kvhost::AxisAngle({1, 0, 0}, angle);
  return k;
}

double DistanceToPolyline(const PointF& p, const std::vector<PointF>& line) {
  double best = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i + 1 < line.size() || i == 0; ++i) {
    const PointF& a = line[i];
    const PointF& b = line[std::min(i + 1, line.size() - 1)];
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::max(0.0, std::min(1.0, ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2)) : 0;
    best = std::min(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
    if (line.size() == 1) break;
  }
  return best;
}

TEST(SkyGeometry, DirectionsLandByAltitudeFromTheRimAndAzimuthFromX) {
  const SkyDisc d = Disc();
  const struct {
    const char* what;
    Vec3 sky;
    PointF at;
  } cases[] = {
      {"zenith", {0, 0, 1}, {300, 200}},
      {"horizon along +x", {1, 0, 0}, {420, 200}},
      {"horizon along +y: up in the view", {0, 5, 0}, {300, 80}},
      {"45 degrees up towards -x", Sky(180, 45), {240, 200}},
      {"30 degrees below the horizon towards -y: outside the rim", Sky(-90, -30), {300, 360}},
      {"straight down: twice the radius", {0, 0, -2}, {540, 200}},
      {"no direction at all", {0, 0, 0}, {300, 200}},
  };
  for (const auto& c : cases) {
    const PointF p = kvhost::ProjectSky(d, c.sky);
    EXPECT_NEAR(p.x, c.at.x, 1e-9) << c.what;
    EXPECT_NEAR(p.y, c.at.y, 1e-9) << c.what;
  }
  // A light shows where it comes from: the sky opposite the way it travels.
  const PointF source = kvhost::ProjectSource(d, Vec3{0, 0, -1});
  EXPECT_NEAR(source.x, 300, 1e-9);
  EXPECT_NEAR(source.y, 200, 1e-9);
  EXPECT_NEAR(kvhost::AltitudeDeg(Sky(33, 21)), 21, 1e-9);
}

TEST(SkyGeometry, TheDiscFitsItsRectangleWithTheDepthBelowTheHorizon) {
  const SkyDisc d = kvhost::FitDisc(10, 20, 400, 300, 30);
  EXPECT_DOUBLE_EQ(d.cx, 210);
  EXPECT_DOUBLE_EQ(d.cy, 170);
  EXPECT_DOUBLE_EQ(d.horizonRadius * (1 + 30.0 / 90), 150) << "30 degrees below the horizon reach the short side";
  EXPECT_GE(kvhost::FitDisc(0, 0, 0, 0, 30).horizonRadius, 1) << "a view of no size still has a disc";
}

TEST(SkyGeometry, TheCompassTurnsWithTheScenesNorth) {
  const SkyDisc d = Disc();
  // North at `north` degrees from +x towards +y; east a quarter turn
  // clockwise from it seen from above, as on a map.
  const struct {
    double north, bearing;
    PointF at;  // at the rim
  } cases[] = {
      {0, 0, {420, 200}},    // north along +x: right
      {0, 90, {300, 320}},   // then east is down
      {90, 0, {300, 80}},    // north along +y: up
      {90, 90, {420, 200}},  // east right, as a map
      {90, 180, {300, 320}},
      {-45, 270, {300 + 120 * std::sqrt(0.5), 200 - 120 * std::sqrt(0.5)}},  // west: up and right
  };
  for (const auto& c : cases) {
    const PointF p = kvhost::PolarPoint(d, kvhost::SceneAzimuthOfBearing(c.north, c.bearing), 1);
    EXPECT_NEAR(p.x, c.at.x, 1e-9) << "north " << c.north << ", bearing " << c.bearing;
    EXPECT_NEAR(p.y, c.at.y, 1e-9) << "north " << c.north << ", bearing " << c.bearing;
  }
  // The plug-in turns the rig to its model's azimuth from south plus half a
  // circle plus the north: a morning sun of 82.29 degrees from south, north
  // in the scene 0, is keyed at 262.29 degrees, which the compass reads as
  // 97.71 degrees, a little south of east.
  EXPECT_NEAR(kvhost::BearingDeg(0, Sky(262.29, 36)), 97.71, 1e-9);
  EXPECT_NEAR(kvhost::BearingDeg(90, Sky(262.29 + 90, 36)), 97.71, 1e-9);
  EXPECT_NEAR(kvhost::BearingDeg(0, Sky(180, 10)), 180, 1e-9) << "noon: south";
}

// The line over the view: the bearing from the scene's north, which it
// names; a depth below the horizon without a sign.
TEST(SkyReadout, SaysWhereTheSunIsFromTheScenesNorth) {
  const struct {
    double frame;
    Vec3 sky;
    double north;
    const char* text;
  } cases[] = {
      // The plug-in keyed a sun at 167.2 degrees (S) with its north at +x;
      // the scene's north at +y reads it 90 degrees further round.
      {30, Sky(-167.2, 66.8), 0, "Frame 30: the sun 66.8\xB0 above the horizon, bearing 167.2\xB0 S from the scene's "
                                 "north (0\xB0 from +x, set in the scene panel)"},
      {30, Sky(-167.2, 66.8), 90, "Frame 30: the sun 66.8\xB0 above the horizon, bearing 257.2\xB0 W from the "
                                  "scene's north (90\xB0 from +x, set in the scene panel)"},
      {7.5, Sky(90 - 30, -36.6), 90, "Frame 7.5: the sun 36.6\xB0 below the horizon, bearing 30.0\xB0 NE from the "
                                     "scene's north (90\xB0 from +x, set in the scene panel)"},
      {0, Sky(37.5 + 0.04, 10), 37.5, "Frame 0: the sun 10.0\xB0 above the horizon, bearing 0.0\xB0 N from the "
                                      "scene's north (37.5\xB0 from +x, set in the scene panel)"},
      {1, Sky(0, -0.01), 0, "Frame 1: the sun 0.0\xB0 below the horizon, bearing 0.0\xB0 N from the scene's north "
                            "(0\xB0 from +x, set in the scene panel)"},
  };
  for (const auto& c : cases) EXPECT_EQ(kvhost::SunReadout(c.frame, c.sky, c.north), c.text);
  const struct {
    double bearing;
    const char* word;
  } words[] = {{0, "N"}, {22.4, "N"}, {22.5, "NE"}, {135, "SE"}, {202.4, "S"}, {292.5, "NW"}, {337.5, "N"}, {359.9, "N"}};
  for (const auto& w : words) EXPECT_STREQ(kvhost::CompassWord(w.bearing), w.word) << w.bearing;
}

// A day in minutes at 46 degrees north, as the plug-in keys it.
std::vector<kvhost::RotationKey> DayInMinutes() {
  std::vector<kvhost::RotationKey> keys;
  const double lat = 46 * kDeg, decl = 23.44 * kDeg;
  for (int minute = 0; minute < 1440; ++minute) {
    const double h = (minute - 720) * 0.25 * kDeg;  // hour angle
    const double sinAlt = std::sin(lat) * std::sin(decl) + std::cos(lat) * std::cos(decl) * std::cos(h);
    const double alt = std::asin(sinAlt);
    const double az = std::atan2(std::sin(h), std::cos(h) * std::sin(lat) - std::tan(decl) * std::cos(lat));
    keys.push_back(KeyFrom(static_cast<float>(minute), Sky(az / kDeg + 180, alt / kDeg)));
  }
  return keys;
}

TEST(SkyGeometry, TheDaysPathKeepsEveryKeyWithinTolerance) {
  const SkyDisc d = Disc();
  const std::vector<kvhost::RotationKey> keys = DayInMinutes();
  const double tolerance = 0.5;
  const std::vector<kvhost::PathRun> runs = kvhost::SkyPath(d, keys, tolerance);
  // Night, day, night: the runs alternate and meet on the rim.
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_TRUE(runs[0].belowHorizon);
  EXPECT_FALSE(runs[1].belowHorizon);
  EXPECT_TRUE(runs[2].belowHorizon);
  for (size_t i = 0; i + 1 < runs.size(); ++i) {
    const PointF end = runs[i].points.back(), start = runs[i + 1].points.front();
    EXPECT_DOUBLE_EQ(end.x, start.x);
    EXPECT_DOUBLE_EQ(end.y, start.y);
    EXPECT_NEAR(std::hypot(end.x - d.cx, end.y - d.cy), d.horizonRadius, 1e-9) << "the runs meet on the rim";
  }
  size_t points = 0;
  for (const kvhost::PathRun& r : runs) points += r.points.size();
  EXPECT_LT(points, keys.size() / 8) << "a day of 1440 keys in a view of 240 pixels needs far fewer points";
  for (const kvhost::RotationKey& k : keys) {
    const Vec3 sky{-k.Direction().x, -k.Direction().y, -k.Direction().z};
    const PointF p = kvhost::ProjectSky(d, sky);
    const kvhost::PathRun& run = runs[sky.z < 0 ? (k.frame < 720 ? 0 : 2) : 1];
    EXPECT_LE(DistanceToPolyline(p, run.points), tolerance + 1e-3) << "frame " << k.frame;
  }
}

TEST(SkyGeometry, AStillSunIsOnePointAndAKeyOfNoDirectionIsLeftOut) {
  const SkyDisc d = Disc();
  std::vector<kvhost::RotationKey> keys(100000, KeyFrom(0, Sky(30, 40)));
  for (size_t i = 0; i < keys.size(); ++i) keys[i].frame = static_cast<float>(i);
  keys[500].orientation = kvhost::Quat{std::nan(""), 0, 0, 0};
  const std::vector<kvhost::PathRun> runs = kvhost::SkyPath(d, keys, 0.5);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_LE(runs[0].points.size(), 2u);
  for (const PointF& p : runs[0].points) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  EXPECT_TRUE(kvhost::SkyPath(d, {}, 0.5).empty());
}

TEST(SkyGeometry, StripChartsKeepASpikeOfOneFrameInAYear) {
  std::vector<kvhost::IntensityKey> keys;
  for (int f = 0; f < 525600; ++f) keys.push_back({static_cast<float>(f), f == 300000 ? 200.0f : 100.0f});
  const kvhost::ChartBox box{10, 50, 101, 41};
  const std::vector<PointF> line = kvhost::StripChart(keys, box, 0, 525599, 200);
  EXPECT_LE(line.size(), 4u * 101);
  double top = 1e9;
  for (const PointF& p : line) {
    top = std::min(top, p.y);
    EXPECT_GE(p.x, 10);
    EXPECT_LE(p.x, 110);
  }
  EXPECT_DOUBLE_EQ(top, 50) << "the spike reaches the top edge";
  EXPECT_DOUBLE_EQ(line.front().y, 70) << "100 of 200 is half way up";
  // One frame: the middle; nothing to scale by: the bottom edge.
  const std::vector<PointF> one = kvhost::StripChart({{5, 3}}, box, 5, 5, 0);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_DOUBLE_EQ(one[0].x, 60);
  EXPECT_DOUBLE_EQ(one[0].y, 90);
  EXPECT_DOUBLE_EQ(kvhost::ChartX(box, 0, 10, 20), 110) << "a frame past the end stays in the box";
}

}  // namespace
