// Where a window with a stored position is put: left as it is while its
// caption can be taken hold of on the work area, otherwise moved wholly onto
// it, keeping its size.
#include <gtest/gtest.h>

#include "toolkit/Placement.h"

namespace {

// A 1280 x 1024 screen whose task bar takes the bottom 40 pixels, and a
// window the size of the main window.
const TBounds kWork{0, 0, 1280, 984};
constexpr int kW = 255, kH = 500, kCaption = 22;

TEST(ReachablePlacement, KeepsAReachableCaptionAndMovesTheRestOntoTheWorkArea) {
  struct Case {
    const char* what;
    int left, top;
    int wantLeft, wantTop;
  } cases[] = {
      {"wholly on the screen", 350, 85, 350, 85},
      {"right of the screen", 3000, 85, 1280 - kW, 85},
      {"below the screen", 350, 2000, 350, 984 - kH},
      {"left of the screen", -2000, 85, 0, 85},
      {"above the screen", 350, -600, 350, 0},
      {"beyond a corner", 5000, -5000, 1280 - kW, 0},
      {"half off the right edge", 1280 - kW / 2, 85, 1280 - kW / 2, 85},
      {"half off the left edge", -kW / 2, 85, -kW / 2, 85},
      {"half off the bottom edge, caption on it", 350, 984 - kH / 2, 350, 984 - kH / 2},
      {"the grip's width still on the screen", 1280 - kCaptionGripPixels, 85, 1280 - kCaptionGripPixels, 85},
      {"one pixel less than the grip", 1280 - kCaptionGripPixels + 1, 85, 1280 - kW, 85},
      {"caption just under the task bar's edge", 350, 984 - kCaption, 350, 984 - kCaption},
      {"caption reaching into the task bar", 350, 984 - kCaption + 1, 350, 984 - kH},
      {"caption one pixel above the screen", 350, -1, 350, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TBounds placed = ReachablePlacement(TBounds{c.left, c.top, kW, kH}, kCaption, kWork);
    EXPECT_EQ(placed, (TBounds{c.wantLeft, c.wantTop, kW, kH}));
  }
}

TEST(ReachablePlacement, AWindowLargerThanTheWorkAreaShowsItsCaption) {
  EXPECT_EQ(ReachablePlacement(TBounds{3000, 3000, 2000, 1500}, kCaption, kWork), (TBounds{0, 0, 2000, 1500}));
  // A second monitor left of the first, with a work area of its own.
  const TBounds left{-1024, 100, 1024, 700};
  EXPECT_EQ(ReachablePlacement(TBounds{-900, 50, kW, kH}, kCaption, left), (TBounds{-900, 100, kW, kH}));
  // A window narrower than the grip needs all of its width on the screen.
  EXPECT_EQ(ReachablePlacement(TBounds{1260, 85, 30, 30}, kCaption, kWork), (TBounds{1250, 85, 30, 30}));
}

}  // namespace
