/*
 * Runs the tool's hooks for the host and the system, and reports what goes wrong in them.
 * StartPluginFrame creates the single PluginHost and copies the hooks into it. After that, entry
 * points and notifications hand a body function and a context pointer to RunReported, which shows
 * a report for an error it can describe and rethrows. The bodies share PluginHost and the entry
 * points use it unchecked, so the frame must be started before the host calls them.
 */
#include "tSXPluginHelper.h"

#include <cxxabi.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>

#include "core/Exception.h"
#include "core/FPU.h"
#include "tsxTypes.h"

TtSXPluginHost* PluginHost = nullptr;
void (*DllProc)(uint32_t code) = nullptr;

TtSXPluginHost::TtSXPluginHost() : OpenForms(new TOpenFormList) {}

TtSXPluginHost::~TtSXPluginHost() {
  DestroyToolForms(*OpenForms);
  delete OpenForms;
}

namespace {

std::string Demangled(const char* name) {
  int status = 0;
  char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  // The demangler's buffer comes from malloc, hence the free below; when demangling fails, the raw
  // type name is used.
  std::string result = status == 0 && readable != nullptr ? readable : name;
  std::free(readable);
  return result;
}

// Each text starts with the quote that closes the plug-in's name in the report. Null marks a code
// that HandleDllNotification ignores.
const char* NotificationText(uint32_t code) {
  switch (code) {
    case kNotifyProcessAttach: return "\" tSX plugin while attaching the process.";
    case kNotifyProcessDetach: return "\" tSX plugin while detaching the process.";
    case kNotifyThreadAttach: return "\" tSX plugin while attaching a thread.";
    case kNotifyThreadDetach: return "\" tSX plugin while detaching a thread.";
    default: return nullptr;
  }
}

void CallHook(THook hook) {
  if (hook != nullptr) hook();
}

// Writes `text` and its NUL; the caller has shortened it to fit.
void PutText(unsigned char* block, int offset, const std::string& text) {
  std::memcpy(block + offset, text.c_str(), text.size() + 1);
}

// Stores the low byte first whatever the machine's own order: -2 is 0xFFFE and becomes FE FF.
void PutInt16(unsigned char* block, int offset, int16_t value) {
  uint16_t bits = static_cast<uint16_t>(value);
  block[offset] = static_cast<unsigned char>(bits & 0xFF);
  block[offset + 1] = static_cast<unsigned char>(bits >> 8);
}

// Carries the query's arguments in and its result out through the single context pointer that
// RunReported passes on.
struct GetDataCall {
  unsigned char* block;
  int32_t argument;
  int32_t result;
};

void GetDataBody(void* context) {
  auto* call = static_cast<GetDataCall*>(context);
  SetFPUControlWord();
  // Every data query reloads the host API. If that throws, the hook does not run and the block
  // stays unwritten.
  LoadTsxApi();
  TtSXPluginHost& host = *PluginHost;
  host.HostArgument = call->argument;
  call->result = 0;
  if (host.OnGetData != nullptr) host.OnGetData(call->result);
  // 31 characters and the NUL fill the 32-byte field; one more would run into the author. The
  // stored name itself is cut, so later failure reports show the short form too.
  if (host.PluginName.size() > kDataBlockNameSize - 1) host.PluginName.resize(kDataBlockNameSize - 1);
  if (host.PluginAuthor.size() > kDataBlockAuthorSize - 1) {
    host.PluginAuthor.resize(kDataBlockAuthorSize - 1);
  }
  PutText(call->block, kDataBlockNameOffset, host.PluginName);
  PutText(call->block, kDataBlockAuthorOffset, host.PluginAuthor);
  PutInt16(call->block, kDataBlockValue1Offset, host.DataValue1);
  PutInt16(call->block, kDataBlockValue2Offset, host.DataValue2);
}

void LeftClickBody(void* context) {
  int32_t& result = *static_cast<int32_t*>(context);
  SetFPUControlWord();
  result = 0;
  if (PluginHost->OnLeftClick != nullptr) PluginHost->OnLeftClick(result);
  // Reached only when the hook returns, so a click that throws leaves the previous result in
  // place.
  PluginHost->LastClickResult = result;
}

void RightClickBody(void*) {
  SetFPUControlWord();
  CallHook(PluginHost->OnRightClick);
}

void DeactivateBody(void*) {
  SetFPUControlWord();
  CallHook(PluginHost->OnDeactivate);
}

}  // namespace

#if defined(_WIN32)
void WindowsFailureReport(const std::string& text);
void (*ShowFailureReport)(const std::string& text) = WindowsFailureReport;
#else
void* PluginModule = nullptr;
namespace {
void DefaultReport(const std::string&) {}
}  // namespace
void (*ShowFailureReport)(const std::string& text) = DefaultReport;
#endif

std::string FailureReportText(const std::string& pluginName, const char* notificationText,
                              const std::string& className, const std::string& message) {
  // For a plug-in named Foo and a process attach, the first line reads: Exception occurred in
  // "Foo" tSX plugin while attaching the process.
  std::string text = notificationText == nullptr ? "Unhandled exception in \"" : "Exception occurred in \"";
  text += pluginName;
  text += notificationText == nullptr ? "\" tSX plugin." : notificationText;
  text += "\r\nThe exception is classified as: \r\n\r\n";
  text += className;
  text += " : ";
  text += message;
  return text;
}

bool DescribeCurrentError(std::string& className, std::string& message) {
  try {
    // Rethrows the exception being handled to sort it by type, so this must be called from within
    // a catch block; with none active, the program terminates.
    throw;
  } catch (const Exception& e) {
    className = e.ClassName();
    message = e.Message();
    return true;
  } catch (const std::exception& e) {
    // The runtime's own errors (out of memory and the like) are errors too,
    // named by their type.
    className = Demangled(typeid(e).name());
    message = e.what();
    return true;
  } catch (...) {
    return false;
  }
}

void RunReported(const char* notificationText, void (*body)(void*), void* context) {
  try {
    body(context);
  } catch (...) {
    std::string className;
    std::string message;
    if (DescribeCurrentError(className, message)) {
      ShowFailureReport(FailureReportText(PluginHost != nullptr ? PluginHost->PluginName : std::string(),
                                          notificationText, className, message));
    }
    // Passes on the original object, including one that is no error object and so got no report.
    throw;
  }
}

int32_t PluginGetData(void* block, int32_t argument) {
  GetDataCall call{static_cast<unsigned char*>(block), argument, 0};
  try {
    RunReported(nullptr, GetDataBody, &call);
  } catch (...) {
    std::string className;
    std::string message;
    // Reported already; the data query swallows errors. Anything that is no
    // error object goes on untouched.
    if (!DescribeCurrentError(className, message)) throw;
    return -1;
  }
  return call.result;
}

int32_t PluginLeftClick() {
  int32_t result = 0;
  RunReported(nullptr, LeftClickBody, &result);
  return result;
}

void PluginRightClick() { RunReported(nullptr, RightClickBody, nullptr); }

void PluginDeactivate() { RunReported(nullptr, DeactivateBody, nullptr); }

namespace {

void ProcessAttachBody(void*) { CallHook(PluginHost->OnProcessAttach); }

void ProcessDetachBody(void*) {
  // If this hook throws, the steps below are skipped and the library and host object remain for
  // FinishProcessDetach.
  CallHook(PluginHost->OnProcessDetach);
  UnloadTsxApi();
  delete PluginHost;
  PluginHost = nullptr;
}

void ThreadAttachBody(void*) { CallHook(PluginHost->OnThreadAttach); }
void ThreadDetachBody(void*) { CallHook(PluginHost->OnThreadDetach); }

}  // namespace

void HandleDllNotification(uint32_t code) {
  // Handled ahead of the text lookup, which has no text for this code and would make it look
  // unknown.
  if (code == kNotifyCreateHost) {
    PluginHost = new TtSXPluginHost;
    return;
  }
  const char* text = NotificationText(code);
  // Without the host-binding object there are no hooks to run.
  if (text == nullptr || PluginHost == nullptr) return;
  switch (code) {
    case kNotifyProcessAttach: RunReported(text, ProcessAttachBody, nullptr); break;
    case kNotifyProcessDetach: RunReported(text, ProcessDetachBody, nullptr); break;
    case kNotifyThreadAttach: RunReported(text, ThreadAttachBody, nullptr); break;
    case kNotifyThreadDetach: RunReported(text, ThreadDetachBody, nullptr); break;
  }
}

void FinishProcessDetach() {
  try {
    // After a detach that succeeded, this and the delete below do nothing, because both globals
    // are already null.
    UnloadTsxApi();
    TtSXPluginHost* host = PluginHost;
    // Cleared before the delete, so code that runs during destruction finds no host instead of a
    // half-destroyed one.
    PluginHost = nullptr;
    delete host;
    CloseAllForms();
  } catch (...) {
    // Nobody is left to tell: the system's loader only unloads.
  }
}

void StartPluginFrame(const TPluginHooks* hooks) {
  // Installed before the attach hook runs, so later notifications have a receiver even if that
  // hook throws.
  DllProc = HandleDllNotification;
  HandleDllNotification(kNotifyCreateHost);
  if (hooks != nullptr) {
    TtSXPluginHost& host = *PluginHost;
    // The pointers are copied, so the caller's struct need not outlive this call. A null entry
    // means that hook is skipped.
    host.OnGetData = hooks->OnGetData;
    host.OnLeftClick = hooks->OnLeftClick;
    host.OnRightClick = hooks->OnRightClick;
    host.OnDeactivate = hooks->OnDeactivate;
    host.OnProcessAttach = hooks->OnProcessAttach;
    host.OnProcessDetach = hooks->OnProcessDetach;
    host.OnThreadAttach = hooks->OnThreadAttach;
    host.OnThreadDetach = hooks->OnThreadDetach;
  }
  // Comes last because it runs OnProcessAttach, which must be set by then; its error is reported
  // and reaches the caller.
  HandleDllNotification(kNotifyProcessAttach);
}
