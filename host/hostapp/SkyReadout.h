// The line at the top of the host's sky view that says, in words, where the
// frame's sun is. Portable.
//
// The view has one north, the scene's (the host's own, which the scene panel
// sets): the compass is turned by it, the bearing in the line is counted from
// it, and the sun's marker stands where the rig's key points in the scene.
// The plug-in's "North in scene" turns the rig and is not the view's to know;
// when the two differ, the sun is drawn turned by the difference, and the
// line's bearing names where it is drawn.
#ifndef KELVANE_HOST_SKY_READOUT_H
#define KELVANE_HOST_SKY_READOUT_H

#include <string>

#include "host/tsxapi/KeyedScene.h"

namespace kvhost {

// The point of the compass nearest to a bearing (degrees clockwise from
// north): "N", "NE", ... "NW".
const char* CompassWord(double bearingDeg);

// "Frame 30: the sun 66.8° above the horizon, bearing 285.7° W from the
// scene's north (90° from +x, set in the scene panel)"; below the horizon the
// depth is said without a sign ("36.6° below the horizon"). The degree sign
// is the ANSI code page's byte 0xB0, as the view's text calls take it.
std::string SunReadout(double frame, const Vec3& towardsSky, double sceneNorthDeg);

}  // namespace kvhost

#endif
