/*
 * Turns a scene's rotation keys into an SVG picture of the sun's path, and a start time with a
 * step per frame into a line of text and back. SunPathSvg makes one dot per key and then writes
 * the elements from back to front, since SVG paints them in document order: grid, path, dots, hour
 * labels, start and end marks. Places come from ChartPoint, which puts north at the top, and
 * moments go through Decode, which rounds to the minute. Where the frame times are not known,
 * labels fall back to frame numbers.
 */
#include "host/hostapp/SunPathSvg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/Exception.h"
#include "settings/AtomicFile.h"
#include "sun/DateTime.h"

namespace kvhost {

namespace {


// The picture's size and the chart's place in it, in SVG pixels.
constexpr double kWidth = 680, kHeight = 770;
constexpr double kCentreX = 340, kCentreY = 385;
constexpr double kHorizonRadius = 240;
const SkyDisc kDisc{kCentreX, kCentreY, kHorizonRadius};

const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The calendar fields of a moment rounded to the nearest minute: frame times
// add up single-precision steps, which land a little off the minute.
bool Decode(double dateTime, sun::DateTimeParts& parts) {
  try {
    // A moment of 13:59:59.7 is read as 14:00, so its minute is 0 and the dot can get an hour
    // label; cut off instead of rounded, it would be 13:59. When the moment cannot be decoded the
    // result is false and `parts` is not to be used.
    parts = sun::DecodeDateTime(std::round(dateTime * sun::kMinutesPerDayF) / sun::kMinutesPerDayF);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

std::string TwoDigits(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

std::string HourMinute(const sun::DateTimeParts& p) { return TwoDigits(p.hour) + ":" + TwoDigits(p.minute); }

// Coordinates with two decimals, whatever the C library's locale.
std::string Num(double v) {
  // The result of to_chars has no terminating zero, so the string is built from the range written.
  // 3.14159 becomes 3.14 and 5 becomes 5.00.
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::round(v * 100) / 100, std::chars_format::fixed, 2);
  return std::string(buf, r.ptr);
}

// Bytes outside printable ASCII are dropped, not replaced. Text with a degree sign therefore must
// not pass through here; the places that need one append its UTF-8 bytes directly.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Names are bytes in the host's code page; keep the file valid XML.
        if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F) out += c;
    }
  }
  return out;
}

// The altitude is kept as computed, while `at` comes from ChartPoint and so may stand for a higher
// one, on the band's edge.
struct Dot {
  float frame = 0;
  double altitudeDeg = 0, bearingDeg = 0;
  PointF at;  // in the picture
  bool above = false;
};

std::string FrameLabel(const FrameTimes& times, float frame) {
  if (times.known) {
    const std::string label = DateTimeLabel(times.At(frame));
    if (!label.empty()) return label;
  }
  char buf[48];
  std::snprintf(buf, sizeof buf, "frame %g", static_cast<double>(frame));
  return buf;
}

// A label beside a dot, pushed away from the centre so that it stays clear of
// the path, and kept inside the picture.
std::string LabelBeside(const PointF& at, double gap, double rise, const std::string& cls, int fontSize,
                        const std::string& colour, const std::string& text) {
  double dx = at.x - kCentreX, dy = at.y - kCentreY;
  const double r = std::hypot(dx, dy);
  // A dot at the centre has no direction to be pushed in, so its label goes to the right.
  if (r < 1) {
    dx = 1;
    dy = 0;
  } else {
    dx /= r;
    dy /= r;
  }
  double x = at.x + dx * gap, y = at.y + dy * gap + rise + 4;
  const bool right = dx >= 0;
  // Roughly the text's width in a sans-serif face, to keep all of it inside.
  const double width = 0.6 * fontSize * static_cast<double>(text.size());
  // A text on the right starts at x and one on the left ends there, so each has one side to check.
  // A start label of 23 characters at size 12 is taken as 165.6 wide; beside a dot at x = 580 it
  // would start at 592 and is pulled back to 508.4.
  const double inside = right ? std::min(x, kWidth - 6 - width) : std::max(x, 6 + width);
  // Pulled back over its dot, the label goes above it instead.
  if (inside != x) y -= 16;
  x = inside;
  // Between 70 and 710, which keeps labels below the two caption lines and above the two legend
  // lines.
  y = std::max(70.0, std::min(kHeight - 60, y));
  return "<text class=\"" + cls + "\" x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" text-anchor=\"" +
         (right ? "start" : "end") + "\" font-size=\"" + std::to_string(fontSize) + "\" fill=\"" + colour + "\">" +
         Escaped(text) + "</text>\n";
}

void Grid(std::string& svg) {
  // The band is drawn as a full disc and the sky disc is laid over it, which leaves a ring between
  // the horizon and the lowest altitude shown.
  const double band = kHorizonRadius * (90 - kChartLowestAltitudeDeg) / 90;
  svg += "<circle class=\"twilight\" cx=\"" + Num(kCentreX) + "\" cy=\"" + Num(kCentreY) + "\" r=\"" + Num(band) +
         "\" fill=\"#e6e9f2\" stroke=\"#9aa3b5\" stroke-dasharray=\"4 3\"/>\n";
  svg += "<circle class=\"sky\" cx=\"" + Num(kCentreX) + "\" cy=\"" + Num(kCentreY) + "\" r=\"" +
         Num(kHorizonRadius) + "\" fill=\"#fffaf0\" stroke=\"none\"/>\n";
  for (int bearing = 0; bearing < 360; bearing += 30) {
    const PointF rim = ChartPoint(kDisc, 0, bearing);
    svg += "<line x1=\"" + Num(kCentreX) + "\" y1=\"" + Num(kCentreY) + "\" x2=\"" + Num(rim.x) + "\" y2=\"" +
           Num(rim.y) + "\" stroke=\"#d8d2c4\" stroke-width=\"0.8\"/>\n";
    static const char* const kNames[4] = {"N", "E", "S", "W"};
    const bool cardinal = bearing % 90 == 0;
    // PolarPoint is called directly because ChartPoint would hold the label at the band's edge;
    // this places it 6 degrees' worth further out.
    const PointF label = PolarPoint(kDisc, 90 - bearing, (90 - kChartLowestAltitudeDeg + 6) / 90);
    svg += "<text class=\"bearing\" x=\"" + Num(label.x) + "\" y=\"" + Num(label.y + 5) +
           "\" text-anchor=\"middle\" font-size=\"" + (cardinal ? "16\" font-weight=\"bold\">" : "11\">") +
           (cardinal ? std::string(kNames[bearing / 90]) : std::to_string(bearing) + "\xC2\xB0") + "</text>\n";
  }
  for (int altitude : {0, 30, 60}) {
    const double r = kHorizonRadius * (90 - altitude) / 90;
    svg += "<circle class=\"ring\" cx=\"" + Num(kCentreX) + "\" cy=\"" + Num(kCentreY) + "\" r=\"" + Num(r) +
           "\" fill=\"none\" stroke=\"" + (altitude == 0 ? "#5a5040\" stroke-width=\"1.6\"" : "#b8ae98\"") +
           "/>\n";
    svg += "<text class=\"altitude\" x=\"" + Num(kCentreX + 4) + "\" y=\"" + Num(kCentreY - r - 3) +
           "\" font-size=\"10\" fill=\"#6b604c\">" + std::to_string(altitude) + "\xC2\xB0</text>\n";
  }
  // Beside the band's edge a little east of north, clear of the N.
  const PointF edge = ChartPoint(kDisc, kChartLowestAltitudeDeg, 9);
  // The literal is split before the 18 because a hex escape takes in every hex digit that follows,
  // and would swallow the 1 and the 8.
  svg += "<text class=\"altitude\" x=\"" + Num(edge.x + 3) + "\" y=\"" + Num(edge.y + 12) +
         "\" font-size=\"10\" fill=\"#6b7590\">\xE2\x88\x92" "18\xC2\xB0</text>\n";
}

}  // namespace

// Gives a line such as 2024-06-21T05:00,0.25, or an empty one if the start cannot be decoded. The
// start loses its seconds, but 17 significant digits let the step read back as the same double.
std::string FrameTimesText(double startDateTime, double stepDays) {
  sun::DateTimeParts p;
  if (!Decode(startDateTime, p)) return "";
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d,", p.year, p.month, p.day, p.hour, p.minute);
  char step[40];
  const auto r = std::to_chars(step, step + sizeof step, stepDays, std::chars_format::general, 17);
  return std::string(buf) + std::string(step, r.ptr);
}

bool ParseFrameTimes(const std::string& text, FrameTimes& times) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, used = 0;
  // The %n is not counted in the result, so five fields can be read even when the comma is
  // missing; `used` is then still 0 and the text is refused. On any failure `times` is left
  // untouched.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d,%n", &year, &month, &day, &hour, &minute, &used) != 5 ||
      used == 0 || hour < 0 || hour > 23 || minute < 0 || minute > 59)
    return false;
  double date = 0;
  if (!sun::TryEncodeDate(year, month, day, date)) return false;
  const char* stepText = text.c_str() + used;
  const char* end = text.c_str() + text.size();
  double step = 0;
  // Reads the step whatever the locale and must use up the rest of the text, so a trailing space
  // or unit is refused. The word inf would parse, hence the test for a finite value; zero and
  // negative steps are accepted.
  const auto r = std::from_chars(stepText, end, step);
  if (r.ec != std::errc() || r.ptr != end || !std::isfinite(step)) return false;
  times.known = true;
  times.startDateTime = date + sun::EncodeTime(hour, minute, 0);
  times.stepDays = step;
  return true;
}

std::string DateTimeLabel(double dateTime) {
  sun::DateTimeParts p;
  if (!Decode(dateTime, p)) return "";
  return std::to_string(p.day) + " " + kMonths[p.month - 1] + " " + std::to_string(p.year) + " " + HourMinute(p);
}

// Altitudes below the lowest one shown land on the band's edge at their own bearing. On a disc of
// radius 240, altitude 30 at bearing 90 gives angle 0 and 60 / 90 of the radius, which is 160
// pixels to the right of the centre.
PointF ChartPoint(const SkyDisc& disc, double altitudeDeg, double bearingDeg) {
  // The view's polar point counts its angle from the picture's right towards
  // its top; north up and east right is 90 degrees less the bearing.
  return PolarPoint(disc, 90 - bearingDeg, (90 - std::max(altitudeDeg, kChartLowestAltitudeDeg)) / 90);
}

std::string SunPathSvg(const KeyedScene& scene, const SunPathOptions& options) {
  std::vector<Dot> dots;
  dots.reserve(scene.path.size());
  for (const RotationKey& k : scene.path) {
    // The sun stands opposite the way its light travels.
    const Vec3 ray = k.Direction(), towardsSun{-ray.x, -ray.y, -ray.z};
    Dot d;
    d.frame = k.frame;
    d.altitudeDeg = AltitudeDeg(towardsSun);
    // The scene's north is taken out here, so that the rest of the picture can work in bearings
    // alone.
    d.bearingDeg = BearingDeg(scene.northDeg, towardsSun);
    d.at = ChartPoint(kDisc, d.altitudeDeg, d.bearingDeg);
    d.above = d.altitudeDeg >= 0;
    dots.push_back(d);
  }

  std::string svg;
  svg.reserve(4096 + dots.size() * 96);
  svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(kWidth) + "\" height=\"" + Num(kHeight) +
         "\" viewBox=\"0 0 " + Num(kWidth) + " " + Num(kHeight) +
         "\" font-family=\"DejaVu Sans, Arial, sans-serif\">\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  const std::string span =
      dots.empty() ? std::string("no frame keyed")
                   : FrameLabel(options.times, dots.front().frame) + " to " +
                         FrameLabel(options.times, dots.back().frame) + ", " + std::to_string(dots.size()) +
                         (dots.size() == 1 ? " frame" : " frames");
  svg += "<text class=\"caption\" x=\"" + Num(kWidth / 2) + "\" y=\"26\" text-anchor=\"middle\" font-size=\"16\">" +
         Escaped(options.caption.empty() ? std::string("Sun path of SUN") : options.caption) + "</text>\n";
  svg += "<text class=\"span\" x=\"" + Num(kWidth / 2) + "\" y=\"46\" text-anchor=\"middle\" font-size=\"12\">" +
         Escaped(span) + "</text>\n";
  Grid(svg);

  // The path between neighbouring frames above the horizon.
  std::string path;
  for (size_t i = 0; i < dots.size(); ++i) {
    if (!dots[i].above) continue;
    // A dot whose predecessor is below the horizon starts a new stretch with M, so no line is
    // drawn across the night. Days keyed one after another thus become separate curves within one
    // path element.
    path += (i > 0 && dots[i - 1].above) ? " L" : " M";
    path += Num(dots[i].at.x) + " " + Num(dots[i].at.y);
  }
  if (!path.empty())
    svg += "<path class=\"path\" d=\"" + path.substr(1) + "\" fill=\"none\" stroke=\"#e8a33c\" stroke-width=\"1\"/>\n";

  svg += "<g class=\"frames\">\n";
  for (const Dot& d : dots) {
    svg += "<circle class=\"" + std::string(d.above ? "frame day" : "frame night") + "\" cx=\"" + Num(d.at.x) +
           "\" cy=\"" + Num(d.at.y) + (d.above ? "\" r=\"2.6\" fill=\"#d9730d\"/>\n"
                                               : "\" r=\"2.4\" fill=\"none\" stroke=\"#67718a\"/>\n");
  }
  svg += "</g>\n";

  if (options.times.known) {
    // Each hour of the day is labelled once, at the first dot above the horizon that falls on it;
    // with several days keyed, later dots at that hour get no label.
    bool labelled[24] = {};
    for (const Dot& d : dots) {
      sun::DateTimeParts p;
      if (!d.above || !Decode(options.times.At(d.frame), p) || p.minute != 0 || labelled[p.hour])
        continue;
      labelled[p.hour] = true;
      svg += LabelBeside(d.at, 7, 0, "hour", 10, "#7a4a10", HourMinute(p));
    }
  }

  if (!dots.empty()) {
    const Dot& first = dots.front();
    const Dot& last = dots.back();
    svg += "<circle class=\"start\" cx=\"" + Num(first.at.x) + "\" cy=\"" + Num(first.at.y) +
           "\" r=\"7\" fill=\"none\" stroke=\"#1f8a3b\" stroke-width=\"2\"/>\n";
    svg += "<circle class=\"end\" cx=\"" + Num(last.at.x) + "\" cy=\"" + Num(last.at.y) +
           "\" r=\"7\" fill=\"none\" stroke=\"#b3261e\" stroke-width=\"2\"/>\n";
    // The rises of -6 and 10 set the two labels 16 pixels apart, so they stay readable when the
    // path ends where it began or has a single key.
    svg += LabelBeside(first.at, 12, -6, "start-label", 12, "#1f6b33",
                       "start " + FrameLabel(options.times, first.frame));
    svg += LabelBeside(last.at, 12, 10, "end-label", 12, "#8f1e18",
                       "end " + FrameLabel(options.times, last.frame));
  }

  char north[64];
  std::snprintf(north, sizeof north, "%g", scene.northDeg);
  svg += "<text class=\"legend\" x=\"" + Num(kWidth / 2) + "\" y=\"" + Num(kHeight - 34) +
         "\" text-anchor=\"middle\" font-size=\"11\" fill=\"#444\">Filled dots: the sun above the horizon; hollow: "
         "below it, in the band down to \xE2\x88\x92" "18\xC2\xB0 (lower ones on its edge).</text>\n";
  svg += "<text class=\"legend\" x=\"" + Num(kWidth / 2) + "\" y=\"" + Num(kHeight - 16) +
         "\" text-anchor=\"middle\" font-size=\"11\" fill=\"#444\">Rings: altitude 0, 30, 60\xC2\xB0. Bearings "
         "from north through east; north in the scene " +
         std::string(north) + "\xC2\xB0 from +x towards +y.</text>\n";
  svg += "</svg>\n";
  return svg;
}

// The whole text is built before the file is written, and the result is that of the write.
bool WriteSunPathSvg(const KeyedScene& scene, const SunPathOptions& options, const std::string& path) {
  const std::string svg = SunPathSvg(scene, options);
  return WriteFileAtomically(path, svg.data(), svg.size());
}

}  // namespace kvhost
