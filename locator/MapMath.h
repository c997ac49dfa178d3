// The world map's arithmetic, apart from any window: which map pixel a
// pointer position is, the location and time zone of a map pixel, the text
// the location window's caption shows, one zoom step with its limits, and
// the degrees-minutes text written into the main window.
//
// The map is a 400 x 200 equirectangular picture, north up: x = 0 is 180
// degrees west, x = 200 the prime meridian, x = 400 180 degrees east;
// y = 0 is 90 degrees north, y = 100 the equator, y = 200 90 degrees south.
// One pixel is 0.9 degree both ways. It is shown at 1 to 5 times its size
// below a 29-pixel toolbar in a 400 x 229 client area.
#ifndef KELVANE_LOCATOR_MAPMATH_H
#define KELVANE_LOCATOR_MAPMATH_H

#include <string>

namespace locator {

constexpr int kMapWidthPixels = 400;
constexpr int kMapHeightPixels = 200;
constexpr int kToolbarHeightPixels = 29;
constexpr int kMinZoom = 1;
constexpr int kMaxZoom = 5;
// Hundredths of a degree per map pixel.
constexpr int kCentiDegreesPerPixel = 90;

// A location as the picker holds it. Degrees-minutes form: a non-negative
// value whose integer part is degrees and whose two decimals are minutes
// (45.54 is 45 degrees 54 minutes); the hemisphere is North and East, never a
// sign. Zone: whole hours east of Greenwich.
struct THeldLocation {
  double Long = 0;
  double Lat = 0;
  int Zone = 0;
  bool North = false;
  bool East = false;
};

// How the map is shown: the zoom factor and the image's top-left corner in
// the window's client area, pixels, and whether the window was last left in
// zoom mode. The initial values show the whole map one pixel below the
// toolbar, in zoom mode.
struct TMapView {
  int MapZoom = 1;
  int MapLeft = 0;
  int MapTop = 30;
  bool ZoomMode = true;
};

// The nearest integer to num / den (den > 0), an exact half to the even one.
long long RoundHalfEvenRatio(long long num, long long den);

struct TMapPixel {
  int x = 0, y = 0;
};
// The pixel of the unzoomed map under image point (x, y) of a map shown
// `zoom` times its size; outside 0..400 x 0..200 for points beyond the image.
TMapPixel MapPixelAt(int x, int y, int zoom);

// The location at a map pixel. The equator row counts as south and the
// prime meridian column as west.
THeldLocation LocationAtMapPixel(TMapPixel pixel);

// "Latitude:52:12N  Longtitude:26:6E  Time zoone:2" (the window's own
// spelling): degrees, minutes and hemisphere of each, then the zone.
std::string LocationCaption(const THeldLocation& location);

// One zoom step at image point (x, y): `step` +1 enlarges, -1 reduces. The
// clicked point moves to client point (200, 100), then the image is held to
// the window: its left edge no further right than 0, its top edge no lower
// than the toolbar, no gap at the right or below. False, and `view`
// unchanged, at the limits (zoom 5 enlarged, zoom 1 reduced).
bool ZoomMapAt(TMapView& view, int x, int y, int step);

// The text of a degrees-minutes value in the main window's fields: four
// significant digits, exactly two decimals, `decimalSeparator`; 123.36 is
// written "123.40", 99.54 "99.54".
std::string DegreesMinutesText(double value, char decimalSeparator);

}  // namespace locator

#endif
