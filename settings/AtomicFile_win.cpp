// The atomic whole-file write on Windows: a unique file in the target's
// folder, FlushFileBuffers, then MoveFileEx with replace and write-through.
#include "settings/AtomicFile.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

namespace {

std::atomic<unsigned> g_tempSerial{0};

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
  if (path.empty()) return false;
  DWORD attributes = GetFileAttributesA(path.c_str());
  // MoveFileEx would refuse it too; deciding first spares the temporary file.
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    return false;
  }

  std::string temp;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".~%lx-%x.tmp", GetCurrentProcessId(),
                  g_tempSerial.fetch_add(1));
    temp = path + suffix;
    file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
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
  ok = ok && MoveFileExA(temp.c_str(), path.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) {
    DeleteFileA(temp.c_str());
    return false;
  }
  return true;
}
