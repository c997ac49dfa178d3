// kelvane-walk.exe: a validator's random walk over the built Duz.tsx. Like a
// host's plug-in validator it loads the plug-in into a host of its own (a
// main view with the plug-in's tool button, the stand-in host library
// tsxapi.dll) and drives it for a long time with random user actions in
// random order, while a chosen share of the host calls the plug-in makes
// fails. After every step it checks that
//   - every box the plug-in showed and every failure it passed on is what
//     the step may give (a failed call named, a user's entry that does not
//     convert, the tool's own texts), nothing else;
//   - no first-chance access violation (or other fault of the processor)
//     happened, in any thread;
//   - no file of the walk's folder changed but through an action that
//     writes it, and the settings key only at an unload;
//   - no step hangs (a watchdog thread ends the process, saying which);
//   - the main window is shown or hidden as the step asked, and after a
//     reload shows the entries it showed at the unload;
// and after every unload that no window, window class or host library
// reference of the plug-in outlives it and that the heap does not grow from
// cycle to cycle. A crash ends the process: tools/walk.sh, which starts it,
// checks the exit code and the last line and prints the seed and the last
// actions. Every action is one line "#<n> <what>", so that a walk repeats
// from its seed and its count of actions.
//
//   kelvane-walk.exe --plugin <Duz.tsx> --tsxapi <folder> --folder <folder>
//                    [--seed N] [--actions N] [--fail-share P] ...
// (kOptions below; without arguments it prints them)
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/hostapp/ControlApi_win.h"
#include "host/hostapp/ImportWatch.h"
#include "host/hostapp/LoadCycles.h"
#include "host/hostapp/PluginCall.h"
#include "host/hostapp/PluginExports_win.h"
#include "host/hostapp/ToolButton.h"
#include "host/tsxapi/HostControl.h"
#include "plugin/PluginFailure.h"
#include "settings/Registry.h"
#include "tests/plugin/WalkPlan.h"
#include "tests/plugin/WalkUser_win.h"
#include "tests/plugin/WalkWindows_win.h"
#include "tests/support/TsxApiNames.h"
#include "tests/support/WinTestSupport_win.h"

namespace {

using walk::Children;
using walk::ClickAt;
using walk::CollectWindow;
using walk::Kept;
using walk::PostKey;
using walk::Random;
using walk::Reachable;
using walk::ThreadWindows;
using wintest::ClassOf;
using wintest::FindChild;
using wintest::Pump;
using wintest::RectInParent;
using wintest::TextOf;
using wintest::WindowsPath;

// A run of more frames than this is cut down before Go: the walk is about
// the plug-in's states, not about long runs (tools/bench has those).
constexpr int kMaxRunFrames = 2000;
// The plug-in's window classes; none may outlive its unload.
constexpr const char* kPluginClasses[] = {"KelvaneForm", "KelvaneImage", "KelvanePanel", "KelvaneSpeedButton"};
// The name must not begin with "Kelvane": CheckNothingLeft takes each window whose class starts so
// for one the plug-in left behind, and this view stays up through every unload.
constexpr const char* kViewClass = "WalkHostView";

// ---------------------------------------------------------------------------
// Output. Every line goes out at once: a crash must not swallow the last ones.

void Say(const char* format, ...) {
  // vsnprintf cuts a longer line to 2047 characters and still ends it. The newline is written
  // separately below, so a cut line stays a line of its own.
  char line[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::fputs(line, stdout);
  std::fputc('\n', stdout);
}

// Writes without the C library or the heap, for a thread that ends the
// process or a handler inside the exception dispatcher.
void RawWrite(const char* text) {
  // main makes stdout unbuffered, so nothing printed earlier still sits in a C library buffer when
  // this writes straight to the handle, and the lines keep their order.
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
}

// Keeps whatever text a box or a control holds on one printable line. Bytes outside 0x20 to 0x7E
// become \xNN, so a carriage return and line feed in a message print as \x0D\x0A, and the quote
// and the backslash get a backslash in front.
std::string Quoted(const std::string& text) {
  std::string q = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      q += '\\';
      q += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      q += hex;
    } else {
      q += static_cast<char>(c);
    }
  }
  return q + "\"";
}

// File names are compared in lower case throughout, because Windows does not tell case apart in
// them. The cast to unsigned char matters, since std::tolower is undefined for the negative value
// a signed char holds above 0x7F.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// ---------------------------------------------------------------------------
// What other threads watch: faults of the processor and steps that hang.

struct Trouble {
  std::atomic<int> count{0};  // processor faults seen, each said when it happened
  // Set just before the process is made to exit. From then on no Finish will count a fault, so
  // WatchExceptions ends the process itself with a code of its own.
  std::atomic<bool> exiting{false};
  // The step in progress, for the watchdog.
  std::atomic<bool> inAction{false};
  // The GetTickCount value of the last sign of progress. Begin, Announce and Finish renew it, so
  // the limit covers one step and not a whole stay in a modal window.
  std::atomic<DWORD> lastActivity{0};
  // The announced line, such as "#000012 go", copied here by Announce. Fixed storage lets the
  // exception handler and the watchdog print it without touching the heap.
  char action[512] = {};
  // Replaced in Run by --step-limit times 1000.
  DWORD limitMs = 60000;
};
Trouble trouble;

// Chooses the exceptions that count as faults wherever they occur. Any other code, a C++ throw for
// example, passes uncounted here. If it leaves one of the plug-in's exports it is caught by
// CallExport and judged in Finish.
bool IsProcessorFault(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_STACK_OVERFLOW:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_IN_PAGE_ERROR:
    case 0xC0000409:  // a stack buffer overrun, as the runtime reports it
      return true;
    default:
      return false;
  }
}

// First chance, before any handler of the plug-in or the loader could hide
// it: a fault swallowed later is still a fault.
LONG CALLBACK WatchExceptions(EXCEPTION_POINTERS* info) {
  const DWORD code = info->ExceptionRecord->ExceptionCode;
  if (!IsProcessorFault(code)) return EXCEPTION_CONTINUE_SEARCH;
  // The handler may run in any thread and in the middle of a heap call, so it only counts and
  // prints. Finish later compares the count with reportedTrouble_ and raises one Fault for each
  // new one in the walk's own thread.
  ++trouble.count;
  // Said at once: the process may not live to the end of the step.
  void* address = info->ExceptionRecord->ExceptionAddress;
  HMODULE module = nullptr;
  // This text stays when the address lies in no loaded module, as it does when a call goes into a
  // library that has been unloaded.
  char name[MAX_PATH] = "no module: code that is gone";
  // The lookup must not take a reference on the module. One taken here would keep the plug-in
  // loaded past FreeLibrary, and DoUnload would then report it as still loaded.
  if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         static_cast<LPCSTR>(address), &module)) {
    GetModuleFileNameA(module, name, sizeof name);
  }
  char line[MAX_PATH + 800];
  std::snprintf(line, sizeof line, "FAULT: first-chance exception 0x%08lX at %p (%s) %s %s\n",
                static_cast<unsigned long>(code), address, name, trouble.exiting ? "while the process exits, after"
                                                                                   : "in",
                trouble.action);
  RawWrite(line);
  // Exit code 6 tells a fault during the exit from the other ends of the process: 0 and 1 from a
  // finished or stopped walk, 2 for usage, 3 when something needed could not be loaded or made, 4
  // for a hang.
  if (trouble.exiting) TerminateProcess(GetCurrentProcess(), 6);
  return EXCEPTION_CONTINUE_SEARCH;
}

// Runs detached until the process ends and looks four times a second, so a hang is seen at most
// about a quarter of a second after the limit. It uses TerminateProcess because the hung thread
// may hold the loader lock, which ExitProcess would need to run the libraries' detach code.
void Watchdog() {
  for (;;) {
    Sleep(250);
    // The unsigned difference stays right when the tick count wraps to zero: a last activity at
    // 0xFFFFFFF0 and a present count of 0x10 give 0x20, that is 32 ms.
    if (!trouble.inAction || GetTickCount() - trouble.lastActivity < trouble.limitMs) continue;
    char line[700];
    std::snprintf(line, sizeof line, "FAULT: hang: %s has not returned within %lu s\n", trouble.action,
                  static_cast<unsigned long>(trouble.limitMs / 1000));
    RawWrite(line);
    TerminateProcess(GetCurrentProcess(), 4);
  }
}

// ---------------------------------------------------------------------------
// The main window's controls, found as a person finds them: by what they
// say, or by where they stand in their section.

enum class Kind { kEdit, kList, kEditCombo, kCheck, kButton, kTitle };

// Plain values stand beside ones out of range, with a comma, empty or no number at all. "1e400" is
// larger than a double can hold. The same list serves latitude and longitude.
const char* const kDegrees[] = {"0", "45.30", "52.12", "89.59", "90", "-12.5", "180.00", "abc", "", " 7",
                                "1e400", "12,30", "0.0000001", "999999999999"};
const char* const kNorths[] = {"0", "90", "-45", "360.5", "x", "", "1e308", "12,5"};
const char* const kHours[] = {"00:00", "12:00", "23:59", "6:5", "24:00", "99:99", ":", "ab", "", "12",
                              "-1:30", "12:-5", "7:30:15"};
// "2147483648" is one more than the largest 32-bit signed integer, and "1e3" is read by strtol as
// 1 with "e3" left over. RunFrames and MainEntries below treat such texts differently.
const char* const kFrameCounts[] = {"0", "1", "2", "10", "48", "200", "999", "-5", "abc", "", "2147483648",
                                    "1e3", " 12"};
const char* const kSteps[] = {"1", "0.5", "15", "30", "2", "0", "-1", "abc", "", "1e-9", "1e30", "0,5", "1.0"};
const char* const kDays[] = {"1", "15", "31", "32", "0", "29", "x", "", "-3"};

// Only points at one of the static lists above, which differ in length. The empty value {} holds a
// null pointer and no entries. DoEntry draws from the list for kEdit and kEditCombo, so a row of
// either kind needs a real one.
struct EntryList {
  const char* const* texts;
  size_t count;
};
template <size_t N>
constexpr EntryList Entries(const char* const (&texts)[N]) {
  // The length comes from the array's type, so a list can grow without a count to keep in step:
  // Entries(kDays) gives {kDays, 9}.
  return {texts, N};
}

// One control of the main window that a user can set. The name goes into the log, and MainEntries
// also compares it literally for "EMonth", "EDay", "EHour" and "Eframes", so renaming one of those
// rows here changes which entries are compared after a reload.
struct MainControl {
  const char* name;
  // The index Section takes: the sections are counted from the top of the window down.
  int section;  // 0 Location, 1 Start and stop time, 2 Animation, 3 Options
  const char* cls;
  const char* text;  // "" : found by place
  int left, top;     // in its parent; -1 with a text
  Kind kind;
  EntryList entries;
};

// The order of the rows is part of what a seed means, because DoEntry draws an index among the
// rows that are reachable at the moment. Places are relative to the section, and the frame box's
// 62, 155 is repeated in RunFrames and DoLimitRun.
const MainControl kMainControls[] = {
    {"LocLat", 0, "Edit", "", 66, 22, Kind::kEdit, Entries(kDegrees)},
    {"North", 0, "Button", "North", -1, -1, Kind::kCheck, {}},
    {"South", 0, "Button", "South", -1, -1, Kind::kCheck, {}},
    {"LocLong", 0, "Edit", "", 66, 48, Kind::kEdit, Entries(kDegrees)},
    {"East", 0, "Button", "East", -1, -1, Kind::kCheck, {}},
    {"West", 0, "Button", "West", -1, -1, Kind::kCheck, {}},
    {"time zone", 0, "ComboBox", "", 66, 71, Kind::kList, {}},
    {"LocNorth", 0, "Edit", "", 119, 100, Kind::kEdit, Entries(kNorths)},
    {"solar time", 1, "Button", "Use solar time (versus clock time)", -1, -1, Kind::kCheck, {}},
    {"BMonth", 1, "ComboBox", "", 63, 43, Kind::kList, {}},
    {"BDay", 1, "ComboBox", "", 182, 42, Kind::kEditCombo, Entries(kDays)},
    {"BHour", 1, "Edit", "", 63, 68, Kind::kEdit, Entries(kHours)},
    {"end by date", 1, "Button", "Month:", -1, -1, Kind::kCheck, {}},
    {"EMonth", 1, "ComboBox", "", 62, 99, Kind::kList, {}},
    {"EDay", 1, "ComboBox", "", 180, 99, Kind::kEditCombo, Entries(kDays)},
    {"EHour", 1, "Edit", "", 62, 125, Kind::kEdit, Entries(kHours)},
    {"end by frames", 1, "Button", "Frames:", -1, -1, Kind::kCheck, {}},
    {"Eframes", 1, "Edit", "", 62, 155, Kind::kEdit, Entries(kFrameCounts)},
    {"AniStep1", 2, "Edit", "", 71, 19, Kind::kEdit, Entries(kSteps)},
    {"step unit", 2, "ComboBox", "", 121, 19, Kind::kList, {}},
    {"Create light 2", 3, "Button", "Create light 2", -1, -1, Kind::kCheck, {}},
    {"Create reflection light", 3, "Button", "Create reflection light", -1, -1, Kind::kCheck, {}},
    {"Change light intensity", 3, "Button", "Change light intensity (not just position)", -1, -1, Kind::kCheck,
     {}},
    {"Clear all lights", 3, "Button", "Clear all lights", -1, -1, Kind::kCheck, {}},
};

// Controls with an action of their own. They are kept out of kMainControls so that DoEntry cannot
// press them without announcing the facts, such as runsGo, that Finish judges the step by.
struct NamedControl {
  const char* name;
  int section;
  const char* cls;
  const char* text;
  int left, top;
};
const NamedControl kGo{"Go", 2, "Button", "", 208, 18};
const NamedControl kPickerButton{"Get/Set location", 0, "Button", "Get/Set location", -1, -1};
const NamedControl kHelpLabel{"?", 0, "Static", "?", -1, -1};
// The last two rows have no text to look for and are found by place.
const NamedControl kTemplateButtons[] = {{"Get light properties", 3, "Button", "Get light properties", -1, -1},
                                         {"Get properties beside Create light 2", 3, "Button", "", 140, 39},
                                         {"Get properties beside Create reflection light", 3, "Button", "", 140,
                                          58}};
// In the order of the section index. MainEntries uses the names for the section heights and DoFold
// for its log line.
const char* const kSectionNames[] = {"Location", "Start and stop time", "Animation", "Options"};

// The picker's toolbar, left to right.
enum PickerButton { kOpenFile, kAdd, kRemove, kSelectMode, kZoomMode };
// Indexed by PickerButton, as is kPickerButtonName's list below. All five buttons stand 3 from the
// top of the toolbar panel, so the left edge alone tells them apart.
const int kPickerButtonLeft[] = {3, 287, 311, 352, 376};
const char* const kPickerButtonNames[] = {"open another file", "add", "remove", "select mode", "zoom mode"};
// The literal with \xF8 is split in two because a hex escape takes every hex digit that follows
// it: unsplit, the "be" of the rest would be read as part of the number. Other entries are empty,
// hold brackets without a name, or open a bracket that never closes.
const char* const kPlaceNames[] = {"Home", "Oslo", "", "K\xF8" "benhavn", "[1.00N, 2.00E, 3]", "x [bad",
                                   "A name long enough to fill the box and then some more of it, and more"};

// ---------------------------------------------------------------------------
// Options.

struct Options {
  uint64_t seed = 0;
  // Tells "--seed 0" from no seed at all. Only in the second case does main make one from the
  // clock.
  bool seedGiven = false;
  int actions = 300;
  double failShare = 0.05;
  std::string plugin, tsxapi, folder;
  int stepLimitSeconds = 60;
  int maxFaults = 25;
  // The kinds of action the walk may choose (the action table's names); all
  // when empty. Loading, cutting a run down and closing a modal window at
  // the end come whenever they are due.
  std::vector<std::string> only;
};

// One row of the command line. take stores the argument and returns false when it refuses it,
// which makes main print the usage. The functions capture nothing, so they convert to plain
// function pointers.
struct WalkOption {
  const char* name;
  const char* argument;
  const char* help;
  bool (*take)(Options& o, const std::string& value);
};

const WalkOption kOptions[] = {
    {"--plugin", "<file>", "the plug-in to walk over (Duz.tsx)",
     [](Options& o, const std::string& v) { return o.plugin = WindowsPath(v), true; }},
    {"--tsxapi", "<folder>", "where the stand-in host library tsxapi.dll is",
     [](Options& o, const std::string& v) { return o.tsxapi = WindowsPath(v), true; }},
    {"--folder", "<folder>", "the walk's own folder, made afresh: Path, the locations files, Lights.dat",
     [](Options& o, const std::string& v) { return o.folder = WindowsPath(v), true; }},
    {"--seed", "<n>", "the seed; the same seed gives the same walk (default: from the clock)",
     [](Options& o, const std::string& v) {
       char* end = nullptr;
       o.seed = std::strtoull(v.c_str(), &end, 10);
       // The whole argument must be a number, so "12x" is refused because the conversion stops at
       // the x. Empty text needs the separate test: there the end pointer also stands at a
       // terminating zero.
       return o.seedGiven = !v.empty() && *end == '\0';
     }},
    {"--actions", "<n>", "how many actions (default 300)",
     [](Options& o, const std::string& v) { return (o.actions = std::atoi(v.c_str())) > 0; }},
    {"--fail-share", "<p>", "the share of the plug-in's host calls that fail, 0.05 or 5% (default 0.05)",
     [](Options& o, const std::string& v) { return walk::ParseShare(v, &o.failShare); }},
    {"--step-limit", "<s>", "seconds a step may take before it counts as a hang (default 60)",
     [](Options& o, const std::string& v) { return (o.stepLimitSeconds = std::atoi(v.c_str())) > 0; }},
    {"--max-faults", "<n>", "stop after this many faults (default 25)",
     [](Options& o, const std::string& v) { return (o.maxFaults = std::atoi(v.c_str())) > 0; }},
    {"--only", "<kinds>", "only these kinds of action, by name, comma-separated (\"unload,tool button\")",
     [](Options& o, const std::string& v) {
       // Splits at the commas and skips empty pieces. For "unload,tool button" (18 characters) the
       // first comma is at 6, which gives "unload". The search from 7 finds none and is cut to 18,
       // which gives "tool button", and 19 ends the loop. Blanks around a name are kept and would
       // stop it matching in Choose.
       for (size_t from = 0; from <= v.size();) {
         const size_t comma = std::min(v.find(',', from), v.size());
         if (comma > from) o.only.push_back(v.substr(from, comma - from));
         from = comma + 1;
       }
       // An argument of commas alone names nothing and is refused, since an empty list would mean
       // every kind of action.
       return !o.only.empty();
     }},
};

// Goes to stderr so that stdout holds only the walk's own lines. The return value is the exit
// code.
int Usage() {
  std::fprintf(stderr, "usage: kelvane-walk.exe --plugin <file> --tsxapi <folder> --folder <folder> [options]\n");
  for (const WalkOption& o : kOptions) std::fprintf(stderr, "  %s %s  %s\n", o.name, o.argument, o.help);
  return 2;
}

// ---------------------------------------------------------------------------
// The walk.

enum class Where { kTop, kPicker, kAbout };

// The record of one action from Begin to Finish. The action fills in what it may cause (facts,
// mayWrite, settingsMayChange, expect), and Finish compares that with what happened. current_ and
// a Modal's pending point at it, so it must stay in place until it is finished.
struct Step {
  int index = 0;
  std::string what;
  walk::StepFacts facts;
  std::vector<int> armed;  // per called host function: the nth call that fails, or Random::kNever
  // Finish adds to this list for file dialogs, and OpenModal for a picker that closed.
  std::vector<std::string> mayWrite;  // file names (lower case) in the folder it may change
  bool settingsMayChange = false;
  // What the step must have done when nothing failed and nothing was said:
  // the main window shown (the tool button) or hidden (its close).
  enum class Expect { kNothing, kMainShown, kMainHidden } expect = Expect::kNothing;
  // False for steps inside a modal window. Finish looks for a modal window left open only after a
  // top-level step.
  bool topLevel = true;
  // Finish can be reached twice for one step: the first tick finishes the step that opened a modal
  // window, and RunStep calls Finish again once the window has closed.
  bool finished = false;
  // Filled by CallExport through current_, and judged in Finish.
  std::vector<kvhost::PassedFailure> passed;
};

class Walk;
// Timer callbacks and the tool button's handler get no pointer of the walk's, so they find it
// here. Run sets it once the host and the view are ready. Until then Tick and ToolButtonHandler do
// nothing.
Walk* theWalk = nullptr;

// Run calls RunStep until the number of actions is reached. RunStep chooses an action, arms the
// host's failures, performs it and lets Finish judge it. An action that opens a modal window does
// not return until that window closes. Meanwhile OnTick, called from a timer in the window's own
// message loop, runs further steps in the same thread, so steps nest and modals_ records how deep.
class Walk {
 public:
  explicit Walk(const Options& options);
  int Run();

  void OnTick();
  void ToolButtonPressed(bool right);

 private:
  // available is asked just before each draw, and run may rely on it: DoChoose, DoTemplate and
  // DoEntry draw from lists that available has shown not to be empty.
  struct Action {
    const char* name;
    Where where;
    int weight;
    bool (Walk::*available)();
    void (Walk::*run)(Step&);
  };
  // One modal window that is open or may open, from just before the call that opens it until that
  // call returns.
  struct Modal {
    Where where;
    Step* pending = nullptr;  // begun, not yet finished: its effects may come after the tick
    // Owns a step made by OnTick. It is null while pending is the step that opened the window,
    // which RunStep keeps on its stack.
    std::unique_ptr<Step> owned;
    // Set by an action that closes the window. OnTick then starts no further step for it, because
    // the close is only posted and the window is still there at the next tick.
    bool closing = false;
  };

  // Steps.
  void RunStep(Where where);
  void Begin(Step& step);
  void Announce(Step& step, const std::string& what);
  void Finish(Step& step);
  void Fault(const std::string& what);
  void OpenModal(Step& step, Where where, const std::function<void()>& open);
  const Action* Choose(Where where);

  // Calls into the plug-in, its failures caught as a host catches them.
  bool CallExport(const char* what, void (*call)(void*), void* context);
  bool Send(HWND window, UINT message, WPARAM w, LPARAM l);
  // As a person types: the old text selected, then the new one key by key
  // (an empty one as the old text deleted).
  void Type(HWND edit, const std::string& text);

  // The plug-in's windows.
  HWND MainWindow() const;
  HWND Section(int index) const;
  HWND Control(int section, const char* cls, const char* text, int left, int top) const;
  HWND Control(const NamedControl& c) const { return Control(c.section, c.cls, c.text, c.left, c.top); }
  HWND ModalWindow() const;
  bool MainShown() const;
  int RunFrames() const;

  // Checks.
  // What the main window shows that the settings keep, as name = value; the
  // fields worked out from others and a frame count that is no number are
  // left out.
  std::vector<std::pair<std::string, std::string>> MainEntries() const;
  void CheckEntriesKept(Step& step);
  void CheckFiles(Step& step);
  void CheckSettings(Step& step);
  void CheckNothingLeft();
  std::map<std::string, uint64_t> HashFolder() const;
  uint64_t HashSettings() const;

  // Availability.
  bool Loaded() { return plugin_.module != nullptr; }
  bool Unloaded() { return plugin_.module == nullptr; }
  // Calls for an enabled view, since a user cannot click in a disabled one. The tests below build
  // on this one, so none of them holds without a loaded plug-in.
  bool ViewUsable() { return Loaded() && IsWindowEnabled(view_); }
  bool MainUsable() { return ViewUsable() && MainShown(); }
  bool GoUsable() { return MainUsable() && Reachable(Control(kGo)); }
  bool PickerUsable() { return MainUsable() && Reachable(Control(kPickerButton)); }
  bool HelpUsable() { return MainUsable() && Reachable(Control(kHelpLabel)); }
  bool TemplateUsable();
  bool EntryUsable();
  bool Always() { return true; }
  bool PickerHasItems();

  // Top-level actions.
  void DoLoad(Step& step);
  void DoUnload(Step& step);
  void DoQuery(Step& step);
  void DoDeactivate(Step& step);
  void DoToolLeft(Step& step);
  void DoToolRight(Step& step);
  void DoCloseMain(Step& step);
  void DoMoveMain(Step& step);
  void DoEntry(Step& step);
  void DoFold(Step& step);
  void DoGo(Step& step);
  void DoTemplate(Step& step);
  void DoPicker(Step& step);
  void DoMainKey(Step& step);
  void DoHelp(Step& step);
  void DoLimitRun(Step& step);
  void DoAddLight(Step& step);
  void DoAddNode(Step& step);
  void DoSelect(Step& step);
  void DoNewScene(Step& step);
  void DoScrub(Step& step);
  // In the picker.
  void DoMapMove(Step& step);
  void DoMapClick(Step& step);
  void DoPickerButton(Step& step);
  void DoTypeName(Step& step);
  void DoChoose(Step& step);
  void DoPickerKey(Step& step);
  void DoMovePicker(Step& step);
  void DoClosePicker(Step& step);
  // In the about box.
  void DoCloseAbout(Step& step);

  std::vector<tsxSOBJ*> SceneNodes() const;
  void CreateFiles();
  void MakeView();

  static const Action kActions[];
  static const Action kLoadAction, kLimitAction, kClosePickerAction, kCloseAboutAction;

  Options options_;
  Random actions_, failures_, answers_;
  kvhost::ControlApi host_;
  HMODULE hostLibrary_ = nullptr;
  HWND view_ = nullptr;
  struct Plugin {
    HMODULE module = nullptr;
    kvhost::PluginExports exports;
    // The module's address range, noted at the load because it cannot be asked for after the
    // unload, when CheckNothingLeft needs it.
    uintptr_t base = 0, size = 0;
    HWND button = nullptr;
    // Whether the last data query answered 0. Its opposite goes into each step's facts, so that
    // the judges know the step ran without a successful query.
    bool bound = false;
  } plugin_;
  std::unique_ptr<walk::DialogUser> user_;
  // The innermost window stands at the back. OnTick serves only that one.
  std::vector<Modal> modals_;
  Step* current_ = nullptr;  // the innermost step running
  // A step in a tick can run a message loop of its own, in a box for example, which dispatches the
  // timer again. This flag makes those inner ticks return at once.
  bool busy_ = false;        // a tick runs a step
  int done_ = 0;             // actions begun
  int faults_ = 0;
  // How many of trouble.count have already been charged to a step.
  int reportedTrouble_ = 0;
  std::string pathLoc_;  // the locations file the plug-in holds, lower case name
  // Hash by lower-case name as of the last Finish. CheckFiles compares with it and then replaces
  // it.
  std::map<std::string, uint64_t> files_;
  uint64_t settings_ = 0;
  walk::HeapTrend heap_;
  // The main window's entries when the plug-in was last unloaded with it,
  // until it is shown again after a load.
  std::vector<std::pair<std::string, std::string>> entriesAtUnload_;
  int entriesUnloadStep_ = 0;
  int nodeNames_ = 0;
  // Figures for the closing line.
  long long calls_ = 0, failedCalls_ = 0;
  int boxes_ = 0, passedOn_ = 0, loads_ = 0, unloads_ = 0, silent_ = 0;
  std::map<std::string, int> counts_;
};

// The help the plug-in would open goes nowhere: a walk must not start a
// browser. Counted instead.
int helpOpened = 0;
// ShellExecute reports success with a value above 32, so 42 tells the plug-in that the page was
// opened. The import slot calls this directly, so the signature and calling convention must stay
// those of ShellExecuteA.
HINSTANCE WINAPI NoShellExecute(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT) {
  ++helpOpened;
  return reinterpret_cast<HINSTANCE>(42);
}
BOOL WINAPI NoWinHelp(HWND, LPCSTR, UINT, ULONG_PTR) {
  ++helpOpened;
  return TRUE;
}

// The timer has no window, so its messages reach this function through whichever loop dispatches
// messages in the thread. That is how steps get to run inside the plug-in's modal loops.
void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  if (theWalk != nullptr) theWalk->OnTick();
}

void ToolButtonHandler(bool right) {
  if (theWalk != nullptr) theWalk->ToolButtonPressed(right);
}

// The actions, where each may happen, and how often, in proportion.
const Walk::Action Walk::kActions[] = {
    {"unload", Where::kTop, 3, &Walk::Loaded, &Walk::DoUnload},
    {"query", Where::kTop, 1, &Walk::Loaded, &Walk::DoQuery},
    {"deactivate", Where::kTop, 1, &Walk::Loaded, &Walk::DoDeactivate},
    {"tool button", Where::kTop, 6, &Walk::ViewUsable, &Walk::DoToolLeft},
    {"right click", Where::kTop, 3, &Walk::ViewUsable, &Walk::DoToolRight},
    {"close main window", Where::kTop, 4, &Walk::MainUsable, &Walk::DoCloseMain},
    {"move main window", Where::kTop, 1, &Walk::MainUsable, &Walk::DoMoveMain},
    {"entry", Where::kTop, 22, &Walk::EntryUsable, &Walk::DoEntry},
    {"fold", Where::kTop, 5, &Walk::MainUsable, &Walk::DoFold},
    {"go", Where::kTop, 9, &Walk::GoUsable, &Walk::DoGo},
    {"template", Where::kTop, 6, &Walk::TemplateUsable, &Walk::DoTemplate},
    {"picker", Where::kTop, 6, &Walk::PickerUsable, &Walk::DoPicker},
    {"key", Where::kTop, 6, &Walk::MainUsable, &Walk::DoMainKey},
    {"help", Where::kTop, 1, &Walk::HelpUsable, &Walk::DoHelp},
    {"host: add light", Where::kTop, 3, &Walk::ViewUsable, &Walk::DoAddLight},
    {"host: add node", Where::kTop, 2, &Walk::ViewUsable, &Walk::DoAddNode},
    {"host: select", Where::kTop, 4, &Walk::ViewUsable, &Walk::DoSelect},
    {"host: new scene", Where::kTop, 1, &Walk::ViewUsable, &Walk::DoNewScene},
    {"host: time", Where::kTop, 1, &Walk::ViewUsable, &Walk::DoScrub},
    {"map: move", Where::kPicker, 4, &Walk::Always, &Walk::DoMapMove},
    {"map: click", Where::kPicker, 6, &Walk::Always, &Walk::DoMapClick},
    {"toolbar", Where::kPicker, 8, &Walk::Always, &Walk::DoPickerButton},
    {"type name", Where::kPicker, 3, &Walk::Always, &Walk::DoTypeName},
    {"choose", Where::kPicker, 3, &Walk::PickerHasItems, &Walk::DoChoose},
    {"key", Where::kPicker, 2, &Walk::Always, &Walk::DoPickerKey},
    {"move picker", Where::kPicker, 1, &Walk::Always, &Walk::DoMovePicker},
    {"close picker", Where::kPicker, 3, &Walk::Always, &Walk::DoClosePicker},
    {"close about box", Where::kAbout, 1, &Walk::Always, &Walk::DoCloseAbout},
};
// This action and the three below carry weight 0 and stay out of kActions. Choose returns them by
// name when they are due, without drawing a number.
const Walk::Action Walk::kLoadAction{"load", Where::kTop, 0, &Walk::Unloaded, &Walk::DoLoad};
const Walk::Action Walk::kLimitAction{"limit run", Where::kTop, 0, &Walk::MainUsable, &Walk::DoLimitRun};
const Walk::Action Walk::kClosePickerAction{"close picker", Where::kPicker, 0, &Walk::Always,
                                            &Walk::DoClosePicker};
const Walk::Action Walk::kCloseAboutAction{"close about box", Where::kAbout, 0, &Walk::Always,
                                           &Walk::DoCloseAbout};

// Three streams from the seed: the failures and the answers draw nothing
// from the actions' stream, so a walk with another share of failures makes
// the same choices for as long as the plug-in's state allows them.
Walk::Walk(const Options& options)
    : options_(options),
      actions_(options.seed),
      failures_(options.seed ^ 0x6661696C75726573ull),
      answers_(options.seed ^ 0x616E737765727321ull) {}

// --- steps -----------------------------------------------------------------

const Walk::Action* Walk::Choose(Where where) {
  // Every top-level action in the table needs a loaded plug-in, so with none loaded the load is
  // the only choice.
  if (where == Where::kTop && Unloaded()) return &kLoadAction;
  if (where == Where::kTop && MainUsable() && RunFrames() > kMaxRunFrames) return &kLimitAction;
  // With the count used up, an open window has to be closed before the call that opened it can
  // return and the loop in Run can end.
  if (done_ >= options_.actions) {
    if (where == Where::kPicker) return &kClosePickerAction;
    if (where == Where::kAbout) return &kCloseAboutAction;
  }
  // An action that is not possible now gets weight 0 instead of being left out, so the index drawn
  // is also the index in kActions. With entries in the picker its weights add up to 30, and the
  // toolbar has 8 of them.
  std::vector<int> weights;
  for (const Action& a : kActions) {
    const bool chosen = options_.only.empty() ||
                        std::find(options_.only.begin(), options_.only.end(), a.name) != options_.only.end();
    weights.push_back(chosen && a.where == where && (this->*a.available)() ? a.weight : 0);
  }
  const int i = actions_.Weighted(weights);
  // A negative index means that no weight was above zero. In a modal window that happens when
  // --only names none of its actions, and the window is then closed.
  if (i < 0) return where == Where::kPicker ? &kClosePickerAction : &kCloseAboutAction;
  return &kActions[i];
}

// Choose comes before Begin because it compares done_ with the limit, and Begin counts this step
// into done_.
void Walk::RunStep(Where where) {
  Step step;
  step.topLevel = where == Where::kTop;
  const Action* action = Choose(where);
  Begin(step);
  ++counts_[action->name];
  (this->*action->run)(step);
  if (where == Where::kTop) {
    // Messages the action left in the queue are handled before the step is judged, so their
    // effects are charged to it and not to the next one.
    Pump();
    Finish(step);
  }
}

// Sets the step up before the plug-in runs: clears the host's log, arms the failures, seeds the
// user's answers and starts the watchdog's clock. A step still pending must have been finished
// first, since the host keeps a single set of counts and armed failures.
void Walk::Begin(Step& step) {
  step.index = ++done_;
  // The counts must start from zero here, because an armed number means the nth call within this
  // step.
  host_.ClearLog();
  step.armed.assign(std::size(tsxnames::kCalled), Random::kNever);
  for (size_t i = 0; i < std::size(tsxnames::kCalled); ++i) {
    step.armed[i] = failures_.Trials(options_.failShare);
    // An armed value of 3 makes the third call to that function in this step fail, and 0 disarms
    // it. Each function has its own number, so one step can meet several failures.
    host_.FailCall(tsxnames::kCalled[i], step.armed[i] == Random::kNever ? 0 : step.armed[i]);
  }
  step.facts.unbound = !plugin_.bound;
  // One number is drawn for each step, however many boxes it brings, so an extra box does not
  // shift the answers of later steps.
  user_->BeginStep(answers_.Next());
  current_ = &step;
  // The clock is renewed before inAction is set. The other way round, the watchdog could see a
  // running step with the time of a much earlier one.
  trouble.lastActivity = GetTickCount();
  trouble.inAction = true;
}

// Called by each action after its random choices and before it touches the plug-in, so that after
// a crash the last line names the action that caused it.
void Walk::Announce(Step& step, const std::string& what) {
  step.what = what;
  char line[600];
  std::snprintf(line, sizeof line, "#%06d %s", step.index, what.c_str());
  Say("%s", line);
  std::snprintf(trouble.action, sizeof trouble.action, "%s", line);
  trouble.lastActivity = GetTickCount();
}

void Walk::Fault(const std::string& what) {
  ++faults_;
  Say("FAULT: %s", what.c_str());
  // Ends by ExitProcess and not by a return, because the call may stand deep inside nested modal
  // loops of the plug-in. exiting is set first, so a fault while the plug-in detaches is still
  // reported.
  if (faults_ >= options_.maxFaults) {
    Say("walk: stopped after %d faults (seed %llu, action %d)", faults_,
        static_cast<unsigned long long>(options_.seed), done_);
    trouble.exiting = true;
    std::fflush(stdout);
    ExitProcess(1);
  }
}

// Judges a step by what it announced. It collects the host's failed calls, then the boxes, the
// passed-on failures and the file dialogs, and finally compares window, files and settings. The
// order matters: the verdicts on boxes need failedCalls, and CheckFiles needs the names the file
// dialogs add.
void Walk::Finish(Step& step) {
  if (step.finished) return;
  step.finished = true;
  if (current_ == &step) current_ = nullptr;
  const int calls = host_.CallCount(nullptr);
  calls_ += calls;
  for (size_t i = 0; i < std::size(tsxnames::kCalled); ++i) {
    const int nth = step.armed[i];
    // An armed failure happened only if the function was called often enough. Armed at 3, two
    // calls mean that it never came due, while three or more mean that the third one failed.
    if (nth != Random::kNever && host_.CallCount(tsxnames::kCalled[i]) >= nth) {
      step.facts.failedCalls.push_back(tsxnames::kCalled[i]);
    }
    // Disarmed at once, so that calls made between two steps do not fail.
    host_.FailCall(tsxnames::kCalled[i], 0);
  }
  failedCalls_ += static_cast<long long>(step.facts.failedCalls.size());
  // Checks the walk's reckoning against the host's own flags. It must come before ClearLog, which
  // empties what both are read from.
  if (host_.FlagCount("failed") != static_cast<int>(step.facts.failedCalls.size())) {
    Fault("the host counted " + std::to_string(host_.FlagCount("failed")) + " failed calls, the walk " +
          std::to_string(step.facts.failedCalls.size()));
  }
  host_.ClearLog();
  // The state at the beginning or at the end may excuse a message: a load begins unbound and may
  // end bound, and an unload goes the other way.
  step.facts.unbound = step.facts.unbound || !plugin_.bound;
  if (!step.facts.failedCalls.empty()) {
    std::string names;
    for (const std::string& n : step.facts.failedCalls) names += (names.empty() ? "" : ", ") + n;
    Say("  failed on purpose: %s", names.c_str());
  }

  int reports = 0;
  for (const walk::AnsweredBox& box : user_->TakeBoxes()) {
    ++boxes_;
    const char* answer = box.pressed == IDYES ? ", answered Yes" : box.pressed == IDNO ? ", answered No" : "";
    // Boxes of the system's file dialog are logged but neither judged nor counted in reports, so
    // they cannot pass for the plug-in's word about a failed call.
    if (box.ofFileDialog) {
      Say("  the open-file dialog's box (%s)%s: %s", box.kind.c_str(), answer, Quoted(box.text).c_str());
      continue;
    }
    ++reports;
    const walk::Verdict v = walk::JudgeBox(box.caption, box.kind, box.text, step.facts);
    Say("  box \"%s\" (%s)%s%s: %s: %s", box.caption.c_str(), box.kind.c_str(), answer,
        box.toolButtonFirst ? ", the tool button clicked first" : "", Quoted(box.text).c_str(), v.why.c_str());
    if (!v.expected) Fault("step #" + std::to_string(step.index) + " (" + step.what + "): " + v.why);
  }
  for (const kvhost::PassedFailure& f : step.passed) {
    ++passedOn_;
    ++reports;
    const walk::Verdict v = walk::JudgePassedFailure(f.className, f.message, step.facts);
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(f.code));
    Say("  passed on: %s %s : %s: %s", code, f.className.c_str(), Quoted(f.message).c_str(), v.why.c_str());
    // Both must hold: the plug-in's own failure code, and a message that fits the step's facts. A
    // wrong code is named first, since the verdict on the text says nothing about it.
    if (f.code != kPluginFailureCode || !v.expected) {
      Fault("step #" + std::to_string(step.index) + " (" + step.what + "): " +
            (f.code != kPluginFailureCode ? std::string("a failure passed on with code ") + code : v.why));
    }
  }
  // Only the picker opens the dialog: a file opened there is the list's from
  // now on, after the list was saved to the one before.
  for (const walk::AnsweredFileDialog& d : user_->TakeFileDialogs()) {
    Say("  open-file dialog %s: %s", Quoted(d.title).c_str(), d.path.empty() ? "cancelled" : Quoted(d.path).c_str());
    if (d.path.empty()) continue;
    // Opening Other.txt while Locations.txt is held allows both: the old name is added here, then
    // pathLoc_ becomes "other.txt" and is added too. The path is cut after its last backslash, as
    // HashFolder knows files by name alone.
    step.mayWrite.push_back(pathLoc_);
    pathLoc_ = Lower(d.path.substr(d.path.find_last_of('\\') + 1));
    // The picker may have closed in the same step, writing the new one.
    step.mayWrite.push_back(pathLoc_);
  }
  // A failed host call must show up as a box or a passed-on failure. One that leaves no trace
  // would hide an error from the user, so it counts as a fault.
  if (!step.facts.failedCalls.empty() && reports == 0) {
    ++silent_;
    Fault("step #" + std::to_string(step.index) + " (" + step.what + "): a host call failed and nothing said so");
  }
  // The main window is held to the expectation only when nothing could excuse it: no box or
  // failure, no failed call, and a plug-in that was bound throughout.
  if (reports == 0 && step.facts.failedCalls.empty() && !step.facts.unbound &&
      step.expect != Step::Expect::kNothing && MainShown() != (step.expect == Step::Expect::kMainShown)) {
    Fault("step #" + std::to_string(step.index) + " (" + step.what + ") left the main window " +
          (MainShown() ? "shown" : "not shown") + ", and nothing failed");
  }

  // Each was said when it happened; here it counts, and the step is named.
  for (const int seen = trouble.count; reportedTrouble_ < seen; ++reportedTrouble_) {
    Fault("step #" + std::to_string(step.index) + " (" + step.what + ") raised the processor fault said above");
  }

  CheckEntriesKept(step);
  CheckFiles(step);
  CheckSettings(step);
  // While modals_ has an entry an open modal window is normal. Only after a top-level step with
  // the stack empty does it mean that a window was left behind.
  if (step.topLevel && modals_.empty() && ModalWindow() != nullptr) {
    Fault("step #" + std::to_string(step.index) + " (" + step.what + "): a modal window of the plug-in is still open");
  }
  trouble.lastActivity = GetTickCount();
  // Between steps the watchdog rests, but not while a modal window is open: a loop there that
  // stopped dispatching the timer would otherwise wait unnoticed.
  if (current_ == nullptr) trouble.inAction = !modals_.empty();
}

// The modal window's loop runs the next steps from a timer, one a tick; each
// step is finished at the next tick or when the window has gone, so that
// what its loop did after the tick (a close, a save) is the step's.
void Walk::OpenModal(Step& step, Where where, const std::function<void()>& open) {
  // The opening step is itself the first pending one. The first tick that finds the window
  // finishes it, before any step inside the window begins.
  modals_.push_back(Modal{where, &step, nullptr, false});
  const UINT_PTR timer = SetTimer(nullptr, 0, 2, Tick);
  open();
  KillTimer(nullptr, timer);
  Modal& m = modals_.back();
  // A pending step other than the opener means that at least one tick ran a step in the window.
  // The last of those has no later tick to finish it, so that is done here.
  if (m.pending != nullptr && m.pending != &step) {
    // The window closed during this step: the picker wrote its list.
    if (where == Where::kPicker) m.pending->mayWrite.push_back(pathLoc_);
    Step* pending = m.pending;
    m.pending = nullptr;
    // The step is moved out first, because pop_back destroys the entry and everything it still
    // owns, and Finish needs the step afterwards. The entry goes before Finish so that the closed
    // window no longer counts as open there.
    std::unique_ptr<Step> owned = std::move(m.owned);
    modals_.pop_back();
    Finish(*pending);
  } else {
    modals_.pop_back();
  }
  // Finishing the inner step cleared current_. It is given back so that a failure passed on in
  // what remains of the outer action is recorded with that action.
  current_ = &step;
  // The picker closed before its first tick: this step opened and closed it.
  if (!step.finished && where == Where::kPicker) step.mayWrite.push_back(pathLoc_);
}

// Runs one step of the innermost modal window, first finishing the one before it. It returns
// without acting during another step, once a close has been posted, and while the window does not
// exist yet or is disabled under a dialog.
void Walk::OnTick() {
  if (busy_ || modals_.empty()) return;
  Modal& m = modals_.back();
  // Nobody can act on the window while a dialog stands over it.
  HWND window = ModalWindow();
  if (m.closing || window == nullptr || !IsWindowEnabled(window)) return;
  busy_ = true;
  if (m.pending != nullptr) {
    Finish(*m.pending);
    m.pending = nullptr;
    // Freed only now, after Finish has used it. The pointer in pending is cleared above so that
    // nothing refers to the freed step.
    m.owned.reset();
  }
  // On the heap, because the step has to outlive this tick: it stays pending until the next one,
  // or until the window has gone.
  auto step = std::make_unique<Step>();
  step->topLevel = false;
  const Action* action = Choose(m.where);
  Begin(*step);
  ++counts_[action->name];
  (this->*action->run)(*step);
  // The modal loop may have ended (a nested one, a box) meanwhile; only this
  // window's entry stands at the back while its loop runs.
  Modal& back = modals_.back();
  // The raw pointer is taken before the move, which leaves step empty.
  back.pending = step.get();
  back.owned = std::move(step);
  busy_ = false;
}

// --- calls into the plug-in ------------------------------------------------

bool Walk::CallExport(const char* what, void (*call)(void*), void* context) {
  kvhost::PassedFailure failure;
  const bool ok = kvhost::CallPlugin(call, context, failure);
  // The failure goes to the innermost running step, where Finish decides whether it was to be
  // expected. Without a step nobody would judge it later, so it is reported at once.
  if (!ok && current_ != nullptr) current_->passed.push_back(failure);
  if (!ok && current_ == nullptr) Fault(std::string(what) + ": a failure passed on outside any step");
  return ok;
}

// A message to one of the plug-in's windows, as the system's dispatcher
// sends it; a structured exception that left the window procedure would
// end a real host.
bool Walk::Send(HWND window, UINT message, WPARAM w, LPARAM l) {
  // CallPlugin takes a plain function and one pointer, so the message's arguments travel in a
  // struct. Here any structured exception is a fault whatever its message, unlike in CallExport,
  // where the plug-in may pass a failure on.
  struct Call {
    HWND window;
    UINT message;
    WPARAM w;
    LPARAM l;
  } call{window, message, w, l};
  kvhost::PassedFailure failure;
  const bool ok = kvhost::CallPlugin(
      [](void* p) {
        auto* c = static_cast<Call*>(p);
        SendMessageA(c->window, c->message, c->w, c->l);
      },
      &call, failure);
  if (!ok) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(failure.code));
    Fault(std::string("a structured exception ") + code + " left a window procedure of the plug-in (" +
          failure.className + " : " + failure.message + ")");
  }
  return ok;
}

void Walk::Type(HWND edit, const std::string& text) {
  // 0 and -1 select the whole text, so the first typed character replaces it. With nothing to type
  // there is no such character, and the selection has to be cleared by its own message.
  Send(edit, EM_SETSEL, 0, -1);
  if (text.empty()) {
    Send(edit, WM_CLEAR, 0, 0);
    return;
  }
  // The cast keeps a byte such as 0xF8 a character code of 248. As a signed char it would be
  // extended to a huge WPARAM.
  for (char ch : text) Send(edit, WM_CHAR, static_cast<unsigned char>(ch), 1);
}

void Walk::ToolButtonPressed(bool right) {
  if (right) {
    CallExport("right click", [](void* e) { static_cast<kvhost::PluginExports*>(e)->rightClick(); },
               &plugin_.exports);
  } else {
    CallExport("left click", [](void* e) { static_cast<kvhost::PluginExports*>(e)->leftClick(); },
               &plugin_.exports);
  }
}

// --- the plug-in's windows -------------------------------------------------

HWND Walk::MainWindow() const {
  // DoUnload clears the module before freeing it, so from then on no main window is reported,
  // whatever still exists.
  if (plugin_.module == nullptr) return nullptr;
  // The owner tells the plug-in's forms apart: the main window belongs to the host's view, while
  // ModalWindow looks for a form without an owner.
  const std::vector<HWND> found = ThreadWindows([this](HWND h) {
    return ClassOf(h) == "KelvaneForm" && TextOf(h) == "Kelvane" && GetWindow(h, GW_OWNER) == view_;
  });
  return found.empty() ? nullptr : found.front();
}

bool Walk::MainShown() const {
  HWND main = MainWindow();
  return main != nullptr && IsWindowVisible(main);
}

HWND Walk::Section(int index) const {
  HWND main = MainWindow();
  if (main == nullptr) return nullptr;
  // Direct children only, since the title bars inside the sections are panels of the same class.
  std::vector<HWND> sections =
      Children(main, [main](HWND h) { return GetParent(h) == main && ClassOf(h) == "KelvanePanel"; });
  // Folding a section moves the ones below it but does not change their order, so the index stays
  // valid where a fixed place would not.
  std::sort(sections.begin(), sections.end(),
            [](HWND a, HWND b) { return RectInParent(a).top < RectInParent(b).top; });
  return index < static_cast<int>(sections.size()) ? sections[static_cast<size_t>(index)] : nullptr;
}

HWND Walk::Control(int section, const char* cls, const char* text, int left, int top) const {
  return FindChild(Section(section), cls, text, left, top);
}

HWND Walk::ModalWindow() const {
  const std::vector<HWND> found = ThreadWindows([](HWND h) {
    return ClassOf(h) == "KelvaneForm" && IsWindowVisible(h) && GetWindow(h, GW_OWNER) == nullptr;
  });
  return found.empty() ? nullptr : found.front();
}

// The frames Go would run as the window shows them; 0 when it shows none.
int Walk::RunFrames() const {
  // The Eframes box, read the lenient way: "1e3" gives 1, " 12" gives 12, "abc" gives 0.
  // "2147483648" is cut to 1073741824 so that it fits an int, which is still far above
  // kMaxRunFrames and makes Choose cut the run down.
  HWND frames = Control(1, "Edit", "", 62, 155);
  const std::string text = frames != nullptr ? TextOf(frames) : "";
  char* end = nullptr;
  const long long n = std::strtoll(text.c_str(), &end, 10);
  return end != text.c_str() && n > 0 ? static_cast<int>(std::min<long long>(n, 1 << 30)) : 0;
}

bool Walk::TemplateUsable() {
  // One reachable button is enough. DoTemplate looks them up again and draws among those it finds,
  // so it must not be run when there is none.
  if (!MainUsable()) return false;
  for (const NamedControl& c : kTemplateButtons) {
    if (Reachable(Control(c))) return true;
  }
  return false;
}

bool Walk::EntryUsable() {
  if (!MainUsable()) return false;
  for (const MainControl& c : kMainControls) {
    if (Reachable(Control(c.section, c.cls, c.text, c.left, c.top))) return true;
  }
  return false;
}

bool Walk::PickerHasItems() {
  HWND combo = FindChild(ModalWindow(), "ComboBox", "");
  // DoChoose draws an index below this count, which needs at least one entry.
  return combo != nullptr && SendMessageA(combo, CB_GETCOUNT, 0, 0) > 0;
}

// --- checks ----------------------------------------------------------------

std::vector<std::pair<std::string, std::string>> Walk::MainEntries() const {
  std::vector<std::pair<std::string, std::string>> entries;
  auto checked = [this](int section, const char* text) {
    return SendMessageA(Control(section, "Button", text, -1, -1), BM_GETCHECK, 0, 0) == BST_CHECKED;
  };
  // With "Month:" checked the end is given as a date and the frame count follows from it,
  // otherwise the reverse. Only the side the user sets is recorded.
  const bool byDate = checked(1, "Month:");
  for (const MainControl& c : kMainControls) {
    HWND h = Control(c.section, c.cls, c.text, c.left, c.top);
    if (h == nullptr) continue;
    const std::string name = c.name;
    // Worked out from the others: the end in frame mode, the count in date mode.
    if (!byDate && (name == "EMonth" || name == "EDay" || name == "EHour")) continue;
    if (byDate && name == "Eframes") continue;
    std::string value;
    switch (c.kind) {
      case Kind::kEdit: value = TextOf(h); break;
      case Kind::kList: value = std::to_string(SendMessageA(h, CB_GETCURSEL, 0, 0)); break;
      case Kind::kEditCombo: {
        // A typed day is kept as the item that shows it; no item, no day.
        const int index = static_cast<int>(SendMessageA(h, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                        reinterpret_cast<LPARAM>(TextOf(h).c_str())));
        // An entry left out is simply not compared: CheckEntriesKept looks only at names that both
        // snapshots hold.
        if (index < 0) continue;
        value = std::to_string(index);
        break;
      }
      case Kind::kCheck: value = SendMessageA(h, BM_GETCHECK, 0, 0) == BST_CHECKED ? "checked" : "not checked"; break;
      default: continue;
    }
    if (name == "Eframes") {
      // Kept as a number; a count that is no whole number keeps the stored one.
      char* end = nullptr;
      // Stricter than RunFrames: the whole text has to be a number. " 12" is recorded as 12 and
      // "-5" as -5, while "1e3" stops at the e and is left out.
      const long count = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0') continue;
      value = std::to_string(count);
    }
    entries.emplace_back(name, value);
  }
  for (int i = 0; i < 4; ++i) {
    HWND section = Section(i);
    RECT r{};
    if (section != nullptr) GetWindowRect(section, &r);
    // A folded section is lower than an open one, so comparing heights shows whether the folding
    // was kept. A section that is not found counts as 0 px.
    entries.emplace_back(std::string(kSectionNames[i]) + " section", std::to_string(r.bottom - r.top) + " px");
  }
  return entries;
}

void Walk::CheckEntriesKept(Step& step) {
  // The comparison waits for the first finished step after a load that has the main window on
  // show. At the unload's own Finish the module is already cleared, so MainShown is false and the
  // snapshot survives.
  if (entriesAtUnload_.empty() || !MainShown()) return;
  const std::vector<std::pair<std::string, std::string>> now = MainEntries();
  for (const auto& before : entriesAtUnload_) {
    for (const auto& after : now) {
      if (after.first != before.first || after.second == before.second) continue;
      Fault("step #" + std::to_string(step.index) + ": the main window shows " + after.first + " = " +
            Quoted(after.second) + ", but it showed " + Quoted(before.second) + " at the unload in step #" +
            std::to_string(entriesUnloadStep_));
    }
  }
  // Compared once only, because from here on the user's own entries change the window.
  entriesAtUnload_.clear();
}

std::map<std::string, uint64_t> Walk::HashFolder() const {
  std::map<std::string, uint64_t> hashes;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((options_.folder + "\\*").c_str(), &found);
  // A folder that cannot be searched gives an empty map, and CheckFiles then reports each file
  // known before as gone.
  if (search == INVALID_HANDLE_VALUE) return hashes;
  std::vector<char> buffer(64 * 1024);
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::string name = Lower(found.cFileName);
    // A file written again with the same bytes was still written.
    uint64_t hash = walk::Fnv1a(&found.ftLastWriteTime, sizeof found.ftLastWriteTime);
    HANDLE file = CreateFileA((options_.folder + "\\" + found.cFileName).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      hash = 0;  // there but not readable: a state of its own
    } else {
      DWORD got = 0;
      while (ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) && got > 0) {
        // The hash of the write time is carried on through the blocks, so it covers the time and
        // all the bytes in order. All sharing flags are given above so that this reading does not
        // get in the way of a file the plug-in has open.
        hash = walk::Fnv1a(buffer.data(), got, hash);
      }
      CloseHandle(file);
    }
    hashes[name] = hash;
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return hashes;
}

void Walk::CheckFiles(Step& step) {
  // Compares the folder with its state at the last Finish. A new, altered or vanished file is a
  // fault unless the step listed its name in mayWrite. Allowed changes are logged all the same.
  std::map<std::string, uint64_t> now = HashFolder();
  auto allowed = [&step](const std::string& name) {
    return std::find(step.mayWrite.begin(), step.mayWrite.end(), name) != step.mayWrite.end();
  };
  std::vector<std::string> changed;
  for (const auto& f : now) {
    auto before = files_.find(f.first);
    if (before == files_.end()) {
      changed.push_back(f.first + " (new)");
    } else if (before->second != f.second) {
      changed.push_back(f.first);
    }
    // The prefix test asks whether the last change noted is this file's own. The map is sorted,
    // and a name that begins another sorts before it, so the entry of an earlier file cannot be
    // mistaken for this one.
    if (!changed.empty() && !allowed(f.first) && changed.back().rfind(f.first, 0) == 0) {
      Fault("step #" + std::to_string(step.index) + " (" + step.what + ") changed " + changed.back() +
            ", which it does not write");
    }
  }
  for (const auto& f : files_) {
    if (now.count(f.first) == 0) {
      changed.push_back(f.first + " (gone)");
      if (!allowed(f.first)) {
        Fault("step #" + std::to_string(step.index) + " (" + step.what + ") removed " + f.first);
      }
    }
  }
  if (!changed.empty()) {
    std::string list;
    for (const std::string& c : changed) list += (list.empty() ? "" : ", ") + c;
    Say("  written: %s", list.c_str());
  }
  // The new state becomes the basis even after a fault, so one wrong write is reported once and
  // not at every later step.
  files_.swap(now);
}

uint64_t Walk::HashSettings() const {
  HKEY key;
  // A key that does not exist gives 0, the same as one without values (see the return), so merely
  // creating the empty key does not count as a change.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  uint64_t hash = walk::Fnv1a(nullptr, 0);
  for (DWORD i = 0;; ++i) {
    char name[256];
    DWORD nameSize = sizeof name, type = 0;
    BYTE data[4096];
    DWORD dataSize = sizeof data;
    if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
    // Name, type and data are chained into one hash, so a renamed value or one whose type alone
    // changed is noticed too. The order is that of the enumeration.
    hash = walk::Fnv1a(name, nameSize, hash);
    hash = walk::Fnv1a(&type, sizeof type, hash);
    hash = walk::Fnv1a(data, dataSize, hash);
  }
  RegCloseKey(key);
  return hash == walk::Fnv1a(nullptr, 0) ? 0 : hash;
}

void Walk::CheckSettings(Step& step) {
  const uint64_t now = HashSettings();
  if (now != settings_ && !step.settingsMayChange) {
    Fault("step #" + std::to_string(step.index) + " (" + step.what +
          ") changed the settings key, which only an unload writes");
  }
  settings_ = now;
}

// After an unload: nothing of the plug-in's may be left in the process.
void Walk::CheckNothingLeft() {
  // The range is the one saved at the load. It is only compared with addresses, nothing in it is
  // read, because the memory is no longer the plug-in's.
  const uintptr_t base = plugin_.base, end = plugin_.base + plugin_.size;
  auto inModule = [&](uintptr_t p) { return p >= base && p < end; };
  std::vector<HWND> all;
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&all));
  // EnumWindows lists the top-level windows of every process, so those of others are dropped
  // before the children are added.
  all = Kept(std::move(all), [](HWND h) {
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    return pid == GetCurrentProcessId();
  });
  std::vector<HWND> withChildren = all;
  for (HWND top : all) {
    for (HWND child : Children(top, [](HWND) { return true; })) withChildren.push_back(child);
  }
  for (HWND h : withChildren) {
    const std::string cls = ClassOf(h);
    const uintptr_t proc = static_cast<uintptr_t>(GetWindowLongPtrA(h, GWLP_WNDPROC));
    const uintptr_t classProc = static_cast<uintptr_t>(GetClassLongPtrA(h, GCLP_WNDPROC));
    // A window counts as the plug-in's by its class name or by a procedure inside the old range.
    // The second test also finds a window of a foreign class that the plug-in subclassed: its next
    // message would jump into memory that is gone.
    const bool plugins = cls.rfind("Kelvane", 0) == 0 || inModule(proc) || inModule(classProc);
    const bool shown = GetParent(h) == nullptr && IsWindowVisible(h) && h != view_;
    if (plugins || shown) {
      Fault("a window of class " + cls + " " + Quoted(TextOf(h)) + (shown ? ", shown," : "") +
            " outlived the unload");
    }
  }
  for (const char* name : kPluginClasses) {
    WNDCLASSEXA wc{};
    // Without the size GetClassInfoEx may refuse the call, and the refusal would look like a class
    // that is not registered.
    wc.cbSize = sizeof wc;
    if (GetClassInfoExA(reinterpret_cast<HINSTANCE>(plugin_.base), name, &wc)) {
      Fault(std::string("the window class ") + name + " is still registered after the unload");
    }
  }
  const kvhost::HostLibraryUse use = kvhost::HostLibraryUseSoFar();
  // Each load of the host library by the plug-in must be matched by a release. DoLoad sets the
  // counts to zero, so they cover this one load.
  if (use.loads != use.releases) {
    Fault("the plug-in loaded tsxapi.dll " + std::to_string(use.loads) + " times and released it " +
          std::to_string(use.releases) + " times");
  }
}

// --- top-level actions -----------------------------------------------------

void Walk::DoLoad(Step& step) {
  Announce(step, "load the plug-in and ask for its data");
  // The store's paths default to the current folder at its first load.
  SetCurrentDirectoryA(options_.folder.c_str());
  step.settingsMayChange = true;
  HMODULE module = LoadLibraryA(options_.plugin.c_str());
  if (module == nullptr) {
    Fault("the plug-in did not load (error " + std::to_string(GetLastError()) + ")");
    Say("walk: cannot go on without the plug-in");
    trouble.exiting = true;
    ExitProcess(3);
  }
  ++loads_;
  plugin_.module = module;
  plugin_.exports.Bind(module);
  // Taken while the module is loaded, for CheckNothingLeft after the unload.
  MODULEINFO info{};
  GetModuleInformation(GetCurrentProcess(), module, &info, sizeof info);
  plugin_.base = reinterpret_cast<uintptr_t>(info.lpBaseOfDll);
  plugin_.size = info.SizeOfImage;
  // Cleared before the watch begins, so that uses from an earlier load do not count against this
  // one.
  kvhost::ResetHostLibraryUse();
  kvhost::WatchHostLibraryUse(module);
  // The redirection changes this loaded copy's imports, so it has to be repeated at every load,
  // and before the first action that could open the help.
  kvhost::RedirectImport(module, "SHELL32.dll", "ShellExecuteA", reinterpret_cast<void*>(&NoShellExecute));
  kvhost::RedirectImport(module, "USER32.dll", "WinHelpA", reinterpret_cast<void*>(&NoWinHelp));
  plugin_.bound = false;
  // DoQuery announces itself only when the step has no text yet, so the load stays one line. It
  // also sets bound from the answer.
  DoQuery(step);
  plugin_.button = kvhost::CreateToolButton(view_, module, ToolButtonHandler);
  if (plugin_.button == nullptr) Fault("no tool button could be made for the plug-in");
  user_->SetToolButton(plugin_.button, view_);
}

void Walk::DoUnload(Step& step) {
  const bool newScene = actions_.Chance(0.5);
  Announce(step, std::string("unload the plug-in") + (newScene ? ", and the host starts a new scene" : ""));
  step.settingsMayChange = true;
  if (MainWindow() != nullptr) {
    // The entries have to be read while the window still exists. It is enough that it exists, even
    // hidden. Without a main window the snapshot of an earlier unload stays for the next time the
    // window is shown.
    entriesAtUnload_ = MainEntries();
    entriesUnloadStep_ = step.index;
  }
  // Everything that refers to the loaded module is taken down first: the simulated user forgets
  // the button, the button is destroyed, and the module is marked as gone. Only then is the
  // library freed, so nothing reaches for it during or after the detach.
  user_->SetToolButton(nullptr, nullptr);
  kvhost::DestroyToolButton(plugin_.button);
  plugin_.button = nullptr;
  HMODULE module = plugin_.module;
  plugin_.module = nullptr;
  plugin_.bound = false;
  FreeLibrary(module);
  ++unloads_;
  Pump();
  // A handle here means that some other reference still holds the library.
  if (GetModuleHandleA(options_.plugin.c_str()) != nullptr) Fault("the plug-in is still loaded after FreeLibrary");
  CheckNothingLeft();
  // What the host watched of this load is not the heap's to count.
  kvhost::ResetHostLibraryUse();
  // The heap is measured only after the host has dropped its scene. Otherwise the lights and nodes
  // the walk itself added would look like growth from the plug-in.
  if (newScene) {
    host_.Reset();
    host_.SetMainViewHwnd(view_);
    const long long bytes = kvhost::BusyHeapBytes();
    heap_.Add(bytes, unloads_);
    Say("  heap: %lld bytes busy after load cycle %d (sample %zu)", bytes, unloads_, heap_.Samples());
  }
}

void Walk::DoQuery(Step& step) {
  if (step.what.empty()) Announce(step, "data query");
  // The result starts at -2, so a call that ends in a failure before it returns is not taken for
  // the 0 of a successful query. The block starts out zeroed.
  struct Call {
    kvhost::GetDataFn fn;
    unsigned char block[256];
    int32_t result;
  } call{plugin_.exports.getData, {}, -2};
  const bool ok = CallExport(
      "data query", [](void* p) {
        auto* c = static_cast<Call*>(p);
        c->result = c->fn(c->block, 0);
      },
      &call);
  plugin_.bound = ok && call.result == 0;
  // The name is read as text from the very start of the block, and only after an answer of 0.
  if (ok && call.result == 0 && std::strcmp(reinterpret_cast<const char*>(call.block), "Duz") != 0) {
    Fault("the data query named the plug-in " + Quoted(reinterpret_cast<const char*>(call.block)));
  }
  // Not a fault by itself. Finish decides from the failed calls and the reports whether the
  // refusal was explained.
  if (ok && call.result != 0) Say("  data query answered %ld", static_cast<long>(call.result));
}

void Walk::DoDeactivate(Step& step) {
  Announce(step, "deactivate");
  CallExport("deactivate", [](void* e) { static_cast<kvhost::PluginExports*>(e)->deactivate(); },
             &plugin_.exports);
}

void Walk::DoToolLeft(Step& step) {
  Announce(step, "tool button (left click)");
  step.expect = Step::Expect::kMainShown;
  kvhost::PressToolButton(plugin_.button, false);
}

void Walk::DoToolRight(Step& step) {
  Announce(step, "tool button (right click): the about box");
  // Pressing the button returns only when the about box has closed, so the steps that act on the
  // box run inside this call.
  OpenModal(step, Where::kAbout, [this] { kvhost::PressToolButton(plugin_.button, true); });
}

void Walk::DoCloseMain(Step& step) {
  const bool byMenu = actions_.Chance(0.5);
  Announce(step, std::string("close the main window (") + (byMenu ? "close button" : "WM_CLOSE") + ")");
  // Closing may bring a box about an entry that does not convert, and this fact lets the judge
  // accept it.
  step.facts.readsEntries = true;
  step.expect = Step::Expect::kMainHidden;
  HWND main = MainWindow();
  if (byMenu) {
    Send(main, WM_SYSCOMMAND, SC_CLOSE, 0);
  } else {
    Send(main, WM_CLOSE, 0, 0);
  }
}

void Walk::DoMoveMain(Step& step) {
  // x runs from -100 to 1099 and y from -50 to 949, so the window also comes to lie partly outside
  // the screen.
  const int x = static_cast<int>(actions_.Below(1200)) - 100, y = static_cast<int>(actions_.Below(1000)) - 50;
  Announce(step, "move the main window to " + std::to_string(x) + ", " + std::to_string(y));
  SetWindowPos(MainWindow(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Walk::DoEntry(Step& step) {
  std::vector<const MainControl*> usable;
  std::vector<HWND> windows;
  for (const MainControl& c : kMainControls) {
    HWND h = Control(c.section, c.cls, c.text, c.left, c.top);
    if (Reachable(h)) {
      usable.push_back(&c);
      windows.push_back(h);
    }
  }
  // The list is not empty, because EntryUsable made the same search just before. The two vectors
  // are filled together, so one index serves both.
  const uint32_t i = actions_.Below(static_cast<uint32_t>(usable.size()));
  const MainControl& c = *usable[i];
  HWND h = windows[i];
  switch (c.kind) {
    case Kind::kEdit: {
      const std::string text = c.entries.texts[actions_.Below(static_cast<uint32_t>(c.entries.count))];
      Announce(step, std::string("type ") + Quoted(text) + " into " + c.name);
      Type(h, text);
      break;
    }
    case Kind::kEditCombo:
      if (actions_.Chance(0.5)) {
        const std::string text = c.entries.texts[actions_.Below(static_cast<uint32_t>(c.entries.count))];
        Announce(step, std::string("type ") + Quoted(text) + " into " + c.name);
        // The edit box of an editable combo box is its child window, and that is where the keys
        // have to go.
        Type(GetWindow(h, GW_CHILD), text);
        break;
      }
      [[fallthrough]];
    case Kind::kList: {
      const int count = static_cast<int>(SendMessageA(h, CB_GETCOUNT, 0, 0));
      const int item = count > 0 ? static_cast<int>(actions_.Below(static_cast<uint32_t>(count))) : 0;
      Announce(step, std::string("choose item ") + std::to_string(item) + " in " + c.name);
      // CB_SETCURSEL does not notify the parent, as a user's own choice would. The CBN_SELCHANGE
      // message is therefore sent by hand, or the plug-in would not learn of the new item.
      Send(h, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
      Send(GetParent(h), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), CBN_SELCHANGE), reinterpret_cast<LPARAM>(h));
      break;
    }
    case Kind::kCheck:
      Announce(step, std::string("click ") + c.name);
      Send(h, BM_CLICK, 0, 0);
      break;
    default:
      break;
  }
}

void Walk::DoFold(Step& step) {
  const int section = static_cast<int>(actions_.Below(4));
  Announce(step, std::string("click the title of ") + kSectionNames[section]);
  // The title is itself a panel, found at 1, 1 in its section.
  HWND title = Control(section, "KelvanePanel", "", 1, 1);
  ClickAt(title, 40, 5);
}

void Walk::DoGo(Step& step) {
  Announce(step, "Go (" + std::to_string(RunFrames()) + " frames shown)");
  step.facts.readsEntries = step.facts.runsGo = true;
  Send(Control(kGo), BM_CLICK, 0, 0);
}

void Walk::DoLimitRun(Step& step) {
  // Between 1 and 400, well below kMaxRunFrames, so the next call of Choose is not led straight
  // back to this action.
  const int frames = 1 + static_cast<int>(actions_.Below(400));
  Announce(step, "cut the run down to " + std::to_string(frames) + " frames");
  // A box that cannot be reached is taken to lie in a folded section, so the title is clicked to
  // open it. After that the end by frames is chosen, if it is not already, and only then is the
  // count typed.
  if (!Reachable(Control(1, "Edit", "", 62, 155))) ClickAt(Control(1, "KelvanePanel", "", 1, 1), 40, 5);
  HWND byFrames = Control(1, "Button", "Frames:", -1, -1);
  if (SendMessageA(byFrames, BM_GETCHECK, 0, 0) != BST_CHECKED) Send(byFrames, BM_CLICK, 0, 0);
  Type(Control(1, "Edit", "", 62, 155), std::to_string(frames));
}

void Walk::DoTemplate(Step& step) {
  std::vector<const NamedControl*> usable;
  for (const NamedControl& c : kTemplateButtons) {
    if (Reachable(Control(c))) usable.push_back(&c);
  }
  const NamedControl& c = *usable[actions_.Below(static_cast<uint32_t>(usable.size()))];
  tsxSOBJ* selected = host_.CurrentSelection();
  kvNodeInfo info{};
  // Only the low byte of the type is compared, so bits above it do not matter. The result goes
  // into the announced line alone, and the button is pressed either way.
  const bool light = selected != nullptr && host_.GetNodeInfo(selected, &info) && (info.type & 0xFF) == 102;
  Announce(step, std::string("press ") + Quoted(c.name) + (light ? " with a light selected" : " without a light"));
  step.facts.takesTemplate = true;
  step.mayWrite.push_back("lights.dat");
  Send(Control(c), BM_CLICK, 0, 0);
}

void Walk::DoPicker(Step& step) {
  Announce(step, "Get/Set location: the picker");
  HWND button = Control(kPickerButton);
  OpenModal(step, Where::kPicker, [this, button] { Send(button, BM_CLICK, 0, 0); });
}

void Walk::DoMainKey(Step& step) {
  static const struct {
    WORD key;
    const char* name;
  } kKeys[] = {{VK_TAB, "Tab"}, {VK_RETURN, "Enter"}, {VK_ESCAPE, "Escape"}, {VK_SPACE, "Space"},
               {VK_DOWN, "Down"}, {VK_UP, "Up"}, {VK_F1, "F1"}};
  const auto& k = kKeys[actions_.Below(std::size(kKeys))];
  HWND main = MainWindow();
  HWND focus = GetFocus();
  // A focus outside the main window, or none at all, would send the key to something else, so the
  // window itself takes it then.
  if (focus == nullptr || (focus != main && !IsChild(main, focus))) focus = main;
  Announce(step, std::string("key ") + k.name + " in the main window (focus on " + ClassOf(focus) + " " +
                     Quoted(TextOf(focus)) + ")");
  // Enter and Space may press any button: Go, a template's, the picker's;
  // Escape may close the window.
  step.facts.readsEntries = step.facts.runsGo = step.facts.takesTemplate = true;
  step.mayWrite.push_back("lights.dat");
  // The key may open the picker or nothing. OpenModal covers both: while no modal window exists
  // the ticks do nothing, and if the picker comes up its steps run inside Pump. The key is posted
  // and not sent, so that it passes through the message loop as a real one does.
  OpenModal(step, Where::kPicker, [this, focus, &k] {
    PostKey(focus, k.key);
    struct Nothing {
    } nothing;
    CallExport(
        "key", [](void*) { Pump(); }, &nothing);
  });
}

void Walk::DoHelp(Step& step) {
  Announce(step, "click \"?\" in the Location title");
  HWND label = Control(kHelpLabel);
  Send(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  Send(label, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  Send(GetParent(label), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(label), STN_CLICKED), reinterpret_cast<LPARAM>(label));
}

// Lists the scene depth first: each node, then a group's content before its next neighbour. The
// bound of 500 keeps the list, and so the range DoSelect draws from, limited in a long walk.
std::vector<tsxSOBJ*> Walk::SceneNodes() const {
  std::vector<tsxSOBJ*> nodes;
  std::function<void(tsxSOBJ*)> walkFrom = [&](tsxSOBJ* group) {
    for (tsxSOBJ* n = host_.FirstChild(group); n != nullptr && nodes.size() < 500; n = host_.NextNode(n)) {
      nodes.push_back(n);
      kvNodeInfo info{};
      if (host_.GetNodeInfo(n, &info) && (info.type & 0xFF) == 202) walkFrom(n);
    }
  };
  walkFrom(nullptr);
  return nodes;
}

void Walk::DoAddLight(Step& step) {
  std::vector<tsxSOBJ*> groups;
  for (tsxSOBJ* n : SceneNodes()) {
    kvNodeInfo info{};
    if (host_.GetNodeInfo(n, &info) && (info.type & 0xFF) == 202) groups.push_back(n);
  }
  // The chance is drawn only when a group exists, so the number of draws depends on the scene. The
  // same seed therefore repeats a walk only from the same states.
  tsxSOBJ* parent = !groups.empty() && actions_.Chance(0.3) ? groups[actions_.Below(groups.size())] : nullptr;
  kvLightProps props{};
  for (int i = 0; i < 3; ++i) props.color[i] = static_cast<unsigned char>(actions_.Below(256));
  props.intensity = static_cast<float>(actions_.Below(400));
  props.falloff = static_cast<int>(actions_.Below(3));
  props.shadowType = static_cast<int>(actions_.Below(3));
  props.shadowImageDependent = static_cast<int>(actions_.Below(2));
  props.shadowMapSize = static_cast<int>(actions_.Below(5));
  props.shadowMapSharpness = static_cast<int>(actions_.Below(5));
  const bool select = actions_.Chance(0.7);
  const std::string name = "Lamp" + std::to_string(++nodeNames_);
  Announce(step, "host: add light " + name + (parent ? " in a group" : "") + ", shadow type " +
                     std::to_string(props.shadowType) + (select ? ", selected" : ""));
  tsxSOBJ* light = host_.AddNode(parent, name.c_str(), KVHOST_TYPE_NEW_LIGHT);
  if (light != nullptr) host_.SetLightProps(light, &props);
  if (select) host_.Select(light, 0);
}

void Walk::DoAddNode(Step& step) {
  static const struct {
    const char* name;
    int type;
  } kNodes[] = {{"Box", 1}, {"Group", KVHOST_TYPE_GROUP}, {"SUN", 1}, {"SUN", KVHOST_TYPE_GROUP}};
  const auto& k = kNodes[actions_.Below(std::size(kNodes))];
  // "SUN" keeps its exact name and can occur several times, as an object or as a group, so the
  // plug-in meets doubled names. The others get a running number, such as "Box7".
  const std::string name = std::strcmp(k.name, "SUN") == 0 ? "SUN" : k.name + std::to_string(++nodeNames_);
  Announce(step, "host: add " + std::string(k.type == KVHOST_TYPE_GROUP ? "group " : "object ") + name);
  host_.AddNode(nullptr, name.c_str(), k.type);
}

void Walk::DoSelect(Step& step) {
  const std::vector<tsxSOBJ*> nodes = SceneNodes();
  // One value more than there are nodes: the last stands for selecting nothing. In an empty scene
  // the draw can only be 0, which equals the size and takes that branch.
  const uint32_t pick = actions_.Below(static_cast<uint32_t>(nodes.size()) + 1);
  const bool add = actions_.Chance(0.3);
  if (pick == nodes.size()) {
    Announce(step, "host: select nothing");
    host_.Select(nullptr, 0);
    return;
  }
  kvNodeInfo info{};
  host_.GetNodeInfo(nodes[pick], &info);
  Announce(step, std::string("host: ") + (add ? "add " : "select ") + info.name + (add ? " to the selection" : ""));
  host_.Select(nodes[pick], add ? 1 : 0);
}

void Walk::DoNewScene(Step& step) {
  Announce(step, "host: a new scene");
  // The view's handle is given to the host again after each Reset, here as in Run and in DoUnload.
  host_.Reset();
  host_.SetMainViewHwnd(view_);
}

void Walk::DoScrub(Step& step) {
  const float frame = static_cast<float>(actions_.Below(500));
  Announce(step, "host: the timeline to frame " + std::to_string(static_cast<int>(frame)));
  host_.SetActiveTime(frame);
}

// --- in the picker ---------------------------------------------------------

void Walk::DoMapMove(Step& step) {
  HWND picker = ModalWindow();
  HWND map = FindChild(picker, "KelvaneImage", "");
  // A point of the picker below its toolbar, where the map shows.
  const int x = static_cast<int>(actions_.Below(400)), y = 30 + static_cast<int>(actions_.Below(199));
  POINT p{x, y};
  // A mouse message carries coordinates of the window that receives it. If the map's corner lies
  // at -100, -50 in the picker, the point 200, 80 becomes 300, 130.
  MapWindowPoints(picker, map, &p, 1);
  Announce(step, "map: the pointer to " + std::to_string(x) + ", " + std::to_string(y));
  Send(map, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
}

void Walk::DoMapClick(Step& step) {
  static const struct {
    UINT down, up;
    WPARAM keys;
    const char* name;
  } kButtons[] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, "left"},
                  {WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, "right"},
                  {WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON, "middle"}};
  const auto& b = kButtons[actions_.Below(3)];
  HWND picker = ModalWindow();
  HWND map = FindChild(picker, "KelvaneImage", "");
  const int x = static_cast<int>(actions_.Below(400)), y = 30 + static_cast<int>(actions_.Below(199));
  POINT p{x, y};
  MapWindowPoints(picker, map, &p, 1);
  Announce(step, std::string("map: ") + b.name + " click at " + std::to_string(x) + ", " + std::to_string(y));
  // The pointer is moved to the point before the button goes down, in the order a real mouse would
  // report it.
  Send(map, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
  Send(map, b.down, b.keys, MAKELPARAM(p.x, p.y));
  Send(map, b.up, 0, MAKELPARAM(p.x, p.y));
}

void Walk::DoPickerButton(Step& step) {
  const int which = static_cast<int>(actions_.Below(5));
  HWND panel = FindChild(ModalWindow(), "KelvanePanel", "", 0, 0);
  HWND button = FindChild(panel, "KelvaneSpeedButton", "", kPickerButtonLeft[which], 3);
  Announce(step, std::string("toolbar: ") + kPickerButtonNames[which]);
  // Add and remove are the buttons after which the plug-in may speak about the list, and the fact
  // lets the judge accept that.
  step.facts.changesList = which == kAdd || which == kRemove;
  ClickAt(button, 5, 5);
}

void Walk::DoTypeName(Step& step) {
  const std::string name = kPlaceNames[actions_.Below(std::size(kPlaceNames))];
  Announce(step, "type " + Quoted(name) + " into the list's box");
  Type(GetWindow(FindChild(ModalWindow(), "ComboBox", ""), GW_CHILD), name);
}

void Walk::DoChoose(Step& step) {
  HWND combo = FindChild(ModalWindow(), "ComboBox", "");
  const int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  const int item = static_cast<int>(actions_.Below(static_cast<uint32_t>(count)));
  Announce(step, "choose entry " + std::to_string(item) + " of " + std::to_string(count));
  Send(combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  Send(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
       reinterpret_cast<LPARAM>(combo));
}

void Walk::DoPickerKey(Step& step) {
  static const struct {
    WORD key;
    const char* name;
  } kKeys[] = {{VK_TAB, "Tab"}, {VK_DOWN, "Down"}, {VK_UP, "Up"}, {VK_SPACE, "Space"}, {VK_RETURN, "Enter"},
               {VK_ESCAPE, "Escape"}};
  const auto& k = kKeys[actions_.Below(std::size(kKeys))];
  HWND picker = ModalWindow();
  HWND focus = GetFocus();
  if (focus == nullptr || (focus != picker && !IsChild(picker, focus))) focus = picker;
  Announce(step, std::string("key ") + k.name + " in the picker (focus on " + ClassOf(focus) + ")");
  PostKey(focus, k.key);
  // Escape ends the picker, so no further step may be drawn for it. The posted key is handled only
  // after this tick has returned.
  if (k.key == VK_ESCAPE) modals_.back().closing = true;
}

void Walk::DoMovePicker(Step& step) {
  const int x = static_cast<int>(actions_.Below(1100)), y = static_cast<int>(actions_.Below(900));
  Announce(step, "move the picker to " + std::to_string(x) + ", " + std::to_string(y));
  SetWindowPos(ModalWindow(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Walk::DoClosePicker(Step& step) {
  static const char* const kWays[] = {"close box", "WM_CLOSE", "Escape"};
  const uint32_t way = actions_.Below(3);
  Announce(step, std::string("close the picker (") + kWays[way] + ")");
  HWND picker = ModalWindow();
  // Each of the three ways is posted, so the tick returns before the window goes. This step then
  // stays pending, and OpenModal finishes it after the picker's loop has ended, with the list file
  // among those it may write.
  modals_.back().closing = true;
  if (way == 0) {
    PostMessageA(picker, WM_SYSCOMMAND, SC_CLOSE, 0);
  } else if (way == 1) {
    PostMessageA(picker, WM_CLOSE, 0, 0);
  } else {
    HWND focus = GetFocus();
    PostKey(focus != nullptr && (focus == picker || IsChild(picker, focus)) ? focus : picker, VK_ESCAPE);
  }
}

void Walk::DoCloseAbout(Step& step) {
  static const char* const kWays[] = {"Ok", "a click on the box", "a click on the picture", "a click on the text",
                                      "Enter", "Escape", "Space"};
  const uint32_t way = actions_.Below(std::size(kWays));
  Announce(step, std::string("close the about box (") + kWays[way] + ")");
  HWND box = ModalWindow();
  modals_.back().closing = true;
  HWND ok = FindChild(box, "Button", "&Ok");
  // The clicks are posted for the same reason as in DoClosePicker: sent, they would close the box
  // from inside the timer's own callback.
  auto click = [](HWND h, int x, int y) {
    PostMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  };
  switch (way) {
    case 0: PostMessageA(ok, BM_CLICK, 0, 0); break;
    case 1: click(box, 4, 4); break;
    case 2: click(FindChild(box, "KelvaneImage", ""), 10, 10); break;
    // Found by its exact text, so this has to follow the version shown in the box.
    case 3: click(FindChild(box, "Static", "Kelvane 1.1.0"), 2, 2); break;
    default: {
      HWND focus = GetFocus();
      // The ways left are 4 for Enter, 5 for Escape and 6 for Space. Without a focus inside the
      // box the key goes to the Ok button.
      PostKey(focus != nullptr && IsChild(box, focus) ? focus : ok, way == 4 ? VK_RETURN : way == 5 ? VK_ESCAPE
                                                                                                      : VK_SPACE);
    }
  }
}

// --- the walk as a whole ---------------------------------------------------

void Walk::CreateFiles() {
  // Fails without harm when the folder is already there. CREATE_ALWAYS below empties any file of
  // the same name.
  CreateDirectoryA(options_.folder.c_str(), nullptr);
  auto put = [this](const char* name, const std::string& bytes) {
    HANDLE f = CreateFileA((options_.folder + "\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                           nullptr);
    DWORD written = 0;
    WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(f);
  };
  // Two proper entries, then an empty line and one without brackets, so that reading the list
  // meets lines of each sort.
  put("Locations.txt", "Home [52.12N, 26.06E, 2]\r\nLima [12.03S, 77.02W, -5]\r\n\r\nNo place at all\r\n");
  put("Other.txt", "Sydney [33.52S, 151.12E, 10]\r\nTromso [69.40N, 18.57E, 1]\r\n");
  // The same list as a user's editor may save it: UTF-16 with its mark.
  const std::string ascii = "Oslo [59.55N, 10.45E, 1]\r\nQuito [0.13S, 78.31W, -5]\r\n";
  // FF FE marks little-endian UTF-16. Each ASCII character becomes its byte and a zero, so "O" is
  // written as 4F 00.
  std::string utf16 = "\xFF\xFE";
  for (char c : ascii) {
    utf16 += c;
    utf16 += '\0';
  }
  put("Utf16.txt", utf16);
  // A generator of its own, so that the noise repeats with the seed but takes no numbers from the
  // three streams of the walk.
  Random bytes(options_.seed ^ 0x6279746573ull);
  std::string noise(4096, '\0');
  for (char& c : noise) c = static_cast<char>(bytes.Below(256));
  put("Bytes.txt", noise);
}

LRESULT CALLBACK ViewProc(HWND h, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_CLOSE) return 0;  // the walk ends it, not a click
  return DefWindowProcA(h, message, w, l);
}

void Walk::MakeView() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = ViewProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // A class brush may be given as a system colour's index plus one.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  wc.lpszClassName = kViewClass;
  RegisterClassA(&wc);
  view_ = CreateWindowExA(0, kViewClass, "Kelvane random walk", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900, 700,
                          nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

// Prepares in a fixed order: the fault handler and the watchdog first, then settings and files
// with their starting hashes, the host library and the view, and last the steps. It returns only
// when the preparation fails. Otherwise the process ends here.
int Walk::Run() {
  Say("walk: seed %llu, %d actions, %.4g%% of host calls failing", static_cast<unsigned long long>(options_.seed),
      options_.actions, options_.failShare * 100);
  Say("walk: plug-in %s, host library %s, folder %s", options_.plugin.c_str(), options_.tsxapi.c_str(),
      options_.folder.c_str());
  trouble.limitMs = static_cast<DWORD>(options_.stepLimitSeconds) * 1000;
  // The argument 1 puts the handler in front of those already installed.
  AddVectoredExceptionHandler(1, WatchExceptions);
  std::thread(Watchdog).detach();

  // The settings start from nothing, so that the store's paths are the folder's.
  RegDeleteTreeA(HKEY_CURRENT_USER, kSettingsKeyPath);
  CreateFiles();
  // Both starting states are taken after the walk's own preparation, or the first step would be
  // blamed for it.
  files_ = HashFolder();
  settings_ = HashSettings();
  pathLoc_ = "locations.txt";
  user_ = std::make_unique<walk::DialogUser>(
      options_.folder,
      std::vector<std::string>{"", "Locations.txt", "Other.txt", "Utf16.txt", "Bytes.txt", "New1.txt", "New2.txt",
                               "Missing\\Gone.txt"});

  SetDllDirectoryA(options_.tsxapi.c_str());
  // Loaded by its full path before the plug-in. A later load of the same name finds the module
  // already in the process, so the plug-in and the walk's control calls work on one host.
  hostLibrary_ = LoadLibraryA((options_.tsxapi + "\\tsxapi.dll").c_str());
  if (hostLibrary_ == nullptr || !host_.Bind(hostLibrary_)) {
    Say("walk: cannot load the host library %s\\tsxapi.dll with its control API", options_.tsxapi.c_str());
    return 3;
  }
  MakeView();
  if (view_ == nullptr) {
    Say("walk: no main view window (error %lu): no display?", GetLastError());
    return 3;
  }
  host_.Reset();
  host_.SetMainViewHwnd(view_);
  theWalk = this;

  while (done_ < options_.actions) RunStep(Where::kTop);

  // The end: a host either unloads its plug-ins or exits with them loaded.
  const bool unloadFirst = actions_.Chance(0.5);
  if (Loaded() && unloadFirst) {
    Step step;
    Begin(step);
    // The closing unload is not one of the actions asked for, so its count is taken back. After
    // 300 actions its line reads #000301, while the last line of the walk still says 300.
    --done_;
    DoUnload(step);
    Finish(step);
  }
  trouble.inAction = false;
  const walk::HeapTrend::Result heap = heap_.Judge();
  Say("%s", heap.text.c_str());
  // Judged before the totals are printed, so that the fault is included in them and in the exit
  // code.
  if (heap.growing) Fault("the heap grows from cycle to cycle");

  std::string kinds;
  for (const auto& c : counts_) kinds += (kinds.empty() ? "" : ", ") + c.first + " " + std::to_string(c.second);
  Say("walk: actions by kind: %s", kinds.c_str());
  Say("walk: host calls %lld, %lld failed on purpose (%.2f%%), %d unreported; %d boxes answered, %d failures "
      "passed on, %d help pages not opened; %d loads, %d unloads",
      calls_, failedCalls_, calls_ > 0 ? 100.0 * static_cast<double>(failedCalls_) / static_cast<double>(calls_) : 0,
      silent_, boxes_, passedOn_, helpOpened, loads_, unloads_);
  Say("walk: done: seed %llu, %d actions, %d faults%s", static_cast<unsigned long long>(options_.seed), done_,
      faults_, Loaded() ? "; exiting with the plug-in loaded" : "");
  std::fflush(stdout);
  RegDeleteTreeA(HKEY_CURRENT_USER, kSettingsKeyPath);
  // A fault in the plug-in's detach at exit is still seen (WatchExceptions).
  trouble.exiting = true;
  // ExitProcess runs no destructors of objects on the stack, so the simulated user is taken down
  // by hand before the libraries detach.
  user_.reset();
  ExitProcess(faults_ == 0 ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv) {
  // Without buffering each line is out before the next action starts, which matters when a crash
  // ends the process.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  Options options;
  for (int i = 1; i < argc; ++i) {
    const WalkOption* option = nullptr;
    for (const WalkOption& o : kOptions) {
      if (std::strcmp(argv[i], o.name) == 0) option = &o;
    }
    // Options come in pairs, so an unknown name, a name without an argument and a refused argument
    // all end in the usage text.
    if (option == nullptr || i + 1 >= argc || !option->take(options, argv[i + 1])) return Usage();
    ++i;
  }
  if (options.plugin.empty() || options.tsxapi.empty() || options.folder.empty()) return Usage();
  // The clock fills the low half and the process number the high half, so two walks started in the
  // same tick differ. The cast comes before the shift, because a 32-bit value cannot be shifted by
  // 32.
  if (!options.seedGiven) options.seed = GetTickCount() ^ (static_cast<uint64_t>(GetCurrentProcessId()) << 32);
  Walk walk(options);
  return walk.Run();
}
