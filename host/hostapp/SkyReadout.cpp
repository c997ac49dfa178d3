/*
 * Words the sun's place for the sky view: SkyGeometry turns the direction into bearing and
 * altitude, and CompassWord names the bearing.
 */
#include "host/hostapp/SkyReadout.h"

#include <cmath>
#include <cstdio>

#include "host/hostapp/SkyGeometry.h"

namespace kvhost {

const char* CompassWord(double bearingDeg) {
  static const char* const kWords[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
  // Adding 22.5 centres each 45-degree sector on its point: 285.7 gives index 6, W, and 350 gives
  // 8, wrapped to N. A bearing below -22.5 would index before the table.
  return kWords[static_cast<int>(std::floor((bearingDeg + 22.5) / 45)) % 8];
}

std::string SunReadout(double frame, const Vec3& towardsSky, double sceneNorthDeg) {
  const double bearing = BearingDeg(sceneNorthDeg, towardsSky), altitude = AltitudeDeg(towardsSky);
  // A bearing a hair below 360 is shown as 0.0, as its word says N.
  const double shown = std::round(bearing * 10) / 10 >= 360 ? 0 : bearing;
  char text[200];
  // The word carries the altitude's sign; exactly 0 counts as above.
  std::snprintf(text, sizeof text,
                "Frame %g: the sun %.1f\xB0 %s the horizon, bearing %.1f\xB0 %s from the scene's north (%g\xB0 from +x, "
                "set in the scene panel)",
                frame, std::fabs(altitude), altitude < 0 ? "below" : "above", shown, CompassWord(bearing),
                sceneNorthDeg);
  return text;
}

}  // namespace kvhost
