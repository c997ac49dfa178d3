// The parts of the host's main view (HostView.h): the sky view, the
// timeline and the scene panel, each a child window with its own class.
// Windows only; for HostView_win.cpp.
#ifndef KELVANE_HOST_VIEW_PARTS_WIN_H
#define KELVANE_HOST_VIEW_PARTS_WIN_H

#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "host/hostapp/HostView.h"
#include "host/hostapp/SkyGeometry.h"
#include "host/tsxapi/KeyedScene.h"

namespace kvhost {

// A window of one of the view's parts, of a class of this program
// registered on first use (`faceColoured`: the dialog face as background,
// else none), whose procedure finds `self` again with SelfOf.
HWND CreatePartWindow(const char* className, WNDPROC proc, bool faceColoured, DWORD exStyle, DWORD style, HWND parent,
                      int id, void* self);
// The object a part's window was made for, from its creation message on.
template <class T>
T* SelfOf(HWND window, UINT message, LPARAM l) {
  if (message == WM_NCCREATE) {
    SetWindowLongPtrA(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(l)->lpCreateParams));
  }
  return reinterpret_cast<T*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}
using Clock = std::chrono::steady_clock;
inline double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A visible control in a part, in the dialogs' font.
HWND AddControl(HWND parent, DWORD exStyle, const char* cls, const char* text, DWORD style, int id);

// Draws the scene. The ground, the compass, the path and the charts are kept
// in a picture of their own, made again only when the scene or the size
// changes; each frame copies it and draws the frame's sun, lights and chart
// cursors over it, into a second picture that goes to the screen in one
// copy, so nothing flickers.
class SkyView {
 public:
  SkyView() = default;
  SkyView(const SkyView&) = delete;
  SkyView& operator=(const SkyView&) = delete;

  HWND Create(HWND parent, int id);
  HWND Window() const { return window_; }
  // The scene changed (it must outlive the view or the next call).
  void SetScene(const KeyedScene* scene);
  void SetFrame(float frame);
  float Frame() const { return frame_; }
  // The disc in the window's client pixels.
  SkyDisc Disc() const;
  // The line at the top in words: where the frame's sun is, or why there is
  // none (empty without a scene).
  std::string Readout() const;
  // Makes the static picture and one frame now; their times in `timing`.
  void DrawNow(RedrawTiming* timing);

  // Where a light's strip chart went, for the frame's cursor.
  struct Chart {
    RECT box;       // the chart's ground
    ChartBox plot;  // the line's room inside it
  };

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM w, LPARAM l);
  void Layout();
  void MakeLayer(RedrawTiming* timing);
  void DrawFrame(HDC dc) const;
  void Paint(HDC target);

  HWND window_ = nullptr;
  const KeyedScene* scene_ = nullptr;
  float frame_ = 0;
  int width_ = 0, height_ = 0;
  SkyDisc disc_;
  RECT charts_ = {};
  std::vector<PathRun> path_;
  std::vector<Chart> chartLines_;
  bool layerCurrent_ = false;
  // A picture in memory the size of the window.
  struct Picture {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    Picture() = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture();
    void Resize(HDC screen, int width, int height);
  };
  Picture layer_, back_;
};

// The trackbar over the keyed frames, with play and pause. Moving it (by the
// user or by play) calls `moved` with the frame.
class Timeline {
 public:
  HWND Create(HWND parent, std::function<void(float)> moved);
  HWND Window() const { return window_; }
  // The keyed frames, first to last; disabled without keys.
  void SetRange(float first, float last, bool keyed);
  // Shows the frame without calling `moved`.
  void ShowFrame(float frame);
  void MoveTo(float frame);
  void Play();
  void Pause();

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM w, LPARAM l);
  void Layout();
  void Step();
  void UpdateLabel();

  HWND window_ = nullptr, trackbar_ = nullptr, play_ = nullptr, pause_ = nullptr, label_ = nullptr;
  std::function<void(float)> moved_;
  int first_ = 0, last_ = 0;
  bool keyed_ = false, playing_ = false;
  float frame_ = 0;
};

// The tree of scene nodes and the commands on the scene.
class ScenePanel {
 public:
  struct Handlers {
    std::function<void(tsxSOBJ*)> selected;  // the user chose a node (null: none)
    std::function<void()> addLight;          // the add-light button
    std::function<void(double)> north;       // a new north was entered
  };
  HWND Create(HWND parent, Handlers handlers);
  HWND Window() const { return window_; }
  HWND Tree() const { return tree_; }
  void SetTree(const std::vector<TreeEntry>& entries);
  // Shows the host's current object as the tree's selection.
  void ShowSelection(tsxSOBJ* current);
  // The tree item of a node, null when it is not shown.
  HTREEITEM ItemOf(tsxSOBJ* node) const;
  void ShowNorth(double degrees);

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM w, LPARAM l);
  void Layout();
  void NorthEntered();

  HWND window_ = nullptr, tree_ = nullptr, add_ = nullptr, north_ = nullptr, northLabel_ = nullptr;
  HWND title_ = nullptr;
  Handlers handlers_;
  std::vector<std::pair<tsxSOBJ*, HTREEITEM>> items_;
  bool showing_ = false;  // the panel is changing the tree's selection itself
};

// Asks for a light in a modal dialog owned by `owner`: colour (three
// channels or the colour chooser), intensity, shadow type and an optional
// name. False when the person cancelled.
bool AskForLight(HWND owner, LightRequest* request);

}  // namespace kvhost

#endif
