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
void GuardedHostCall(const char* name, void (*thunk)(void* context), void* context);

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
