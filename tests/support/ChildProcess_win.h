// Another program run by a test with standard streams of the test's choice
// (a file, NUL, or the test's own), waited for, and ended if the test stops
// before it has, so that no process is left behind. Windows only.
#ifndef KELVANE_TESTS_SUPPORT_CHILDPROCESS_WIN_H
#define KELVANE_TESTS_SUPPORT_CHILDPROCESS_WIN_H

#include <windows.h>

#include <string>

namespace wintest {

// A file (or "NUL") opened so that a child process inherits it; close it
// once the child has started.
inline HANDLE InheritableFile(const char* path, DWORD access, DWORD share, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return CreateFileA(path, access, share, &inherit, disposition, 0, nullptr);
}

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() {
    if (pi_.hProcess == nullptr) return;
    if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi_.hProcess, 1);
    CloseHandle(pi_.hThread);
    CloseHandle(pi_.hProcess);
  }

  // Runs the command line with these standard handles (inheritable ones, or
  // null for none); false, with GetLastError's code kept, when it cannot.
  bool Start(std::string command, HANDLE input, HANDLE output, HANDLE error) {
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = input;
    si.hStdOutput = output;
    si.hStdError = error;
    return CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi_) != FALSE;
  }

  DWORD Id() const { return pi_.dwProcessId; }
  // WaitForSingleObject's answer: WAIT_OBJECT_0 once the process has ended.
  DWORD Wait(DWORD milliseconds) const { return WaitForSingleObject(pi_.hProcess, milliseconds); }
  void Terminate(UINT exitCode) const { TerminateProcess(pi_.hProcess, exitCode); }
  // The exit code, or `unknown` where the system cannot give it.
  DWORD ExitCode(DWORD unknown) const {
    DWORD code = unknown;
    return GetExitCodeProcess(pi_.hProcess, &code) ? code : unknown;
  }

 private:
  PROCESS_INFORMATION pi_ = {};
};

}  // namespace wintest

#endif
