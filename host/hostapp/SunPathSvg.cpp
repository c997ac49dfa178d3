#include "host/hostapp/SunPathSvg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/Exception.h"
#include "settings/AtomicFile.h"
#include "sun/DateTime.h"
#include "sun/SunModel.h"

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
double Round(double v) { return std::round(v * 100) / 100; }
std::string Num(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, Round(v), std::chars_format::fixed, 2);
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

// A text's box in the picture, as TextWidthEstimate, kTextAscentEm and
// kTextDescentEm reserve it.
struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool Overlaps(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

Box Grown(const Box& b, double by) { return {b.left - by, b.top - by, b.right + by, b.bottom + by}; }

enum class Anchor { Start, Middle, End };

const char* AnchorName(Anchor a) { return a == Anchor::Start ? "start" : a == Anchor::Middle ? "middle" : "end"; }

Box TextBox(double x, double baseline, Anchor anchor, double fontSize, const std::string& text) {
  const double w = TextWidthEstimate(text, fontSize);
  const double left = anchor == Anchor::Start ? x : anchor == Anchor::Middle ? x - w / 2 : x - w;
  return {left, baseline - kTextAscentEm * fontSize, left + w, baseline + kTextDescentEm * fontSize};
}

// What the labels must keep clear of: every text placed so far and the start
// and end rings (hard), and the frames' dots (better not). Dots are kept by
// the pixel they fall on, in cells, so that a year of frames costs little.
class Layout {
 public:
  static constexpr double kCell = 24;
  static constexpr double kGap = 1.5;  // between two texts, pixels

  void Taken(const Box& b) { taken_.push_back(b); }
  void Dot(const PointF& at) {
    const long px = std::lround(at.x), py = std::lround(at.y);
    if (!seen_.insert({px, py}).second) return;
    cells_[CellOf(at.x, at.y)].push_back(at);
  }

  bool Free(const Box& b) const {
    if (b.left < 6 || b.right > kWidth - 6 || b.top < 6 || b.bottom > kHeight - 6) return false;
    const Box wide = Grown(b, kGap);
    for (const Box& t : taken_)
      if (wide.Overlaps(t)) return false;
    return true;
  }
  // How many dots (of radius 3 or less) the box would cover.
  int DotsUnder(const Box& b) const {
    int n = 0;
    const Box wide = Grown(b, 3);
    for (long cx = CellIndex(wide.left); cx <= CellIndex(wide.right); ++cx)
      for (long cy = CellIndex(wide.top); cy <= CellIndex(wide.bottom); ++cy) {
        const auto it = cells_.find({cx, cy});
        if (it == cells_.end()) continue;
        for (const PointF& p : it->second)
          n += p.x > wide.left && p.x < wide.right && p.y > wide.top && p.y < wide.bottom;
      }
    return n;
  }

 private:
  static long CellIndex(double v) { return static_cast<long>(std::floor(v / kCell)); }
  static std::pair<long, long> CellOf(double x, double y) { return {CellIndex(x), CellIndex(y)}; }

  std::vector<Box> taken_;
  std::set<std::pair<long, long>> seen_;
  std::map<std::pair<long, long>, std::vector<PointF>> cells_;
};

struct Placed {
  double x = 0, y = 0;
  Anchor anchor = Anchor::Start;
  Box box;
};

// A label near a dot, kept clear of what `layout` holds: tried at distances
// from `gap` outwards, and in each in directions from straight away from the
// chart's centre (where the path is not) round to the other side, in steps
// of 7.5 degrees. A place
// clear of every text and ring always beats one that is not; among those,
// each dot covered costs as much as moving kPixelsPerDot farther out, and a
// turn away from straight out a little. Without a clear place anywhere, the
// cheapest of the others.
Placed PlaceLabel(const Layout& layout, const PointF& at, double gap, double fontSize, const std::string& text) {
  constexpr double kPixelsPerDot = 12, kPixelsPerTurn = 0.5;  // a turn: 7.5 degrees
  double ox = at.x - kCentreX, oy = at.y - kCentreY;
  const double r = std::hypot(ox, oy);
  if (r < 1) {
    ox = 1;
    oy = 0;
  } else {
    ox /= r;
    oy /= r;
  }
  const double w = TextWidthEstimate(text, fontSize);
  const double h = (kTextAscentEm + kTextDescentEm) * fontSize;
  Placed best;
  double bestCost = 0;
  bool found = false;
  for (const double extra : {0.0, 4.0, 9.0, 15.0, 24.0, 36.0, 52.0, 72.0}) {
    for (int step = 0; step <= 48; ++step) {
      // 0, +7.5, -7.5, +15, -15, ... 180 degrees
      const double turn = (step % 2 == 1 ? 1 : -1) * ((step + 1) / 2) * 7.5 * sun::kDegToRad;
      const double ux = ox * std::cos(turn) - oy * std::sin(turn), uy = ox * std::sin(turn) + oy * std::cos(turn);
      // The box touches the point `gap` + `extra` away in that direction with
      // the point of its edge that lies the same way from its centre, as on
      // a square: its left edge's middle for a label straight to the right,
      // its corner for one on the diagonal.
      const double m = std::max(std::fabs(ux), std::fabs(uy));
      const double cx = at.x + ux * (gap + extra) + w / 2 * ux / m;
      const double cy = at.y + uy * (gap + extra) + h / 2 * uy / m;
      Placed p;
      p.anchor = ux > 0.35 ? Anchor::Start : ux < -0.35 ? Anchor::End : Anchor::Middle;
      p.x = p.anchor == Anchor::Start ? cx - w / 2 : p.anchor == Anchor::End ? cx + w / 2 : cx;
      p.y = cy - h / 2 + kTextAscentEm * fontSize;
      p.box = TextBox(p.x, p.y, p.anchor, fontSize, text);
      const double cost = (layout.Free(p.box) ? 0 : 1e6) + kPixelsPerDot * layout.DotsUnder(p.box) + extra +
                          kPixelsPerTurn * ((step + 1) / 2);
      if (!found || cost < bestCost) {
        best = p;
        bestCost = cost;
        found = true;
      }
    }
    // Nothing farther out can be cheaper than a clear place that covers no dot.
    if (bestCost <= extra) break;
  }
  return best;
}

std::string Text(const std::string& cls, double x, double y, Anchor anchor, int fontSize, const std::string& extra,
                 const std::string& text) {
  return "<text class=\"" + cls + "\" x=\"" + Num(x) + "\" y=\"" + Num(y) + "\"" +
         (anchor == Anchor::Start ? std::string() : std::string(" text-anchor=\"") + AnchorName(anchor) + "\"") +
         " font-size=\"" + std::to_string(fontSize) + "\"" + extra + ">" + text + "</text>\n";
}

void Grid(std::string& svg, Layout& layout) {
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
    const PointF label = PolarPoint(kDisc, 90 - bearing, (90 - kChartLowestAltitudeDeg + 6) / 90);
    const std::string text = cardinal ? std::string(kNames[bearing / 90]) : std::to_string(bearing) + "\xC2\xB0";
    const int size = cardinal ? 16 : 11;
    layout.Taken(TextBox(Round(label.x), Round(label.y + 5), Anchor::Middle, size, text));
    svg += "<text class=\"bearing\" x=\"" + Num(label.x) + "\" y=\"" + Num(label.y + 5) +
           "\" text-anchor=\"middle\" font-size=\"" + (cardinal ? "16\" font-weight=\"bold\">" : "11\">") + text +
           "</text>\n";
  }
  for (int altitude : {0, 30, 60}) {
    const double r = kHorizonRadius * (90 - altitude) / 90;
    svg += "<circle class=\"ring\" cx=\"" + Num(kCentreX) + "\" cy=\"" + Num(kCentreY) + "\" r=\"" + Num(r) +
           "\" fill=\"none\" stroke=\"" + (altitude == 0 ? "#5a5040\" stroke-width=\"1.6\"" : "#b8ae98\"") +
           "/>\n";
    const std::string text = std::to_string(altitude) + "\xC2\xB0";
    layout.Taken(TextBox(Round(kCentreX + 4), Round(kCentreY - r - 3), Anchor::Start, 10, text));
    svg += "<text class=\"altitude\" x=\"" + Num(kCentreX + 4) + "\" y=\"" + Num(kCentreY - r - 3) +
           "\" font-size=\"10\" fill=\"#6b604c\">" + text + "</text>\n";
  }
  // Beside the band's edge a little east of north, clear of the N.
  const PointF edge = ChartPoint(kDisc, kChartLowestAltitudeDeg, 9);
  const std::string lowest = "\xE2\x88\x92" "18\xC2\xB0";
  layout.Taken(TextBox(Round(edge.x + 3), Round(edge.y + 12), Anchor::Start, 10, lowest));
  svg += "<text class=\"altitude\" x=\"" + Num(edge.x + 3) + "\" y=\"" + Num(edge.y + 12) +
         "\" font-size=\"10\" fill=\"#6b7590\">" + lowest + "</text>\n";
}

}  // namespace

double TextWidthEstimate(const std::string& utf8, double fontSize) {
  // The widest advance of each kind of character in DejaVu Sans, regular or
  // bold, in ems, rounded up.
  static const std::string kNarrow = " !'(),-./:;I[]fijlrt|", kWide = "mwMW@%&";
  double ems = 0;
  for (const char ch : utf8) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if ((c & 0xC0) == 0x80) continue;  // a UTF-8 continuation byte: counted with its lead
    if (c >= 0x80) {
      ems += 1.11;  // beyond ASCII: the degree sign, the minus sign, a name's letters
    } else if (std::isdigit(c)) {
      ems += 0.70;
    } else if (kNarrow.find(static_cast<char>(c)) != std::string::npos) {
      ems += 0.50;
    } else if (kWide.find(static_cast<char>(c)) != std::string::npos) {
      ems += 1.11;
    } else if (std::islower(c)) {
      ems += 0.72;
    } else if (std::isupper(c)) {
      ems += 0.85;
    } else {
      ems += 0.84;
    }
  }
  return ems * fontSize;
}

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
  Layout layout;
  const std::string caption = Escaped(options.caption.empty() ? std::string("Sun path of SUN") : options.caption);
  layout.Taken(TextBox(kWidth / 2, 26, Anchor::Middle, 16, caption));
  svg += "<text class=\"caption\" x=\"" + Num(kWidth / 2) + "\" y=\"26\" text-anchor=\"middle\" font-size=\"16\">" +
         caption + "</text>\n";
  layout.Taken(TextBox(kWidth / 2, 46, Anchor::Middle, 12, Escaped(span)));
  svg += "<text class=\"span\" x=\"" + Num(kWidth / 2) + "\" y=\"46\" text-anchor=\"middle\" font-size=\"12\">" +
         Escaped(span) + "</text>\n";
  Grid(svg, layout);
  char north[64];
  std::snprintf(north, sizeof north, "%g", scene.northDeg);
  const std::string legend[2] = {
      "Filled dots: the sun above the horizon; hollow: below it, in the band down to \xE2\x88\x92"
      "18\xC2\xB0 (lower ones on its edge).",
      "Rings: altitude 0, 30, 60\xC2\xB0. Bearings from north through east; north in the scene " + std::string(north) +
          "\xC2\xB0 from +x towards +y."};
  const double legendY[2] = {kHeight - 34, kHeight - 16};
  for (int i = 0; i < 2; ++i) layout.Taken(TextBox(kWidth / 2, legendY[i], Anchor::Middle, 11, legend[i]));

  // The path between neighbouring frames above the horizon.
  std::string path;
  for (size_t i = 0; i < dots.size(); ++i) {
    if (!dots[i].above) continue;
    path += (i > 0 && dots[i - 1].above) ? " L" : " M";
    path += Num(dots[i].at.x) + " " + Num(dots[i].at.y);
  }
  if (!path.empty())
    svg += "<path class=\"path\" d=\"" + path.substr(1) + "\" fill=\"none\" stroke=\"#e8a33c\" stroke-width=\"1\"/>\n";

  svg += "<g class=\"frames\">\n";
  for (const Dot& d : dots) {
    layout.Dot(d.at);
    svg += "<circle class=\"" + std::string(d.above ? "frame day" : "frame night") + "\" cx=\"" + Num(d.at.x) +
           "\" cy=\"" + Num(d.at.y) + (d.above ? "\" r=\"2.6\" fill=\"#d9730d\"/>\n"
                                               : "\" r=\"2.4\" fill=\"none\" stroke=\"#67718a\"/>\n");
  }
  svg += "</g>\n";

  // The start and end rings first, which no label may cover; then the hours,
  // each beside its dot; then the start and end labels where they find room.
  constexpr int kRingRadius = 7;
  constexpr double kRingReach = kRingRadius + 1;  // with half the stroke
  if (!dots.empty()) {
    for (const Dot* d : {&dots.front(), &dots.back()})
      layout.Taken({d->at.x - kRingReach, d->at.y - kRingReach, d->at.x + kRingReach, d->at.y + kRingReach});
  }
  const auto label = [&](const PointF& at, double gap, const std::string& cls, int fontSize,
                         const std::string& colour, const std::string& text) {
    const Placed p = PlaceLabel(layout, at, gap, fontSize, text);
    layout.Taken(p.box);
    return Text(cls, Round(p.x), Round(p.y), p.anchor, fontSize, " fill=\"" + colour + "\"", Escaped(text));
  };
  if (options.times.known) {
    bool labelled[24] = {};
    for (const Dot& d : dots) {
      sun::DateTimeParts p;
      if (!d.above || !Decode(options.times.At(d.frame), p) || p.minute != 0 || labelled[p.hour])
        continue;
      labelled[p.hour] = true;
      // Beyond the dot's own radius and the margin within which a box counts
      // a dot as covered.
      svg += label(d.at, 5, "hour", 10, "#7a4a10", HourMinute(p));
    }
  }

  if (!dots.empty()) {
    const Dot& first = dots.front();
    const Dot& last = dots.back();
    svg += "<circle class=\"start\" cx=\"" + Num(first.at.x) + "\" cy=\"" + Num(first.at.y) + "\" r=\"" +
           std::to_string(kRingRadius) + "\" fill=\"none\" stroke=\"#1f8a3b\" stroke-width=\"2\"/>\n";
    svg += "<circle class=\"end\" cx=\"" + Num(last.at.x) + "\" cy=\"" + Num(last.at.y) + "\" r=\"" +
           std::to_string(kRingRadius) + "\" fill=\"none\" stroke=\"#b3261e\" stroke-width=\"2\"/>\n";
    // Just outside the ring; on a diagonal a label's corner clears the ring's
    // box only farther out, which the layout sees to.
    const double gap = kRingReach + 2;
    svg += label(first.at, gap, "start-label", 12, "#1f6b33", "start " + FrameLabel(options.times, first.frame));
    svg += label(last.at, gap, "end-label", 12, "#8f1e18", "end " + FrameLabel(options.times, last.frame));
  }

  for (int i = 0; i < 2; ++i)
    svg += "<text class=\"legend\" x=\"" + Num(kWidth / 2) + "\" y=\"" + Num(legendY[i]) +
           "\" text-anchor=\"middle\" font-size=\"11\" fill=\"#444\">" + legend[i] + "</text>\n";
  svg += "</svg>\n";
  return svg;
}

// The whole text is built before the file is written, and the result is that of the write.
bool WriteSunPathSvg(const KeyedScene& scene, const SunPathOptions& options, const std::string& path) {
  const std::string svg = SunPathSvg(scene, options);
  return WriteFileAtomically(path, svg.data(), svg.size());
}

}  // namespace kvhost
