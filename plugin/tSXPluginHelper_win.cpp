// The DLL boundary on Windows: the four exports, DllMain, the report's
// message box, and the structured exception by which a failure that an
// entry point passes on reaches the host (no C++ exception ever leaves the
// DLL).
#include <windows.h>

#include <cstring>
#include <string>

#include "PluginFailure.h"
#include "tSXPluginHelper.h"

namespace {

// What the last failure passed on said; the exception's arguments point here.
char failureClass[64];
char failureMessage[1024];

void CopyTruncated(char* target, size_t size, const std::string& text) {
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(target, text.c_str(), n);
  target[n] = '\0';
}

// Runs `body` with every C++ throw caught here; false if it threw. The
// description of the failure is kept for PassFailureOn.
template <typename Body>
bool CatchAtBoundary(Body body) {
  try {
    body();
    return true;
  } catch (...) {
    failureClass[0] = '\0';
    failureMessage[0] = '\0';
    // Describing needs memory; without it the failure goes on unnamed.
    try {
      std::string className;
      std::string message;
      DescribeCurrentError(className, message);
      CopyTruncated(failureClass, sizeof failureClass, className);
      CopyTruncated(failureMessage, sizeof failureMessage, message);
    } catch (...) {
    }
    return false;
  }
}

// Raised only after every C++ object of the failed call is gone: a host that
// leaves by longjmp from its handler skips our frames.
[[noreturn]] void PassFailureOn() {
  ULONG_PTR arguments[kPluginFailureArgumentCount] = {reinterpret_cast<ULONG_PTR>(failureClass),
                                                      reinterpret_cast<ULONG_PTR>(failureMessage)};
  RaiseException(kPluginFailureCode, EXCEPTION_NONCONTINUABLE, kPluginFailureArgumentCount, arguments);
  // A handler that continues a non-continuable exception gets a second one
  // from the system; we never come back here.
  for (;;) ExitProcess(static_cast<UINT>(kPluginFailureCode));
}

}  // namespace

void* PluginModule = nullptr;

void WindowsFailureReport(const std::string& text) {
  HWND owner = GetActiveWindow();
  MessageBoxA(owner, text.c_str(), "Kelvane", MB_OK | (owner == nullptr ? MB_TASKMODAL : 0));
}

extern "C" {

__declspec(dllexport) int32_t __cdecl tsxGetData(void* block, int32_t argument) {
  int32_t result = -1;
  if (!CatchAtBoundary([&] { result = PluginGetData(block, argument); })) PassFailureOn();
  return result;
}

__declspec(dllexport) int32_t __cdecl tsxOnLeftClick() {
  int32_t result = 0;
  if (!CatchAtBoundary([&] { result = PluginLeftClick(); })) PassFailureOn();
  return result;
}

__declspec(dllexport) void __cdecl tsxOnRightClick() {
  if (!CatchAtBoundary([] { PluginRightClick(); })) PassFailureOn();
}

__declspec(dllexport) void __cdecl tsxDeactivate() {
  if (!CatchAtBoundary([] { PluginDeactivate(); })) PassFailureOn();
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  bool ok = true;
  if (reason == DLL_PROCESS_ATTACH) {
    PluginModule = instance;
    ok = CatchAtBoundary([] { RunMainModule(); });
  } else if (DllProc != nullptr) {
    ok = CatchAtBoundary([reason] { DllProc(reason); });
  }
  // The system unloads the DLL whatever the detach said: a window left
  // behind would run code that is gone at its next message.
  if (reason == DLL_PROCESS_DETACH) FinishProcessDetach();
  // The system's loader catches it: a failed attach fails the load, the
  // other notifications go on.
  if (!ok) PassFailureOn();
  return TRUE;
}

}  // extern "C"
