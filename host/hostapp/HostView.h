// The host's main view, a window a person can work in: under a band that
// holds the plug-in's tool button, the sky view (a top view of the ground
// with the compass, the rig's keyed sun path, the current frame's sun and
// light directions, the lights' intensities as strip charts), the scene
// panel at its right (the tree of nodes, whose selection is the host's, and
// the command to add a light), and the timeline below (a trackbar over the
// keyed frames with play and pause), which sets the host's active frame.
//
// The view reads the scene through the library's control API only, and
// polls the library's change counts: it shows what the plug-in did when the
// plug-in's call returns, and reads again only what moved. Windows only.
#ifndef KELVANE_HOST_VIEW_H
#define KELVANE_HOST_VIEW_H

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "host/hostapp/LightRequest.h"
#include "host/hostapp/SkyGeometry.h"

struct HWND__;

namespace kvhost {

struct ControlApi;

// Child window ids, for tests that find the controls as a user does.
enum HostViewControl {
  kSkyViewId = 100,
  kSceneTreeId,
  kAddLightId,
  kNorthEditId,
  kPlayId,
  kPauseId,
  kTimelineId,
  kFrameLabelId,
};
// The fields of the add-light dialog (a window of class "KelvaneHostDialog"),
// besides IDOK and IDCANCEL.
enum AddLightField { kLightRed = 201, kLightGreen, kLightBlue, kLightChoose, kLightSwatch, kLightIntensity,
                     kLightShadows, kLightName, kLightHint };

// The fill of the sun's marker, red, green, blue: nothing else in the view
// has it, so a picture shows where the sun was drawn.
constexpr unsigned char kSunMarkerRgb[3] = {255, 204, 0};
// The compass's letter N likewise: where the view's north is drawn.
constexpr unsigned char kCompassNorthRgb[3] = {176, 32, 32};

// Where the sky is drawn, in a picture of the view's window (frame included).
struct SkyPlacement {
  SkyDisc disc;
  float frame = 0;   // the frame shown
  bool hasPath = false;
  std::string readout;  // the line at the top, as drawn
};

// Times of one redraw of the whole view with the scene read anew, in
// milliseconds.
struct RedrawTiming {
  double read = 0, path = 0, layer = 0, frame = 0;
  size_t keys = 0, pathPoints = 0;
};

class HostView {
 public:
  // Makes the view's window, shown; null without a display. The control API
  // may come later (Attach), when the host library is loaded.
  static std::unique_ptr<HostView> Create(const char* title);
  ~HostView();
  HostView(const HostView&) = delete;
  HostView& operator=(const HostView&) = delete;

  HWND__* Window() const;
  // From now on shows the library's scene; null stops it.
  void Attach(const ControlApi* api);
  // Reads the change counts now and shows what moved (the view also does it
  // on a timer of its own).
  void Refresh();
  // The line over the view: what it shows of the scene.
  const std::string& Status() const;
  // Called instead of closing the window when the person closes it.
  void OnClose(std::function<void()> closing);

  // What a person does in the view, for the scripted steps. Each shows the
  // outcome before it returns.
  // The timeline moved to the frame (as the trackbar's keys move it).
  void ScrubTo(float frame);
  // The node selected in the scene panel's tree; false when the tree does
  // not show it.
  bool SelectInPanel(tsxSOBJ* node);
  // A light added as the panel's dialog adds one: at the end of the top
  // level, then selected. Null when the library refused.
  tsxSOBJ* AddLight(const LightRequest& request);
  void SetNorth(double degrees);

  // After a redraw, where the sky lies in a picture of `pictured` (the
  // view's window), and what it shows.
  SkyPlacement PlacementIn(HWND__* pictured);
  // Reads the scene anew and redraws everything, timed.
  RedrawTiming TimeRedraw();
  // Moves the timeline `moves` times across the keyed frames, each shown
  // before the next; the mean and the longest time of one move, ms.
  std::pair<double, double> TimeScrub(int moves);

 private:
  HostView();
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace kvhost

#endif
