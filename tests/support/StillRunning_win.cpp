// Linked into every Windows test program. A test that runs far longer than
// tests here do is nearly always waiting on a window nobody answers: a
// dialog whose answerer gave up, a menu loop, a modal form. CTest then kills
// the program at its timeout, and with the brief output nothing in the log
// says which test was running or what was on the screen. This says both,
// once per test, while the test still runs; it changes nothing else.
//
// KELVANE_TEST_STILL_RUNNING sets the seconds (default 60; 0 turns it off).

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct Current {
  CRITICAL_SECTION lock;
  const testing::TestInfo* test = nullptr;
  DWORD since = 0;
  bool reported = false;
};

Current current;
DWORD limitMs = 60000;

// Never sends a message: the window's own thread may be the one stuck.
void PrintText(const char* what, HWND h) {
  wchar_t text[160] = L"";
  InternalGetWindowText(h, text, sizeof text / sizeof text[0]);
  std::fprintf(stderr, "%s '%ls'", what, text);
}

BOOL CALLBACK PrintWindow(HWND h, LPARAM) {
  DWORD process = 0;
  const DWORD thread = GetWindowThreadProcessId(h, &process);
  if (process != GetCurrentProcessId() || !IsWindowVisible(h)) return TRUE;
  char name[64] = "";
  GetClassNameA(h, name, sizeof name);
  std::fprintf(stderr, "  thread %lu: class '%s',", static_cast<unsigned long>(thread), name);
  PrintText(" caption", h);
  // A message box's text is its static control 0xFFFF.
  if (HWND text = GetDlgItem(h, 0xFFFF)) PrintText(", text", text);
  std::fputc('\n', stderr);
  return TRUE;
}

DWORD WINAPI Watch(void*) {
  for (;;) {
    Sleep(1000);
    const testing::TestInfo* test = nullptr;
    DWORD seconds = 0;
    EnterCriticalSection(&current.lock);
    const DWORD ran = GetTickCount() - current.since;
    if (current.test != nullptr && !current.reported && ran >= limitMs) {
      current.reported = true;
      test = current.test;
      seconds = ran / 1000;
    }
    LeaveCriticalSection(&current.lock);
    if (test == nullptr) continue;
    std::fprintf(stderr, "still running: %s.%s, for %lu s; the program's visible windows:\n", test->test_suite_name(),
                 test->name(), static_cast<unsigned long>(seconds));
    EnumWindows(PrintWindow, 0);
    std::fflush(stderr);
  }
}

class StillRunning : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo& test) override { Set(&test); }
  void OnTestEnd(const testing::TestInfo&) override { Set(nullptr); }
  static void Set(const testing::TestInfo* test) {
    EnterCriticalSection(&current.lock);
    current.test = test;
    current.since = GetTickCount();
    current.reported = false;
    LeaveCriticalSection(&current.lock);
  }
};

struct Install {
  Install() {
    if (const char* s = std::getenv("KELVANE_TEST_STILL_RUNNING")) limitMs = static_cast<DWORD>(std::atoi(s)) * 1000;
    if (limitMs == 0) return;
    InitializeCriticalSection(&current.lock);
    testing::UnitTest::GetInstance()->listeners().Append(new StillRunning);
    if (HANDLE h = CreateThread(nullptr, 0, Watch, nullptr, 0, nullptr)) CloseHandle(h);
  }
} install;

}  // namespace
