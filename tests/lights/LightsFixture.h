// Shared set-up of the rig tests: the plug-in's API slots bound to the real
// stand-in tsxapi.dll, a fresh scene and call log per test, and a settings
// store whose Path is a folder of the test's own for "Lights.dat".
#ifndef KELVANE_TESTS_LIGHTS_LIGHTSFIXTURE_H
#define KELVANE_TESTS_LIGHTS_LIGHTSFIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lights/Lights.h"
#include "settings/IniFile.h"
#include "settings/MemoryRegistry.h"
#include "tests/support/HostLibrary.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/ScratchFolder.h"

constexpr double kPi = 3.141592653589793;

inline HostLibrary& Host() {
  // The plug-in's own binding, once, against the library the test loaded.
  static HostLibrary& lib = []() -> HostLibrary& {
    HostLibrary& loaded = TheHostLibrary();
    const int level = loaded.module != nullptr ? BindTsxApi(loaded.module) : -1;
    if (loaded.module != nullptr && level != kTsxApi320) ADD_FAILURE() << "API level " << level;
    return loaded;
  }();
  return lib;
}

class LightsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Host().module, nullptr);
    host.Reset();
    char cwd[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof cwd, cwd);
    folder = std::string(cwd) + "\\lights-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    SetFileAttributesA(DatPath().c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(DatPath().c_str());
    ini = new TIni(registry);
    ini->Path = folder;
    Ini = ini;
  }
  void TearDown() override {
    SetFileAttributesA(DatPath().c_str(), FILE_ATTRIBUTE_NORMAL);
    Ini = nullptr;
    delete ini;
  }

  std::string DatPath() const { return folder + "Lights.dat"; }
  std::string ReadDat() const { return GetFile(DatPath()); }
  void WriteDat(const std::string& bytes) const { PutFile(DatPath(), bytes); }
  bool DatExists() const { return GetFileAttributesA(DatPath().c_str()) != INVALID_FILE_ATTRIBUTES; }

  // The expected log lines of applying a template to a light.
  static std::vector<std::string> ApplyLines(const std::string& light, const TLightProps& p) {
    char color[32], intensity[32];
    std::snprintf(color, sizeof color, "[%u %u %u %u]", p.Color[0], p.Color[1], p.Color[2], p.Color[3]);
    std::snprintf(intensity, sizeof intensity, "%.9g", p.Intensity);
    const std::string h = "<" + light + ">";
    return {"tsxLightSetShmapSharpness(" + h + ", " + std::to_string(p.ShadowMapSharpness) + ")",
            "tsxLightSetShmapSize(" + h + ", " + std::to_string(p.ShadowMapSize) + ")",
            "tsxLightSetColor(" + h + ", " + color + ")",
            "tsxLightSetIntensity(" + h + ", " + intensity + ")",
            "tsxLightSetShadImgDep(" + h + ", " + std::to_string(p.ShadowImageDependent) + ")",
            "tsxLightSetShadType(" + h + ", " + std::to_string(p.ShadowType) + ")",
            "tsxLightSetFalloff(" + h + ", " + std::to_string(p.Falloff) + ")"};
  }

  HostLibrary& host = Host();
  TMemoryRegistry registry;
  TIni* ini = nullptr;
  std::string folder;
};

inline void Append(std::vector<std::string>& to, const std::vector<std::string>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

#endif
