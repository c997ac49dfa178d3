// The plug-in frame: the host-binding object with the tool's identity and
// hooks, the four entry points, the DLL notifications and the failure
// report. The frame holds no tool logic; the main module fills the hooks.
#ifndef KELVANE_TSX_PLUGIN_HELPER_H
#define KELVANE_TSX_PLUGIN_HELPER_H

#include <cstdint>
#include <string>

#include "tsxForms.h"

// A hook with a result the host gets back; it may leave the result as it is.
using TResultHook = void (*)(int32_t& result);
using THook = void (*)();

// The one host-binding object, alive from the DLL's load to its unload.
class TtSXPluginHost {
 public:
  TtSXPluginHost();
  // Destroys the tool windows still open, then the list of them.
  ~TtSXPluginHost();
  TtSXPluginHost(const TtSXPluginHost&) = delete;
  TtSXPluginHost& operator=(const TtSXPluginHost&) = delete;

  int32_t HostArgument = 0;     // argument of the last data query
  std::string PluginName;       // handed to the host, named in failure reports
  std::string PluginAuthor;     // handed to the host
  int16_t DataValue1 = 0;
  int16_t DataValue2 = 0;
  int32_t LastClickResult = 0;  // result of the last completed left click
  TOpenFormList* OpenForms;     // owned

  TResultHook OnGetData = nullptr;
  TResultHook OnLeftClick = nullptr;
  THook OnRightClick = nullptr;
  THook OnDeactivate = nullptr;
  THook OnProcessAttach = nullptr;
  THook OnProcessDetach = nullptr;
  THook OnThreadAttach = nullptr;
  THook OnThreadDetach = nullptr;
};

extern TtSXPluginHost* PluginHost;

// Notification codes: the system's four, and our own for creating the
// host-binding object.
enum : uint32_t {
  kNotifyProcessDetach = 0,
  kNotifyProcessAttach = 1,
  kNotifyThreadAttach = 2,
  kNotifyThreadDetach = 3,
  kNotifyCreateHost = 99,
};

// Receives the process and thread notifications; failures of the hooks are
// reported and passed on to the caller.
void HandleDllNotification(uint32_t code);

// The end of the system's process detach, after HandleDllNotification
// whatever it did. The code is about to leave the process, so what a failed
// detach kept goes now: the host library, the host-binding object with its
// tool windows, and every other window, window class, timer and hook of the
// plug-in. Reports nothing (the detach's own report came before) and raises
// nothing.
void FinishProcessDetach();

// The receiver of the system's notifications after process attach; the main
// module installs HandleDllNotification here.
extern void (*DllProc)(uint32_t code);

// The DLL's own module handle (its HINSTANCE), for its resources and window
// classes; null until the DLL is attached, and in programs that are no DLL.
extern void* PluginModule;

// The main module's start-up sequence, run at process attach. Each plug-in
// built on the frame defines it, normally as one StartPluginFrame call.
void RunMainModule();

// The eight hooks a tool sets once, during start-up.
struct TPluginHooks {
  TResultHook OnGetData;
  TResultHook OnLeftClick;
  THook OnRightClick;
  THook OnDeactivate;
  THook OnProcessAttach;
  THook OnProcessDetach;
  THook OnThreadAttach;
  THook OnThreadDetach;
};

// The frame's start-up sequence: installs HandleDllNotification as the
// receiver of later notifications, creates the host-binding object, sets the
// tool's hooks (none when `hooks` is null) and runs the process-attach hook.
void StartPluginFrame(const TPluginHooks* hooks);

// Layout of the host's plug-in data block: the frame writes these bytes and
// no others.
constexpr int kDataBlockNameOffset = 0;
constexpr int kDataBlockNameSize = 32;
constexpr int kDataBlockAuthorOffset = 32;
constexpr int kDataBlockAuthorSize = 64;
constexpr int kDataBlockValue1Offset = 96;
constexpr int kDataBlockValue2Offset = 98;
constexpr int kDataBlockSize = 100;

// The four entry points' bodies. Each sets the x87 control word first. A
// failure is reported; the data query then returns -1, the others rethrow it
// for the DLL boundary to pass on.
int32_t PluginGetData(void* block, int32_t argument);
int32_t PluginLeftClick();
void PluginRightClick();
void PluginDeactivate();

// The failure report's text. Form A (entry points) when `notificationText`
// is null; form B with the notification's own text otherwise.
std::string FailureReportText(const std::string& pluginName, const char* notificationText,
                              const std::string& className, const std::string& message);

// Shows a failure report modally; the Windows build uses a system message
// box with a single OK button and no icon. Tests may put their own here.
extern void (*ShowFailureReport)(const std::string& text);

// Runs `body`; an error of ours or of the runtime is reported (form A, or
// form B with `notificationText`) and rethrown.
void RunReported(const char* notificationText, void (*body)(void*), void* context);

// The class name and message of a caught error, as the report names them;
// false for a throw that is no error object at all.
bool DescribeCurrentError(std::string& className, std::string& message);

#endif
