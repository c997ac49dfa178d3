/*
 * Tries WinHelpA with the file FindHelpFile locates; when that search comes back empty, the HTML
 * page is derived, checked and opened through the shell. No state is kept between calls:
 * ModuleFolder works the folder out again at each use. An empty name ends the call without a
 * message.
 */
#include "toolkit/Help.h"

#include "core/Dialogs.h"
#include "toolkit/WinSupport_win.h"

#include <shellapi.h>

namespace {

// The module's own folder, with its backslash.
std::string ModuleFolder() {
  char path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameA(ToolkitInstance(), path, sizeof path);
  // A path too long for the buffer returns the buffer's full size, and a failure returns 0. Both
  // leave the string empty, so rfind gives npos, npos + 1 wraps to 0 and the folder is "" instead
  // of a cut-off path.
  std::string folder(path, n < sizeof path ? n : 0);
  folder.resize(folder.rfind('\\') + 1);
  return folder;
}

bool IsFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool HasFolder(const std::string& name) { return name.find_first_of("\\/:") != std::string::npos; }

// Where the help file is, or "" when it is nowhere to be found.
std::string FindHelpFile(const std::string& helpFile) {
  if (HasFolder(helpFile)) return IsFile(helpFile) ? helpFile : "";
  const std::string beside = ModuleFolder() + helpFile;
  if (IsFile(beside)) return beside;
  char found[MAX_PATH] = {};
  const DWORD n = SearchPathA(nullptr, helpFile.c_str(), nullptr, sizeof found, found, nullptr);
  // SearchPathA returns 0 when it finds nothing and the size needed when the buffer is too small,
  // so neither result may be used as a length.
  return n > 0 && n < sizeof found ? std::string(found, n) : "";
}

// "kelvane.hlp" -> "<module folder>\kelvane.html".
std::string HelpPageFor(const std::string& helpFile) {
  std::string name = helpFile.substr(helpFile.find_last_of("\\/:") + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return ModuleFolder() + name + ".html";
}

std::string ShellFailure(INT_PTR code) {
  if (code == SE_ERR_NOASSOC || code == SE_ERR_ASSOCINCOMPLETE) return "no program is set to open it";
  return "error " + std::to_string(code);
}

}  // namespace

void ShowHelpContents(const std::string& helpFile) {
  if (helpFile.empty()) return;
  const std::string file = FindHelpFile(helpFile);
  if (!file.empty()) {
    WinHelpA(nullptr, file.c_str(), HELP_CONTENTS, 0);
    return;
  }
  const std::string page = HelpPageFor(helpFile);
  if (!IsFile(page)) {
    MessageDlg("Neither the help file \"" + helpFile + "\" nor the help page \"" + page + "\" can be found.",
               TMsgDlgType::mtError, mbOK);
    return;
  }
  const auto opened = reinterpret_cast<INT_PTR>(
      ShellExecuteA(nullptr, "open", page.c_str(), nullptr, ModuleFolder().c_str(), SW_SHOWNORMAL));
  // ShellExecuteA returns more than 32 on success; lower values are the error codes that
  // ShellFailure words.
  if (opened > 32) return;
  MessageDlg("The help page \"" + page + "\" cannot be opened: " + ShellFailure(opened) + ".", TMsgDlgType::mtError,
             mbOK);
}
