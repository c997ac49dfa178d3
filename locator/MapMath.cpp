#include "locator/MapMath.h"

#include <cmath>
#include <cstdlib>

#include "core/Rounding.h"
#include "core/SysUtils.h"

namespace locator {
namespace {

// Degrees-minutes of `n` map pixels from the centre line: 90 hundredths of
// a degree each, the hundredths turned into minutes (a multiple of 6).
double DegreesMinutesOfPixels(int n) {
  const long long centi = static_cast<long long>(std::llabs(n)) * kCentiDegreesPerPixel;
  const long long degrees = centi / 100;
  const long long minutes = centi % 100 * 60 / 100;
  return static_cast<double>(degrees) + static_cast<double>(minutes) / 100;
}

// "52:12N": whole degrees, the two decimals as minutes, the hemisphere.
std::string DegreesMinutesCaption(double value, char hemisphere) {
  const double whole = std::trunc(value);
  const double minutes = RoundHalfEven((value - whole) * 100);
  return IntToStr(static_cast<long long>(whole)) + ":" + IntToStr(static_cast<long long>(minutes)) + hemisphere;
}

}  // namespace

long long RoundHalfEvenRatio(long long num, long long den) {
  // Floor division, then the remainder against half the divisor.
  long long q = num / den;
  long long r = num % den;
  if (r < 0) {
    r += den;
    --q;
  }
  const long long twice = 2 * r;
  if (twice > den || (twice == den && (q % 2 != 0))) ++q;
  return q;
}

TMapPixel MapPixelAt(int x, int y, int zoom) {
  return TMapPixel{static_cast<int>(RoundHalfEvenRatio(x, zoom)), static_cast<int>(RoundHalfEvenRatio(y, zoom))};
}

THeldLocation LocationAtMapPixel(TMapPixel pixel) {
  THeldLocation l;
  l.Lat = DegreesMinutesOfPixels(pixel.y - kMapHeightPixels / 2);
  l.Long = DegreesMinutesOfPixels(pixel.x - kMapWidthPixels / 2);
  // R(px * 24 / 400 + 0.5) - 12, worked out exactly: (24 px + 200) / 400.
  l.Zone = static_cast<int>(RoundHalfEvenRatio(24LL * pixel.x + kMapWidthPixels / 2, kMapWidthPixels)) - 12;
  l.East = pixel.x > kMapWidthPixels / 2;
  l.North = pixel.y < kMapHeightPixels / 2;
  return l;
}

std::string LocationCaption(const THeldLocation& l) {
  return "Latitude:" + DegreesMinutesCaption(l.Lat, l.North ? 'N' : 'S') +
         "  Longtitude:" + DegreesMinutesCaption(l.Long, l.East ? 'E' : 'W') + "  Time zoone:" + IntToStr(l.Zone);
}

bool ZoomMapAt(TMapView& view, int x, int y, int step) {
  const int zoom = view.MapZoom;
  const int zoom2 = zoom + step;
  if (step == 0 || zoom2 < kMinZoom || zoom2 > kMaxZoom) return false;
  int left = kMapWidthPixels / 2 - static_cast<int>(RoundHalfEvenRatio(static_cast<long long>(x) * zoom2, zoom));
  int top = kMapHeightPixels / 2 - static_cast<int>(RoundHalfEvenRatio(static_cast<long long>(y) * zoom2, zoom));
  const int width = zoom2 * kMapWidthPixels;
  const int height = zoom2 * kMapHeightPixels;
  // In this order: the last two win where they disagree with the first two.
  if (left > 0) left = 0;
  if (top > kToolbarHeightPixels) top = kToolbarHeightPixels;
  if (width + left < kMapWidthPixels) left = kMapWidthPixels - width;
  if (height + top - kToolbarHeightPixels < kMapHeightPixels) top = kToolbarHeightPixels - height + kMapHeightPixels;
  view.MapZoom = zoom2;
  view.MapLeft = left;
  view.MapTop = top;
  return true;
}

std::string DegreesMinutesText(double value, char decimalSeparator) {
  return FloatToStrFixed(value, 4, 2, decimalSeparator);
}

}  // namespace locator
