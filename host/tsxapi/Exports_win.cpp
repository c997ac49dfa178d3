// The exports of the stand-in tsxapi.dll: the 32 host API functions the
// plug-in calls, backed by the scene model; a logging stub for each of the
// other names; the control API of HostControl.h; the load counters.
//
// Every call is counted, and recorded in order while the log records. A call
// the test asked to fail, and one the host cannot do (no memory left for a
// key, a node or the call's record), is recorded with !failed and raises the
// structured exception KVHOST_FAILURE_CODE; the one asked to fail changes
// nothing, the one without memory leaves the scene as it was or with the
// change made whole. Nothing of C++ leaves an export: HostCall catches what
// a host API function's body throws, a control function returns its
// failure's value. The raise happens with nothing alive in the exported
// function that needs destroying (the exception caught is gone, the clock
// reading is a plain value), so a caller that unwinds past it (a longjmp
// from an exception handler) loses nothing of ours; a handler that
// continues execution makes the function return an empty result.
//
// With KELVANE_TSXAPI_TIMING=1 the library also counts the time spent inside
// the host API functions (kvHostCallSeconds), so that a benchmark can tell
// the host's share of a run from the plug-in's.
#include <windows.h>
#include <x86intrin.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <type_traits>

#include "host/tsxapi/CallLog.h"
#include "host/tsxapi/HostControl.h"
#include "host/tsxapi/HostMemory.h"
#include "host/tsxapi/Scene.h"
#include "host/tsxapi/SceneJson.h"
#include "plugin/tsxApiList.h"
#include "plugin/tsxSignatures.h"

#define TSXAPI extern "C" __attribute__((cdecl))

using kvhost::HandleState;
using kvhost::Node;
using kvhost::Scene;
using kvhost::Vec3;

// Every export is declared with the very type the plug-in binds it as, from
// the one table of names and signatures: a definition below whose parameters
// or result differ is a second C function of the same name, which does not
// compile. (The names the plug-in never calls are exported from their stubs,
// so their declarations here have no definition.)
#define KVHOST_DECLARE(tier, name, type) extern "C" std::remove_pointer_t<type> name;
TSX_API_ALL(KVHOST_DECLARE)
#undef KVHOST_DECLARE
static_assert(KVHOST_TYPE_LIGHT == kTsxTypeLight && KVHOST_TYPE_GROUP == kTsxTypeGroup,
              "the control API's type codes are the host's");

namespace {

// Thrown by a host API function's body that was asked to fail, after it
// flagged its record.
struct FailedOnPurpose {};

using kvhost::kFlagBadHandle;
using kvhost::kFlagFailed;
using kvhost::kFlagNoScript;
using kvhost::kFlagNotLight;
using kvhost::kFlagNull;

// Every host API name has an id in table order; the call log keeps the id.
enum FunctionId : uint16_t {
#define KVHOST_ID(tier, name, type) kId_##name,
  TSX_API_ALL(KVHOST_ID)
#undef KVHOST_ID
  kFunctionCount
};
const char* const kFunctionNames[] = {
#define KVHOST_NAME(tier, name, type) #name,
    TSX_API_ALL(KVHOST_NAME)
#undef KVHOST_NAME
};

int FunctionIdOf(const char* name) {
  for (int i = 0; i < kFunctionCount; ++i) {
    if (std::strcmp(kFunctionNames[i], name) == 0) return i;
  }
  return -1;
}

class Host {
 public:
  Scene scene;
  float activeTime = 0;
  unsigned timeChanges = 0;
  void* mainView = nullptr;
  kvhost::CallLog log{kFunctionNames, kFunctionCount};

  void Reset() {
    scene = Scene(scene.Changes());
    SetTime(0);
    mainView = nullptr;
    log.Clear();
    armed_.clear();
  }

  void ArgInt(int v) { log.Int(v); }
  void ArgFloat(float v) { log.Float(v); }
  // Pointers the host needs: a null one is flagged and logged as <null>.
  bool Present(const void* p) {
    if (p != nullptr) return true;
    Flag(kFlagNull);
    log.Null();
    return false;
  }
  void ArgOut(const void* p) {
    if (Present(p)) log.Out();
  }
  void ArgString(const char* s) {
    if (Present(s)) log.Text(s);
  }
  void ArgVec(const tsxVec3f* v) {
    if (Present(v)) log.Vec(v->x, v->y, v->z);
  }
  void ArgColor(const unsigned char* c) {
    if (Present(c)) log.Color(c);
  }
  // A handle the host needs: null, deleted and unknown ones are flagged.
  // Returns the live node or null.
  Node* ArgHandle(tsxSOBJ* h) {
    Node* node;
    switch (scene.Resolve(h, &node)) {
      case HandleState::Null:
        Present(h);
        return nullptr;
      case HandleState::Deleted:
        Flag(kFlagBadHandle);
        log.DeletedNode(node->name);
        return nullptr;
      case HandleState::Unknown:
        Flag(kFlagBadHandle);
        log.BadHandle(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h)));
        return nullptr;
      case HandleState::Live:
        break;
    }
    log.Node(node->name);
    return node;
  }
  Node* ArgLight(tsxSOBJ* h) {
    Node* node = ArgHandle(h);
    if (node != nullptr && !node->IsLight()) {
      Flag(kFlagNotLight);
      return nullptr;
    }
    return node;
  }

  // Ends the arguments; a call asked to fail goes no further, nor one that
  // finds no memory to keep its record, which is whole by now.
  void EndArgs() {
    if (Fails()) throw FailedOnPurpose{};
    log.MakeRoom();
  }
  // True when this call was asked to fail.
  bool Fails() {
    if (armed_.empty()) return false;
    auto it = armed_.find(log.Function());
    if (it == armed_.end()) return false;
    if (--it->second > 0) return false;
    armed_.erase(it);
    Flag(kFlagFailed);
    return true;
  }

  kvhost::CallLog& Result() { return log.Result(); }
  void ResultHandle(const Node* node) {
    if (node != nullptr) {
      log.Result().Node(node->name);
    } else {
      log.Result().Null();
    }
  }
  void Flag(unsigned f) { log.Flag(f); }

  void SetTime(float frame) {
    activeTime = frame;
    ++timeChanges;
  }

  void Arm(const char* name, int nth) {
    const int id = FunctionIdOf(name);
    if (id < 0) return;  // no such function: nothing will ever call it
    if (nth <= 0) {
      armed_.erase(static_cast<uint16_t>(id));
    } else {
      armed_[static_cast<uint16_t>(id)] = nth;
    }
  }

  int CallCount(const char* name) const {
    if (name == nullptr) return log.Total();
    const int id = FunctionIdOf(name);
    return id < 0 ? 0 : log.Count(static_cast<uint16_t>(id));
  }
  int FlagCount(const char* flag) const { return log.FlagCount(kvhost::CallFlagNamed(flag)); }

 private:
  std::map<uint16_t, int> armed_;
};

Host& H() {
  static Host host;
  return host;
}

// Kept out of line so the exported functions hold nothing across the raise.
__attribute__((noinline)) void RaiseHostFailure() {
  RaiseException(KVHOST_FAILURE_CODE, 0, 0, nullptr);
}

// The time inside the host API functions, read from the processor's time
// stamp counter: a reading costs about 13 ns under Wine, against about 120 ns
// for QueryPerformanceCounter. Each interval is counted less what a pair of
// readings adds by itself, measured when the clock starts; the ticks become
// seconds by the counter's rate against QueryPerformanceCounter over the run.
class CallClock {
 public:
  CallClock() {
    char text[8] = "";
    const DWORD n = GetEnvironmentVariableA(KVHOST_ENV_TIMING, text, sizeof text);
    on = n == 1 && text[0] == '1';
    if (!on) return;
    pairTicks_ = ~0ull;
    for (int i = 0; i < 1000; ++i) {
      const uint64_t a = __rdtsc();
      const uint64_t b = __rdtsc();
      if (b - a < pairTicks_) pairTicks_ = b - a;
    }
    Restart();
  }

  void Add(uint64_t start) {
    const uint64_t d = __rdtsc() - start;
    ticks_ += d > pairTicks_ ? d - pairTicks_ : 0;
  }
  void Restart() {
    ticks_ = 0;
    QueryPerformanceCounter(&qpcStart_);
    tscStart_ = __rdtsc();
  }
  double Seconds() const {
    if (!on) return -1;
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    const uint64_t tsc = __rdtsc() - tscStart_;
    const double wall = static_cast<double>(now.QuadPart - qpcStart_.QuadPart) / static_cast<double>(frequency.QuadPart);
    return tsc > 0 ? static_cast<double>(ticks_) * wall / static_cast<double>(tsc) : 0;
  }

  bool on = false;

 private:
  uint64_t ticks_ = 0, pairTicks_ = 0, tscStart_ = 0;
  LARGE_INTEGER qpcStart_{};
};

CallClock& Clock() {
  static CallClock clock;
  return clock;
}

// One host API function: begins its record, runs its body (timed when the
// clock is on) and hands back what the body returns. When the body was asked
// to fail, or cannot be done (it threw: no memory for a key, a node or the
// log's record), the call is flagged !failed, the reserve goes to what comes
// after the failure, and the failure is raised; a handler that continues
// past the raise gets an empty result.
template <class Body>
auto HostCall(FunctionId id, const Body& body) -> decltype(body(H())) {
  using Result = decltype(body(H()));
  Host& h = H();
  CallClock& clock = Clock();
  const uint64_t start = clock.on ? __rdtsc() : 0;
  bool recorded = false, noMemory = false;
  try {
    if (!kvhost::ReserveHeld()) kvhost::TakeReserve();
    h.log.Begin(id);
    recorded = true;
    if constexpr (std::is_void_v<Result>) {
      body(h);
      if (clock.on) clock.Add(start);
      return;
    } else {
      const Result result = body(h);
      if (clock.on) clock.Add(start);
      return result;
    }
  } catch (const FailedOnPurpose&) {
  } catch (const std::bad_alloc&) {
    noMemory = true;
  } catch (...) {
  }
  if (recorded) h.Flag(kFlagFailed);
  if (noMemory) kvhost::ReleaseReserve();
  RaiseHostFailure();
  return Result();
}

// A control function: what it returns, or `failed` when it could not be
// done (no memory left for what it makes). Without memory it tries once
// more with the reserve given up.
template <class Result, class Body>
Result Control(Result failed, const Body& body) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      return body();
    } catch (const std::bad_alloc&) {
      if (!kvhost::ReleaseReserve()) break;
    } catch (...) {
      break;
    }
  }
  return failed;
}

int ReadCounter(const char* name) {
  char buf[32];
  const DWORD n = GetEnvironmentVariableA(name, buf, sizeof buf);
  if (n == 0 || n >= sizeof buf) return 0;
  return std::atoi(buf);
}

void BumpCounter(const char* name) {
  const std::string v = std::to_string(ReadCounter(name) + 1);
  SetEnvironmentVariableA(name, v.c_str());
}

void Vec3Of(const tsxVec3f* v, Vec3* out) {
  *out = Vec3{v->x, v->y, v->z};
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) BumpCounter(KVHOST_ENV_LOADS);
  if (reason == DLL_PROCESS_DETACH) BumpCounter(KVHOST_ENV_UNLOADS);
  return TRUE;
}

// ---------------------------------------------------------------------------
// The names the plug-in binds but never calls: they do nothing and return 0
// (a null pointer for those that return one). The module-definition file
// exports each under its host API name.
#define KVHOST_DEFINE_STUB(tier, name, type)                               \
  TSXAPI int kvStub_##name() {                                             \
    return HostCall(kId_##name, [](Host& h) {                              \
      h.EndArgs();                                                         \
      return 0;                                                            \
    });                                                                    \
  }                                                                        \
  static_assert(std::is_same_v<decltype(&kvStub_##name), TsxUntypedFn>, \
                "a stub has the type of the names the plug-in never calls");
TSX_API_ALL(KVHOST_DEFINE_STUB)
#undef KVHOST_DEFINE_STUB

// ---------------------------------------------------------------------------
// The host API functions the plug-in calls.

// The first number is the host's version, from KELVANE_TSX_VERSION when set;
// the second is a revision number, always 0 here.
TSXAPI void tsxGetTsVersionNbrs(int16_t* version, int16_t* revision) {
  HostCall(kId_tsxGetTsVersionNbrs, [&](Host& h) {
    char text[64] = "";
    const DWORD n = GetEnvironmentVariableA(KVHOST_ENV_VERSION, text, sizeof text);
    const bool set = n > 0 && n < sizeof text;
    h.ArgOut(version);
    h.ArgOut(revision);
    const bool raise = set && std::strcmp(text, "raise") == 0;
    if (h.Fails() || raise) throw FailedOnPurpose{};
    if (set && std::strcmp(text, "none") == 0) {
      h.Result().Word("nothing");
      return;
    }
    long value = 320;
    if (set) {
      char* end = nullptr;
      const long parsed = std::strtol(text, &end, 0);
      if (end != text && *end == '\0') value = parsed;
    }
    // Stored as the host's 16-bit number: 0x8000 reads back as -32768.
    const int16_t v16 = static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
    if (version != nullptr) *version = v16;
    if (revision != nullptr) *revision = 0;
    h.Result().Int(v16);
  });
}

TSXAPI tsxHWND tsxGetMainViewHwnd() {
  return HostCall(kId_tsxGetMainViewHwnd, [&](Host& h) -> tsxHWND {
    h.EndArgs();
    h.Result().Hex(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h.mainView)));
    return static_cast<tsxHWND>(h.mainView);
  });
}

TSXAPI tsxSOBJ* tsxSceneGetFirstNode() {
  return HostCall(kId_tsxSceneGetFirstNode, [&](Host& h) -> tsxSOBJ* {
    h.EndArgs();
    Node* n = h.scene.FirstTopLevel();
    h.ResultHandle(n);
    return Scene::HandleOf(n);
  });
}

TSXAPI void tsxSceneDraw() {
  HostCall(kId_tsxSceneDraw, [&](Host& h) {
    h.EndArgs();
  });
}

TSXAPI int tsxSobjGetType(tsxSOBJ* obj) {
  return HostCall(kId_tsxSobjGetType, [&](Host& h) -> int {
    Node* n = h.ArgHandle(obj);
    h.EndArgs();
    const int type = n ? n->type : 0;
    h.Result().Int(type);
    return type;
  });
}

TSXAPI void tsxSobjDelete(tsxSOBJ* obj) {
  HostCall(kId_tsxSobjDelete, [&](Host& h) {
    Node* n = h.ArgHandle(obj);
    h.EndArgs();
    if (n) h.scene.Delete(n);
  });
}

TSXAPI tsxSOBJ* tsxGNodeGetFirstChild(tsxSOBJ* node) {
  return HostCall(kId_tsxGNodeGetFirstChild, [&](Host& h) -> tsxSOBJ* {
    Node* n = h.ArgHandle(node);
    h.EndArgs();
    Node* c = n ? Scene::FirstChild(n) : nullptr;
    h.ResultHandle(c);
    return Scene::HandleOf(c);
  });
}

TSXAPI tsxSOBJ* tsxGNodeGetNext(tsxSOBJ* node) {
  return HostCall(kId_tsxGNodeGetNext, [&](Host& h) -> tsxSOBJ* {
    Node* n = h.ArgHandle(node);
    h.EndArgs();
    Node* s = n ? Scene::Next(n) : nullptr;
    h.ResultHandle(s);
    return Scene::HandleOf(s);
  });
}

// Writes at most `size` characters of the name and a terminating zero, so the
// buffer must hold size + 1 bytes. The host keeps names whole.
TSXAPI void tsxGNodeGetName(tsxSOBJ* node, char* buffer, int size) {
  HostCall(kId_tsxGNodeGetName, [&](Host& h) {
    Node* n = h.ArgHandle(node);
    h.ArgOut(buffer);
    h.ArgInt(size);
    h.EndArgs();
    if (buffer == nullptr) return;
    const std::string name = n ? n->name : std::string();
    const size_t len = std::min(name.size(), static_cast<size_t>(size > 0 ? size : 0));
    std::memcpy(buffer, name.data(), len);
    buffer[len] = '\0';
    h.Result().Text(name.substr(0, len));
  });
}

TSXAPI void tsxGNodeSetName(tsxSOBJ* node, const char* name) {
  HostCall(kId_tsxGNodeSetName, [&](Host& h) {
    Node* n = h.ArgHandle(node);
    h.ArgString(name);
    h.EndArgs();
    if (n && name) h.scene.Rename(n, name);
  });
}

// Turns node and contents about the axis through the centre. The last
// argument names the frame of reference; only the world (0) is modelled, and
// others are treated the same.
TSXAPI void tsxGNodeRotate(tsxSOBJ* node, tsxVec3f* centre, tsxVec3f* axis, float angle, int frame) {
  HostCall(kId_tsxGNodeRotate, [&](Host& h) {
    Node* n = h.ArgHandle(node);
    h.ArgVec(centre);
    h.ArgVec(axis);
    h.ArgFloat(angle);
    h.ArgInt(frame);
    h.EndArgs();
    if (!n || !centre || !axis) return;
    Vec3 c, a;
    Vec3Of(centre, &c);
    Vec3Of(axis, &a);
    h.scene.Turn(n, c, a, angle);
  });
}

TSXAPI tsxSOBJ* tsxGetCurrentSelection() {
  return HostCall(kId_tsxGetCurrentSelection, [&](Host& h) -> tsxSOBJ* {
    h.EndArgs();
    Node* n = h.scene.Current();
    h.ResultHandle(n);
    return Scene::HandleOf(n);
  });
}

// mode 2 adds the object to the selection, 0 takes it out of it, any other
// mode makes it the only selected object. The redraw flag changes nothing.
TSXAPI void tsxSelectSobj(tsxSOBJ* obj, int mode, int redraw) {
  HostCall(kId_tsxSelectSobj, [&](Host& h) {
    Node* n = h.ArgHandle(obj);
    h.ArgInt(mode);
    h.ArgInt(redraw);
    h.EndArgs();
    if (!n) return;
    if (mode == 2) {
      h.scene.AddToSelection(n);
    } else if (mode == 0) {
      h.scene.Deselect(n);
    } else {
      h.scene.SelectOnly(n);
    }
  });
}

// A new light at the end of the scene's top level, made the only selected
// object. Its type carries the kind in the high byte.
TSXAPI tsxSOBJ* tsxLightCreateInScene(int kind) {
  return HostCall(kId_tsxLightCreateInScene, [&](Host& h) -> tsxSOBJ* {
    h.ArgInt(kind);
    h.EndArgs();
    const int type = ((kind & 0xFF) << 8) | KVHOST_TYPE_LIGHT;
    Node* n = h.scene.Add(nullptr, h.scene.DefaultName(type), type);
    h.scene.SelectOnly(n);
    h.ResultHandle(n);
    return Scene::HandleOf(n);
  });
}

TSXAPI void tsxLightGetColor(tsxSOBJ* light, unsigned char* color) {
  HostCall(kId_tsxLightGetColor, [&](Host& h) {
    Node* n = h.ArgLight(light);
    h.ArgOut(color);
    h.EndArgs();
    if (!n || !color) return;
    std::memcpy(color, n->light.color, 4);
    h.Result().Color(color);
  });
}

TSXAPI void tsxLightSetColor(tsxSOBJ* light, unsigned char* color) {
  HostCall(kId_tsxLightSetColor, [&](Host& h) {
    Node* n = h.ArgLight(light);
    h.ArgColor(color);
    h.EndArgs();
    if (n && color) std::memcpy(h.scene.EditLight(n).color, color, 4);
  });
}

TSXAPI float tsxLightGetIntensity(tsxSOBJ* light) {
  return HostCall(kId_tsxLightGetIntensity, [&](Host& h) -> float {
    Node* n = h.ArgLight(light);
    h.EndArgs();
    const float v = n ? n->light.intensity : 0.0f;
    h.Result().Float(v);
    return v;
  });
}

// Returns the intensity the light had before.
TSXAPI float tsxLightSetIntensity(tsxSOBJ* light, float intensity) {
  return HostCall(kId_tsxLightSetIntensity, [&](Host& h) -> float {
    Node* n = h.ArgLight(light);
    h.ArgFloat(intensity);
    h.EndArgs();
    if (!n) return 0.0f;
    const float old = n->light.intensity;
    h.scene.EditLight(n).intensity = intensity;
    return old;
  });
}

// The five one-byte codes: a getter and a setter each, same shape.
#define KVHOST_LIGHT_CODE(getter, setter, field)   \
  TSXAPI int getter(tsxSOBJ* light) {              \
    return HostCall(kId_##getter, [&](Host& h) {   \
      Node* n = h.ArgLight(light);                 \
      h.EndArgs();                                 \
      const int v = n ? n->light.field : 0;        \
      h.Result().Int(v);                           \
      return v;                                    \
    });                                            \
  }                                                \
  TSXAPI void setter(tsxSOBJ* light, int code) {   \
    HostCall(kId_##setter, [&](Host& h) {          \
      Node* n = h.ArgLight(light);                 \
      h.ArgInt(code);                              \
      h.EndArgs();                                 \
      if (n) h.scene.EditLight(n).field = code;    \
    });                                            \
  }
KVHOST_LIGHT_CODE(tsxLightGetFalloff, tsxLightSetFalloff, falloff)
KVHOST_LIGHT_CODE(tsxLightGetShadType, tsxLightSetShadType, shadowType)
KVHOST_LIGHT_CODE(tsxLightIsShadImgDep, tsxLightSetShadImgDep, shadowImageDependent)
KVHOST_LIGHT_CODE(tsxLightGetShmapSize, tsxLightSetShmapSize, shadowMapSize)
KVHOST_LIGHT_CODE(tsxLightGetShmapSharpness, tsxLightSetShmapSharpness, shadowMapSharpness)
#undef KVHOST_LIGHT_CODE

TSXAPI tsxSOBJ* tsxGroupAtCurrobj(tsxSOBJ* obj) {
  return HostCall(kId_tsxGroupAtCurrobj, [&](Host& h) -> tsxSOBJ* {
    Node* n = h.ArgHandle(obj);
    h.EndArgs();
    Node* g = n ? h.scene.GroupAt(n) : nullptr;
    h.ResultHandle(g);
    return Scene::HandleOf(g);
  });
}

TSXAPI void tsxSobjTreeCreateScript(tsxSOBJ* obj) {
  HostCall(kId_tsxSobjTreeCreateScript, [&](Host& h) {
    Node* n = h.ArgHandle(obj);
    h.EndArgs();
    if (n) h.scene.CreateScriptTree(n);
  });
}

TSXAPI void tsxAnimSetActiveTime(float frame) {
  HostCall(kId_tsxAnimSetActiveTime, [&](Host& h) {
    h.ArgFloat(frame);
    h.EndArgs();
    h.SetTime(frame);
  });
}

// A key at the active time: 2 keys the node's rotation, 14 a light's colour
// and intensity; each key keeps the node's whole state at that moment. A key
// on a node without a script is still kept but flagged.
TSXAPI void tsxSobjSetFrame(tsxSOBJ* obj, int code) {
  HostCall(kId_tsxSobjSetFrame, [&](Host& h) {
    Node* n = h.ArgHandle(obj);
    h.ArgInt(code);
    h.EndArgs();
    if (!n) return;
    if (!n->script) h.Flag(kFlagNoScript);
    h.scene.SetKey(n, h.activeTime, code);
  });
}

// ---------------------------------------------------------------------------
// Control API. The functions that make something (a text, a node, an
// entry) answer with their failure's value when no memory is left for it.

TSXAPI void kvHostReset(void) {
  Control(false, [] { return H().Reset(), true; });
  Clock().Restart();
  kvhost::TakeReserve();
}

TSXAPI void kvHostRecordCalls(int on) { H().log.SetRecording(on != 0); }

TSXAPI void kvHostSetAllocationLimit(unsigned bytes) { kvhost::SetAllocationLimit(bytes); }

TSXAPI unsigned kvHostAllocatedBytes(void) { return static_cast<unsigned>(kvhost::AllocatedBytes()); }

TSXAPI double kvHostCallSeconds(void) { return Clock().Seconds(); }

TSXAPI int kvHostKeyCount(void) { return static_cast<int>(H().scene.KeyCount()); }

TSXAPI void kvHostSetMainViewHwnd(void* hwnd) { H().mainView = hwnd; }

TSXAPI const char* kvHostCallLog(void) {
  static std::string snapshot;
  return Control("", [] {
    snapshot = H().log.Text();
    return snapshot.c_str();
  });
}

TSXAPI void kvHostClearLog(void) { H().log.Clear(); }

TSXAPI int kvHostCallCount(const char* name) { return H().CallCount(name); }

TSXAPI int kvHostFlagCount(const char* flag) { return H().FlagCount(flag); }

TSXAPI void kvHostFailCall(const char* name, int nth) {
  if (name == nullptr) return;
  Control(false, [&] { return H().Arm(name, nth), true; });
}

TSXAPI int kvHostLoadCount(void) { return ReadCounter(KVHOST_ENV_LOADS); }

TSXAPI int kvHostUnloadCount(void) { return ReadCounter(KVHOST_ENV_UNLOADS); }

TSXAPI tsxSOBJ* kvHostAddNode(tsxSOBJ* parent, const char* name, int type) {
  return Control<tsxSOBJ*>(nullptr, [&]() -> tsxSOBJ* {
    Scene& s = H().scene;
    Node* p = nullptr;
    if (parent != nullptr && (p = s.Live(parent)) == nullptr) return nullptr;
    const std::string n = name ? std::string(name) : s.DefaultName(type);
    return Scene::HandleOf(s.Add(p, n, type));
  });
}

TSXAPI void kvHostSelect(tsxSOBJ* obj, int add) {
  Control(false, [&] {
    Scene& s = H().scene;
    Node* n = s.Live(obj);
    if (add && n) {
      s.AddToSelection(n);
    } else if (!add) {
      s.SelectOnly(n);
    }
    return true;
  });
}

TSXAPI tsxSOBJ* kvHostFindNode(const char* path) {
  if (path == nullptr) return nullptr;
  return Control<tsxSOBJ*>(nullptr, [&] { return Scene::HandleOf(H().scene.FindPath(path)); });
}

TSXAPI tsxSOBJ* kvHostCurrentSelection(void) { return Scene::HandleOf(H().scene.Current()); }

TSXAPI tsxSOBJ* kvHostFirstChild(tsxSOBJ* group) { return Scene::HandleOf(H().scene.FirstChildOf(group)); }

TSXAPI tsxSOBJ* kvHostNextNode(tsxSOBJ* node) { return Scene::HandleOf(H().scene.NextOf(node)); }

TSXAPI int kvHostGetNodeInfo(tsxSOBJ* obj, kvNodeInfo* info) {
  if (info == nullptr) return 0;
  std::memset(info, 0, sizeof *info);
  Node* n;
  if (H().scene.Resolve(obj, &n) == HandleState::Null || n == nullptr) return 0;
  H().scene.Describe(*n, info);
  return n->deleted ? 0 : 1;
}

TSXAPI int kvHostGetLightProps(tsxSOBJ* light, kvLightProps* props) {
  Node* n = H().scene.LiveLight(light);
  if (!n || !props) return 0;
  *props = n->OwnLight();
  return 1;
}

TSXAPI int kvHostSetLightProps(tsxSOBJ* light, const kvLightProps* props) {
  Node* n = H().scene.LiveLight(light);
  if (!n || !props) return 0;
  H().scene.EditLight(n) = *props;
  n->ownIntensity = props->intensity;  // the light edited as a person edits it
  return 1;
}

TSXAPI int kvHostGetKey(tsxSOBJ* obj, int index, kvKey* key) {
  Node* n;
  H().scene.Resolve(obj, &n);
  if (!n || !key || index < 0 || index >= static_cast<int>(n->keys.size())) return 0;
  Scene::Describe(n->keys[index], key);
  return 1;
}

TSXAPI float kvHostActiveTime(void) { return H().activeTime; }

TSXAPI void kvHostSetActiveTime(float frame) { H().SetTime(frame); }

TSXAPI double kvHostNorth(void) { return H().scene.NorthDeg(); }

TSXAPI void kvHostSetNorth(double degrees) { H().scene.SetNorth(degrees); }

TSXAPI void kvHostGetChangeCounts(kvChangeCounts* counts) {
  if (counts == nullptr) return;
  const kvhost::ChangeCounts& c = H().scene.Changes();
  counts->scene = c.scene;
  counts->selection = c.selection;
  counts->time = H().timeChanges;
}

TSXAPI const char* kvHostSceneJson(void) {
  static std::string snapshot;
  return Control("", [] {
    snapshot = kvhost::SceneJson(H().scene, H().activeTime);
    return snapshot.c_str();
  });
}

TSXAPI int kvHostWriteSceneJson(const char* path) {
  if (path == nullptr) return 0;
  FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return 0;
  const bool ok = Control(false, [f] {
    // A second attempt starts the file again.
    std::rewind(f);
    return kvhost::WriteSceneJson(H().scene, H().activeTime, [f](const char* data, size_t size) {
      return std::fwrite(data, 1, size, f) == size;
    });
  });
  return (std::fclose(f) == 0 && ok) ? 1 : 0;
}
