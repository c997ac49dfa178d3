#include "LoadCycles.h"

#include <windows.h>

#include <vector>

namespace kvhost {

long long BusyHeapBytes() {
  std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 16);
  const DWORD count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
  long long bytes = 0;
  for (DWORD i = 0; i < count && i < heaps.size(); ++i) {
    if (!HeapLock(heaps[i])) continue;
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heaps[i], &entry)) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += entry.cbData;
    }
    HeapUnlock(heaps[i]);
  }
  return bytes;
}

namespace {

// The system gives at most 1,088 TLS indexes to a process.
int FreeTlsIndexes() {
  std::vector<DWORD> taken;
  for (;;) {
    const DWORD index = TlsAlloc();
    if (index == TLS_OUT_OF_INDEXES) break;
    taken.push_back(index);
  }
  for (DWORD index : taken) TlsFree(index);
  return static_cast<int>(taken.size());
}

// Handle values are handed out lowest free first, four apart: the value a
// new handle gets grows by 4 for each handle left open below it.
unsigned long NextHandleValue() {
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  CloseHandle(event);
  return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(event));
}

bool Cycle(const std::string& dll) {
  HMODULE module = LoadLibraryA(dll.c_str());
  if (module == nullptr) return false;
  FreeLibrary(module);
  return true;
}

}  // namespace

LoadCycleCost MeasureLoadCycles(const std::string& dll, int cycles) {
  LoadCycleCost cost;
  if (cycles <= 0 || !Cycle(dll) || !Cycle(dll)) return cost;
  const long long heapBefore = BusyHeapBytes();
  const int tlsBefore = FreeTlsIndexes();
  const unsigned long handleBefore = NextHandleValue();
  for (int i = 0; i < cycles; ++i) {
    if (!Cycle(dll)) return cost;
  }
  cost.loaded = true;
  cost.heapBytes = static_cast<double>(BusyHeapBytes() - heapBefore) / cycles;
  cost.tlsIndexes = static_cast<double>(tlsBefore - FreeTlsIndexes()) / cycles;
  cost.handles = (static_cast<double>(NextHandleValue()) - static_cast<double>(handleBefore)) / 4.0 / cycles;
  return cost;
}

}  // namespace kvhost
