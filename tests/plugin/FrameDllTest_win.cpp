// The plug-in frame through the real DLLs under Windows: Duz.tsx and the
// steerable test plug-in built on the same frame, loaded with LoadLibrary,
// bound to the stand-in tsxapi.dll and its variants, with every failure
// report read from its message box.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <tuple>
#include <type_traits>
#include <string>
#include <vector>

#include "core/FPU.h"
#include "host/hostapp/DialogWatch.h"
#include "host/hostapp/ImportWatch.h"
#include "host/hostapp/LoadCycles.h"
#include "host/hostapp/PluginCall.h"
#include "host/hostapp/PluginExports_win.h"
#include "host/tsxapi/HostControl.h"
#include "plugin/PluginFailure.h"
#include "plugin/tsxApiList.h"
#include "tests/plugin/TestPlugin.h"
#include "tests/support/SettingsKey_win.h"
#include "tests/support/WinTestSupport_win.h"

namespace {

#define KV_SLOT_NAME(tier, name, type) #name,
const char* const kSlotNames[] = {TSX_API_ALL(KV_SLOT_NAME)};
#undef KV_SLOT_NAME

// <build> from <build>/tests/plugin/this.exe
std::string BuildDir() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string p = path;
  for (int i = 0; i < 3; ++i) p = p.substr(0, p.find_last_of('\\'));
  return p;
}

std::string DuzPath() { return BuildDir() + "\\plugin\\Duz.tsx"; }
std::string TestPluginPath() { return BuildDir() + "\\tests\\plugin\\frame_test_plugin.tsx"; }
std::string HostDir() { return BuildDir() + "\\host\\tsxapi"; }
std::string VariantDir(const std::string& v) { return HostDir() + "\\variants\\" + v; }
std::string BadDir(const std::string& v) { return HostDir() + "\\bad\\" + v; }
std::string EmptyDir() {
  std::string d = BuildDir() + "\\tests\\plugin\\no-host-library";
  CreateDirectoryA(d.c_str(), nullptr);
  return d;
}

std::string SystemMessage(DWORD code) {
  char* text = nullptr;
  DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string s(text ? text : "", n);
  if (text) LocalFree(text);
  while (!s.empty() && (static_cast<unsigned char>(s.back()) <= ' ' || s.back() == '.')) s.pop_back();
  return s;
}

int EnvInt(const char* name) {
  char buffer[32] = {};
  return GetEnvironmentVariableA(name, buffer, sizeof buffer) ? std::atoi(buffer) : 0;
}

void SetEnv(const char* name, const char* value) { SetEnvironmentVariableA(name, value); }

std::string FormA(const std::string& name, const std::string& cls, const std::string& msg) {
  return "Unhandled exception in \"" + name + "\" tSX plugin.\r\nThe exception is classified as: \r\n\r\n" + cls +
         " : " + msg;
}
std::string FormB(const std::string& name, const std::string& row, const std::string& cls, const std::string& msg) {
  return "Exception occurred in \"" + name + "\" tSX plugin " + row + "\r\nThe exception is classified as: \r\n\r\n" +
         cls + " : " + msg;
}

// One loaded plug-in with its four exports (and the test plug-in's extras).
struct Plugin : kvhost::PluginExports {
  kvTestGetStateFn getState = nullptr;
  kvTestNotifyFn notify = nullptr;
  kvTestClearSlotsFn clearSlots = nullptr;

  bool Load(const std::string& path) {
    HMODULE loaded = LoadLibraryA(path.c_str());
    if (loaded == nullptr) return false;
    const bool all = Bind(loaded);
    getState = kvhost::ExportOf<kvTestGetStateFn>(module, "kvTestGetState");
    notify = kvhost::ExportOf<kvTestNotifyFn>(module, "kvTestNotify");
    clearSlots = kvhost::ExportOf<kvTestClearSlotsFn>(module, "kvTestClearSlots");
    kvhost::ResetHostLibraryUse();
    kvhost::WatchHostLibraryUse(module);
    return all;
  }
  void Unload() {
    if (module != nullptr) FreeLibrary(module);
    module = nullptr;
  }
  kvTestFrameState State() {
    kvTestFrameState s;
    getState(&s);
    return s;
  }
};

// The outcome of one export call: its result, or what it passed on.
struct Outcome {
  bool passedOn = false;
  int32_t result = 0;
  kvhost::PassedFailure failure;
};

template <typename Fn, typename... A>
Outcome Call(Fn fn, A... args) {
  struct Ctx {
    Fn fn;
    std::tuple<A...> args;
    int32_t result;
  } ctx{fn, std::tuple<A...>(args...), 0};
  Outcome o;
  o.passedOn = !kvhost::CallPlugin(
      [](void* p) {
        auto* c = static_cast<Ctx*>(p);
        if constexpr (std::is_void_v<decltype(std::apply(c->fn, c->args))>) {
          std::apply(c->fn, c->args);
        } else {
          c->result = std::apply(c->fn, c->args);
        }
      },
      &ctx, o.failure);
  o.result = ctx.result;
  return o;
}

DWORD WINAPI TrivialThread(void*) { return 7; }

class FrameDll : public ::testing::Test {
 protected:
  void SetUp() override {
    kvhost::StartDialogWatch(IDOK);
    kvhost::TakeSeenDialogs();
    for (const char* v : {"KV_TEST_HOOKS", "KV_TEST_FAIL", "KV_TEST_NAME", "KV_TEST_AUTHOR", "KV_TEST_VALUES",
                          "KV_TEST_RESULT", "KV_TEST_AT_EXIT", "KELVANE_TSX_VERSION"}) {
      SetEnv(v, nullptr);
    }
    UseHost(HostDir());
  }
  void TearDown() override {
    SetEnv("KV_TEST_FAIL", nullptr);
    plugin.Unload();
    // A failed unload leaves the host library held by nobody; drop it so
    // that the next test chooses its own.
    for (int i = 0; i < 64; ++i) {
      HMODULE m = GetModuleHandleA("tsxapi.dll");
      if (m == nullptr) break;
      FreeLibrary(m);
    }
    std::vector<kvhost::SeenDialog> left = kvhost::WaitSeenDialogs(1, 0);
    for (const auto& d : left) ADD_FAILURE() << "unexpected message box: " << d.text;
  }
  // The folder the plug-in's LoadLibrary("tsxapi.dll") finds it in.
  void UseHost(const std::string& dir) { ASSERT_TRUE(SetDllDirectoryA(dir.c_str())); }
  // Exactly one failure report is expected; returns its text.
  std::string OneReport() {
    std::vector<kvhost::SeenDialog> seen = kvhost::WaitSeenDialogs(1, 5000);
    if (seen.size() != 1) {
      ADD_FAILURE() << seen.size() << " message boxes instead of one";
      return "";
    }
    EXPECT_EQ(seen[0].kind, "no icon; OK");
    return seen[0].text;
  }
  void ExpectNoReport() {
    std::vector<kvhost::SeenDialog> seen = kvhost::WaitSeenDialogs(1, 100);
    for (const auto& d : seen) ADD_FAILURE() << "unexpected message box: " << d.text;
  }

  Plugin plugin;
};

// The kinds the tests expect are only worth checking if the watcher tells
// them apart.
TEST_F(FrameDll, WatcherTellsTheKindsOfBoxesApart) {
  // The watcher presses OK, so every probe has one.
  const struct {
    UINT style;
    const char* kind;
  } boxes[] = {
      {MB_OK, "no icon; OK"},
      {MB_OK | MB_ICONERROR, "error; OK"},
      {MB_OK | MB_ICONWARNING, "warning; OK"},
      {MB_OKCANCEL | MB_ICONINFORMATION, "information; OK Cancel"},
      {MB_OKCANCEL | MB_ICONQUESTION, "question; OK Cancel"},
  };
  for (const auto& b : boxes) {
    MessageBoxA(nullptr, "probe", "probe", b.style);
    std::vector<kvhost::SeenDialog> seen = kvhost::WaitSeenDialogs(1, 5000);
    ASSERT_EQ(seen.size(), 1u) << b.kind;
    EXPECT_EQ(seen[0].kind, b.kind);
  }
}

TEST_F(FrameDll, DuzAnswersTheDataQuery) {
  ASSERT_TRUE(plugin.Load(DuzPath()));
  unsigned char block[128];
  std::memset(block, 0xCD, sizeof block);
  Outcome o = Call(plugin.getData, static_cast<void*>(block), 5);
  ASSERT_FALSE(o.passedOn);
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block)), "Duz");
  const std::string author(reinterpret_cast<char*>(block + 32));
  EXPECT_FALSE(author.empty());
  EXPECT_LE(author.size(), 63u);
  for (size_t i = 4; i < 32; ++i) EXPECT_EQ(block[i], 0xCD) << "byte " << i;
  for (size_t i = 33 + author.size(); i < 96; ++i) EXPECT_EQ(block[i], 0xCD) << "byte " << i;
  const unsigned char values[4] = {1, 0, 1, 0};
  EXPECT_EQ(std::memcmp(block + 96, values, 4), 0);
  for (size_t i = 100; i < sizeof block; ++i) EXPECT_EQ(block[i], 0xCD) << "byte " << i;
  EXPECT_EQ(kvhost::ObservedApiLevel(kvhost::HostLibraryUseSoFar().lookups), 320);
  ExpectNoReport();
}

TEST_F(FrameDll, DataBlockTakesShortenedTextsAndLeavesTheRest) {
  const std::string forty(40, 'N');
  const std::string seventy(70, 'a');
  struct Case {
    const char* name;    // null: the hook leaves the name alone
    const char* author;
    const char* values;
    const char* result;  // null: the hook leaves the result
    int32_t expectedResult;
    std::string blockName, blockAuthor;
    int16_t v1, v2;
  } cases[] = {
      {forty.c_str(), seventy.c_str(), "1,1", "0", 0, forty.substr(0, 31), seventy.substr(0, 63), 1, 1},
      {"", "", "0,0", nullptr, 0, "", "", 0, 0},
      {"Exactly31CharactersLongNameXYZ1", "x", "-2,32767", "-5", -5, "Exactly31CharactersLongNameXYZ1", "x", -2,
       32767},
      {"Tool", "Someone", "0x7FFF,-32768", "9", 9, "Tool", "Someone", 32767, -32768},
  };
  ASSERT_TRUE(plugin.Load(TestPluginPath()));
  int argument = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blockName);
    SetEnv("KV_TEST_NAME", c.name);
    SetEnv("KV_TEST_AUTHOR", c.author);
    SetEnv("KV_TEST_VALUES", c.values);
    SetEnv("KV_TEST_RESULT", c.result);
    unsigned char block[112];
    std::memset(block, 0xEE, sizeof block);
    Outcome o = Call(plugin.getData, static_cast<void*>(block), ++argument);
    ASSERT_FALSE(o.passedOn);
    EXPECT_EQ(o.result, c.expectedResult);
    std::vector<unsigned char> expected(sizeof block, 0xEE);
    std::memcpy(expected.data(), c.blockName.c_str(), c.blockName.size() + 1);
    std::memcpy(expected.data() + 32, c.blockAuthor.c_str(), c.blockAuthor.size() + 1);
    expected[96] = static_cast<unsigned char>(c.v1 & 0xFF);
    expected[97] = static_cast<unsigned char>((c.v1 >> 8) & 0xFF);
    expected[98] = static_cast<unsigned char>(c.v2 & 0xFF);
    expected[99] = static_cast<unsigned char>((c.v2 >> 8) & 0xFF);
    for (size_t i = 0; i < sizeof block; ++i) EXPECT_EQ(block[i], expected[i]) << "byte " << i;
    kvTestFrameState s = plugin.State();
    EXPECT_EQ(std::string(s.pluginName), c.blockName) << "the object's own name is shortened";
    EXPECT_EQ(std::string(s.pluginAuthor), c.blockAuthor);
    EXPECT_EQ(s.hostArgument, argument);
  }
  ExpectNoReport();
}

TEST_F(FrameDll, WithoutHooksTheEntryPointsAnswerZero) {
  SetEnv("KV_TEST_HOOKS", "none");
  ASSERT_TRUE(plugin.Load(TestPluginPath()));
  EXPECT_EQ(plugin.State().hooksSet, 0);
  unsigned char block[100];
  std::memset(block, 0x55, sizeof block);
  Outcome o = Call(plugin.getData, static_cast<void*>(block), 0);
  ASSERT_FALSE(o.passedOn);
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(block[0], 0);
  EXPECT_EQ(block[1], 0x55);
  EXPECT_EQ(block[32], 0);
  EXPECT_EQ(block[33], 0x55);
  for (int i = 96; i < 100; ++i) EXPECT_EQ(block[i], 0) << "byte " << i;
  Outcome click = Call(plugin.leftClick);
  EXPECT_FALSE(click.passedOn);
  EXPECT_EQ(click.result, 0);
  EXPECT_EQ(plugin.State().lastClickResult, 0);
  EXPECT_FALSE(Call(plugin.rightClick).passedOn);
  EXPECT_FALSE(Call(plugin.deactivate).passedOn);
  ExpectNoReport();
}

TEST_F(FrameDll, LeftClickResultIsKeptOnlyWhenTheClickCompletes) {
  ASSERT_TRUE(plugin.Load(TestPluginPath()));
  SetEnv("KV_TEST_RESULT", "3");
  Outcome first = Call(plugin.leftClick);
  ASSERT_FALSE(first.passedOn);
  EXPECT_EQ(first.result, 3);
  EXPECT_EQ(plugin.State().lastClickResult, 3);
  SetEnv("KV_TEST_RESULT", "8");
  SetEnv("KV_TEST_FAIL", "leftclick");
  Outcome failed = Call(plugin.leftClick);
  EXPECT_TRUE(failed.passedOn);
  OneReport();
  EXPECT_EQ(plugin.State().lastClickResult, 3);
}

TEST_F(FrameDll, ApiLevelFromVariantsAndVersionNumbers) {
  struct Case {
    std::string variant;  // "" for the complete library
    const char* version;  // KELVANE_TSX_VERSION, null for the default
    int level;
    int bound[3];
    const char* firstUnbound;  // in table order; "" when all are bound
  } cases[] = {
      {"", nullptr, 320, {214, 72, 25}, ""},
      {"", "320", 320, {214, 72, 25}, ""},
      {"", "319", 310, {214, 72, 0}, "tsxSobjAddChild"},
      {"", "310", 310, {214, 72, 0}, "tsxSobjAddChild"},
      {"", "309", 300, {214, 0, 0}, "tsxIsSobj"},
      {"", "0", 300, {214, 0, 0}, "tsxIsSobj"},
      {"", "0x8000", 300, {214, 0, 0}, "tsxIsSobj"},
      {"", "none", 300, {214, 0, 0}, "tsxIsSobj"},
      {"no-tsxAViewGetHwnd", nullptr, 0, {213, 0, 0}, "tsxAViewGetHwnd"},
      {"no-tsxGetTsVersionNbrs", nullptr, 0, {0, 0, 0}, "tsxGetTsVersionNbrs"},
      {"no-tsxSobjTreeCreateScript", nullptr, 300, {214, 6, 0}, "tsxSobjTreeCreateScript"},
      {"no-tsxFILEwrite", nullptr, 310, {214, 72, 24}, "tsxFILEwrite"},
  };
  ASSERT_TRUE(plugin.Load(TestPluginPath()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant + " version " + (c.version ? c.version : "default"));
    // The plug-in releases its library at the next query; a new folder
    // chosen now is where that query finds the next one.
    UseHost(c.variant.empty() ? HostDir() : VariantDir(c.variant));
    SetEnv("KELVANE_TSX_VERSION", c.version);
    plugin.clearSlots();
    kvhost::ResetHostLibraryUse();
    kvhost::WatchHostLibraryUse(plugin.module);
    unsigned char block[100] = {};
    Outcome o = Call(plugin.getData, static_cast<void*>(block), 0);
    ASSERT_FALSE(o.passedOn);
    EXPECT_EQ(o.result, 0);
    kvhost::HostLibraryUse use = kvhost::HostLibraryUseSoFar();
    EXPECT_EQ(use.loads, 1);
    EXPECT_EQ(kvhost::ObservedApiLevel(use.lookups), c.level);
    kvTestFrameState s = plugin.State();
    EXPECT_TRUE(s.libraryHeld) << "the library is held at every level";
    const std::string slots = s.slots;
    ASSERT_EQ(slots.size(), 311u);
    EXPECT_EQ(std::count(slots.begin(), slots.begin() + 214, '1'), c.bound[0]);
    EXPECT_EQ(std::count(slots.begin() + 214, slots.begin() + 286, '1'), c.bound[1]);
    EXPECT_EQ(std::count(slots.begin() + 286, slots.end(), '1'), c.bound[2]);
    const size_t firstZero = slots.find('0');
    EXPECT_EQ(firstZero == std::string::npos ? std::string() : std::string(kSlotNames[firstZero]), c.firstUnbound);
  }
  SetEnv("KELVANE_TSX_VERSION", nullptr);
  ExpectNoReport();
}

TEST_F(FrameDll, TwoQueriesLoadAndReleaseTheLibraryTwice) {
  ASSERT_TRUE(plugin.Load(TestPluginPath()));
  const int loads = EnvInt("KELVANE_TSXAPI_LOADS");
  const int unloads = EnvInt("KELVANE_TSXAPI_UNLOADS");
  unsigned char block[100];
  ASSERT_EQ(Call(plugin.getData, static_cast<void*>(block), 0).result, 0);
  ASSERT_EQ(Call(plugin.getData, static_cast<void*>(block), 0).result, 0);
  EXPECT_EQ(EnvInt("KELVANE_TSXAPI_LOADS") - loads, 2);
  EXPECT_EQ(EnvInt("KELVANE_TSXAPI_UNLOADS") - unloads, 1) << "the first library goes at the second query";
  kvhost::HostLibraryUse use = kvhost::HostLibraryUseSoFar();
  EXPECT_EQ(use.loads, 2);
  EXPECT_EQ(use.releases, 1);
  EXPECT_EQ(use.lookups.size(), 311u) << "the second load binds every name again";
  plugin.Unload();
  EXPECT_EQ(EnvInt("KELVANE_TSXAPI_UNLOADS") - unloads, 2) << "the unload releases the second";
  EXPECT_EQ(GetModuleHandleA("tsxapi.dll"), nullptr);
  char atExit[128] = {};
  GetEnvironmentVariableA("KV_TEST_AT_EXIT", atExit, sizeof atExit);
  EXPECT_STREQ(atExit, "host=gone library=none");
}

TEST_F(FrameDll, HostLibraryThatDoesNotLoad) {
  struct Case {
    std::string dir;
    const char* what;
  } cases[] = {
      {EmptyDir(), "missing"},
      {BadDir("notadll"), "not a DLL"},
      {BadDir("win64"), "64-bit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(plugin.Load(DuzPath()));
    UseHost(c.dir);
    unsigned char block[100];
    std::memset(block, 0x77, sizeof block);
    Outcome o = Call(plugin.getData, static_cast<void*>(block), 0);
    ASSERT_FALSE(o.passedOn) << "the data query swallows its failure";
    EXPECT_EQ(o.result, -1);
    for (size_t i = 0; i < sizeof block; ++i) ASSERT_EQ(block[i], 0x77) << "byte " << i;
    const std::string report = OneReport();
    EXPECT_EQ(report.substr(0, report.find("\r\n")), "Unhandled exception in \"\" tSX plugin.");
    // The last line: "Exception : Error <code> initializing tSX API in Plugin: <system text>".
    const std::string last = report.substr(report.rfind('\n') + 1);
    unsigned long code = 0;
    ASSERT_EQ(std::sscanf(last.c_str(), "Exception : Error %lu initializing", &code), 1) << last;
    EXPECT_NE(code, 0u);
    EXPECT_EQ(report, FormA("", "Exception",
                            "Error " + std::to_string(code) + " initializing tSX API in Plugin: " + SystemMessage(code)));
    plugin.Unload();
    UseHost(HostDir());
  }
}

TEST_F(FrameDll, ReportNamesThePluginAsItIsAtThatMoment) {
  ASSERT_TRUE(plugin.Load(TestPluginPath()));
  SetEnv("KV_TEST_NAME", "Tester");
  unsigned char block[100];
  ASSERT_EQ(Call(plugin.getData, static_cast<void*>(block), 0).result, 0);
  UseHost(EmptyDir());
  EXPECT_EQ(Call(plugin.getData, static_cast<void*>(block), 0).result, -1);
  EXPECT_EQ(OneReport().substr(0, 40), "Unhandled exception in \"Tester\" tSX plug");
  EXPECT_FALSE(plugin.State().libraryHeld);
}

TEST_F(FrameDll, FailingVersionCallReleasesTheLibrary) {
  ASSERT_TRUE(plugin.Load(TestPluginPath()));
  const int unloads = EnvInt("KELVANE_TSXAPI_UNLOADS");
  SetEnv("KELVANE_TSX_VERSION", "raise");
  unsigned char block[100];
  Outcome o = Call(plugin.getData, static_cast<void*>(block), 0);
  ASSERT_FALSE(o.passedOn) << "a host failure inside a call is our error, not the host's crash";
  EXPECT_EQ(o.result, -1);
  EXPECT_EQ(OneReport(), FormA("", "EtsxHostCallFailed", "The host failed in tsxGetTsVersionNbrs (exception code 0xE0545358)"));
  EXPECT_FALSE(plugin.State().libraryHeld);
  EXPECT_EQ(EnvInt("KELVANE_TSXAPI_UNLOADS") - unloads, 1);
  SetEnv("KELVANE_TSX_VERSION", nullptr);
  EXPECT_EQ(Call(plugin.getData, static_cast<void*>(block), 0).result, 0) << "the next query binds again";
}

TEST_F(FrameDll, HookFailuresAtTheEntryPoints) {
  struct Case {
    const char* fail;
    int entry;  // 0 data query, 1 left click, 2 right click, 3 deactivate
    bool reported;
    const char* className;
    const char* message;
  } cases[] = {
      {"getdata", 0, true, "ETestHookFailure", "hook getdata failed on purpose"},
      {"getdata:std", 0, true, "std::runtime_error", "runtime error in getdata"},
      {"leftclick", 1, true, "ETestHookFailure", "hook leftclick failed on purpose"},
      {"leftclick:std", 1, true, "std::runtime_error", "runtime error in leftclick"},
      {"rightclick", 2, true, "ETestHookFailure", "hook rightclick failed on purpose"},
      {"deactivate", 3, true, "ETestHookFailure", "hook deactivate failed on purpose"},
      // No error object: nothing to report, passed on all the same.
      {"getdata:int", 0, false, "", ""},
      {"leftclick:int", 1, false, "", ""},
  };
  ASSERT_TRUE(plugin.Load(TestPluginPath()));
  SetEnv("KV_TEST_NAME", "Tester");
  unsigned char block[100];
  ASSERT_EQ(Call(plugin.getData, static_cast<void*>(block), 0).result, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fail);
    SetEnv("KV_TEST_FAIL", c.fail);
    Outcome o;
    switch (c.entry) {
      case 0: o = Call(plugin.getData, static_cast<void*>(block), 0); break;
      case 1: o = Call(plugin.leftClick); break;
      case 2: o = Call(plugin.rightClick); break;
      case 3: o = Call(plugin.deactivate); break;
    }
    // The data query swallows reported errors; the others pass them on.
    const bool passedOn = c.entry != 0 || !c.reported;
    EXPECT_EQ(o.passedOn, passedOn);
    if (passedOn) {
      EXPECT_EQ(o.failure.code, kPluginFailureCode);
      EXPECT_FALSE(o.failure.continuable);
      EXPECT_EQ(o.failure.className, c.className);
      EXPECT_EQ(o.failure.message, c.message);
    } else {
      EXPECT_EQ(o.result, -1);
    }
    if (c.reported) {
      EXPECT_EQ(OneReport(), FormA("Tester", c.className, c.message));
    } else {
      ExpectNoReport();
    }
  }
}

TEST_F(FrameDll, NotificationFailuresAreReportedAndPassedOn) {
  // Process attach: the system's loader gets the failure and fails the load.
  SetEnv("KV_TEST_FAIL", "attach");
  EXPECT_EQ(LoadLibraryA(TestPluginPath().c_str()), nullptr);
  EXPECT_EQ(OneReport(), FormB("", "while attaching the process.", "ETestHookFailure", "hook attach failed on purpose"));
  SetEnv("KV_TEST_FAIL", nullptr);

  ASSERT_TRUE(plugin.Load(TestPluginPath()));
  SetEnv("KV_TEST_NAME", "Tester");
  unsigned char block[100];
  ASSERT_EQ(Call(plugin.getData, static_cast<void*>(block), 0).result, 0);
  struct Case {
    const char* fail;
    const char* row;
  } threads[] = {
      {"threadattach", "while attaching a thread."},
      {"threaddetach", "while detaching a thread."},
  };
  for (const Case& c : threads) {
    SCOPED_TRACE(c.fail);
    SetEnv("KV_TEST_FAIL", c.fail);
    HANDLE t = CreateThread(nullptr, 0, TrivialThread, nullptr, 0, nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(WaitForSingleObject(t, 10000), WAIT_OBJECT_0);
    CloseHandle(t);
    SetEnv("KV_TEST_FAIL", nullptr);
    EXPECT_EQ(OneReport(), FormB("Tester", c.row, "ETestHookFailure", std::string("hook ") + c.fail + " failed on purpose"));
    EXPECT_TRUE(plugin.State().hostExists);
  }

  // Process detach: the hook's failure is reported; the system unloads the
  // DLL all the same, so the frame lets go of the library and the object
  // before it goes.
  SetEnv("KV_TEST_FAIL", "detach");
  plugin.Unload();
  EXPECT_EQ(OneReport(), FormB("Tester", "while detaching the process.", "ETestHookFailure", "hook detach failed on purpose"));
  EXPECT_EQ(GetModuleHandleA("tsxapi.dll"), nullptr) << "the host library is released";
  char atExit[128] = {};
  GetEnvironmentVariableA("KV_TEST_AT_EXIT", atExit, sizeof atExit);
  EXPECT_STREQ(atExit, "host=gone library=none");
}

TEST_F(FrameDll, ProcessDetachOnlyCompletesWhenItsHookDoes) {
  ASSERT_TRUE(plugin.Load(TestPluginPath()));
  unsigned char block[100];
  ASSERT_EQ(Call(plugin.getData, static_cast<void*>(block), 0).result, 0);
  SetEnv("KV_TEST_FAIL", "detach");
  EXPECT_EQ(plugin.notify(0), 1) << "passed on to the caller";
  OneReport();
  kvTestFrameState s = plugin.State();
  EXPECT_TRUE(s.hostExists);
  EXPECT_TRUE(s.libraryHeld);
  SetEnv("KV_TEST_FAIL", nullptr);
  EXPECT_EQ(plugin.notify(0), 0);
  s = plugin.State();
  EXPECT_FALSE(s.hostExists);
  EXPECT_FALSE(s.libraryHeld);
  EXPECT_EQ(GetModuleHandleA("tsxapi.dll"), nullptr);
}

TEST_F(FrameDll, UnknownNotificationCodesChangeNothing) {
  ASSERT_TRUE(plugin.Load(TestPluginPath()));
  SetEnv("KV_TEST_NAME", "Tester");
  SetEnv("KV_TEST_RESULT", "4");
  unsigned char block[100];
  ASSERT_EQ(Call(plugin.getData, static_cast<void*>(block), 12).result, 4);
  ASSERT_EQ(Call(plugin.leftClick).result, 4);
  // Every hook would fail if it ran.
  SetEnv("KV_TEST_FAIL", "attach,detach,threadattach,threaddetach");
  const kvTestFrameState before = plugin.State();
  for (uint32_t code : {4u, 98u}) {
    EXPECT_EQ(plugin.notify(code), 0) << code;
    const kvTestFrameState after = plugin.State();
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << code;
  }
  SetEnv("KV_TEST_FAIL", nullptr);
  ExpectNoReport();
}

// The plug-in's doubles are on SSE: its control register is set like the
// x87 word, whatever the host left there (here: invalid operations trapping,
// rounding toward zero, subnormals flushed and read as zero).
TEST_F(FrameDll, EveryExportLeavesTheControlWordSet) {
  // Bit 6 is reserved and reads back as 1: 0x133F loads, 0x137F reads.
  const uint16_t expected = 0x133F | 0x0040;
  const uint32_t hostile = 0xFF40;
  ASSERT_TRUE(plugin.Load(TestPluginPath()));
  unsigned char block[100];
  for (int entry = 0; entry < 5; ++entry) {
    SCOPED_TRACE(entry);
    LoadFPUControlWord(0x027F);
    ASSERT_EQ(GetFPUControlWord(), 0x027F);
    LoadMXCSR(hostile);
    ASSERT_EQ(GetMXCSR(), hostile);
    if (entry == 4) UseHost(EmptyDir());  // a data query that fails also sets it
    Outcome o;
    switch (entry) {
      case 0: o = Call(plugin.getData, static_cast<void*>(block), 0); break;
      case 1: o = Call(plugin.leftClick); break;
      case 2: o = Call(plugin.rightClick); break;
      case 3: o = Call(plugin.deactivate); break;
      case 4: o = Call(plugin.getData, static_cast<void*>(block), 0); break;
    }
    const uint32_t mxcsr = GetMXCSR();
    LoadMXCSR(0x1F80);
    EXPECT_FALSE(o.passedOn);
    EXPECT_EQ(GetFPUControlWord(), expected);
    // Less the sticky flags, which any inexact result of the plug-in raises.
    EXPECT_EQ(mxcsr & ~0x3Fu, 0x1F80u) << std::hex << mxcsr;
  }
  OneReport();
  LoadFPUControlWord(0x037F);
}

// Duz.tsx's main window, among this thread's top-level windows.
HWND FindMainWindow() {
  return wintest::FindThreadWindow(GetCurrentThreadId(), [](HWND h) {
    return wintest::ClassOf(h) == "KelvaneForm" && wintest::TextOf(h) == "Kelvane";
  });
}

// Tells the host library the plug-in holds now which window is its main view.
void SetHostMainView(HWND view) {
  auto set = reinterpret_cast<decltype(&kvHostSetMainViewHwnd)>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("tsxapi.dll"), "kvHostSetMainViewHwnd")));
  ASSERT_NE(set, nullptr);
  set(view);
}

// The registry refuses the save at unload while the main window exists: the
// report still comes, and nothing of the plug-in outlives the DLL: no window
// whose procedure is gone, no class that stops the next load. Once with the
// host's view alive at the unload, once with the view (and so the owned main
// window) destroyed before it.
TEST_F(FrameDll, RefusedSaveAtUnloadLeavesNoWindowBehind) {
  struct KeyGone {
    KeyGone() { settingskey::Delete(); }
    ~KeyGone() { settingskey::Delete(); }
  } keyGone;
  ASSERT_TRUE(settingskey::MakeReadOnly());
  for (bool viewGoesFirst : {false, true}) {
    SCOPED_TRACE(viewGoesFirst ? "view destroyed before the unload" : "view alive at the unload");
    auto view = std::make_unique<wintest::MainView>();
    ASSERT_TRUE(plugin.Load(DuzPath()));
    unsigned char block[100];
    ASSERT_EQ(Call(plugin.getData, static_cast<void*>(block), 0).result, 0);
    SetHostMainView(view->Handle());
    Outcome click = Call(plugin.leftClick);
    ASSERT_FALSE(click.passedOn) << click.failure.message;
    HWND window = FindMainWindow();
    ASSERT_NE(window, nullptr);
    if (viewGoesFirst) view.reset();

    plugin.Unload();
    EXPECT_EQ(OneReport(), FormB("Duz", "while detaching the process.", "ERegistryException",
                                 "Failed to set data for 'WinPosAA'"));
    EXPECT_EQ(GetModuleHandleA("Duz.tsx"), nullptr) << "the system unloads the DLL all the same";
    EXPECT_FALSE(IsWindow(window));
    // What a user's next move would send; a window left behind would run
    // code that is gone.
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(window, WM_NCHITTEST, 0, MAKELPARAM(10, 10), SMTO_ABORTIFHUNG, 2000, &answer);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    wintest::Pump();
    EXPECT_EQ(FindMainWindow(), nullptr);
    EXPECT_EQ(GetModuleHandleA("tsxapi.dll"), nullptr) << "the host library is released";
  }

  // Loaded again in the same process, the plug-in makes its window anew.
  settingskey::AllowEverything();
  wintest::MainView view;
  ASSERT_TRUE(plugin.Load(DuzPath()));
  unsigned char block[100];
  ASSERT_EQ(Call(plugin.getData, static_cast<void*>(block), 0).result, 0);
  SetHostMainView(view.Handle());
  Outcome click = Call(plugin.leftClick);
  EXPECT_FALSE(click.passedOn) << click.failure.message;
  HWND window = FindMainWindow();
  EXPECT_NE(window, nullptr);
  plugin.Unload();
  ExpectNoReport();
  EXPECT_FALSE(IsWindow(window));
}

// A host that loads a plug-in per document loads and unloads it many times
// in one process: each cycle must give back what the statically linked
// runtime took. Before it did, a cycle left 19,400 heap bytes (the C++
// runtime's emergency pool for exceptions), two handles and a TLS index; the
// 1,087th load ended the process when the TLS indexes ran out. Then 244
// bytes of the thread layer's were left.
TEST_F(FrameDll, RepeatedLoadsLeaveTheRuntimeNothing) {
  // The first loads in this process do one-time work of the system's
  // (about ten handles); the second round is the one that counts.
  ASSERT_TRUE(kvhost::MeasureLoadCycles(DuzPath(), 10).loaded);
  const kvhost::LoadCycleCost cost = kvhost::MeasureLoadCycles(DuzPath(), 50);
  ASSERT_TRUE(cost.loaded);
  EXPECT_EQ(cost.tlsIndexes, 0.0);
  // Wine's print spooler, loaded with the common dialogs, leaves a mutex at
  // every load of any DLL that imports them.
  EXPECT_LE(cost.handles, 1.0);
  // Not a byte is left (0.0 measured): the thread layer's record of the
  // loading thread and its mutexes, 244 bytes a cycle before, go with the
  // heap they came from. The margin is for the system's own heap use.
  EXPECT_LT(cost.heapBytes, 8.0);
  ExpectNoReport();
}

}  // namespace
