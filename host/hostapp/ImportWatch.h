// Watches what a loaded plug-in asks of the system about the host library:
// its loads and releases of tsxapi.dll and every export it looks up there.
// The host sees this from outside, by redirecting the plug-in's own imports
// of LoadLibraryA, FreeLibrary and GetProcAddress; the plug-in is not asked.
#ifndef KELVANE_IMPORT_WATCH_H
#define KELVANE_IMPORT_WATCH_H

#include <string>
#include <vector>

namespace kvhost {

struct Lookup {
  std::string name;
  bool found;
};

struct HostLibraryUse {
  int loads = 0;          // successful LoadLibraryA("tsxapi.dll")
  int failedLoads = 0;
  int releases = 0;       // FreeLibrary of a handle it got that way
  // The lookups since the last load, in order.
  std::vector<Lookup> lookups;
};

// Points the import of `function` from `dll` (as the import table names it,
// "USER32.dll") of `module` (an HMODULE) at `replacement`, as a host watches
// what a plug-in asks of the system; returns what it pointed at before, or
// null when the module does not import that function by name.
void* RedirectImport(void* module, const char* dll, const char* function, void* replacement);

// Redirects the imports of `module` (an HMODULE). False if the module
// imports none of the three functions from KERNEL32.
bool WatchHostLibraryUse(void* module);
HostLibraryUse HostLibraryUseSoFar();
void ResetHostLibraryUse();

// The API level that a binding with these lookups reached: 0 when a name of
// tier 1 was missing, 300 when tier 2 was not asked for or lacked a name, 310
// likewise for tier 3, otherwise 320; -1 when nothing was looked up.
int ObservedApiLevel(const std::vector<Lookup>& lookups);

}  // namespace kvhost

#endif
