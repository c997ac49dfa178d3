// The control API of the stand-in host library, resolved by name from a
// loaded tsxapi.dll as a program that did not link against it must: the host
// program's view and panel, and the tests. Windows only.
#ifndef KELVANE_HOST_CONTROL_API_WIN_H
#define KELVANE_HOST_CONTROL_API_WIN_H

#include <windows.h>

#include <string>

#include "host/tsxapi/HostControl.h"
#include "host/tsxapi/KeyedScene.h"

// The control functions, without their kvHost prefix.
#define KVHOST_CONTROL_API(X)                                                                \
  X(Reset) X(SetMainViewHwnd) X(CallLog) X(ClearLog) X(CallCount) X(FlagCount) X(FailCall) \
  X(CallSeconds) X(LoadCount) X(UnloadCount) X(AddNode) X(Select) X(FindNode)               \
  X(CurrentSelection) X(FirstChild) X(NextNode) X(GetNodeInfo) X(GetLightProps)            \
  X(SetLightProps) X(GetKey) X(KeyCount) X(ActiveTime) X(SetActiveTime) X(North) X(SetNorth) \
  X(GetChangeCounts) X(SceneJson) X(WriteSceneJson) X(RecordCalls) X(SetAllocationLimit)          \
  X(AllocatedBytes)

namespace kvhost {

struct ControlApi {
  HMODULE module = nullptr;
#define KVHOST_MEMBER(name) decltype(&kvHost##name) name = nullptr;
  KVHOST_CONTROL_API(KVHOST_MEMBER)
#undef KVHOST_MEMBER

  // Resolves every function from a library already loaded; false when one
  // is missing (the others are still resolved).
  bool Bind(HMODULE library) {
    module = library;
    bool ok = library != nullptr;
#define KVHOST_RESOLVE(name)                                                   \
  name = reinterpret_cast<decltype(&kvHost##name)>(Proc("kvHost" #name)); \
  ok = ok && name != nullptr;
    KVHOST_CONTROL_API(KVHOST_RESOLVE)
#undef KVHOST_RESOLVE
    return ok;
  }
  // Loads the library at `path` (a variant or the main one) and binds it.
  bool Load(const std::string& path) { return Bind(LoadLibraryA(path.c_str())); }

  void* Proc(const char* name) const {
    return module != nullptr ? reinterpret_cast<void*>(GetProcAddress(module, name)) : nullptr;
  }
};

// The library's scene, read through its control API.
class LibrarySource : public SceneSource {
 public:
  explicit LibrarySource(const ControlApi& api) : api_(api) {}
  tsxSOBJ* FirstChild(tsxSOBJ* group) override { return api_.FirstChild(group); }
  tsxSOBJ* Next(tsxSOBJ* node) override { return api_.NextNode(node); }
  bool Info(tsxSOBJ* node, kvNodeInfo* info) override { return api_.GetNodeInfo(node, info) != 0; }
  bool KeyAt(tsxSOBJ* node, int index, kvKey* key) override { return api_.GetKey(node, index, key) != 0; }
  bool Light(tsxSOBJ* light, kvLightProps* props) override { return api_.GetLightProps(light, props) != 0; }
  double NorthDeg() override { return api_.North(); }

 private:
  const ControlApi& api_;
};

}  // namespace kvhost

#endif
