// A sun-path diagram of the keyed rig as an SVG picture: a polar chart with
// the zenith at the centre and the horizon on the outer solid ring, north up
// and east right as a sky seen from below is drawn on a map, rings at 0, 30
// and 60 degrees of altitude, one dot per rotation key. Each key's ray is
// turned back into the sun's altitude and compass bearing by the scene's
// north, and projected as the host's sky view projects (SkyGeometry.h). A frame below the horizon is drawn as a hollow dot in a
// twilight band outside the horizon ring, as deep as its altitude down to
// -18 degrees; a frame lower still sits on the band's outer edge. The first
// and last frames are ringed and labelled with their dates and times, and
// every hour of the day is labelled once, at the first frame above the
// horizon that falls on it. No two texts overlap: each label goes beside its
// dot where its box, as TextWidthEstimate reserves it, is clear of every
// text placed before it and of the start and end rings, covering as few
// dots as it can. Portable.
#ifndef KELVANE_HOST_HOSTAPP_SUNPATHSVG_H
#define KELVANE_HOST_HOSTAPP_SUNPATHSVG_H

#include <string>

#include "host/hostapp/SkyGeometry.h"
#include "host/tsxapi/KeyedScene.h"

namespace kvhost {

// When the frames were: frame f shows the moment start + f x step. The host
// does not know it (the plug-in's start and step are its own); whoever runs
// the host passes it in.
struct FrameTimes {
  bool known = false;
  double startDateTime = 0;  // the sun model's date-time (days) of frame 0
  double stepDays = 0;
  double At(double frame) const { return startDateTime + frame * stepDays; }
};

// The text form "YYYY-MM-DDThh:mm,<step in days>" ("2025-06-21T05:00,0.0104166665"),
// as the host program takes it. Parse gives false for anything else, a date
// that does not exist or a step that is not a finite number.
std::string FrameTimesText(double startDateTime, double stepDays);
bool ParseFrameTimes(const std::string& text, FrameTimes& times);

// "21 Jun 2025 05:00"; "" for a date-time outside the calendar.
std::string DateTimeLabel(double dateTime);

// Where a sun at (altitude, bearing) lies on the chart `disc`, y downwards
// as SVG counts: the zenith at the centre, the horizon on the disc's rim,
// north up, east right. Altitudes below -18 degrees lie on the -18 degree
// ring.
constexpr double kChartLowestAltitudeDeg = -18.0;
PointF ChartPoint(const SkyDisc& disc, double altitudeDeg, double bearingDeg);

// The width the diagram reserves for a text (UTF-8, as it stands in the
// picture) at a font size, in pixels: each character counted as the widest of
// its kind (digits, narrow, lower-case, capitals, wide, others) in DejaVu
// Sans, the first face the picture names, regular or bold, so at least what
// that face draws, and what the narrower faces after it draw. A text's box
// reaches from kTextAscentEm x the size above its baseline to kTextDescentEm
// x the size below: the line of DejaVu Sans, a little more than its glyphs.
double TextWidthEstimate(const std::string& utf8, double fontSize);
constexpr double kTextAscentEm = 0.93;
constexpr double kTextDescentEm = 0.24;

struct SunPathOptions {
  FrameTimes times;     // unknown: the frames are labelled by number
  std::string caption;  // the first line of the title, e.g. the place
};

// The diagram of the rig's keys, turned back by the scene's north.
std::string SunPathSvg(const KeyedScene& scene, const SunPathOptions& options);
// Writes the picture to `path`, replacing it whole; false when it could not.
bool WriteSunPathSvg(const KeyedScene& scene, const SunPathOptions& options, const std::string& path);

}  // namespace kvhost

#endif
