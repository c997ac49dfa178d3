// The map's numbers: pointer positions to map pixels, map pixels to places,
// zones and the caption, zoom steps with their limits, and the texts
// written into the main window.
#include "locator/MapMath.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/locator/CaptionCases.h"

namespace {

using namespace locator;

// A point divided by the zoom is rounded to the nearest pixel, and an exact half goes to the even
// one: at zoom 2, 101 gives 50.5 and so 50, while 103 gives 51.5 and so 52. Plain rounding up
// would fail on 101, and truncation on 103.
TEST(MapPixel, HalvesGoToTheEvenPixel) {
  struct Case {
    int x, y, zoom;
    int px, py;
  } cases[] = {
      {200, 100, 1, 200, 100}, {101, 103, 2, 50, 52},  {99, 97, 2, 50, 48},  {-1, -3, 2, 0, -2},
      {4, 5, 3, 1, 2},         {2002, 1000, 5, 400, 200}, {7, 13, 5, 1, 3}, {-801, 1201, 4, -200, 300},
  };
  for (const Case& c : cases) {
    const TMapPixel p = MapPixelAt(c.x, c.y, c.zoom);
    EXPECT_EQ(p.x, c.px) << c.x << " at zoom " << c.zoom;
    EXPECT_EQ(p.y, c.py) << c.y << " at zoom " << c.zoom;
  }
}

// Runs both steps, pixel to place and place to caption, so a mismatch here may come from either.
TEST(MapLocation, CaptionAtTheCornersTheCentreAndAPlace) {
  for (const locatortest::CaptionCase& c : locatortest::kCaptionCases) {
    EXPECT_EQ(LocationCaption(LocationAtMapPixel({c.x, c.y})), c.caption) << c.x << "," << c.y;
  }
}

TEST(MapLocation, DegreesAndMinutesFromTheEquator) {
  struct Case {
    int py;
    double lat;
    bool north;
  } cases[] = {
      {49, 45.54, true},  // 51 pixels: 45.9 degrees
      {151, 45.54, false},
      {99, 0.54, true},  // 1 pixel: 0 degrees 54 minutes
      {100, 0, false},   // the equator counts as south
      {0, 90, true},
  };
  for (const Case& c : cases) {
    const THeldLocation l = LocationAtMapPixel({300, c.py});
    EXPECT_DOUBLE_EQ(l.Lat, c.lat) << c.py;
    EXPECT_EQ(l.North, c.north) << c.py;
  }
  EXPECT_EQ(LocationAtMapPixel({200, 49}).East, false) << "the prime meridian counts as west";
  // 29 columns past the meridian at 200 make 26.1 degrees, that is 26 degrees 6 minutes.
  EXPECT_DOUBLE_EQ(LocationAtMapPixel({229, 42}).Long, 26.06);
}

// The table agrees with 0.06 * (column - 200) + 0.5 rounded half to even: column 50 gives -8.5 and
// so -8, column 200 gives 0.5 and so 0.
TEST(MapLocation, ZonesOfEveryColumn) {
  // The first column of each zone from -12 to 12; exact halves (columns 50,
  // 150, ...) go to the even zone.
  const int firstColumn[25] = {0,   1,   17,  34,  50,  67,  84,  101, 117, 134, 150, 167, 184,
                               201, 217, 234, 250, 267, 284, 301, 317, 334, 350, 367, 384};
  int zone = -12;
  for (int px = 0; px <= 400; ++px) {
    // Index zone + 13 is the start of the next zone; the test for 12 comes first because the table
    // ends there.
    if (zone < 12 && px == firstColumn[zone + 13]) ++zone;
    EXPECT_EQ(LocationAtMapPixel({px, 100}).Zone, zone) << "column " << px;
  }
  EXPECT_EQ(LocationAtMapPixel({50, 0}).Zone, -8);
  EXPECT_EQ(LocationAtMapPixel({150, 0}).Zone, -2);
}

// The clicked point is scaled to the new zoom and centred, then the offsets are limited. From zoom
// 4 to 5, 802 becomes 1002.5, rounded to 1002, and 200 - 1002 gives -802.
TEST(MapZoom, StepsAndLimits) {
  struct Case {
    const char* what;
    TMapView before;
    int x, y, step;
    bool changed;
    int zoom, left, top;
  } cases[] = {
      {"into the middle", {1, 0, 30, true}, 100, 50, +1, true, 2, 0, 0},
      {"at the top-left corner", {1, 0, 30, true}, 0, 0, +1, true, 2, 0, 29},
      {"at the bottom-right corner", {2, -400, -171, true}, 799, 399, +1, true, 3, -800, -371},
      {"out to the whole map", {2, 0, 0, true}, 400, 200, -1, true, 1, 0, 29},
      {"out at zoom 1", {1, 0, 30, true}, 100, 50, -1, false, 1, 0, 30},
      {"in at zoom 5", {5, -1000, -500, true}, 100, 50, +1, false, 5, -1000, -500},
      {"in from 4 to 5", {4, -600, -300, true}, 802, 402, +1, true, 5, -802, -402},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMapView v = c.before;
    EXPECT_EQ(ZoomMapAt(v, c.x, c.y, c.step), c.changed);
    EXPECT_EQ(v.MapZoom, c.zoom);
    EXPECT_EQ(v.MapLeft, c.left);
    EXPECT_EQ(v.MapTop, c.top);
    EXPECT_TRUE(v.ZoomMode) << "the mode is not the zoom's business";
    // Whatever the click, the image covers the band below the toolbar.
    EXPECT_LE(v.MapLeft, 0);
    EXPECT_GE(v.MapLeft + v.MapZoom * kMapWidthPixels, kMapWidthPixels);
    // The bottom-right case meets this limit exactly: -371 + 3 * 200 = 229 = 29 + 200.
    EXPECT_GE(v.MapTop + v.MapZoom * kMapHeightPixels, kToolbarHeightPixels + kMapHeightPixels);
  }
  const TMapView initial;
  EXPECT_EQ(initial.MapZoom, 1);
  EXPECT_EQ(initial.MapLeft, 0);
  EXPECT_EQ(initial.MapTop, 30) << "one pixel below the toolbar until the first zoom";
  EXPECT_TRUE(initial.ZoomMode);
}

// From 100 degrees up, four digits leave one decimal, and a zero fills the second: 179.54 becomes
// 179.50.
TEST(MapText, FourSignificantDigitsTwoDecimals) {
  EXPECT_EQ(DegreesMinutesText(123.36, '.'), "123.40");
  EXPECT_EQ(DegreesMinutesText(123.36, ','), "123,40");
  EXPECT_EQ(DegreesMinutesText(99.54, '.'), "99.54");
  EXPECT_EQ(DegreesMinutesText(99.54, ','), "99,54");
  EXPECT_EQ(DegreesMinutesText(0.54, '.'), "0.54");
  EXPECT_EQ(DegreesMinutesText(0, ','), "0,00");
  EXPECT_EQ(DegreesMinutesText(179.54, '.'), "179.50");
}

}  // namespace
