// kelvane-host.exe: the stand-in host program. It loads a plug-in the way the
// host application does (LoadLibrary by file name, the four exports by
// name), shows a main view window with the plug-in's tool button (its bitmap
// 1, with its string 1 as the hint; a left click calls tsxOnLeftClick, a
// right click tsxOnRightClick), and makes the calls the command line asks
// for, in order, printing what the plug-in answered. Without steps it is an
// interactive host: it makes the data query, then runs until its main view
// is closed.
//
//   kelvane-host.exe --plugin <file> [options and steps, in order]
// (kelvane-host.exe without arguments prints them all; kOptions below holds
// them, with what each does)
//
// --tsxapi       the folder the host library tsxapi.dll is loaded from
//                (default: the system's search, which starts beside this
//                program); the host loads it before the plug-in, as the host
//                application does
// --auto-ok      answer every message box with OK, printing its text, and
//                close every modal window of the plug-in with its default
//                button, printing its caption and texts
// --left-click, --right-click  call the export directly
// --tool-click, --tool-right-click  press the tool button with that mouse
//                button, as a user would
// --go           presses the Go button of the plug-in's main window (open it
//                with --tool-click first) and prints how long the click took
//                (until the last key is written and it returns), how many
//                keys the rig "SUN" and the whole scene hold then, the
//                working set before the click and at its peak, what the host
//                library holds before and after, with KELVANE_TSXAPI_TIMING=1
//                the time spent inside the host's calls, and how long the
//                view took to read the scene again after the click
// --write-scene  writes the host's scene with all its keys as JSON to the
//                file (a Windows path), and how long that took
// --write-gltf   writes the rig "SUN" as a glTF 2.0 asset to the file, its
//                buffer beside it (sun.gltf, sun.bin)
// --write-sunpath  writes the rig's keys as an SVG sun-path diagram
// --frame-rate, --frame-times, --caption  what the two exports are told of
//                the run, which the host does not know: the frames per
//                second of its time line (default 30), when frame 0 was and
//                the step ("2025-06-21T05:00,0.0104166670"; without it the
//                diagram labels frames by number), the diagram's title
// --screenshots  the tool button's left click, then pictures of the main
//                window (main.bmp) and of the host with it (host.bmp); the
//                right click, a picture of the about box (about.bmp), which
//                is then closed with its button
// --close-main-window  closes the plug-in's main window with its caption's
//                close button
// --add-light    adds a light as the scene panel's dialog does ("<r,g,b>
//                <intensity> <shadow type> [name]"; shadow types none, map,
//                raytraced or a code) and selects it
// --select       selects the node of that name (or path, "SUN/SunRay") in
//                the scene panel, which makes it the host's selection
// --press        presses the button of the plug-in's main window with that
//                caption ("Get light properties"); "<caption> beside
//                <caption>" picks one of several by the control on its row
//                ("Get properties beside Create light 2")
// --answer       yes or no: how --auto-ok answers the boxes that ask Yes or
//                No from then on (default yes)
// --north        the direction of north in the scene, degrees from +x
// --allocation-limit  holds the host library to what it holds now and that
//                many megabytes more (its calls then fail as at the end of
//                the process's memory)
// --frame        moves the timeline to the frame, as its trackbar's keys do
// --picture      writes a picture of the host's window with the plug-in's
//                tool windows over it (a BMP), where its sky is drawn and the
//                view's line about the frame's sun
// --view-timing  redraws the view that many times with the scene read anew
//                each time, and prints how long each part took; then moves
//                the timeline 50 times and prints how long a move took
// Exit code: 0 when every step ran (a reported plug-in failure is a result,
// not an error of the host), 2 for bad arguments, 3 when the plug-in or one
// of its exports cannot be loaded, 4 when a step could not be done (no Go
// button to press, the scene not written; the steps after it still run), 5
// when its main view window cannot be made (no display).
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "host/hostapp/ControlApi_win.h"
#include "host/hostapp/DialogWatch.h"
#include "host/hostapp/HostView.h"
#include "host/hostapp/ImportWatch.h"
#include "host/hostapp/PluginCall.h"
#include "host/hostapp/PluginExports_win.h"
#include "host/hostapp/SceneExport_win.h"
#include "host/hostapp/Screenshot.h"
#include "host/hostapp/ToolButton.h"
#include "host/tsxapi/HostControl.h"
#include "host/tsxapi/KeyedScene.h"

namespace {

using kvhost::GetDataFn;
using kvhost::LeftClickFn;
using Plugin = kvhost::PluginExports;

bool autoOk = false;

void PrintDialogs() {
  if (!autoOk) return;
  for (const kvhost::SeenDialog& d : kvhost::TakeSeenDialogs()) {
    std::string text = d.text;
    for (size_t i; (i = text.find("\r\n")) != std::string::npos;) text.replace(i, 2, "\n");
    for (size_t i = 0; (i = text.find('\n', i)) != std::string::npos; i += 2) text.replace(i, 1, "\n  ");
    std::printf("message box \"%s\" (%s)%s:\n  %s\n", d.caption.c_str(), d.kind.c_str(),
                d.pressed == IDYES ? ", answered Yes" : d.pressed == IDNO ? ", answered No" : "", text.c_str());
  }
}

void PrintFailure(const kvhost::PassedFailure& f) {
  std::printf("failure passed on: code 0x%08lX, %s", static_cast<unsigned long>(f.code),
              f.continuable ? "continuable" : "non-continuable");
  if (!f.className.empty() || !f.message.empty()) {
    std::printf(", %s : %s", f.className.c_str(), f.message.c_str());
  }
  std::printf("\n");
}

// Prints the boxes a call into the plug-in showed, the step's heading and the
// failure the call passed on, if any; true when it returned, for the step's
// own lines.
bool PrintOutcome(const std::string& heading, bool ok, const kvhost::PassedFailure& failure) {
  PrintDialogs();
  std::printf("%s:\n", heading.c_str());
  if (!ok) PrintFailure(failure);
  return ok;
}

Plugin plugin;

template <typename Fn>
void Click(const char* what, Fn fn, bool hasResult);

// The tool button's two clicks reach the plug-in as the host's would.
void ToolButtonPressed(bool right) {
  if (right) {
    Click("right click (tool button)", plugin.rightClick, false);
  } else {
    Click("left click (tool button)", plugin.leftClick, true);
  }
}

std::string Field(const unsigned char* p, size_t size) {
  size_t n = strnlen(reinterpret_cast<const char*>(p), size);
  return std::string(reinterpret_cast<const char*>(p), n);
}

void Query(const Plugin& plugin, int32_t argument) {
  kvhost::ResetHostLibraryUse();
  // The host owns the block; bytes the plug-in leaves alone stay 0.
  unsigned char block[256] = {};
  struct Call {
    GetDataFn fn;
    void* block;
    int32_t argument;
    int32_t result;
  } call{plugin.getData, block, argument, 0};
  kvhost::PassedFailure failure;
  bool ok = kvhost::CallPlugin(
      [](void* p) {
        auto* c = static_cast<Call*>(p);
        c->result = c->fn(c->block, c->argument);
      },
      &call, failure);
  if (!PrintOutcome("data query (argument " + std::to_string(argument) + ")", ok, failure)) return;
  int16_t v1 = static_cast<int16_t>(block[96] | block[97] << 8);
  int16_t v2 = static_cast<int16_t>(block[98] | block[99] << 8);
  kvhost::HostLibraryUse use = kvhost::HostLibraryUseSoFar();
  int level = kvhost::ObservedApiLevel(use.lookups);
  int found = 0;
  for (const kvhost::Lookup& l : use.lookups) found += l.found;
  std::printf("  name: %s\n  author: %s\n  value1: %d\n  value2: %d\n  result: %ld\n",
              Field(block, 32).c_str(), Field(block + 32, 64).c_str(), v1, v2, static_cast<long>(call.result));
  if (level < 0) {
    std::printf("  api level: none (the plug-in looked up no host API name)\n");
  } else {
    std::printf("  api level: %d (%d of %zu names looked up found in tsxapi.dll)\n", level, found,
                use.lookups.size());
  }
}

double SecondsSince(const LARGE_INTEGER& start) {
  LARGE_INTEGER frequency, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

PROCESS_MEMORY_COUNTERS Memory() {
  PROCESS_MEMORY_COUNTERS m = {};
  m.cb = sizeof m;
  GetProcessMemoryInfo(GetCurrentProcess(), &m, sizeof m);
  return m;
}

constexpr double kMiB = 1024.0 * 1024.0;

// What the steps work on, once the host has loaded the plug-in.
struct Session {
  std::unique_ptr<kvhost::HostView> view;
  HWND window = nullptr;
  kvhost::ControlApi api;  // of the host library; its functions null when not loaded
  HWND toolButton = nullptr;
  bool loaded = true;
};
Session session;

// Clicks a button of the plug-in's window as a user does, and waits, as the
// user does, until the click is handled (a Go run keys every frame inside
// it). A host failure inside the click would otherwise end the host.
bool ClickOnly(HWND button, kvhost::PassedFailure* failure) {
  return kvhost::CallPlugin([](void* b) { SendMessageA(static_cast<HWND>(b), BM_CLICK, 0, 0); }, button,
                            *failure);
}

// The view shows what the click did before the next step looks.
void RefreshView() {
  if (session.view) session.view->Refresh();
}

bool ClickInPlugin(HWND button, kvhost::PassedFailure* failure) {
  const bool ok = ClickOnly(button, failure);
  RefreshView();
  return ok;
}

bool PressGo() {
  HWND go = kvhost::FindGoButton(session.window);
  if (go == nullptr) {
    std::printf("go: no main window \"Kelvane\" with its Go button (press the tool button first)\n");
    return false;
  }
  const kvhost::ControlApi& api = session.api;
  const double hostBefore = api.CallSeconds ? api.CallSeconds() : -1;
  const int callsBefore = api.CallCount ? api.CallCount(nullptr) : 0;
  const double heldBefore = api.AllocatedBytes ? api.AllocatedBytes() / kMiB : 0;
  const PROCESS_MEMORY_COUNTERS before = Memory();
  // The time is the click's alone, from the press until the last key is
  // written and the click returns; the view reads the scene again after it.
  LARGE_INTEGER start;
  QueryPerformanceCounter(&start);
  kvhost::PassedFailure failure;
  const bool ok = ClickOnly(go, &failure);
  const double seconds = SecondsSince(start);
  const double hostSeconds = hostBefore >= 0 ? api.CallSeconds() - hostBefore : -1;
  const PROCESS_MEMORY_COUNTERS after = Memory();
  LARGE_INTEGER viewStart;
  QueryPerformanceCounter(&viewStart);
  RefreshView();
  const double viewSeconds = SecondsSince(viewStart);
  if (PrintOutcome("go (Go button of \"Kelvane\")", ok, failure)) std::printf("  done in %.3f s\n", seconds);
  kvNodeInfo rig = {};
  if (api.FindNode != nullptr && api.GetNodeInfo != nullptr && api.GetNodeInfo(api.FindNode(kvhost::kRigName), &rig) != 0) {
    std::printf("  rig SUN: %d keys\n", rig.keyCount);
  } else {
    std::printf("  rig SUN: not in the scene\n");
  }
  if (api.KeyCount != nullptr) std::printf("  scene: %d keys\n", api.KeyCount());
  std::printf("  working set: %.1f MB before the click, %.1f MB at its peak\n",
              static_cast<double>(before.WorkingSetSize) / kMiB, static_cast<double>(after.PeakWorkingSetSize) / kMiB);
  if (api.AllocatedBytes != nullptr) {
    std::printf("  host library holds: %.1f MB before the click, %.1f MB after it\n", heldBefore,
                api.AllocatedBytes() / kMiB);
  }
  if (hostSeconds >= 0) {
    std::printf("  host calls: %d, %.3f s inside them\n", api.CallCount ? api.CallCount(nullptr) - callsBefore : 0,
                hostSeconds);
  }
  std::printf("  view read the scene again in %.3f s\n", viewSeconds);
  return true;
}

// "<caption>" or "<caption> beside <caption of a control on its row>".
bool PressButton(const std::string& text) {
  const std::string kBeside = " beside ";
  const size_t at = text.find(kBeside);
  const std::string caption = text.substr(0, at);
  const std::string beside = at == std::string::npos ? std::string() : text.substr(at + kBeside.size());
  std::string why;
  HWND button = kvhost::FindMainWindowButton(session.window, caption, beside, &why);
  if (button == nullptr) {
    std::printf("press \"%s\": %s\n", text.c_str(), why.c_str());
    return false;
  }
  kvhost::PassedFailure failure;
  const bool ok = ClickInPlugin(button, &failure);
  if (PrintOutcome("press \"" + text + "\"", ok, failure)) std::printf("  done\n");
  return true;
}

// The main window's close button, as a user presses it: the window hides.
bool CloseMainWindow() {
  HWND main = kvhost::VisibleMainWindow(session.window);
  if (main == nullptr) {
    std::printf("close main window: no main window \"Kelvane\" shown\n");
    return false;
  }
  kvhost::PassedFailure failure;
  const bool ok = kvhost::CallPlugin(
      [](void* w) { SendMessageA(static_cast<HWND>(w), WM_SYSCOMMAND, SC_CLOSE, 0); }, main, failure);
  if (PrintOutcome("close main window", ok, failure)) {
    std::printf("  %s\n", IsWindowVisible(main) ? "still shown" : "hidden");
  }
  return true;
}

bool WriteScene(const std::string& path) {
  if (session.api.WriteSceneJson == nullptr) {
    std::printf("write scene: the host library has no kvHostWriteSceneJson\n");
    return false;
  }
  LARGE_INTEGER start;
  QueryPerformanceCounter(&start);
  if (session.api.WriteSceneJson(path.c_str()) == 0) {
    std::printf("write scene: %s could not be written\n", path.c_str());
    return false;
  }
  const double seconds = SecondsSince(start);
  WIN32_FILE_ATTRIBUTE_DATA file = {};
  GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &file);
  const double bytes = static_cast<double>(file.nFileSizeHigh) * 4294967296.0 + file.nFileSizeLow;
  std::printf("write scene: %s (%.1f MB in %.3f s)\n", path.c_str(), bytes / kMiB, seconds);
  return true;
}

bool HasSceneControl(const char* step) {
  if (session.api.GetChangeCounts != nullptr) return true;
  std::printf("%s: the host library has no control API for the scene\n", step);
  return false;
}

bool AddLight(const std::string& text) {
  kvhost::LightRequest request;
  std::string error;
  if (!kvhost::ParseLightRequest(text, &request, &error)) {
    std::printf("add light: %s\n", error.c_str());
    return false;
  }
  if (!HasSceneControl("add light")) return false;
  tsxSOBJ* light = session.view->AddLight(request);
  kvNodeInfo info = {};
  if (light == nullptr || session.api.GetNodeInfo(light, &info) == 0) {
    std::printf("add light: the host library refused it\n");
    return false;
  }
  std::printf("add light: %s, colour %d %d %d, intensity %g, shadows %s (%d), selected\n", info.name,
              request.color[0], request.color[1], request.color[2], request.intensity,
              kvhost::ShadowTypeLabel(request.shadowType).c_str(), request.shadowType);
  return true;
}

bool SelectNode(const std::string& name) {
  if (!HasSceneControl("select")) return false;
  tsxSOBJ* node = session.api.FindNode(name.c_str());
  if (node == nullptr || !session.view->SelectInPanel(node)) {
    std::printf("select: no node \"%s\" in the scene\n", name.c_str());
    return false;
  }
  const bool current = session.api.CurrentSelection() == node;
  std::printf("select: %s%s\n", name.c_str(), current ? "" : " (the host's selection did not follow!)");
  return current;
}

bool Answer(const std::string& answer) {
  if (answer != "yes" && answer != "no") {
    std::printf("answer: \"%s\" is neither yes nor no\n", answer.c_str());
    return false;
  }
  kvhost::AnswerYesNoWith(answer == "yes" ? IDYES : IDNO);
  std::printf("answer: %s to the boxes that ask\n", answer.c_str());
  return true;
}

bool SetNorth(const std::string& text) {
  double degrees;
  if (!kvhost::ParseDecimal(text, &degrees)) {
    std::printf("north: \"%s\" is not a number of degrees\n", text.c_str());
    return false;
  }
  if (!HasSceneControl("north")) return false;
  session.view->SetNorth(degrees);
  std::printf("north: %g degrees from +x towards +y\n", degrees);
  return true;
}

// Holds the host library to what it holds now and that many megabytes more,
// so that a run reaches the end of its memory without gigabytes.
bool LimitHostMemory(const std::string& text) {
  double megabytes;
  if (!kvhost::ParseDecimal(text, &megabytes) || !(megabytes >= 0) || megabytes > 4000) {
    std::printf("allocation limit: \"%s\" is not a number of megabytes\n", text.c_str());
    return false;
  }
  if (session.api.SetAllocationLimit == nullptr) {
    std::printf("allocation limit: the host library has no control API\n");
    return false;
  }
  const double held = session.api.AllocatedBytes() / kMiB;
  session.api.SetAllocationLimit(static_cast<unsigned>((held + megabytes) * kMiB));
  std::printf("allocation limit: %.1f MB, %.1f MB more than the host library holds\n", held + megabytes, megabytes);
  return true;
}

bool ScrubTo(const std::string& text) {
  double frame;
  if (!kvhost::ParseDecimal(text, &frame)) {
    std::printf("frame: \"%s\" is not a frame number\n", text.c_str());
    return false;
  }
  if (!HasSceneControl("frame")) return false;
  session.view->ScrubTo(static_cast<float>(frame));
  std::printf("frame: %g (active time %g)\n", frame, session.api.ActiveTime());
  return true;
}

bool Picture(const std::string& file) {
  std::vector<HWND> above;
  if (HWND main = kvhost::VisibleMainWindow(session.window)) above.push_back(main);
  const kvhost::SkyPlacement p = session.view->PlacementIn(session.window);
  if (!kvhost::WriteWindowPicture(session.window, above, file)) {
    std::printf("picture: %s could not be written\n", file.c_str());
    return false;
  }
  std::printf("picture: %s (frame %g, sky centre %.2f %.2f, horizon radius %.2f, %s)\n", file.c_str(), p.frame,
              p.disc.cx, p.disc.cy, p.disc.horizonRadius, p.hasPath ? "sun path drawn" : "no sun path");
  std::printf("  readout: %s\n", p.readout.c_str());
  return true;
}

bool TimeView(const std::string& text) {
  if (!HasSceneControl("view timing")) return false;
  const int repetitions = std::max(1, std::atoi(text.c_str()));
  for (int i = 0; i < repetitions; ++i) {
    const kvhost::RedrawTiming t = session.view->TimeRedraw();
    std::printf("view timing: %zu keys read in %.1f ms, path of %zu points in %.1f ms, picture %.1f ms, "
                "frame %.1f ms\n",
                t.keys, t.read, t.pathPoints, t.path, t.layer, t.frame);
  }
  const std::pair<double, double> scrub = session.view->TimeScrub(50);
  std::printf("view timing: timeline moved 50 times, %.2f ms a move, %.2f ms at most\n", scrub.first,
              scrub.second);
  return true;
}

template <typename Fn>
void Click(const char* what, Fn fn, bool hasResult) {
  struct Call {
    Fn fn;
    int32_t result;
  } call{fn, 0};
  kvhost::PassedFailure failure;
  bool ok = kvhost::CallPlugin(
      [](void* p) {
        auto* c = static_cast<Call*>(p);
        if constexpr (std::is_same_v<Fn, LeftClickFn>) {
          c->result = c->fn();
        } else {
          c->fn();
        }
      },
      &call, failure);
  if (!PrintOutcome(what, ok, failure)) return;
  if (hasResult) {
    std::printf("  result: %ld\n", static_cast<long>(call.result));
  } else {
    std::printf("  done\n");
  }
}

bool IsNumber(const char* text) {
  if (*text == '-') ++text;
  return std::isdigit(static_cast<unsigned char>(*text)) != 0;
}


// The settings the command line gives before any step runs.
std::string pluginPath;
std::string hostDir;
kvhost::ExportSettings exportSettings;

// A command-line option: a setting, taken at once, or a step, run in the
// order given once the plug-in is loaded. A setting's action returns false
// for an argument it cannot take (the usage text, exit code 2); a step's when
// it could not be done (exit code 4; the steps after it still run).
struct Option {
  enum Argument { kNone, kRequired, kOptionalNumber };
  const char* name;
  Argument argument;
  const char* argumentName;  // for the usage text
  bool setting;
  bool afterUnload;  // a step that works on the host alone
  bool (*action)(const std::string& argument);
};

const Option kOptions[] = {
    {"--plugin", Option::kRequired, "<file>", true, false,
     [](const std::string& a) { return pluginPath = a, true; }},
    {"--tsxapi", Option::kRequired, "<folder>", true, false, [](const std::string& a) { return hostDir = a, true; }},
    {"--auto-ok", Option::kNone, nullptr, true, false, [](const std::string&) { return autoOk = true; }},
    {"--frame-rate", Option::kRequired, "<fps>", true, false,
     [](const std::string& a) { return kvhost::ParseDecimal(a, &exportSettings.framesPerSecond) && exportSettings.framesPerSecond > 0; }},
    {"--frame-times", Option::kRequired, "<start>,<step days>", true, false,
     [](const std::string& a) { return kvhost::ParseFrameTimes(a, exportSettings.times); }},
    {"--caption", Option::kRequired, "<text>", true, false,
     [](const std::string& a) { return exportSettings.caption = a, true; }},
    {"--query", Option::kOptionalNumber, "[argument]", false, false,
     [](const std::string& a) { return Query(plugin, std::atoi(a.c_str())), true; }},
    {"--left-click", Option::kNone, nullptr, false, false,
     [](const std::string&) { return Click("left click", plugin.leftClick, true), true; }},
    {"--right-click", Option::kNone, nullptr, false, false,
     [](const std::string&) { return Click("right click", plugin.rightClick, false), true; }},
    {"--tool-click", Option::kNone, nullptr, false, false,
     [](const std::string&) { return kvhost::PressToolButton(session.toolButton, false), true; }},
    {"--tool-right-click", Option::kNone, nullptr, false, false,
     [](const std::string&) { return kvhost::PressToolButton(session.toolButton, true), true; }},
    {"--deactivate", Option::kNone, nullptr, false, false,
     [](const std::string&) { return Click("deactivate", plugin.deactivate, false), true; }},
    {"--screenshots", Option::kRequired, "<folder>", false, false,
     [](const std::string& folder) {
       for (const std::string& file : kvhost::TakeScreenshots(session.window, session.toolButton, folder)) {
         std::printf("screenshot: %s\n", file.c_str());
       }
       return true;
     }},
    {"--go", Option::kNone, nullptr, false, false,
     [](const std::string&) { return PressGo(); }},
    {"--close-main-window", Option::kNone, nullptr, false, false, [](const std::string&) { return CloseMainWindow(); }},
    {"--add-light", Option::kRequired, "\"<r,g,b> <intensity> <shadows> [name]\"", false, true, AddLight},
    {"--select", Option::kRequired, "<name>", false, true, SelectNode},
    {"--press", Option::kRequired, "<caption>", false, false, PressButton},
    {"--answer", Option::kRequired, "yes|no", false, true, Answer},
    {"--north", Option::kRequired, "<degrees>", false, true, SetNorth},
    {"--allocation-limit", Option::kRequired, "<MB>", false, true, LimitHostMemory},
    {"--frame", Option::kRequired, "<frame>", false, true, ScrubTo},
    {"--picture", Option::kRequired, "<file>", false, true, Picture},
    {"--view-timing", Option::kRequired, "<repetitions>", false, true, TimeView},
    // The scene is the host's, not the plug-in's: it can be written after the
    // plug-in is gone too.
    {"--write-scene", Option::kRequired, "<file>", false, true,
     [](const std::string& file) { return WriteScene(file); }},
    {"--write-gltf", Option::kRequired, "<file>", false, true,
     [](const std::string& file) { return kvhost::WriteGltfStep(session.api, file, exportSettings); }},
    {"--write-sunpath", Option::kRequired, "<file>", false, true,
     [](const std::string& file) { return kvhost::WriteSunPathStep(session.api, file, exportSettings); }},
    {"--unload", Option::kNone, nullptr, false, false,
     [](const std::string&) {
       FreeLibrary(plugin.module);
       PrintDialogs();
       std::printf("unload: done\n");
       session.loaded = false;
       return true;
     }},
};

int Usage() {
  std::string text = "usage: kelvane-host.exe";
  size_t lineStart = 0;
  for (const Option& o : kOptions) {
    std::string item = o.name;
    if (o.argumentName != nullptr) item += std::string(" ") + o.argumentName;
    if (std::strcmp(o.name, "--plugin") != 0) item = "[" + item + "]";
    if (text.size() - lineStart + 1 + item.size() > 78) {
      text += "\n      ";
      lineStart = text.size() - 6;
    }
    text += " " + item;
  }
  std::fprintf(stderr, "%s ...\n", text.c_str());
  return 2;
}

struct Step {
  const Option* option;
  std::string argument;
};

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::vector<Step> steps;
  for (int i = 1; i < argc; ++i) {
    const Option* option = nullptr;
    for (const Option& o : kOptions) {
      if (std::strcmp(argv[i], o.name) == 0) option = &o;
    }
    if (option == nullptr) return Usage();
    std::string argument;
    if (option->argument == Option::kRequired) {
      if (i + 1 >= argc) return Usage();
      argument = argv[++i];
    } else if (option->argument == Option::kOptionalNumber && i + 1 < argc && IsNumber(argv[i + 1])) {
      argument = argv[++i];
    }
    if (option->setting) {
      if (!option->action(argument)) return Usage();
    } else {
      steps.push_back(Step{option, argument});
    }
  }
  if (pluginPath.empty()) return Usage();

  if (autoOk) kvhost::StartDialogWatch(IDOK);
  session.view = kvhost::HostView::Create("Kelvane stand-in host");
  HWND view = session.window = session.view ? session.view->Window() : nullptr;
  if (view == nullptr) {
    // Without a display nothing can be shown or clicked, and an interactive
    // host would wait for a window that never was.
    std::printf("kelvane-host: its main view window cannot be made (error %lu): no display? Set DISPLAY to a "
                "running X server, or start the host through tools/wine-env.sh's wine_session_start, which starts "
                "Xvfb\n",
                GetLastError());
    return 5;
  }

  // The host's own API library, loaded before any plug-in.
  if (!hostDir.empty()) SetDllDirectoryA(hostDir.c_str());
  HMODULE hostLibrary = LoadLibraryA("tsxapi.dll");
  if (hostLibrary != nullptr) {
    session.api.Bind(hostLibrary);
    if (session.api.SetMainViewHwnd != nullptr) session.api.SetMainViewHwnd(view);
    // Nothing here reads the call log: it only counts, which spares a long
    // run the records' time and memory.
    if (session.api.RecordCalls != nullptr) session.api.RecordCalls(0);
    if (session.api.GetChangeCounts != nullptr) session.view->Attach(&session.api);
    char path[MAX_PATH] = {};
    GetModuleFileNameA(hostLibrary, path, sizeof path);
    std::printf("host library: %s\n", path);
  } else {
    std::printf("host library: tsxapi.dll not loaded (error %lu)\n", GetLastError());
  }

  // By its full name, so that a relative name with either kind of slash
  // means the file the user gave.
  char fullPath[MAX_PATH] = {};
  if (GetFullPathNameA(pluginPath.c_str(), sizeof fullPath, fullPath, nullptr) > 0) pluginPath = fullPath;
  HMODULE loaded = LoadLibraryA(pluginPath.c_str());
  PrintDialogs();
  if (loaded == nullptr) {
    std::printf("plug-in %s: not loaded (error %lu, 0x%08lX)\n", pluginPath.c_str(), GetLastError(),
                GetLastError());
    return 3;
  }
  std::printf("plug-in: %s\n", pluginPath.c_str());
  if (!plugin.Bind(loaded)) {
    std::printf("plug-in %s: lacks one of tsxGetData, tsxOnLeftClick, tsxOnRightClick, tsxDeactivate\n",
                pluginPath.c_str());
    return 3;
  }
  kvhost::WatchHostLibraryUse(plugin.module);

  HWND toolButton = session.toolButton = kvhost::CreateToolButton(view, plugin.module, ToolButtonPressed);
  const kvhost::ToolButtonInfo info = kvhost::ToolButtonInfoOf(toolButton);
  if (info.pictureWidth > 0) {
    std::printf("tool button: %d x %d picture, hint \"%s\"\n", info.pictureWidth, info.pictureHeight,
                info.hint.c_str());
  } else {
    std::printf("tool button: %s, hint \"%s\"\n", info.noPicture.c_str(), info.hint.c_str());
  }
  if (autoOk) kvhost::StartModalFormWatch(view);

  if (steps.empty()) {
    // Interactive: the host asks the plug-in for its data at load, as the
    // host application does, then the user drives it through its tool button.
    Query(plugin, 0);
    // The plug-in is unloaded before the view goes, as the host does.
    session.view->OnClose([] { PostQuitMessage(0); });
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
      // Tab, the arrows and the accelerators among the host's own controls.
      if (IsDialogMessageA(view, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }

  int status = 0;
  for (const Step& step : steps) {
    if (!session.loaded && !step.option->afterUnload) {
      std::printf("%s%s%s: plug-in already unloaded\n", step.option->name + 2, step.argument.empty() ? "" : " ",
                  step.argument.c_str());
      continue;
    }
    if (!step.option->action(step.argument)) status = 4;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  if (session.loaded) FreeLibrary(plugin.module);
  PrintDialogs();
  session.view.reset();
  if (hostLibrary != nullptr) FreeLibrary(hostLibrary);
  return status;
}
