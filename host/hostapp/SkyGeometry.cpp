#include "host/hostapp/SkyGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "core/Pi.h"

namespace kvhost {

namespace {

constexpr double kDegToRad = kPi / 180;
constexpr double kRadToDeg = 180 / kPi;
// A greedy run of dropped points is checked again at every new point, so it
// is cut after this many to keep the whole linear.
constexpr size_t kMaxDropped = 64;
// Points closer than this to the one before change nothing a view shows
// (a sun that stands still for many keys).
constexpr double kSamePointPx = 1e-3;

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Vec3 Negated(const Vec3& v) { return Vec3{-v.x, -v.y, -v.z}; }

// The square of the distance, which is all a comparison needs.
double SquaredDistanceToSegment(const PointF& p, const PointF& a, const PointF& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return ex * ex + ey * ey;
}

// Builds one run's polyline from its points as they come, keeping a point
// only when leaving it out would take the line further than the tolerance
// from a point passed over.
class Simplifier {
 public:
  explicit Simplifier(double tolerance) : tolerance2_(tolerance * tolerance) {}

  void Add(const PointF& p) {
    if (kept_.empty()) {
      kept_.push_back(p);
      return;
    }
    const PointF& previous = pending_.empty() ? kept_.back() : pending_.back();
    const double sx = p.x - previous.x, sy = p.y - previous.y;
    if (sx * sx + sy * sy < kSamePointPx * kSamePointPx) return;
    // The pending points lie between the last kept point and the candidate
    // end (the last of them); p replaces the candidate if the line to it
    // passes close to all of them.
    bool fits = pending_.size() < kMaxDropped;
    for (size_t i = 0; fits && i < pending_.size(); ++i) {
      fits = SquaredDistanceToSegment(pending_[i], kept_.back(), p) <= tolerance2_;
    }
    if (!fits) {
      kept_.push_back(pending_.back());
      pending_.clear();
    }
    pending_.push_back(p);
  }

  std::vector<PointF> Finish() {
    if (!pending_.empty()) kept_.push_back(pending_.back());
    pending_.clear();
    return std::move(kept_);
  }

 private:
  double tolerance2_;
  std::vector<PointF> kept_;
  std::vector<PointF> pending_;
};

}  // namespace

SkyDisc FitDisc(double left, double top, double width, double height, double depthBelowDeg) {
  SkyDisc d;
  d.cx = left + width / 2;
  d.cy = top + height / 2;
  const double reach = 1 + std::max(0.0, depthBelowDeg) / 90;
  d.horizonRadius = std::max(1.0, std::min(width, height) / 2 / reach);
  return d;
}

double AltitudeDeg(const Vec3& v) {
  const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (!(len > 0)) return 0;
  return std::asin(std::clamp(v.z / len, -1.0, 1.0)) * kRadToDeg;
}

PointF ProjectSky(const SkyDisc& disc, const Vec3& v) {
  const double flat = std::sqrt(v.x * v.x + v.y * v.y);
  const double len = std::sqrt(flat * flat + v.z * v.z);
  if (!(len > 0) || !(flat > 0)) {
    // The zenith, or straight down: no azimuth; straight down is the whole
    // outer circle, drawn at its +x point.
    if (v.z < 0) return PointF{disc.cx + 2 * disc.horizonRadius, disc.cy};
    return PointF{disc.cx, disc.cy};
  }
  const double fromZenith = std::acos(std::clamp(v.z / len, -1.0, 1.0));  // 0 .. pi
  const double r = disc.horizonRadius * fromZenith / (kPi / 2);
  return PointF{disc.cx + r * v.x / flat, disc.cy - r * v.y / flat};
}

PointF ProjectSource(const SkyDisc& disc, const Vec3& travel) { return ProjectSky(disc, Negated(travel)); }

PointF PolarPoint(const SkyDisc& disc, double sceneAzimuthDeg, double radii) {
  const double a = sceneAzimuthDeg * kDegToRad;
  const double r = radii * disc.horizonRadius;
  return PointF{disc.cx + r * std::cos(a), disc.cy - r * std::sin(a)};
}

double SceneAzimuthOfBearing(double northDeg, double bearingDeg) { return northDeg - bearingDeg; }

double BearingDeg(double northDeg, const Vec3& v) {
  const double azimuth = std::atan2(v.y, v.x) * kRadToDeg;
  double b = std::fmod(northDeg - azimuth, 360.0);
  if (b < 0) b += 360;
  return b;
}

std::vector<PathRun> SkyPath(const SkyDisc& disc, const std::vector<RotationKey>& keys, double tolerancePx) {
  std::vector<PathRun> runs;
  Simplifier run(tolerancePx);
  bool started = false, below = false;
  Vec3 last;
  for (const RotationKey& key : keys) {
    const Vec3 sky = Negated(key.Direction());
    if (!Finite(sky)) continue;
    if (started && (sky.z < 0) != below) {
      // Where the straight way between the two keys meets the horizon, on
      // the rim itself; one run ends and the next begins there.
      const double t = last.z / (last.z - sky.z);
      const PointF crossing = ProjectSky(disc, Vec3{last.x + t * (sky.x - last.x), last.y + t * (sky.y - last.y), 0});
      run.Add(crossing);
      runs.push_back(PathRun{below, run.Finish()});
      run = Simplifier(tolerancePx);
      run.Add(crossing);
    }
    started = true;
    below = sky.z < 0;
    run.Add(ProjectSky(disc, sky));
    last = sky;
  }
  if (started) runs.push_back(PathRun{below, run.Finish()});
  return runs;
}

double ChartX(const ChartBox& box, double firstFrame, double lastFrame, double frame) {
  if (!(lastFrame > firstFrame)) return box.left + (box.width - 1) / 2;
  const double t = std::clamp((frame - firstFrame) / (lastFrame - firstFrame), 0.0, 1.0);
  return box.left + t * (box.width - 1);
}

std::vector<PointF> StripChart(const std::vector<IntensityKey>& keys, const ChartBox& box, double firstFrame,
                               double lastFrame, double maxValue) {
  std::vector<PointF> out;
  const double scale = maxValue > 0 ? (box.height - 1) / maxValue : 0;
  const auto yOf = [&](double v) {
    return box.top + (box.height - 1) - std::clamp(v, 0.0, maxValue > 0 ? maxValue : 0.0) * scale;
  };
  const auto put = [&out](const PointF& p) {
    if (out.empty() || out.back().x != p.x || out.back().y != p.y) out.push_back(p);
  };
  const auto at = [&](size_t k) { return PointF{ChartX(box, firstFrame, lastFrame, keys[k].frame), yOf(keys[k].intensity)}; };
  size_t i = 0;
  while (i < keys.size()) {
    const double column = std::floor(at(i).x);
    // The keys of this pixel column: first, lowest, highest, last, in the
    // order they come.
    size_t lo = i, hi = i, end = i;
    while (end < keys.size() && std::floor(at(end).x) == column) {
      if (keys[end].intensity < keys[lo].intensity) lo = end;
      if (keys[end].intensity > keys[hi].intensity) hi = end;
      ++end;
    }
    put(at(i));
    put(at(std::min(lo, hi)));
    put(at(std::max(lo, hi)));
    put(at(end - 1));
    i = end;
  }
  return out;
}

}  // namespace kvhost
