/*
 * Builds the host's main window and keeps its parts in step with a scene that the control API
 * owns. What a person does in the tree, the timeline or the north field is written to that API
 * first, and a refresh then carries the result back to the parts. The refresh compares the API's
 * change counts with those last seen and reads again only what moved; a timer runs the same
 * refresh for changes made elsewhere. One state object, shared by the window procedure and the
 * parts' callbacks, holds the scene copy and the counts. Create comes first, then Attach; until an
 * API is attached, the actions leave the scene alone.
 */
#include "host/hostapp/HostView.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <new>

#include "host/hostapp/ControlApi_win.h"
#include "host/hostapp/HostViewParts_win.h"

namespace kvhost {
namespace {

constexpr const char kClass[] = "KelvaneHostMainView";
// The band at the top holds the plug-in's tool button (at 4, 4).
constexpr int kBandHeight = 48;
constexpr int kTimelineHeight = 38;
constexpr int kPanelWidth = 250;
constexpr int kLeft = 40, kTop = 40, kWidth = 1100, kHeight = 760;
constexpr UINT_PTR kPollTimer = 7;
// The longest a change made outside the view normally waits before it shows; the view's own
// actions refresh at once.
constexpr UINT kPollMs = 100;

}  // namespace

HWND CreatePartWindow(const char* className, WNDPROC proc, bool faceColoured, DWORD exStyle, DWORD style, HWND parent,
                      int id, void* self) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // Windows takes a system colour as a class brush when it is given as the index plus one. With a
  // null brush nothing is erased before painting, so the window's procedure has to cover its own
  // ground.
  wc.hbrBackground = faceColoured ? reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1) : nullptr;
  wc.lpszClassName = className;
  RegisterClassA(&wc);  // fails harmlessly when the class is there already
  // Cleared, so that a failure the system gives no reason for reads 0 and
  // not the class's registration (Wine without a display sets none).
  SetLastError(0);
  // The 10 by 10 size only lasts until a layout or SetWindowPos. `self` travels as lpCreateParams,
  // which SelfOf stores at WM_NCCREATE. For a child window the menu argument is its id; for the
  // top-level window, id 0 means no menu.
  return CreateWindowExA(exStyle, className, "", style, 0, 0, 10, 10, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), wc.hInstance, self);
}

HWND AddControl(HWND parent, DWORD exStyle, const char* cls, const char* text, DWORD style, int id) {
  HWND h = CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
  SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return h;
}

// The window, the parts' callbacks and the sky view (through &scene) keep raw pointers into this
// object, so it stays at one heap address for the life of the HostView.
struct HostView::State {
  HWND window = nullptr;
  const ControlApi* api = nullptr;
  SkyView sky;
  Timeline timeline;
  ScenePanel panel;
  KeyedScene scene;
  bool seenAny = false;
  kvChangeCounts seen = {};
  std::string status;
  std::function<void()> closing;

  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM w, LPARAM l);
  void Layout();
  void ReadScene();
  void Refresh();
  void Moved(float frame);
  void Selected(tsxSOBJ* node);
  void SetNorth(double degrees);
  void AddLightAsked();
  tsxSOBJ* AddLight(const LightRequest& request);
};

LRESULT CALLBACK HostView::State::Proc(HWND window, UINT message, WPARAM w, LPARAM l) {
  State* s = SelfOf<State>(window, message, l);
  // Some messages, such as WM_GETMINMAXINFO, arrive before WM_NCCREATE has stored the pointer.
  if (s == nullptr) return DefWindowProcA(window, message, w, l);
  switch (message) {
    case WM_SIZE:
      s->Layout();
      return 0;
    case WM_TIMER:
      if (w == kPollTimer) s->Refresh();
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT band;
      GetClientRect(window, &band);
      band.bottom = kBandHeight;
      FillRect(dc, &band, GetSysColorBrush(COLOR_BTNFACE));
      SetBkMode(dc, TRANSPARENT);
      SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      TextOutA(dc, 56, 17, s->status.c_str(), static_cast<int>(s->status.size()));
      EndPaint(window, &ps);
      return 0;
    }
    case WM_CLOSE:
      // With a handler set, the message ends here and the window stays; without one, DefWindowProc
      // destroys it.
      if (s->closing) {
        s->closing();
        return 0;
      }
      return DefWindowProcA(window, message, w, l);
    case WM_DESTROY:
      KillTimer(window, kPollTimer);
      return DefWindowProcA(window, message, w, l);
    default:
      return DefWindowProcA(window, message, w, l);
  }
}

void HostView::State::Layout() {
  RECT r;
  GetClientRect(window, &r);
  // A client area of 1000 by 700 gives a middle of 700 - 48 - 38 = 614 and a sky 750 wide, with
  // the timeline at y = 662. The floor of 40 keeps the sky's size positive when the window is tiny
  // or minimised.
  const int middle = std::max(40, static_cast<int>(r.bottom) - kBandHeight - kTimelineHeight);
  const int skyWidth = std::max(40, static_cast<int>(r.right) - kPanelWidth);
  MoveWindow(sky.Window(), 0, kBandHeight, skyWidth, middle, TRUE);
  MoveWindow(panel.Window(), skyWidth, kBandHeight, r.right - skyWidth, middle, TRUE);
  MoveWindow(timeline.Window(), 0, kBandHeight + middle, r.right, kTimelineHeight, TRUE);
}

void HostView::State::ReadScene() {
  LibrarySource source(*api);
  // The view holds a copy of every key; a scene near the end of a 32-bit
  // address space can be more than that copy has room for. The scene stays
  // whole in the library, so the view shows nothing of it and says why,
  // rather than taking the host down.
  std::vector<TreeEntry> tree;
  bool tooLarge = false;
  try {
    scene = KeyedScene();  // the old copy goes before the new one is made
    scene = ReadKeyedScene(source);
    tree = ReadTree(source);
  } catch (const std::bad_alloc&) {
    // Drops whatever was read before memory ran out, so that the parts below are given an empty
    // scene and an empty tree, never half of one.
    scene = KeyedScene();
    tree.clear();
    tree.shrink_to_fit();
    tooLarge = true;
  }
  panel.SetTree(tree);
  panel.ShowNorth(scene.northDeg);
  // The pointer is the same each time; the call tells the sky that the contents behind it changed.
  sky.SetScene(&scene);
  timeline.SetRange(scene.FirstFrame(), scene.LastFrame(), scene.keyed);
  long keys = 0;
  for (const TreeEntry& e : tree) keys += e.keyCount;
  char text[128];
  if (tooLarge) {
    std::snprintf(text, sizeof text, "Scene: too large for the view to hold; the host keeps it whole");
  } else {
    std::snprintf(text, sizeof text, "Scene: %zu node%s, %ld key%s", tree.size(), tree.size() == 1 ? "" : "s", keys,
                  keys == 1 ? "" : "s");
  }
  status = text;
  // Wider than the window on purpose, as Windows clips it to the client area. Only the band is
  // repainted here, for the new status line.
  RECT band = {0, 0, 4000, kBandHeight};
  InvalidateRect(window, &band, FALSE);
}

void HostView::State::Refresh() {
  if (api == nullptr) return;
  kvChangeCounts now;
  api->GetChangeCounts(&now);
  // After Attach nothing counts as seen, so the first refresh reads everything even if the counts
  // happen to match.
  const bool sceneMoved = !seenAny || now.scene != seen.scene;
  if (sceneMoved) ReadScene();
  // A scene read rebuilds the tree, so the selection has to be shown again even when its own count
  // stood still; the same goes for the frame below.
  if (sceneMoved || now.selection != seen.selection) panel.ShowSelection(api->CurrentSelection());
  if (sceneMoved || now.time != seen.time) {
    const float frame = api->ActiveTime();
    timeline.ShowFrame(frame);
    sky.SetFrame(frame);
  }
  // These counts were fetched before the reading, so a change that lands in between still differs
  // at the next poll and is read then.
  seen = now;
  seenAny = true;
}

void HostView::State::Moved(float frame) {
  if (api == nullptr) return;
  api->SetActiveTime(frame);
  Refresh();
  // While the trackbar is dragged the view follows at once.
  UpdateWindow(sky.Window());
}

void HostView::State::Selected(tsxSOBJ* node) {
  if (api == nullptr) return;
  api->Select(node, 0);
  Refresh();
}

void HostView::State::SetNorth(double degrees) {
  if (api != nullptr) api->SetNorth(degrees);
  Refresh();
}

tsxSOBJ* HostView::State::AddLight(const LightRequest& request) {
  if (api == nullptr) return nullptr;
  tsxSOBJ* light = api->AddNode(nullptr, request.name.empty() ? nullptr : request.name.c_str(), KVHOST_TYPE_NEW_LIGHT);
  kvLightProps props;
  // `props` is uninitialised until this call fills it, so Apply may only run after it succeeds; it
  // then works from the new light's own values.
  if (light == nullptr || api->GetLightProps(light, &props) == 0) return nullptr;
  props = Apply(request, props);
  api->SetLightProps(light, &props);
  // As the host's own command: the new light is what is selected then.
  api->Select(light, 0);
  Refresh();
  return light;
}

void HostView::State::AddLightAsked() {
  LightRequest request;
  if (AskForLight(window, &request)) AddLight(request);
}

std::unique_ptr<HostView> HostView::Create(const char* title) {
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_TREEVIEW_CLASSES};
  InitCommonControlsEx(&icc);
  std::unique_ptr<HostView> view(new HostView());
  State* s = view->s_.get();
  s->window = CreatePartWindow(kClass, State::Proc, false, WS_EX_CONTROLPARENT, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                               nullptr, 0, s);
  if (s->window == nullptr) return nullptr;
  SetWindowTextA(s->window, title);
  // As large as it was made to be, but on a smaller screen no larger than
  // its work area.
  RECT work = {0, 0, kLeft + kWidth, kTop + kHeight};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const int width = std::min<int>(kWidth, work.right - work.left), height = std::min<int>(kHeight, work.bottom - work.top);
  // On a 1024 by 768 work area at 0, 0 the width becomes 1024 and left min(40, 0) = 0, while the
  // height stays 760 and top becomes min(40, 8) = 8.
  const int left = std::max<int>(work.left, std::min<int>(work.left + kLeft, work.right - width));
  const int top = std::max<int>(work.top, std::min<int>(work.top + kTop, work.bottom - height));
  SetWindowPos(s->window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  s->sky.Create(s->window, kSkyViewId);
  s->panel.Create(s->window, ScenePanel::Handlers{[s](tsxSOBJ* node) { s->Selected(node); },
                                                  [s] { s->AddLightAsked(); },
                                                  [s](double north) { s->SetNorth(north); }});
  s->timeline.Create(s->window, [s](float frame) { s->Moved(frame); });
  // Any WM_SIZE so far came before all the parts existed, so they get their places here.
  s->Layout();
  s->status = "No host library";
  ShowWindow(s->window, SW_SHOWNORMAL);
  SetTimer(s->window, kPollTimer, kPollMs, nullptr);
  return view;
}

HostView::HostView() : s_(new State()) {}

HostView::~HostView() {
  // The window may already be gone if it was closed without a handler. Destroying it in the
  // destructor's body means its last messages still find a live State, which is released only
  // afterwards.
  if (s_->window != nullptr && IsWindow(s_->window)) DestroyWindow(s_->window);
}

HWND HostView::Window() const { return s_->window; }

void HostView::Attach(const ControlApi* api) {
  s_->api = api;
  s_->seenAny = false;
  Refresh();
}

void HostView::Refresh() { s_->Refresh(); }
const std::string& HostView::Status() const { return s_->status; }

void HostView::OnClose(std::function<void()> closing) { s_->closing = std::move(closing); }

void HostView::ScrubTo(float frame) {
  s_->timeline.MoveTo(frame);
  UpdateWindow(s_->window);
}

bool HostView::SelectInPanel(tsxSOBJ* node) {
  // Brings the tree up to date first, so that a node added since the last poll can be found.
  Refresh();
  HTREEITEM item = s_->panel.ItemOf(node);
  if (item == nullptr) return false;
  // Selecting the item makes the tree notify its parent as a click does, which is how the choice
  // gets to the host.
  TreeView_SelectItem(s_->panel.Tree(), item);
  return true;
}

tsxSOBJ* HostView::AddLight(const LightRequest& request) { return s_->AddLight(request); }

void HostView::SetNorth(double degrees) { s_->SetNorth(degrees); }

SkyPlacement HostView::PlacementIn(HWND pictured) {
  Refresh();
  RedrawWindow(s_->window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  SkyPlacement p;
  p.disc = s_->sky.Disc();
  RECT frame;
  GetWindowRect(pictured, &frame);
  POINT origin = {0, 0};
  ClientToScreen(s_->sky.Window(), &origin);
  // The disc is in the sky's client pixels, the picture in pixels from the outer corner of
  // `pictured`. With the sky's origin at screen 48, 119 and that window at 40, 40, the centre
  // moves by 8 and 79.
  p.disc.cx += origin.x - frame.left;
  p.disc.cy += origin.y - frame.top;
  p.frame = s_->sky.Frame();
  p.hasPath = s_->scene.HasPath();
  p.readout = s_->sky.Readout();
  return p;
}

RedrawTiming HostView::TimeRedraw() {
  RedrawTiming t;
  if (s_->api == nullptr) return t;
  const Clock::time_point start = Clock::now();
  LibrarySource source(*s_->api);
  // Leaves the seen counts alone, so a change not yet polled still reaches the tree, the timeline
  // and the status line at the next refresh.
  s_->scene = ReadKeyedScene(source);
  t.read = MsSince(start);
  t.keys = s_->scene.path.size();
  for (const SceneLight& l : s_->scene.lights) t.keys += l.intensity.size();
  s_->sky.SetScene(&s_->scene);
  s_->sky.DrawNow(&t);
  return t;
}

std::pair<double, double> HostView::TimeScrub(int moves) {
  Refresh();
  const KeyedScene& scene = s_->scene;
  double total = 0, longest = 0;
  for (int i = 0; i < moves; ++i) {
    // Four moves over frames 0 to 100 go to 25, 50, 75 and 100: the last move ends on the last
    // frame, and the first frame is not a stop of its own.
    const float frame = std::round(scene.FirstFrame() + (scene.LastFrame() - scene.FirstFrame()) * (i + 1) / moves);
    const Clock::time_point start = Clock::now();
    s_->timeline.MoveTo(frame);
    // GDI may batch drawing calls; flushing them puts their cost inside the measured time.
    GdiFlush();
    const double ms = MsSince(start);
    total += ms;
    longest = std::max(longest, ms);
  }
  return {moves > 0 ? total / moves : 0, longest};
}

}  // namespace kvhost
