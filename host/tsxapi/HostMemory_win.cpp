// The library's operator new and delete over the C runtime's heap, counting
// what is held by each block's size as the heap keeps it (_msize), so that
// a block freed anywhere in the library is counted out as it was counted in.
#include "host/tsxapi/HostMemory.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// The scene's JSON is printed on several threads, which allocate too.
std::atomic<size_t> held{0};
std::atomic<size_t> limit{0};
std::atomic<void*> reserve{nullptr};

void* Allocate(size_t size) noexcept {
  if (size == 0) size = 1;
  const size_t most = limit.load(std::memory_order_relaxed);
  if (most != 0 && (size > most || held.load(std::memory_order_relaxed) > most - size)) return nullptr;
  void* p = std::malloc(size);
  if (p != nullptr) held.fetch_add(_msize(p), std::memory_order_relaxed);
  return p;
}

void Free(void* p) noexcept {
  if (p == nullptr) return;
  held.fetch_sub(_msize(p), std::memory_order_relaxed);
  std::free(p);
}

void* AllocateOrThrow(size_t size) {
  void* p = Allocate(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

namespace kvhost {

void SetAllocationLimit(size_t bytes) { limit.store(bytes, std::memory_order_relaxed); }

size_t AllocatedBytes() { return held.load(std::memory_order_relaxed); }

bool ReserveHeld() { return reserve.load(std::memory_order_relaxed) != nullptr; }

void TakeReserve() {
  if (ReserveHeld()) return;
  void* block = Allocate(kReserveBytes);
  void* none = nullptr;
  if (block != nullptr && !reserve.compare_exchange_strong(none, block)) Free(block);
}

bool ReleaseReserve() {
  void* block = reserve.exchange(nullptr);
  Free(block);
  return block != nullptr;
}

}  // namespace kvhost

void* operator new(size_t size) { return AllocateOrThrow(size); }
void* operator new[](size_t size) { return AllocateOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, size_t) noexcept { Free(p); }
void operator delete[](void* p, size_t) noexcept { Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }
