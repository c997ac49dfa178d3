// The arithmetic of the host's sky view, apart from any window: where a
// direction lands in the view, where the compass points lie for a given
// north, the rig's keyed path cut down to what the view's pixels can show,
// and the lights' intensities as strip charts. Portable.
//
// The view is a top view of the ground: the scene's +x axis to the right,
// +y up, in pixels whose y grows downwards. The sky dome is flattened onto
// it: a direction towards the sky lands at its azimuth (the angle from +x
// towards +y), at a distance from the zenith (the centre) that grows
// linearly with the angle from the zenith: the horizon is the rim, at
// `horizonRadius`, and a direction below the horizon lands outside it (one
// straight down would be at twice the radius).
#ifndef KELVANE_HOST_SKY_GEOMETRY_H
#define KELVANE_HOST_SKY_GEOMETRY_H

#include <vector>

#include "host/tsxapi/KeyedScene.h"

namespace kvhost {

struct PointF {
  double x = 0, y = 0;
};

struct SkyDisc {
  double cx = 0, cy = 0;        // the zenith, pixels
  double horizonRadius = 1;     // pixels
};

// The largest disc centred in the rectangle that shows the sky down to
// `depthBelowDeg` degrees below the horizon.
SkyDisc FitDisc(double left, double top, double width, double height, double depthBelowDeg);

// Degrees above the horizon of a direction (any length; 0 for a zero one).
double AltitudeDeg(const Vec3& towardsSky);
// Where a direction towards the sky lands. The zenith, and a direction with
// no length, land at the centre.
PointF ProjectSky(const SkyDisc& disc, const Vec3& towardsSky);
// Where the light comes from, for the way it travels (a -z axis): the point
// of the sky opposite its direction.
PointF ProjectSource(const SkyDisc& disc, const Vec3& travel);

// The point at `sceneAzimuthDeg` (from +x towards +y) and `radii` horizon
// radii from the zenith.
PointF PolarPoint(const SkyDisc& disc, double sceneAzimuthDeg, double radii);
// The compass: the scene azimuth of a bearing (degrees clockwise from north,
// 90 is east) when north lies at `northDeg` from +x towards +y. East is a
// quarter turn clockwise from north seen from above, as on a map.
double SceneAzimuthOfBearing(double northDeg, double bearingDeg);
// The bearing of a direction towards the sky, 0 to 360.
double BearingDeg(double northDeg, const Vec3& towardsSky);

// A stretch of the path on one side of the horizon, in view pixels.
struct PathRun {
  bool belowHorizon = false;
  std::vector<PointF> points;
};

// The path of the sun as the rig's keys put it (the sky opposite each key's
// direction), in frame order, cut into runs above and below the horizon that
// meet on the rim, with points dropped while the polyline stays within
// `tolerancePx` of every key (and a thousandth of a pixel): a day keyed in
// minutes becomes a few dozen points, a sun that stands still one. Keys
// whose direction is not finite are left out. Linear in the number of keys.
std::vector<PathRun> SkyPath(const SkyDisc& disc, const std::vector<RotationKey>& keys, double tolerancePx);

struct ChartBox {
  double left = 0, top = 0, width = 1, height = 1;  // pixels
};

// The x of a frame in a chart spanning [firstFrame, lastFrame]; the middle
// when the span is a single frame.
double ChartX(const ChartBox& box, double firstFrame, double lastFrame, double frame);
// The intensity keys as a polyline in the box, 0 at the bottom edge and
// `maxValue` at the top, the frames spread over its width. Keys that share a
// pixel column keep what a line through all of them would show there: the
// first, the lowest, the highest and the last, so a spike of one frame in a
// year stays visible. At most four points a column.
std::vector<PointF> StripChart(const std::vector<IntensityKey>& keys, const ChartBox& box, double firstFrame,
                               double lastFrame, double maxValue);

}  // namespace kvhost

#endif
