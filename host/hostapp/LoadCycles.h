// What loading and unloading a DLL again and again leaves in the process:
// heap, TLS indexes and handles, as a host that loads a plug-in per
// document would see them grow. Under this Wine the system's own counters
// (handle count, private bytes) read 0, so each is measured directly.
#ifndef KELVANE_LOAD_CYCLES_H
#define KELVANE_LOAD_CYCLES_H

#include <string>

namespace kvhost {

// What one load and unload left, on average over the cycles measured.
struct LoadCycleCost {
  bool loaded = false;   // false if a load failed (the figures are then 0)
  double heapBytes = 0;  // busy bytes in all heaps of the process
  double tlsIndexes = 0;
  double handles = 0;
};

// The bytes of every busy block in all heaps of the process.
long long BusyHeapBytes();

// Loads and unloads `dll` (a full path) twice to let one-time work of the
// system settle, then `cycles` times, measuring before and after those.
LoadCycleCost MeasureLoadCycles(const std::string& dll, int cycles);

}  // namespace kvhost

#endif
