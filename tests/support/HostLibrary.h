// Test-side access to the stand-in host library: loads tsxapi.dll from the
// build tree and resolves its control API by name, as a program that did not
// link against it must. Windows only.
#ifndef KELVANE_TESTS_HOSTLIB_HOSTLIBRARY_H
#define KELVANE_TESTS_HOSTLIB_HOSTLIBRARY_H

#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/tsxapi/HostControl.h"

// The control functions, without their kvHost prefix.
#define KV_HOST_CONTROL(X)                                                                   \
  X(Reset) X(SetMainViewHwnd) X(CallLog) X(ClearLog) X(CallCount) X(FlagCount) X(FailCall) \
  X(LoadCount) X(UnloadCount) X(AddNode) X(Select) X(FindNode) X(CurrentSelection)          \
  X(GetNodeInfo) X(GetLightProps) X(SetLightProps) X(GetKey) X(KeyCount) X(ActiveTime)      \
  X(SceneJson) X(WriteSceneJson) X(CallSeconds) X(FirstChild) X(NextNode) X(SetActiveTime)   \
  X(North) X(SetNorth) X(GetChangeCounts)

struct HostLibrary {
  HMODULE module = nullptr;
#define KV_MEMBER(name) decltype(&kvHost##name) name = nullptr;
  KV_HOST_CONTROL(KV_MEMBER)
#undef KV_MEMBER

  // Loads the library at `path` (a variant or the main one); false if it
  // cannot be loaded or lacks a control function.
  bool Load(const std::string& path) {
    module = LoadLibraryA(path.c_str());
    if (module == nullptr) return false;
    bool ok = true;
#define KV_RESOLVE(name)                                                                \
  name = reinterpret_cast<decltype(&kvHost##name)>(Proc("kvHost" #name));                  \
  ok = ok && name != nullptr;
    KV_HOST_CONTROL(KV_RESOLVE)
#undef KV_RESOLVE
    return ok;
  }

  void* Proc(const char* name) const {
    return reinterpret_cast<void*>(GetProcAddress(module, name));
  }

  // The call log as lines, without their line ends.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(CallLog());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Only the function names of the logged calls, in order.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const std::string& line : Lines()) names.push_back(line.substr(0, line.find('(')));
    return names;
  }

  kvNodeInfo Info(tsxSOBJ* node) const {
    kvNodeInfo info;
    GetNodeInfo(node, &info);
    return info;
  }
};

// Where the build put the libraries (set by the tests' CMakeLists.txt).
inline std::string TsxApiDir() { return KELVANE_TSXAPI_DIR; }
inline std::string TsxApiPath() { return TsxApiDir() + "/tsxapi.dll"; }
inline std::string TsxApiVariantPath(const std::string& variant) {
  return TsxApiDir() + "/variants/" + variant + "/tsxapi.dll";
}

// Counts the host's failure exceptions and lets the failing call return, for
// tests that call the library directly, without the plug-in's guard.
class FailureCounter {
 public:
  FailureCounter() { handle_ = AddVectoredExceptionHandler(1, &FailureCounter::Handler); }
  ~FailureCounter() { RemoveVectoredExceptionHandler(handle_); }
  FailureCounter(const FailureCounter&) = delete;
  FailureCounter& operator=(const FailureCounter&) = delete;
  static int& Count() {
    static int count = 0;
    return count;
  }

 private:
  static LONG CALLBACK Handler(EXCEPTION_POINTERS* info) {
    if (info->ExceptionRecord->ExceptionCode != KVHOST_FAILURE_CODE) return EXCEPTION_CONTINUE_SEARCH;
    ++Count();
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  void* handle_ = nullptr;
};

#endif
