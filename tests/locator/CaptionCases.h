// Map pixels and the caption the picker shows for each: the unzoomed map's
// corners and centre, places off the equator and the prime meridian, the
// zones of exact halves, and a drag beyond the map. The arithmetic's tests
// take them as map pixels; the window's tests move the pointer there over
// the unzoomed map, whose image points are its map pixels.
#ifndef KELVANE_TESTS_LOCATOR_CAPTIONCASES_H
#define KELVANE_TESTS_LOCATOR_CAPTIONCASES_H

namespace locatortest {

struct CaptionCase {
  int x, y;
  const char* caption;
};

constexpr CaptionCase kCaptionCases[] = {
    {200, 100, "Latitude:0:0S  Longtitude:0:0W  Time zoone:0"},
    {0, 0, "Latitude:90:0N  Longtitude:180:0W  Time zoone:-12"},
    {400, 200, "Latitude:90:0S  Longtitude:180:0E  Time zoone:12"},
    {229, 42, "Latitude:52:12N  Longtitude:26:6E  Time zoone:2"},
    {201, 99, "Latitude:0:54N  Longtitude:0:54E  Time zoone:1"},
    {300, 49, "Latitude:45:54N  Longtitude:90:0E  Time zoone:6"},  // 51 pixels from the equator
    {50, 100, "Latitude:0:0S  Longtitude:135:0W  Time zoone:-8"},   // zones of exact halves
    {150, 100, "Latitude:0:0S  Longtitude:45:0W  Time zoone:-2"},
    // Beyond the map during a drag: written unchanged.
    {-10, 210, "Latitude:99:0S  Longtitude:189:0W  Time zoone:-12"},
};

}  // namespace locatortest

#endif
