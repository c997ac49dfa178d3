// Times the location picker opening and closing with a locations file: the
// picker made, its list read into the real combo box and shown, as
// "Get/Set location" does it; then freed, writing the list back. Prints the
// fastest, median and slowest of the repetitions.
//
//   locator_open_time.exe <locations file> [repetitions]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "locator/frmLocator.h"
#include "settings/IniFile.h"
#include "settings/MemoryRegistry.h"
#include "sun/frmMain.h"
#include "tools/bench/BenchTiming_win.h"

namespace {

void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

void Print(const char* what, const std::vector<double>& times) {
  const bench::Spread s = bench::SpreadOf(times);
  std::printf("%s: fastest %.3f s, median %.3f s, slowest %.3f s (%zu runs)\n", what, s.low, s.median, s.high,
              times.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: locator_open_time.exe <locations file> [repetitions]\n");
    return 2;
  }
  const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  TMemoryRegistry registry;
  TIni ini(registry);
  ini.PathLoc = argv[1];
  Ini = &ini;
  TfMain* main = new TfMain;
  main->Create(nullptr);
  main->Show();
  Pump();

  std::vector<double> open, close;
  int items = 0;
  for (int i = 0; i < repetitions; ++i) {
    const double start = bench::Seconds();
    TfLocator* picker = new TfLocator(*main);
    picker->Create(nullptr);
    picker->Show();
    Pump();
    const double shown = bench::Seconds();
    items = picker->Combo->ItemCount();
    picker->Free();
    const double freed = bench::Seconds();
    open.push_back(shown - start);
    close.push_back(freed - shown);
  }
  main->Free();
  Ini = nullptr;
  std::printf("%s: %d entries\n", argv[1], items);
  Print("open (read into the list, shown)", open);
  Print("close (list written back)", close);
  return 0;
}
