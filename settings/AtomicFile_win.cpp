// The atomic whole-file write on Windows: a file of its own in the target's
// folder, FlushFileBuffers, then MoveFileEx with replace and write-through.
// Each save first removes what killed saves of the same file left there.
#include "settings/AtomicFile.h"

#include <windows.h>

#include "settings/AtomicFileNames.h"

namespace {

// The target's folder as its path writes it (up to its last separator, a
// drive's "C:", or empty for the current folder) and its file name.
struct TTargetPath {
  std::string folder;
  std::string name;
};

TTargetPath SplitTargetPath(const std::string& path) {
  // In a double-byte code page the second byte of a character may have the
  // value of a backslash: walk the path a character at a time.
  const char* const start = path.c_str();
  const char* nameStart = start;
  for (const char* p = start; *p != '\0'; p = CharNextA(p)) {
    if (*p == '\\' || *p == '/' || (*p == ':' && p == start + 1)) nameStart = p + 1;
  }
  return {std::string(start, nameStart), std::string(nameStart)};
}

// Whether the process still runs: another instance of the host that is
// saving the same file right now. A process of another user, which this one
// may not open, runs too.
bool ProcessRuns(DWORD id) {
  if (id == GetCurrentProcessId()) return true;
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
  if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
  const bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return runs;
}

// Deletes the temporary files of saves of the target whose process has
// ended: a process killed while saving leaves its file behind. The two
// patterns find the current form and the earlier one; each name found is
// then checked in full, so no other file goes.
void RemoveStaleTempFiles(const TTargetPath& target) {
  for (const std::string& pattern : {std::string("~*"), target.name + ".~*"}) {
    const std::string search = target.folder + pattern;
    if (search.size() >= MAX_PATH) continue;  // no file of that form fits there
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileExA(search.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) continue;
    do {
      std::uint32_t writer = 0;
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
          IsTempFileOf(found.cFileName, target.name, true, writer) && !ProcessRuns(writer)) {
        DeleteFileA((target.folder + found.cFileName).c_str());
      }
    } while (FindNextFileA(find, &found));
    FindClose(find);
  }
}

bool WriteAll(HANDLE file, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    // WriteFile takes a 32-bit count; write large contents in pieces.
    DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(file, data, chunk, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size,
                         const TAtomicWriteOptions& options) {
  const TTargetPath target = SplitTargetPath(path);
  if (target.name.empty()) return false;
  RemoveStaleTempFiles(target);
  DWORD attributes = GetFileAttributesA(path.c_str());
  // MoveFileEx would refuse it too; deciding first spares the temporary file.
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    return false;
  }

  std::string temp;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (unsigned attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    temp = target.folder + TempFileName(target.name, GetCurrentProcessId(), attempt, true);
    file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
      return false;
    }
  }
  if (file == INVALID_HANDLE_VALUE) return false;

  const auto* bytes = static_cast<const unsigned char*>(data);
  bool ok;
  if (size > options.failAfterBytes) {
    // Leave a partial temporary file behind the failure, as a real one would.
    (void)WriteAll(file, bytes, options.failAfterBytes);
    ok = false;
  } else {
    ok = WriteAll(file, bytes, size);
  }
  ok = ok && FlushFileBuffers(file);
  ok = CloseHandle(file) && ok;
  ok = ok && MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) {
    DeleteFileA(temp.c_str());
    return false;
  }
  return true;
}
