// The plug-in's side of the host's tSX API: the API slots through which every
// one of the 311 names is called once bound, and the loader that binds them.
// The types of the calls are in tsxSignatures.h. No windows.h here, so
// portable code (the rig logic, native tests) can use it.
#ifndef KELVANE_TSX_TYPES_H
#define KELVANE_TSX_TYPES_H

#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>

#include "core/Exception.h"
#include "plugin/tsxApiList.h"
#include "plugin/tsxSignatures.h"

// A name the host library does not export.
KELVANE_DECLARE_EXCEPTION(EtsxFunctionNotFound, Exception);
// A call into the host that raised a structured exception instead of returning.
KELVANE_DECLARE_EXCEPTION(EtsxHostCallFailed, Exception);

// Raised by a call through a slot that no binding has filled (for instance the
// tier-2 names on a host older than 310): an error the surrounding operation
// reports, never a jump to address 0.
[[noreturn]] void RaiseUnboundTsxSlot(const char* name);

// Runs thunk(context) as one call into the host. On Windows a structured
// exception raised inside it (the host's way of failing a call, or a crash in
// the host) is caught and rethrown from our own frame as EtsxHostCallFailed
// naming `name` and the exception code; elsewhere it calls straight through.
inline void GuardedHostCall(const char* name, void (*thunk)(void* context), void* context);

// Runs body() with one guard for all the calls it makes through the slots
// itself, instead of one guard each: a frame of a run makes 13 of them, and
// a guard costs several times the call. Each call notes its name in the
// guard while it is in progress, so that a structured exception inside it
// becomes the same EtsxHostCallFailed as with its own guard, and the calls
// after it are not made. What the body raises between the calls, in code of
// ours, is not taken: it goes on as it would without the batch. A call made
// while another is in progress (from code the host calls back) has its own
// guard. The error is raised from here, after a jump past the body's frames
// in which none of their destructors run: the body must hold nothing that
// needs one. A C++ error thrown in the body leaves by the usual unwinding.
template <class Body>
void GuardedHostCalls(Body&& body);

// The guard itself: runs thunk(context) and answers the code of the
// structured exception raised inside it, 0 when it returned. *call names
// the host function called (null for a batch, whose calls set it); after a
// failure it names the one that failed.
uint32_t RunGuarded(const char** call, void (*thunk)(void* context), void* context);
// The error for a failed call, kept out of line and off the path of a call
// that returns.
[[noreturn, gnu::cold]] void RaiseHostCallFailed(const char* name, uint32_t code);

inline void GuardedHostCall(const char* name, void (*thunk)(void* context), void* context) {
  if (const uint32_t code = RunGuarded(&name, thunk, context)) RaiseHostCallFailed(name, code);
}

template <class Body>
void GuardedHostCalls(Body&& body) {
  using B = std::remove_reference_t<Body>;
  const char* call = nullptr;
  const uint32_t code =
      RunGuarded(&call, [](void* b) { (*static_cast<B*>(b))(); }, const_cast<void*>(static_cast<const void*>(&body)));
  if (code != 0) RaiseHostCallFailed(call, code);
}

#if defined(_WIN32)
// An exception registration record as the system walks it from fs:[0] (its
// first two fields are the system's layout), followed by what the guard's
// handler needs: where to resume, the code noted, the call in progress.
struct HostCallGuardRecord {
  HostCallGuardRecord* previous;
  void* handler;
  void* resume[5];  // __builtin_setjmp buffer
  uint32_t code;
  // The host function being called; null between the calls of a batch,
  // where an exception is not the host's.
  const char* call;
  bool batch;
  HostCallGuardRecord* outerBatch;  // the batch open before this one
};

// The innermost batch whose body runs, or null. Its calls use it only while
// it is the newest record on their own thread's chain.
extern HostCallGuardRecord* OpenHostCallBatch;

inline HostCallGuardRecord* ExceptionListTop() {
  HostCallGuardRecord* record;
  __asm__ volatile("movl %%fs:0, %0" : "=r"(record));
  return record;
}

// The batch a call made here belongs to: open, newest on this thread's
// chain, and with no call in progress; else null, and the call guards itself.
inline HostCallGuardRecord* BatchForCall() {
  HostCallGuardRecord* batch = OpenHostCallBatch;
  if (batch == nullptr || batch != ExceptionListTop() || batch->call != nullptr) return nullptr;
  return batch;
}

// Marks a call of a batch in progress for its length, however it ends.
class BatchedCall {
 public:
  BatchedCall(HostCallGuardRecord* batch, const char* name) : batch_(batch) { batch_->call = name; }
  ~BatchedCall() { batch_->call = nullptr; }
  BatchedCall(const BatchedCall&) = delete;
  BatchedCall& operator=(const BatchedCall&) = delete;

 private:
  HostCallGuardRecord* batch_;
};
#endif

// The untyped part of a slot: what the binder and the tests see of it.
class TsxSlotBase {
 public:
  constexpr explicit TsxSlotBase(const char* name) : name_(name) {}
  TsxSlotBase(const TsxSlotBase&) = delete;
  TsxSlotBase& operator=(const TsxSlotBase&) = delete;

  const char* Name() const { return name_; }
  void* Address() const { return address_; }
  bool IsBound() const { return address_ != nullptr; }
  void Bind(void* address) { address_ = address; }

 protected:
  void* address_ = nullptr;
  const char* name_;
};

// One API slot: a function pointer known by its function's name. Constant-
// initialised to empty, so it is null before any module constructor runs.
template <typename Fn>
class TsxSlot;

template <typename R, typename... A>
class TsxSlot<R(TSX_CDECL*)(A...)> : public TsxSlotBase {
 public:
  using Pointer = R(TSX_CDECL*)(A...);
  constexpr explicit TsxSlot(const char* name) : TsxSlotBase(name) {}

  R operator()(A... args) const {
    if (address_ == nullptr) RaiseUnboundTsxSlot(name_);
    Pointer fn = reinterpret_cast<Pointer>(address_);
#if defined(_WIN32)
    if (HostCallGuardRecord* batch = BatchForCall()) {
      BatchedCall inProgress(batch, name_);
      return fn(args...);
    }
    // The arguments travel to the guarded call in a record on our stack; the
    // thunk is the only code that runs inside the guard.
    if constexpr (std::is_void_v<R>) {
      struct Call {
        Pointer fn;
        std::tuple<A...> args;
      } call{fn, std::tuple<A...>(args...)};
      GuardedHostCall(
          name_, [](void* p) { auto* c = static_cast<Call*>(p); std::apply(c->fn, c->args); },
          &call);
    } else {
      struct Call {
        Pointer fn;
        std::tuple<A...> args;
        R result;
      } call{fn, std::tuple<A...>(args...), R{}};
      GuardedHostCall(
          name_,
          [](void* p) {
            auto* c = static_cast<Call*>(p);
            c->result = std::apply(c->fn, c->args);
          },
          &call);
      return call.result;
    }
#else
    return fn(args...);
#endif
  }
};

// The 311 slots, named exactly like the host's functions.
#define TSX_DECLARE_SLOT(tier, name, type) extern TsxSlot<type> name;
TSX_API_ALL(TSX_DECLARE_SLOT)
#undef TSX_DECLARE_SLOT

// ---- The loader: binds the slots from tsxapi.dll at run time. ----

// A loaded host library; null means none.
using TsxLibrary = void*;

// The tsxapi.dll held since the last data query; set only after a load and
// binding that raised no error.
extern TsxLibrary TsxApiLibrary;

// The API levels a binding reaches.
enum : int16_t { kTsxApiNone = 0, kTsxApi300 = 300, kTsxApi310 = 310, kTsxApi320 = 320 };

// Releases the library held, loads "tsxapi.dll" afresh and binds it; returns
// the API level. A library that cannot be loaded, or a binding that raises,
// leaves no library held and passes the error on.
int16_t LoadTsxApi();
// Releases the library held, if any; the slots keep their values.
void UnloadTsxApi();
// Binds the three tiers as far as the library and its version number allow.
int16_t BindTsxApi(TsxLibrary library);
// Bind one tier in list order; false (and the error dropped) at the first
// name that fails, leaving it and the names after it as they were.
bool BindApiTier1(TsxLibrary library);
bool BindApiTier2(TsxLibrary library);
bool BindApiTier3(TsxLibrary library);
// The entry address of `name`; raises EtsxFunctionNotFound.
void* GetTsxProc(TsxLibrary library, const char* name);
// Raises the load error for a system error code, with the system's text.
[[noreturn]] void RaiseApiLoadError(uint32_t code);

// The slots of tier 1, 2 or 3 in binding order.
struct TsxTier {
  TsxSlotBase* const* slots;
  int count;
};
TsxTier TsxApiTier(int tier);

// What the loader needs of the system. The Windows build uses LoadLibrary,
// GetProcAddress and FormatMessage; tests put their own in its place.
struct TsxApiSystem {
  // Loads a library by file name; null on failure, with the reason in *error.
  TsxLibrary (*load)(const char* fileName, uint32_t* error);
  void (*release)(TsxLibrary library);
  // The export of exactly this name, or null.
  void* (*lookup)(TsxLibrary library, const char* name);
  // The system's message text for an error code, as the system formats it.
  std::string (*message)(uint32_t code);
};
// The platform's own services.
const TsxApiSystem& TsxPlatformSystem();
// Replaces the services the loader uses; null restores the platform's.
void SetTsxApiSystem(const TsxApiSystem* system);

// The system's message with every trailing control character, blank and full
// stop removed, as the load error shows it.
std::string TrimSystemMessage(std::string text);

#endif
