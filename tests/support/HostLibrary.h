// Test-side access to the stand-in host library: loads tsxapi.dll from the
// build tree and resolves its control API by name, as a program that did not
// link against it must. Windows only; for GoogleTest programs.
#ifndef KELVANE_TESTS_SUPPORT_HOSTLIBRARY_H
#define KELVANE_TESTS_SUPPORT_HOSTLIBRARY_H

#include <gtest/gtest.h>
#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/hostapp/ControlApi_win.h"
#include "host/tsxapi/HostControl.h"

// The control functions, without their kvHost prefix (Load, Bind, Proc and
// the module come with them).
struct HostLibrary : kvhost::ControlApi {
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

// The library loaded once for the whole test program, from the build tree.
// A plug-in running in this program loads tsxapi.dll by its bare name and
// finds this one first, so the test steers the host the plug-in calls. When
// it cannot be loaded the test fails and the module stays null.
inline HostLibrary& TheHostLibrary() {
  static HostLibrary lib;
  if (lib.module == nullptr) {
    SetDllDirectoryA(TsxApiDir().c_str());
    if (!lib.Load(TsxApiPath())) ADD_FAILURE() << "cannot load " << TsxApiPath() << " with its control API";
  }
  return lib;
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
