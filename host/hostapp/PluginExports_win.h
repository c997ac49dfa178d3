// The four entry points a host looks up by name in a tool plug-in it has
// loaded, typed as the host calls them (the C calling convention), for the
// host program and for the tests that load a plug-in for real. Windows only.
#ifndef KELVANE_HOST_PLUGINEXPORTS_WIN_H
#define KELVANE_HOST_PLUGINEXPORTS_WIN_H

#include <windows.h>

#include <cstdint>

namespace kvhost {

using GetDataFn = int32_t(__cdecl*)(void* block, int32_t argument);
using LeftClickFn = int32_t(__cdecl*)();
using VoidFn = void(__cdecl*)();

// The export `name` of `module` as a function of type T, or null.
template <typename T>
T ExportOf(HMODULE module, const char* name) {
  return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

struct PluginExports {
  HMODULE module = nullptr;
  GetDataFn getData = nullptr;
  LeftClickFn leftClick = nullptr;
  VoidFn rightClick = nullptr;
  VoidFn deactivate = nullptr;

  // Looks the four up in `loaded`; true when it has them all.
  bool Bind(HMODULE loaded) {
    module = loaded;
    getData = ExportOf<GetDataFn>(module, "tsxGetData");
    leftClick = ExportOf<LeftClickFn>(module, "tsxOnLeftClick");
    rightClick = ExportOf<VoidFn>(module, "tsxOnRightClick");
    deactivate = ExportOf<VoidFn>(module, "tsxDeactivate");
    return getData && leftClick && rightClick && deactivate;
  }
};

}  // namespace kvhost

#endif
