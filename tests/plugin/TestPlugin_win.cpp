/*
 * Gives tests a plug-in whose behaviour they set from outside and whose inner state they can read.
 * RunMainModule hands the frame a table of eight hooks, and each hook reads the environment when
 * it is called and may raise through MaybeFail. The data and click hooks also write to PluginHost
 * or to their result argument. The exports copy the host object and slot state out, pass a
 * notification in, or unbind the slots.
 */
#include "TestPlugin.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "core/Exception.h"
#include "plugin/tSXPluginHelper.h"
#include "plugin/tsxTypes.h"

KELVANE_DECLARE_EXCEPTION(ETestHookFailure, Exception);

namespace {

std::string Env(const char* name) {
  char buffer[1024];
  DWORD n = GetEnvironmentVariableA(name, buffer, sizeof buffer);
  // On success n excludes the NUL; for a value too long it is the size needed, so 1024 characters
  // or more read as empty, like an unset variable.
  return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

// The size asked for includes the NUL, so a variable set to an empty text still counts as set.
bool EnvSet(const char* name) { return GetEnvironmentVariableA(name, nullptr, 0) > 0; }

// Raises as KV_TEST_FAIL asks for this hook.
void MaybeFail(const char* hook) {
  // The outer commas make each entry match whole: "threadattach" does not also trigger "attach".
  std::string list = "," + Env("KV_TEST_FAIL") + ",";
  std::string h(hook);
  if (list.find("," + h + ",") != std::string::npos) {
    throw ETestHookFailure("hook " + h + " failed on purpose");
  }
  if (list.find("," + h + ":std,") != std::string::npos) throw std::runtime_error("runtime error in " + h);
  if (list.find("," + h + ":int,") != std::string::npos) throw 42;
}

void GetData(int32_t& result) {
  MaybeFail("getdata");
  if (EnvSet("KV_TEST_NAME")) PluginHost->PluginName = Env("KV_TEST_NAME");
  if (EnvSet("KV_TEST_AUTHOR")) PluginHost->PluginAuthor = Env("KV_TEST_AUTHOR");
  int v1 = 0, v2 = 0;
  // Both numbers must convert: "5" alone yields 1 and changes neither value.
  if (std::sscanf(Env("KV_TEST_VALUES").c_str(), "%i,%i", &v1, &v2) == 2) {
    PluginHost->DataValue1 = static_cast<int16_t>(v1);
    PluginHost->DataValue2 = static_cast<int16_t>(v2);
  }
  if (EnvSet("KV_TEST_RESULT")) result = std::atoi(Env("KV_TEST_RESULT").c_str());
}

void LeftClick(int32_t& result) {
  // Set before the possible failure, so a raising click has already changed the result; GetData
  // fails before it touches anything.
  if (EnvSet("KV_TEST_RESULT")) result = std::atoi(Env("KV_TEST_RESULT").c_str());
  MaybeFail("leftclick");
}

void RightClick() { MaybeFail("rightclick"); }
void Deactivate() { MaybeFail("deactivate"); }
void ProcessAttach() { MaybeFail("attach"); }
void ProcessDetach() { MaybeFail("detach"); }
void ThreadAttach() { MaybeFail("threadattach"); }
void ThreadDetach() { MaybeFail("threaddetach"); }

void CopyText(char* target, size_t size, const std::string& text) {
  // Cuts a longer text to size - 1 characters and always ends it with a NUL.
  std::snprintf(target, size, "%s", text.c_str());
}

// Runs after the frame's process detach: reports what the frame left.
struct ExitReport {
  ~ExitReport() {
    std::string text = std::string("host=") + (PluginHost != nullptr ? "alive" : "gone") +
                       " library=" + (TsxApiLibrary != nullptr ? "held" : "none");
    SetEnvironmentVariableA("KV_TEST_AT_EXIT", text.c_str());
  }
} exitReport;

}  // namespace

void RunMainModule() {
  static const TPluginHooks kHooks{GetData,       LeftClick,     RightClick,   Deactivate,
                                   ProcessAttach, ProcessDetach, ThreadAttach, ThreadDetach};
  StartPluginFrame(Env("KV_TEST_HOOKS") == "none" ? nullptr : &kHooks);
}

extern "C" {

__declspec(dllexport) void __cdecl kvTestGetState(kvTestFrameState* state) {
  std::memset(state, 0, sizeof *state);
  state->libraryHeld = TsxApiLibrary != nullptr;
  int n = 0;
  for (int tier = 1; tier <= 3; ++tier) {
    TsxTier t = TsxApiTier(tier);
    // n runs on across the tiers; their total must stay below 312 to keep the closing NUL from the
    // memset.
    for (int i = 0; i < t.count; ++i) state->slots[n++] = t.slots[i]->IsBound() ? '1' : '0';
  }
  TtSXPluginHost* host = PluginHost;
  // Without a host object the library flag and slots are still reported, and the rest stays zero.
  if (host == nullptr) return;
  state->hostExists = 1;
  state->hostArgument = host->HostArgument;
  CopyText(state->pluginName, sizeof state->pluginName, host->PluginName);
  CopyText(state->pluginAuthor, sizeof state->pluginAuthor, host->PluginAuthor);
  state->dataValue1 = host->DataValue1;
  state->dataValue2 = host->DataValue2;
  state->lastClickResult = host->LastClickResult;
  state->openForms = static_cast<int>(host->OpenForms->size());
  state->hooksSet = (host->OnGetData != nullptr) + (host->OnLeftClick != nullptr) +
                    (host->OnRightClick != nullptr) + (host->OnDeactivate != nullptr) +
                    (host->OnProcessAttach != nullptr) + (host->OnProcessDetach != nullptr) +
                    (host->OnThreadAttach != nullptr) + (host->OnThreadDetach != nullptr);
}

__declspec(dllexport) int __cdecl kvTestNotify(uint32_t code) {
  // Catches everything, the plain int included, so no exception crosses the C interface.
  try {
    HandleDllNotification(code);
    return 0;
  } catch (...) {
    return 1;
  }
}

__declspec(dllexport) void __cdecl kvTestClearSlots() {
  for (int tier = 1; tier <= 3; ++tier) {
    TsxTier t = TsxApiTier(tier);
    for (int i = 0; i < t.count; ++i) t.slots[i]->Bind(nullptr);
  }
}

}  // extern "C"
