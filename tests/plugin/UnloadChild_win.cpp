// A host of its own for the unload tests: loads the built Duz.tsx, asks for
// its data, opens one of its windows as a user would and leaves with it
// open, the way a host's process can end.
//   duz_unload_child <window> <how> <Duz.tsx> <folder of tsxapi.dll>
// <window>: main    the main window, its latitude box typed into
//           picker  the location window, modal over the main window: moved,
//                   "Set location" pressed, an entry "Here" added
//           about   the about box, modal
// <how>:    exit    ExitProcess(7) from inside the window's own loop (for
//                   the main window, the program's)
//           free    FreeLibrary of the plug-in, then exit code 0; only for
//                   the main window, as a modal window's loop is the
//                   plug-in's own code
// Every first-chance access violation is written to stdout as a line
// "access violation", whatever catches it later: at exit the system's
// loader swallows a fault in a detach handler, and the process still ends
// with its code. Exit code 2 for a step that could not be done.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "host/hostapp/PluginExports_win.h"
#include "tests/support/WinTestSupport_win.h"

namespace {

using wintest::ClassOf;
using wintest::FindChild;
using wintest::TextOf;

constexpr UINT kExitCode = 7;

void Say(const char* text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
}

// Writes only: it runs inside the fault, the heap may be what faulted.
LONG CALLBACK RecordAccessViolation(EXCEPTION_POINTERS* e) {
  if (e->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION) Say("access violation\n");
  return EXCEPTION_CONTINUE_SEARCH;
}

[[noreturn]] void Fail(const char* step) {
  Say("step failed: ");
  Say(step);
  Say("\n");
  ExitProcess(2);
}

HWND Form(const char* caption) {
  return wintest::FindThreadWindow(GetCurrentThreadId(), [caption](HWND h) {
    return ClassOf(h) == "KelvaneForm" && IsWindowVisible(h) && TextOf(h).rfind(caption, 0) == 0;
  });
}

void Click(HWND h) {
  if (h == nullptr) Fail("a control to click");
  SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

void CALLBACK InThePicker(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  HWND picker = Form("fLocator");
  if (picker == nullptr) Fail("the picker");
  SetWindowPos(picker, nullptr, 250, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  HWND panel = FindChild(picker, "KelvanePanel");
  HWND combo = panel != nullptr ? FindChild(panel, "ComboBox") : nullptr;
  if (combo == nullptr) Fail("the list");
  SetWindowTextA(combo, "Here");
  Click(FindChild(panel, "KelvaneSpeedButton", "", 287, 3));  // add
  Click(FindChild(panel, "KelvaneSpeedButton", "", 352, 3));  // "Set location"
  Say("picker: moved, entry added, select mode\n");
  ExitProcess(kExitCode);
}

void CALLBACK InTheAboutBox(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  if (Form("About") == nullptr) Fail("the about box");
  Say("about box: open\n");
  ExitProcess(kExitCode);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: duz_unload_child main|picker|about exit|free <Duz.tsx> <tsxapi folder>\n");
    return 2;
  }
  const std::string window = argv[1], how = argv[2];
  AddVectoredExceptionHandler(1, RecordAccessViolation);
  SetDllDirectoryA(argv[4]);
  HMODULE plugin = LoadLibraryA(argv[3]);
  kvhost::PluginExports exports;
  if (plugin == nullptr || !exports.Bind(plugin)) Fail("loading the plug-in");
  unsigned char block[256] = {};
  if (exports.getData(block, 0) != 0) Fail("the data query");
  if (exports.leftClick() != 0) Fail("the left click");
  wintest::Pump();
  HWND main = Form("Kelvane");
  if (main == nullptr) Fail("the main window");

  if (window == "main") {
    HWND latitude = FindChild(main, "Edit", "", 66, 22);
    if (latitude == nullptr) Fail("the latitude box");
    SetWindowTextA(latitude, "12.34");
    wintest::Pump();
    if (how == "free") {
      FreeLibrary(plugin);
      Say(IsWindow(main) ? "main window: still there\n" : "main window: gone\n");
      return 0;
    }
    Say("main window: open\n");
    ExitProcess(kExitCode);
  }
  if (how != "exit") Fail("a way to leave a modal window");
  if (window == "picker") {
    SetTimer(nullptr, 0, 50, InThePicker);
    SendMessageA(FindChild(main, "Button", "Get/Set location"), BM_CLICK, 0, 0);
  } else if (window == "about") {
    SetTimer(nullptr, 0, 50, InTheAboutBox);
    exports.rightClick();
  }
  Fail("leaving inside the window");
}
