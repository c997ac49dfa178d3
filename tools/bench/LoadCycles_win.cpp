// What each load and unload of a plug-in leaves in the host process: heap
// bytes, TLS indexes and handles per cycle, for several rounds.
//   load_cycles.exe <plug-in file> [cycles per round, default 200] [rounds, default 3]
// A plug-in that reads and writes the settings key does so at every cycle.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/hostapp/LoadCycles.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: load_cycles <plug-in file> [cycles per round] [rounds]\n");
    return 2;
  }
  const int cycles = argc > 2 ? std::atoi(argv[2]) : 200;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
  if (cycles <= 0 || rounds <= 0) {
    std::fprintf(stderr, "load_cycles: cycles and rounds must be positive\n");
    return 2;
  }
  std::printf("%s, %d cycles a round; left per cycle:\n", argv[1], cycles);
  for (int round = 1; round <= rounds; ++round) {
    const kvhost::LoadCycleCost cost = kvhost::MeasureLoadCycles(argv[1], cycles);
    if (!cost.loaded) {
      std::fprintf(stderr, "load_cycles: %s did not load\n", argv[1]);
      return 1;
    }
    std::printf("  round %d: %8.1f heap bytes  %5.2f TLS indexes  %5.2f handles\n", round, cost.heapBytes,
                cost.tlsIndexes, cost.handles);
  }
  return 0;
}
