// The stand-in host library's own memory. The library replaces the global
// operator new and delete for its C++ code, so that it knows what it holds,
// can be held below what the process could get (kvHostSetAllocationLimit:
// a test reaches the end of the memory in megabytes, not gigabytes), and
// keeps a reserve: a block held back while the host API calls grow the
// scene, and given up when one of them finds no memory, so that what comes
// after the failure (the plug-in's report, a program reading the scene or
// writing its JSON) still finds some. The next host API call that finds
// room takes the reserve again. Windows only (HostMemory_win.cpp), but no
// windows.h here.
#ifndef KELVANE_HOST_MEMORY_H
#define KELVANE_HOST_MEMORY_H

#include <cstddef>

namespace kvhost {

// The most the library may hold, the reserve included; 0: no limit but the
// process's. An allocation past it fails as one past the process's does.
void SetAllocationLimit(size_t bytes);
// What the library holds now, the reserve included.
size_t AllocatedBytes();

constexpr size_t kReserveBytes = 4u << 20;
bool ReserveHeld();
// Takes the reserve when it is not held and there is room for it.
void TakeReserve();
// Gives the reserve up; false when it was not held.
bool ReleaseReserve();

}  // namespace kvhost

#endif
