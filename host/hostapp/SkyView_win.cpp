#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "host/hostapp/HostViewParts_win.h"
#include "host/hostapp/SkyReadout.h"

namespace kvhost {
namespace {

constexpr const char kClass[] = "KelvaneHostSky";
// How far below the horizon the view reaches, degrees: the dashed night part
// of a summer day stays in sight.
constexpr double kDepthBelowDeg = 30;
// The path may leave a key this far from the line drawn, pixels.
constexpr double kPathTolerancePx = 0.5;
constexpr int kChartColumnMin = 150, kChartColumnMax = 260;
// The height of a chart includes its title, so one of the lowest height, 34, has a box of 18
// pixels under its title of 16.
constexpr int kChartHeightMax = 84, kChartHeightMin = 34, kChartGap = 8, kChartTitle = 16;
constexpr int kInfoHeight = 22;
constexpr int kSunRadius = 7;

const COLORREF kGround = RGB(226, 220, 200);
const COLORREF kSky = RGB(214, 232, 248);
const COLORREF kRim = RGB(80, 104, 140);
const COLORREF kRing = RGB(150, 170, 196);
const COLORREF kCompass = RGB(120, 112, 96);
const COLORREF kNorth = RGB(kCompassNorthRgb[0], kCompassNorthRgb[1], kCompassNorthRgb[2]);
const COLORREF kPathDay = RGB(224, 112, 0);
const COLORREF kPathNight = RGB(150, 104, 64);
const COLORREF kSunFill = RGB(kSunMarkerRgb[0], kSunMarkerRgb[1], kSunMarkerRgb[2]);
const COLORREF kSunEdge = RGB(140, 80, 0);
const COLORREF kAxisX = RGB(200, 40, 40);
const COLORREF kAxisY = RGB(30, 150, 50);
const COLORREF kText = RGB(40, 40, 48);
const COLORREF kChartBack = RGB(44, 48, 56);
const COLORREF kChartCursor = RGB(255, 255, 255);


int Round(double v) { return static_cast<int>(std::lround(v)); }
POINT Pixel(const PointF& p) { return POINT{Round(p.x), Round(p.y)}; }

// A pen or brush made for one drawing and put back when it goes.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), object_(object), old_(SelectObject(dc, object)) {}
  ~Selected() {
    // The old object goes back first, because GDI does not delete a pen or brush that is still
    // selected in a DC.
    SelectObject(dc_, old_);
    DeleteObject(object_);
  }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ object_, old_;
};

void Circle(HDC dc, const PointF& c, double r) {
  // Ellipse leaves out the right and bottom edges of its rectangle, hence the extra pixel. It also
  // fills with the brush selected at the time, so callers must choose that too.
  Ellipse(dc, Round(c.x - r), Round(c.y - r), Round(c.x + r) + 1, Round(c.y + r) + 1);
}

void Line(HDC dc, const PointF& a, const PointF& b) {
  MoveToEx(dc, Round(a.x), Round(a.y), nullptr);
  LineTo(dc, Round(b.x), Round(b.y));
}

// Colour and alignment stay set in the DC after a call, so both are set again each time. Font and
// background mode are left to the caller.
void Text(HDC dc, int x, int y, const std::string& text, COLORREF color, UINT align = TA_LEFT | TA_TOP) {
  SetTextColor(dc, color);
  SetTextAlign(dc, align);
  TextOutA(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

// The barbs reach 7 pixels back along the shaft and 3.5 to either side: an arrow from (0, 0) to
// (44, 0) has them end at (37, -3.5) and (37, 3.5).
void Arrow(HDC dc, const PointF& from, const PointF& to, COLORREF color, int width) {
  Selected pen(dc, CreatePen(PS_SOLID, width, color));
  Line(dc, from, to);
  const double dx = to.x - from.x, dy = to.y - from.y, len = std::hypot(dx, dy);
  // A shaft this short has no useful direction, and a length of zero could not be divided by.
  if (len < 1) return;
  const double ux = dx / len, uy = dy / len, head = 7;
  Line(dc, to, PointF{to.x - head * ux + head * 0.5 * uy, to.y - head * uy - head * 0.5 * ux});
  Line(dc, to, PointF{to.x - head * ux - head * 0.5 * uy, to.y - head * uy + head * 0.5 * ux});
}

// A light's own colour for its line, kept visible on the chart's dark
// ground and on the pale sky.
COLORREF LineColor(const kvLightProps& p, bool onDark) {
  const int r = p.color[0], g = p.color[1], b = p.color[2];
  if (onDark) return (r + g + b < 150) ? RGB(160, 160, 160) : RGB(r, g, b);
  // On the sky a near-white light would vanish: darken it.
  if (r + g + b > 600) return RGB(90, 90, 110);
  return RGB(r * 3 / 4, g * 3 / 4, b * 3 / 4);
}

// All three values are passed whatever the format uses, and surplus ones are ignored. They are
// doubles, so %f and %g fit but %d does not. Text beyond 159 characters is cut off.
std::string Format(const char* format, double a, double b = 0, double c = 0) {
  char text[160];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

// --- the parts of the static picture, each drawn over the ones before -------

// The ground everywhere, and the sky above the horizon as a disc with its rim.
// Leaves the dc transparent for text, in the dialogs' font.
void DrawGround(HDC dc, int width, int height, const SkyDisc& disc) {
  {
    Selected brush(dc, CreateSolidBrush(kGround));
    PatBlt(dc, 0, 0, width, height, PATCOPY);
  }
  SetBkMode(dc, TRANSPARENT);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  Selected pen(dc, CreatePen(PS_SOLID, 2, kRim));
  Selected brush(dc, CreateSolidBrush(kSky));
  Circle(dc, PointF{disc.cx, disc.cy}, disc.horizonRadius);
}

// Rings of altitude: 60 and 30 above the horizon, 30 below it. Leaves the
// dc without a brush.
void DrawRings(HDC dc, const SkyDisc& disc) {
  Selected pen(dc, CreatePen(PS_DOT, 1, kRing));
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  for (double alt : {60.0, 30.0, -30.0}) {
    const double r = disc.horizonRadius * (90 - alt) / 90;
    Circle(dc, PointF{disc.cx, disc.cy}, r);
    Text(dc, Round(disc.cx) + 3, Round(disc.cy - r) + 1, Format("%.0f\xB0", alt), kRing);
  }
}

// The compass for north at `northDeg`: north-south and east-west through the
// zenith, ticks every 15 degrees on the rim, the four letters on the ground
// outside it.
void DrawCompass(HDC dc, const SkyDisc& disc, double northDeg) {
  Selected compass(dc, CreatePen(PS_SOLID, 1, kCompass));
  for (double bearing = 0; bearing < 360; bearing += 15) {
    const double az = SceneAzimuthOfBearing(northDeg, bearing);
    const bool major = std::fmod(bearing, 90) == 0;
    if (major && bearing < 180) {
      Line(dc, PolarPoint(disc, az, 1), PolarPoint(disc, az + 180, 1));
    }
    Line(dc, PolarPoint(disc, az, 1), PolarPoint(disc, az, major ? 1.08 : 1.04));
  }
  const char* const letters[] = {"N", "E", "S", "W"};
  for (int i = 0; i < 4; ++i) {
    const PointF p = PolarPoint(disc, SceneAzimuthOfBearing(northDeg, 90.0 * i), 1.16);
    Text(dc, Round(p.x), Round(p.y) - 7, letters[i], i == 0 ? kNorth : kCompass, TA_CENTER | TA_TOP);
  }
}

// The scene's own axes, in the corner: the view looks down on +x to the
// right and +y up whatever the north.
void DrawAxes(HDC dc, int height) {
  const PointF origin{16, static_cast<double>(height - 16)};
  Arrow(dc, origin, PointF{origin.x + 44, origin.y}, kAxisX, 2);
  Arrow(dc, origin, PointF{origin.x, origin.y - 44}, kAxisY, 2);
  Text(dc, Round(origin.x) + 48, Round(origin.y) - 7, "+x", kAxisX);
  Text(dc, Round(origin.x) + 4, Round(origin.y) - 58, "+y", kAxisY);
}

// The sun's path, solid above the horizon and dashed below; the number of
// points drawn.
size_t DrawPath(HDC dc, const std::vector<PathRun>& path) {
  size_t points = 0;
  std::vector<POINT> pixels;
  for (const PathRun& run : path) {
    pixels.clear();
    for (const PointF& p : run.points) pixels.push_back(Pixel(p));
    points += pixels.size();
    Selected pen(dc, run.belowHorizon ? CreatePen(PS_DASH, 1, kPathNight) : CreatePen(PS_SOLID, 2, kPathDay));
    if (pixels.size() == 1) pixels.push_back(POINT{pixels[0].x + 1, pixels[0].y});
    Polyline(dc, pixels.data(), static_cast<int>(pixels.size()));
  }
  return points;
}

// The first and the last keyed frame of the path, so the way round is plain.
// Leaves the dc with the white brush.
void DrawPathEnds(HDC dc, const SkyDisc& disc, const KeyedScene& scene) {
  for (bool last : {false, true}) {
    const RotationKey& k = last ? scene.path.back() : scene.path.front();
    const PointF p = ProjectSource(disc, k.Direction());
    Selected pen(dc, CreatePen(PS_SOLID, 1, kPathNight));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Circle(dc, p, 3);
    // Left of the point: the lights' labels go to its right.
    Text(dc, Round(p.x) - 5, Round(p.y) + 2, Format(last ? "end %g" : "start %g", k.frame), kText,
         TA_RIGHT | TA_TOP);
  }
}

// The lights' intensities, one strip chart each, down the column `area`
// while there is room; where each chart went, for the frame's cursors.
std::vector<SkyView::Chart> DrawCharts(HDC dc, const RECT& area, const KeyedScene& scene) {
  std::vector<SkyView::Chart> charts;
  if (scene.lights.empty()) return charts;
  const int available = area.bottom - area.top;
  const int n = static_cast<int>(scene.lights.size());
  const int each = std::clamp(available / n - kChartGap, kChartHeightMin, kChartHeightMax);
  const float first = scene.FirstFrame(), last = scene.LastFrame();
  int top = area.top;
  for (const SceneLight& light : scene.lights) {
    if (top + each > area.bottom) break;
    SkyView::Chart chart;
    chart.box = RECT{area.left, top + kChartTitle, area.right, top + each};
    chart.plot = ChartBox{static_cast<double>(chart.box.left) + 2, static_cast<double>(chart.box.top) + 2,
                          static_cast<double>(chart.box.right - chart.box.left) - 4,
                          static_cast<double>(chart.box.bottom - chart.box.top) - 4};
    float maxValue = 0;
    for (const IntensityKey& k : light.intensity) maxValue = std::max(maxValue, k.intensity);
    if (light.intensity.empty()) maxValue = light.props.intensity;
    Text(dc, area.left, top + 1, light.name, kText);
    Text(dc, area.right, top + 1, Format("max %.1f", maxValue), kText, TA_RIGHT | TA_TOP);
    {
      Selected brush(dc, CreateSolidBrush(kChartBack));
      PatBlt(dc, chart.box.left, chart.box.top, chart.box.right - chart.box.left, chart.box.bottom - chart.box.top,
             PATCOPY);
    }
    if (light.intensity.empty()) {
      Text(dc, chart.box.left + 6, chart.box.top + 4, "no intensity keys", RGB(190, 190, 190));
    } else {
      std::vector<POINT> line;
      for (const PointF& p : StripChart(light.intensity, chart.plot, first, last, maxValue)) line.push_back(Pixel(p));
      Selected pen(dc, CreatePen(PS_SOLID, 1, LineColor(light.props, true)));
      if (line.size() == 1) line.push_back(POINT{line[0].x + 1, line[0].y});
      Polyline(dc, line.data(), static_cast<int>(line.size()));
    }
    charts.push_back(chart);
    top += each + kChartGap;
  }
  if (charts.size() < scene.lights.size()) {
    Text(dc, area.left, std::min<int>(top, area.bottom - 14),
         Format("and %g lights more", static_cast<double>(scene.lights.size() - charts.size())), kText);
  }
  return charts;
}

}  // namespace

SkyView::Picture::~Picture() {
  if (dc == nullptr) return;
  // A bitmap cannot be deleted while a DC holds it, so the DC gets its first bitmap back.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

void SkyView::Picture::Resize(HDC screen, int width, int height) {
  if (dc == nullptr) dc = CreateCompatibleDC(screen);
  // Made to match the screen and not the memory DC: a fresh memory DC holds a one-bit bitmap and
  // would yield a monochrome picture.
  HBITMAP made = CreateCompatibleBitmap(screen, width, height);
  // Selecting the new bitmap releases the previous one, which can then be deleted. The first time,
  // what comes out is the DC's own bitmap, and that is kept in `old` for the destructor.
  HGDIOBJ previous = SelectObject(dc, made);
  if (bitmap != nullptr) {
    DeleteObject(bitmap);
  } else {
    old = previous;
  }
  bitmap = made;
}

HWND SkyView::Create(HWND parent, int id) {
  window_ = CreatePartWindow(kClass, Proc, false, 0, WS_CHILD | WS_VISIBLE, parent, id, this);
  return window_;
}

// Keeps the pointer and makes no copy, so the scene must outlive its use here. After a change to
// the scene in place, call this again with the same pointer, or Paint goes on showing the old
// layer.
void SkyView::SetScene(const KeyedScene* scene) {
  scene_ = scene;
  layerCurrent_ = false;
  if (window_ != nullptr) InvalidateRect(window_, nullptr, FALSE);
}

// The layer stays current, so stepping through frames costs two copies and DrawFrame, but no new
// path or charts.
void SkyView::SetFrame(float frame) {
  if (frame == frame_) return;
  frame_ = frame;
  if (window_ != nullptr) InvalidateRect(window_, nullptr, FALSE);
}

SkyDisc SkyView::Disc() const { return disc_; }

LRESULT CALLBACK SkyView::Proc(HWND window, UINT message, WPARAM w, LPARAM l) {
  SkyView* self = SelfOf<SkyView>(window, message, l);
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_SIZE:
      if (self != nullptr) {
        self->Layout();
        InvalidateRect(window, nullptr, FALSE);
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Called even when there is no view, because this is what marks the window as painted;
      // Windows would otherwise keep sending WM_PAINT.
      HDC dc = BeginPaint(window, &ps);
      if (self != nullptr) self->Paint(dc);
      EndPaint(window, &ps);
      return 0;
    }
    default:
      return DefWindowProcA(window, message, w, l);
  }
}

void SkyView::Layout() {
  RECT r;
  GetClientRect(window_, &r);
  width_ = std::max<int>(1, r.right);
  height_ = std::max<int>(1, r.bottom);
  const int column = std::clamp(width_ / 3, kChartColumnMin, kChartColumnMax);
  const int discWidth = std::max(1, width_ - column);
  charts_ = RECT{discWidth, kInfoHeight, width_ - kChartGap, height_ - kChartGap};
  disc_ = FitDisc(8, kInfoHeight, discWidth - 16, height_ - kInfoHeight - 8, kDepthBelowDeg);
  layerCurrent_ = false;
  // New pictures of the new size.
  HDC screen = GetDC(window_);
  layer_.Resize(screen, width_, height_);
  back_.Resize(screen, width_, height_);
  ReleaseDC(window_, screen);
}

void SkyView::MakeLayer(RedrawTiming* timing) {
  HDC dc = layer_.dc;
  const Clock::time_point start = Clock::now();
  DrawGround(dc, width_, height_, disc_);
  DrawRings(dc, disc_);
  DrawCompass(dc, disc_, scene_ != nullptr ? scene_->northDeg : 0);
  DrawAxes(dc, height_);
  if (timing != nullptr) timing->layer += MsSince(start);

  const Clock::time_point pathStart = Clock::now();
  path_ = scene_ != nullptr ? SkyPath(disc_, scene_->path, kPathTolerancePx) : std::vector<PathRun>();
  if (timing != nullptr) timing->path = MsSince(pathStart);
  const Clock::time_point drawStart = Clock::now();
  const size_t points = DrawPath(dc, path_);
  if (timing != nullptr) timing->pathPoints = points;
  if (scene_ != nullptr && scene_->HasPath()) DrawPathEnds(dc, disc_, *scene_);
  chartLines_ = scene_ != nullptr ? DrawCharts(dc, charts_, *scene_) : std::vector<Chart>();
  if (timing != nullptr) timing->layer += MsSince(drawStart);
  layerCurrent_ = true;
}

void SkyView::DrawFrame(HDC dc) const {
  SetBkMode(dc, TRANSPARENT);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  const PointF centre{disc_.cx, disc_.cy};
  if (scene_ == nullptr) return;
  // Each light as the way it comes in: from the sky it comes from towards
  // the ground's centre; lights that come from one place share one label.
  std::vector<std::pair<POINT, std::string>> labels;
  for (const SceneLight& light : scene_->lights) {
    const Vec3 travel = LightDirectionAt(*scene_, light, frame_);
    PointF from = ProjectSource(disc_, travel);
    // A light from deeper below the horizon than the view reaches is shown
    // at its edge, in its direction.
    const double reach = disc_.horizonRadius * (1 + kDepthBelowDeg / 90);
    const double distance = std::hypot(from.x - centre.x, from.y - centre.y);
    if (distance > reach) {
      from = PointF{centre.x + (from.x - centre.x) * reach / distance, centre.y + (from.y - centre.y) * reach / distance};
    }
    const bool below = -travel.z < 0;
    const PointF head{centre.x + (from.x - centre.x) * 0.2, centre.y + (from.y - centre.y) * 0.2};
    {
      Selected pen(dc, CreatePen(below ? PS_DOT : PS_SOLID, 1, LineColor(light.props, false)));
      Line(dc, from, head);
    }
    Arrow(dc, PointF{head.x + (from.x - centre.x) * 0.1, head.y + (from.y - centre.y) * 0.1}, head,
          LineColor(light.props, false), 1);
    const POINT at = Pixel(from);
    bool joined = false;
    for (auto& l : labels) {
      if (std::abs(l.first.x - at.x) < 12 && std::abs(l.first.y - at.y) < 12) {
        l.second += ", " + light.name;
        joined = true;
      }
    }
    if (!joined) labels.emplace_back(at, light.name);
  }
  // The way the rig's light travels at the frame, when it is keyed.
  if (scene_->HasPath()) {
    const PointF sun = ProjectSource(disc_, RigDirectionAt(*scene_, frame_));
    Selected pen(dc, CreatePen(PS_SOLID, 2, kSunEdge));
    Selected brush(dc, CreateSolidBrush(kSunFill));
    Circle(dc, sun, kSunRadius);
  }
  for (const auto& l : labels) Text(dc, l.first.x + 10, l.first.y - 16, l.second, kText);
  Text(dc, 8, 4, Readout(), kText);

  // The charts' cursors at the frame, with the value there.
  const float first = scene_->FirstFrame(), last = scene_->LastFrame();
  for (size_t i = 0; i < chartLines_.size() && i < scene_->lights.size(); ++i) {
    const Chart& chart = chartLines_[i];
    const SceneLight& light = scene_->lights[i];
    const int x = Round(ChartX(chart.plot, first, last, frame_));
    {
      Selected pen(dc, CreatePen(PS_SOLID, 1, kChartCursor));
      MoveToEx(dc, x, chart.box.top, nullptr);
      LineTo(dc, x, chart.box.bottom);
    }
    if (!light.intensity.empty()) {
      Text(dc, chart.box.right - 4, chart.box.top + 2, Format("%.1f", IntensityAt(light, frame_)), kChartCursor,
           TA_RIGHT | TA_TOP);
    }
  }
}

std::string SkyView::Readout() const {
  if (scene_ == nullptr) return "";
  if (!scene_->HasPath()) {
    return scene_->rig != nullptr ? "The rig \"SUN\" has no rotation keys yet: press Go in Kelvane."
                                  : "No rig \"SUN\" in the scene: open Kelvane with the tool button and press Go.";
  }
  const Vec3 travel = RigDirectionAt(*scene_, frame_);
  return SunReadout(frame_, Vec3{-travel.x, -travel.y, -travel.z}, scene_->northDeg);
}

void SkyView::Paint(HDC target) {
  if (layer_.dc == nullptr) Layout();
  if (!layerCurrent_) MakeLayer(nullptr);
  // Copying the whole layer also wipes the marks of the previous frame, so DrawFrame has nothing
  // to erase.
  BitBlt(back_.dc, 0, 0, width_, height_, layer_.dc, 0, 0, SRCCOPY);
  DrawFrame(back_.dc);
  BitBlt(target, 0, 0, width_, height_, back_.dc, 0, 0, SRCCOPY);
}

// Draws at once, without waiting for WM_PAINT, and rebuilds the layer even if it is current, so
// that its cost can be measured. Paint then finds it current and does not build it twice.
void SkyView::DrawNow(RedrawTiming* timing) {
  if (layer_.dc == nullptr) Layout();
  MakeLayer(timing);
  const Clock::time_point start = Clock::now();
  HDC dc = GetDC(window_);
  Paint(dc);
  // GDI may hold calls back in a batch; flushing brings them into the measured time.
  GdiFlush();
  ReleaseDC(window_, dc);
  if (timing != nullptr) timing->frame = MsSince(start);
  // The window now shows the latest state, so a paint still pending from SetScene or SetFrame is
  // dropped.
  ValidateRect(window_, nullptr);
}

}  // namespace kvhost
