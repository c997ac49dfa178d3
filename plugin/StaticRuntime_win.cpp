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
//     host process without a word;
//   - 244 bytes of the thread layer's own: the emptied record of the loading
//     thread, which it keeps on a list for reuse, and the three mutexes that
//     it makes on first use for statically initialised ones (its own list's,
//     pthread_once's, and the C++ runtime's guard of local statics). Nothing
//     ever frees them, and they are reachable only from the thread layer's
//     private variables.
// Every DLL built on the frame links this file with the options that
// kelvane_plugin sets:
//   -Wl,--wrap=_imp__TlsAlloc@0 routes the runtime's TlsAlloc calls through
//     RecordingTlsAlloc below;
//   a copy of the thread layer's library whose calls of malloc, calloc,
//     realloc, free and strdup are renamed to the ThreadLayer functions
//     below, which serve them from a heap of this DLL's own;
//   -Wl,-e,_KelvaneDllEntry@12 makes KelvaneDllEntry the DLL's entry point,
//     which destroys that heap once the runtime's own entry point has
//     finished the unload.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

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
// after every static destructor: the last of the module's exit functions
// but the unwinder's release of the frame tables, registered before it.
__attribute__((constructor(101))) void RegisterRuntimeRelease() { std::atexit(ReleaseStaticRuntime); }

}  // namespace

extern "C" DWORD(WINAPI* const wrapTlsAlloc)() __asm__("___wrap__imp__TlsAlloc@0");
DWORD(WINAPI* const wrapTlsAlloc)() = RecordingTlsAlloc;

// --- The thread layer's heap --------------------------------------------------
//
// Its first blocks are taken for the unwinder's registration of the DLL's
// frame tables, the first of the DLL's constructors, and its last use is
// the release of those tables, the first exit function registered and so
// the last one run. Only the entry point's return from the process detach
// comes after both.

namespace {

HANDLE threadLayerHeap = nullptr;

HANDLE ThreadLayerHeap() {
  HANDLE heap = threadLayerHeap;
  if (heap != nullptr) return heap;
  HANDLE created = HeapCreate(0, 0, 0);
  if (created == nullptr) return nullptr;
  heap = InterlockedCompareExchangePointer(&threadLayerHeap, created, nullptr);
  if (heap == nullptr) return created;
  HeapDestroy(created);  // another thread made it first
  return heap;
}

}  // namespace

// The C library's contracts, as the thread layer relies on them.
extern "C" void* KelvaneThreadLayerMalloc(std::size_t size) {
  HANDLE heap = ThreadLayerHeap();
  return heap != nullptr ? HeapAlloc(heap, 0, size != 0 ? size : 1) : nullptr;
}

extern "C" void* KelvaneThreadLayerCalloc(std::size_t count, std::size_t size) {
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  HANDLE heap = ThreadLayerHeap();
  const std::size_t bytes = count * size;
  return heap != nullptr ? HeapAlloc(heap, HEAP_ZERO_MEMORY, bytes != 0 ? bytes : 1) : nullptr;
}

extern "C" void KelvaneThreadLayerFree(void* block) {
  if (block != nullptr) HeapFree(threadLayerHeap, 0, block);
}

extern "C" void* KelvaneThreadLayerRealloc(void* block, std::size_t size) {
  if (block == nullptr) return KelvaneThreadLayerMalloc(size);
  if (size == 0) {
    KelvaneThreadLayerFree(block);
    return nullptr;
  }
  // On failure the block stays as it was, as realloc's does.
  return HeapReAlloc(threadLayerHeap, 0, block, size);
}

extern "C" char* KelvaneThreadLayerStrdup(const char* text) {
  if (text == nullptr) return nullptr;
  const std::size_t size = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(KelvaneThreadLayerMalloc(size));
  if (copy != nullptr) std::memcpy(copy, text, size);
  return copy;
}

// The runtime's entry point: the C runtime's start-up and exit, and DllMain
// within them.
extern "C" BOOL WINAPI DllMainCRTStartup(HINSTANCE instance, DWORD reason, LPVOID reserved);

extern "C" BOOL WINAPI KelvaneDllEntry(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  const BOOL result = DllMainCRTStartup(instance, reason, reserved);
  // Only when the DLL is unloaded from a running process: at process exit
  // (reserved not null) the system has ended the other threads wherever they
  // were, inside the heap's lock too, and takes every heap anyway.
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr && threadLayerHeap != nullptr) {
    HeapDestroy(threadLayerHeap);
    threadLayerHeap = nullptr;
  }
  return result;
}
