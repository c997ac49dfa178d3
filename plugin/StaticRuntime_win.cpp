// What the statically linked C and C++ runtime keeps for the life of the
// process, given back when the plug-in leaves it. Without this, every load
// and unload of the DLL leaves behind
//   - the C++ runtime's emergency pool for exceptions thrown when memory is
//     short (18,944 bytes, allocated before any code of ours runs);
//   - one TLS index and two handles (a thread and an event): the POSIX
//     thread layer keeps a record of each thread that calls it, and the
//     unwinder's registration of the DLL's frame tables at load makes the
//     loading thread such a thread. TLS indexes are few (1,088 per
//     process); when they run out, the next load of the plug-in ends the
//     host process without a word.
// Every DLL built on the frame links this file with the option
// -Wl,--wrap=_imp__TlsAlloc@0 (see kelvane_plugin), which routes the
// runtime's TlsAlloc calls through RecordingTlsAlloc below.
#include <windows.h>

#include <cstdlib>

namespace __gnu_cxx {
// The C++ runtime's own release of its emergency pool; nothing may throw
// after it.
void __freeres();
}  // namespace __gnu_cxx

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

// The TLS indexes this module's runtime allocated. Our own code allocates
// none; the thread layer allocates one.
DWORD tlsIndexes[4];
int tlsIndexCount = 0;

DWORD WINAPI RecordingTlsAlloc() {
  extern DWORD(WINAPI* const realTlsAlloc)() __asm__("___real__imp__TlsAlloc@0");
  const DWORD index = realTlsAlloc();
  if (index != TLS_OUT_OF_INDEXES && tlsIndexCount < 4) tlsIndexes[tlsIndexCount++] = index;
  return index;
}

// This module's TLS callbacks, as the system calls them when a thread
// leaves: the thread layer then closes the handles of its record of the
// calling thread and runs its thread-specific destructors (which free the
// per-thread exception data). The C runtime's own callbacks do nothing for
// a thread detach after the process detach they have already seen.
void RunThreadDetachCallbacks() {
  // The image as the loader mapped it, from its first byte.
  const uintptr_t base = reinterpret_cast<uintptr_t>(&__ImageBase);
  const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + __ImageBase.e_lfanew);
  const IMAGE_DATA_DIRECTORY& entry = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_TLS];
  if (entry.VirtualAddress == 0) return;
  const auto* directory = reinterpret_cast<const IMAGE_TLS_DIRECTORY*>(base + entry.VirtualAddress);
  auto* callback = reinterpret_cast<PIMAGE_TLS_CALLBACK*>(directory->AddressOfCallBacks);
  for (; callback != nullptr && *callback != nullptr; ++callback) {
    (*callback)(reinterpret_cast<void*>(base), DLL_THREAD_DETACH, nullptr);
  }
}

void ReleaseStaticRuntime() {
  RunThreadDetachCallbacks();
  __gnu_cxx::__freeres();
  while (tlsIndexCount > 0) TlsFree(tlsIndexes[--tlsIndexCount]);
}

// Registered before any other constructor of ours runs, so that it runs
// after every static destructor, as the last of the module's exit
// functions.
__attribute__((constructor(101))) void RegisterRuntimeRelease() { std::atexit(ReleaseStaticRuntime); }

}  // namespace

extern "C" DWORD(WINAPI* const wrapTlsAlloc)() __asm__("___wrap__imp__TlsAlloc@0");
DWORD(WINAPI* const wrapTlsAlloc)() = RecordingTlsAlloc;
