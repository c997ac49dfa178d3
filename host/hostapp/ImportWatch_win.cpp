/*
 * Puts wrappers in place of a loaded module's imported functions, by rewriting the slots of its
 * import address table. Each wrapper calls the real function, returns its result unchanged and
 * notes in the shared record what concerned the host library. Handles noted at a load decide which
 * later releases and lookups count, so a module must be redirected before it loads the library.
 * ObservedApiLevel then works out from the recorded lookups how far a binding got.
 */
#include "ImportWatch.h"

#include <windows.h>

#include <cstring>
#include <map>

#include "plugin/tsxApiList.h"

namespace kvhost {
namespace {

HostLibraryUse use;
std::vector<HMODULE> hostHandles;  // handles the plug-in got for tsxapi.dll

// Compares the part after the last slash of either kind, ignoring case. The bare name counts too,
// because LoadLibraryA adds ".dll" to a name without an extension.
bool IsHostLibraryName(const char* name) {
  if (name == nullptr) return false;
  const char* base = name;
  for (const char* p = name; *p; ++p) {
    if (*p == '\\' || *p == '/') base = p + 1;
  }
  return lstrcmpiA(base, "tsxapi.dll") == 0 || lstrcmpiA(base, "tsxapi") == 0;
}

bool IsHostHandle(HMODULE module) {
  for (HMODULE h : hostHandles) {
    if (h == module) return true;
  }
  return false;
}

HMODULE WINAPI WatchedLoadLibraryA(LPCSTR name) {
  HMODULE module = LoadLibraryA(name);
  if (IsHostLibraryName(name)) {
    // The bookkeeping may change the thread's last error, which a caller reads after a failed
    // load, so it is kept and put back.
    DWORD error = GetLastError();
    if (module != nullptr) {
      ++use.loads;
      // Starts the list afresh, so that it describes one binding and not several run together.
      use.lookups.clear();
      hostHandles.push_back(module);
    } else {
      ++use.failedLoads;
    }
    SetLastError(error);
  }
  return module;
}

BOOL WINAPI WatchedFreeLibrary(HMODULE module) {
  // Counted before the call and whatever it returns. The handle stays listed until the reset.
  if (IsHostHandle(module)) ++use.releases;
  return FreeLibrary(module);
}

FARPROC WINAPI WatchedGetProcAddress(HMODULE module, LPCSTR name) {
  FARPROC address = GetProcAddress(module, name);
  // Names by ordinal are not ours to watch.
  if (IsHostHandle(module) && reinterpret_cast<ULONG_PTR>(name) > 0xFFFF) {
    DWORD error = GetLastError();
    // `name` is a real string here; a value up to 0xFFFF is an ordinal and could not be read as
    // text.
    use.lookups.push_back({name, address != nullptr});
    SetLastError(error);
  }
  return address;
}

void Patch(void** slot, void* replacement) {
  DWORD old = 0;
  // The import table may lie in read-only memory, so the page is made writable for the one store
  // and then gets its old protection back.
  VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &old);
  *slot = replacement;
  VirtualProtect(slot, sizeof(void*), old, &old);
}

const std::map<std::string, int>& TierOfName() {
  static const std::map<std::string, int> tiers = [] {
    std::map<std::string, int> m;
#define KV_TIER_OF(tier, name, type) m[#name] = tier;
    TSX_API_ALL(KV_TIER_OF)
#undef KV_TIER_OF
    return m;
  }();
  return tiers;
}

}  // namespace

// Walks the import descriptors of a 32-bit module up to the one with no name. Several may name the
// same DLL, so the search goes on when one lacks the function.
void* RedirectImport(void* moduleHandle, const char* dll, const char* function, void* replacement) {
  auto* base = static_cast<unsigned char*>(moduleHandle);
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  IMAGE_DATA_DIRECTORY dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (dir.VirtualAddress == 0) return nullptr;
  for (auto* imp = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); imp->Name != 0; ++imp) {
    if (lstrcmpiA(reinterpret_cast<char*>(base + imp->Name), dll) != 0) continue;
    // The loader overwrites FirstThunk with addresses, while OriginalFirstThunk keeps the names.
    // Both arrays run in step, so the index of the name is that of the slot.
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + (imp->OriginalFirstThunk ? imp->OriginalFirstThunk : imp->FirstThunk));
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + imp->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (names->u1.Ordinal & IMAGE_ORDINAL_FLAG32) continue;
      const char* fn = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData)->Name;
      if (std::strcmp(fn, function) != 0) continue;
      auto** slot = reinterpret_cast<void**>(&slots->u1.Function);
      void* previous = *slot;
      Patch(slot, replacement);
      return previous;
    }
  }
  return nullptr;
}

bool WatchHostLibraryUse(void* moduleHandle) {
  int patched = 0;
  patched += RedirectImport(moduleHandle, "KERNEL32.dll", "LoadLibraryA",
                            reinterpret_cast<void*>(&WatchedLoadLibraryA)) != nullptr;
  patched += RedirectImport(moduleHandle, "KERNEL32.dll", "FreeLibrary",
                            reinterpret_cast<void*>(&WatchedFreeLibrary)) != nullptr;
  patched += RedirectImport(moduleHandle, "KERNEL32.dll", "GetProcAddress",
                            reinterpret_cast<void*>(&WatchedGetProcAddress)) != nullptr;
  return patched > 0;
}

HostLibraryUse HostLibraryUseSoFar() { return use; }

// Also forgets the handles: a library the plug-in still holds is not watched again until its next
// load.
void ResetHostLibraryUse() {
  use = HostLibraryUse();
  hostHandles.clear();
}

// Counts the found names of each tier and stops at the first incomplete one. With tiers 1 and 2
// complete and one name of tier 3 missing the result is 310. Names outside the list are ignored.
int ObservedApiLevel(const std::vector<Lookup>& lookups) {
  if (lookups.empty()) return -1;
  int found[4] = {0, 0, 0, 0};
  for (const Lookup& l : lookups) {
    auto it = TierOfName().find(l.name);
    if (it != TierOfName().end() && l.found) ++found[it->second];
  }
  if (found[1] < kTsxTier1Count) return 0;
  if (found[2] < kTsxTier2Count) return 300;
  if (found[3] < kTsxTier3Count) return 310;
  return 320;
}

}  // namespace kvhost
