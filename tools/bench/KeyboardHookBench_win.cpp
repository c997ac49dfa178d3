// What the toolkit's keyboard hook costs the thread's message loop: the time
// to take a message from the queue and dispatch it, with the hook in place
// and without, for a key typed into the main window's latitude field (the
// hook asks the field what it wants and lets the key through) and for a
// message that is no key. Each round posts the messages, then takes them all
// as a host's loop does (PeekMessage, TranslateMessage, DispatchMessage).
//
//   keyboard_hook_bench.exe [messages per round, default 5000, at most 9000] [rounds, default 9]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "settings/IniFile.h"
#include "settings/MemoryRegistry.h"
#include "sun/frmMain.h"
#include "toolkit/Keyboard.h"
#include "tools/bench/BenchTiming_win.h"

namespace {

// Nanoseconds per message for `count` copies of one message to `target`.
double TakeMessages(HWND target, UINT message, WPARAM wParam, LPARAM lParam, long count) {
  for (long i = 0; i < count; ++i) PostMessageA(target, message, wParam, lParam);
  const double start = bench::Seconds();
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return (bench::Seconds() - start) * 1e9 / static_cast<double>(count);
}

}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::atol(argv[1]) : 5000L;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 9;
  // A thread's queue holds 10,000 posted messages at most.
  if (count <= 0 || count > 9000 || rounds <= 0) {
    std::fprintf(stderr, "usage: keyboard_hook_bench [messages per round, 1 to 9000] [rounds]\n");
    return 2;
  }
  TMemoryRegistry registry;
  TIni ini(registry);
  Ini = &ini;
  TfMain* main = new TfMain;
  main->Create(nullptr);
  main->Show();
  HWND field = main->LocLat->Handle();
  SetFocus(field);
  std::vector<double> keyWith, keyWithout, otherWith, otherWithout;
  for (int round = 0; round < rounds; ++round) {
    KeepKeyboardHook();
    keyWith.push_back(TakeMessages(field, WM_KEYDOWN, VK_RIGHT, 1, count));
    otherWith.push_back(TakeMessages(field, WM_USER, 0, 0, count));
    ReleaseKeyboardHook();
    keyWithout.push_back(TakeMessages(field, WM_KEYDOWN, VK_RIGHT, 1, count));
    otherWithout.push_back(TakeMessages(field, WM_USER, 0, 0, count));
  }
  main->Free();
  Ini = nullptr;
  std::printf("%ld messages x %d rounds, ns per message taken and dispatched: median (min-max)\n", count, rounds);
  const struct {
    const char* what;
    const std::vector<double>& times;
  } rows[] = {{"key, hook in place ", keyWith},
              {"key, no hook       ", keyWithout},
              {"other, hook in place", otherWith},
              {"other, no hook      ", otherWithout}};
  for (const auto& row : rows) {
    const bench::Spread s = bench::SpreadOf(row.times);
    std::printf("  %s %8.0f (%.0f-%.0f)\n", row.what, s.median, s.low, s.high);
  }
  return 0;
}
