// Writing a whole file so that a failure never leaves a truncated or
// half-written file where a good one was: the bytes go to a new file beside
// the target, which replaces the target in one step only once it is complete
// and flushed. Portable interface; AtomicFile_win.cpp and AtomicFile_posix.cpp
// implement it.
#ifndef KELVANE_SETTINGS_ATOMICFILE_H
#define KELVANE_SETTINGS_ATOMICFILE_H

#include <cstddef>
#include <cstdint>
#include <string>

struct TAtomicWriteOptions {
  // Test seam: after this many bytes of the content have gone to the
  // temporary file, the next write fails as a full disk would. The default
  // never fails.
  std::size_t failAfterBytes = SIZE_MAX;
};

// Replaces the file `path` (a path in the system's ANSI code page) with
// exactly `size` bytes of `data`. True when the new content is in place.
// False when anything failed: then `path` is as it was before (absent, or
// its previous content), and the temporary file is gone. A read-only target
// is not replaced. Each call first deletes the temporary files that saves of
// the same file left when their process was killed (AtomicFileNames.h).
bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size,
                         const TAtomicWriteOptions& options = {});

#endif
