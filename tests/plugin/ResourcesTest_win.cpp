// What the host reads from the built Duz.tsx: the tool button's picture
// (bitmap 1, stored with 8 bits per pixel and a 256-colour palette), its hint
// (string 1), and the data block of the query; the version that the
// system's file properties show; and the help page that ships beside it,
// opened by the main window's "?".
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/hostapp/ImportWatch.h"
#include "host/hostapp/PluginExports_win.h"
#include "tests/support/SettingsKey_win.h"
#include "tests/support/WinTestSupport_win.h"

namespace {

using wintest::WindowsPath;


class DuzResources : public ::testing::Test {
 protected:
  void SetUp() override {
    settingskey::Delete();
    SetDllDirectoryA(WindowsPath(KELVANE_TSXAPI_DIR).c_str());
    plugin = LoadLibraryA(WindowsPath(KELVANE_DUZ_PATH).c_str());
    ASSERT_NE(plugin, nullptr) << "error " << GetLastError();
    ASSERT_TRUE(exports.Bind(plugin)) << "the four entry points";
  }
  void TearDown() override {
    if (plugin != nullptr) FreeLibrary(plugin);
    settingskey::Delete();
  }
  // The host's data query, then a left click on the tool button, which opens
  // the main window.
  void QueryAndLeftClick() {
    unsigned char block[100] = {};
    ASSERT_EQ(exports.getData(block, 0), 0);
    ASSERT_EQ(exports.leftClick(), 0);
  }

  HMODULE plugin = nullptr;
  kvhost::PluginExports exports;
};

TEST_F(DuzResources, ToolButtonPictureAndHint) {
  HBITMAP bitmap = LoadBitmapA(plugin, MAKEINTRESOURCEA(1));
  ASSERT_NE(bitmap, nullptr);
  BITMAP bm = {};
  ASSERT_NE(GetObjectA(bitmap, sizeof bm, &bm), 0);
  EXPECT_EQ(bm.bmWidth, 34);
  EXPECT_EQ(bm.bmHeight, 34);
  DeleteObject(bitmap);

  char hint[128] = {};
  EXPECT_EQ(LoadStringA(plugin, 1, hint, sizeof hint), 24);
  EXPECT_STREQ(hint, "Add kelvane to the scene");

  // LoadBitmap converts to the screen's depth; the stored picture is read raw.
  HRSRC res = FindResourceA(plugin, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(2) /* RT_BITMAP */);
  ASSERT_NE(res, nullptr);
  const auto* info = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(plugin, res)));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->biWidth, 34);
  EXPECT_EQ(info->biHeight, 34);
  EXPECT_EQ(info->biBitCount, 8);
  EXPECT_EQ(info->biCompression, static_cast<DWORD>(BI_RGB));
  EXPECT_TRUE(info->biClrUsed == 0 || info->biClrUsed == 256) << info->biClrUsed;
  const DWORD stride = (34 + 3) & ~3;
  EXPECT_EQ(SizeofResource(plugin, res), sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD) + stride * 34)
      << "a full palette and the pixels";
}

TEST_F(DuzResources, WindowLayoutsTravelWithTheDll) {
  for (const char* layout : {"FMAIN", "ABOUTBOX", "FLOCATOR"}) {
    EXPECT_NE(FindResourceA(plugin, layout, MAKEINTRESOURCEA(10) /* RT_RCDATA */), nullptr) << layout;
  }
  for (const char* picture :
       {"GO", "LIGHTPROP", "LOCATION", "ABOUT", "LOCOPEN", "LOCADD", "LOCREMOVE", "LOCSELECT", "LOCZOOM"}) {
    EXPECT_NE(FindResourceA(plugin, picture, MAKEINTRESOURCEA(2)), nullptr) << picture;
  }
  // The world map as stored: 400 x 200 pixels, 256 colours.
  HRSRC map = FindResourceA(plugin, "WORLDMAP", MAKEINTRESOURCEA(2));
  ASSERT_NE(map, nullptr);
  const auto* info = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(plugin, map)));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->biWidth, 400);
  EXPECT_EQ(info->biHeight, 200) << "bottom-up, north at the top";
  EXPECT_EQ(info->biBitCount, 8);
}

TEST_F(DuzResources, DataQueryNamesTheTool) {
  unsigned char block[100];
  std::memset(block, 0xAA, sizeof block);
  EXPECT_EQ(exports.getData(block, 0), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 4), std::string("Duz\0", 4));
  EXPECT_STREQ(reinterpret_cast<char*>(block + 32), "The Kelvane developers");
  int16_t v1, v2;
  std::memcpy(&v1, block + 96, 2);
  std::memcpy(&v2, block + 98, 2);
  EXPECT_EQ(v1, 1);
  EXPECT_EQ(v2, 1);
}

// The version resource as the file properties read it: the fixed numbers,
// the one language and code page of the translation list, and the strings
// of that block. The release's version comes from the build.
TEST(DuzVersion, FilePropertiesShowTheRelease) {
  const std::string path = WindowsPath(KELVANE_DUZ_PATH);
  DWORD unused = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &unused);
  ASSERT_GT(size, 0u) << "error " << GetLastError();
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, info.data()));

  const std::string version = KELVANE_VERSION;
  unsigned major = 0, minor = 0, patch = 0;
  char rest = 0;
  ASSERT_EQ(std::sscanf(version.c_str(), "%u.%u.%u%c", &major, &minor, &patch, &rest), 3) << version;
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(MAKELONG(minor, major)));
  EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(MAKELONG(0, patch)));
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
  EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u) << "no debug, pre-release or patched build";
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));

  ASSERT_TRUE(VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", &value, &length));
  ASSERT_EQ(length, 4u) << "one language and code page";
  const auto* translation = static_cast<const WORD*>(value);
  EXPECT_EQ(translation[0], 0x0409) << "US English";
  EXPECT_EQ(translation[1], 1200) << "Unicode";
  char block[64];
  std::snprintf(block, sizeof block, "\\StringFileInfo\\%04x%04x\\", translation[0], translation[1]);

  const struct {
    const char* name;
    std::string text;
  } strings[] = {
      {"ProductName", "Kelvane"},
      {"ProductVersion", version},
      {"FileVersion", version},
      {"OriginalFilename", "Duz.tsx"},
      {"InternalName", "Duz"},
      {"CompanyName", "The Kelvane developers"},  // the author of the data block
      {"FileDescription", "Kelvane plug-in: animates the sun in the scene"},
  };
  for (const auto& s : strings) {
    const std::string name = block + std::string(s.name);
    char* text = nullptr;
    if (!VerQueryValueA(info.data(), name.c_str(), reinterpret_cast<void**>(&text), &length) || text == nullptr) {
      ADD_FAILURE() << "no " << name;
      continue;
    }
    EXPECT_STREQ(text, s.text.c_str()) << s.name;
  }
}

// What the plug-in asked the shell and the help viewer, through its own
// imports (nothing is started).
std::vector<std::string> helpCalls;

HINSTANCE WINAPI RecordShellExecute(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, INT) {
  helpCalls.push_back(std::string("shell: ") + (verb != nullptr ? verb : "(none)") + " " + file);
  return reinterpret_cast<HINSTANCE>(42);
}

BOOL WINAPI RecordWinHelp(HWND, LPCSTR file, UINT, ULONG_PTR) {
  helpCalls.push_back(std::string("help viewer: ") + file);
  return TRUE;
}

TEST_F(DuzResources, TheHelpPageLiesBesideTheDllAndQuestionMarkOpensIt) {
  std::string folder = WindowsPath(KELVANE_DUZ_PATH);
  folder.resize(folder.rfind('\\') + 1);
  std::ifstream page(folder + "kelvane.html", std::ios::binary);
  ASSERT_TRUE(page) << folder << "kelvane.html";
  std::stringstream text;
  text << page.rdbuf();
  for (const char* topic : {"Degrees and minutes", "What Go does", "HKEY_CURRENT_USER\\SOFTWARE\\Vandrel\\Kelvane",
                            "The location picker", "Lights.dat", "Locations.txt"}) {
    EXPECT_NE(text.str().find(topic), std::string::npos) << topic;
  }

  helpCalls.clear();
  ASSERT_NE(kvhost::RedirectImport(plugin, "SHELL32.dll", "ShellExecuteA", reinterpret_cast<void*>(&RecordShellExecute)),
            nullptr);
  ASSERT_NE(kvhost::RedirectImport(plugin, "USER32.dll", "WinHelpA", reinterpret_cast<void*>(&RecordWinHelp)), nullptr);
  ASSERT_NO_FATAL_FAILURE(QueryAndLeftClick());
  HWND main = FindWindowA("KelvaneForm", "Kelvane");
  ASSERT_NE(main, nullptr);
  HWND question = wintest::FindChild(main, "Static", "?");
  ASSERT_NE(question, nullptr);
  PostMessageA(question, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  PostMessageA(question, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  wintest::Pump();
  EXPECT_EQ(helpCalls, std::vector<std::string>{"shell: open " + folder + "kelvane.html"});
}

// The hooks the plug-in set and has not removed, seen through its imports.
std::vector<HHOOK> hooksHeld;

HHOOK WINAPI RecordSetHook(int id, HOOKPROC proc, HINSTANCE module, DWORD thread) {
  HHOOK hook = SetWindowsHookExA(id, proc, module, thread);
  if (hook != nullptr) hooksHeld.push_back(hook);
  return hook;
}

BOOL WINAPI RecordUnhook(HHOOK hook) {
  for (auto it = hooksHeld.begin(); it != hooksHeld.end(); ++it) {
    if (*it == hook) {
      hooksHeld.erase(it);
      break;
    }
  }
  return UnhookWindowsHookEx(hook);
}

// The main window puts the plug-in's keyboard hook on this thread; the
// unload must take it away, or the next message this thread takes calls
// into the unloaded image.
TEST_F(DuzResources, TheKeyboardHookGoesWithTheUnload) {
  hooksHeld.clear();
  ASSERT_NE(kvhost::RedirectImport(plugin, "USER32.dll", "SetWindowsHookExA", reinterpret_cast<void*>(&RecordSetHook)),
            nullptr);
  ASSERT_NE(kvhost::RedirectImport(plugin, "USER32.dll", "UnhookWindowsHookEx", reinterpret_cast<void*>(&RecordUnhook)),
            nullptr);
  ASSERT_NO_FATAL_FAILURE(QueryAndLeftClick());
  wintest::Pump();
  ASSERT_NE(FindWindowA("KelvaneForm", "Kelvane"), nullptr);
  EXPECT_EQ(hooksHeld.size(), 1u) << "the keyboard hook, while the window is active";
  ASSERT_TRUE(FreeLibrary(plugin));
  plugin = nullptr;
  ASSERT_EQ(GetModuleHandleA("Duz.tsx"), nullptr) << "unmapped";
  EXPECT_EQ(hooksHeld, std::vector<HHOOK>{}) << "every hook removed before the unload returned";
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 80, 20, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  PostMessageA(edit, WM_KEYDOWN, VK_TAB, 1);
  PostMessageA(edit, WM_CHAR, 'x', 1);
  wintest::Pump();  // Windows would end the program here on a hook left behind
  EXPECT_EQ(wintest::TextOf(edit), "x");
  DestroyWindow(edit);
}

}  // namespace
