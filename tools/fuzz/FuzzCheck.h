// What the fuzz targets share: a check that ends the run as a finding (the
// fuzzer keeps the input that broke it), and a scratch file for the readers
// that take a path. Native only.
#ifndef KELVANE_TOOLS_FUZZ_FUZZCHECK_H
#define KELVANE_TOOLS_FUZZ_FUZZCHECK_H

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "settings/IniValues.h"

// Not an assert: it must hold in every build the fuzzer runs.
#define FUZZ_CHECK(condition, ...)                                                   \
  do {                                                                               \
    if (!(condition)) {                                                              \
      std::fprintf(stderr, "%s:%d: check failed: %s\n  ", __FILE__, __LINE__, #condition); \
      std::fprintf(stderr, __VA_ARGS__);                                             \
      std::fprintf(stderr, "\n");                                                    \
      std::abort();                                                                  \
    }                                                                                \
  } while (0)

// A file of this process's own in the temporary folder, removed at exit:
// $TMPDIR, else memory (/dev/shm), where the readers' fsync costs nothing.
inline const std::string& ScratchPath(const char* tag) {
  static std::string path;
  if (path.empty()) {
    const char* dir = std::getenv("TMPDIR");
    const std::string folder = dir && *dir ? dir : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = folder + "/kelvane-fuzz-" + tag + "-XXXXXX";
    const int fd = mkstemp(&pattern[0]);
    if (fd >= 0) close(fd);
    path = pattern;
    std::atexit([] {
      std::remove(path.c_str());
      std::remove((path + ".out").c_str());
    });
  }
  return path;
}

// Whether two sets of settings hold the same 31 values; `which` names the
// first that differs.
inline bool SameIniValues(const TIniValues& a, const TIniValues& b, std::string& which) {
  for (const TIniField& f : kIniFields) {
    const bool same = f.kind == TIniKind::String    ? a.*f.text == b.*f.text
                      : f.kind == TIniKind::Integer ? a.*f.integer == b.*f.integer
                                                    : a.*f.boolean == b.*f.boolean;
    if (!same) {
      which = f.name;
      return false;
    }
  }
  return true;
}

inline bool WriteWholeFile(const std::string& path, const void* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

inline std::string ReadWholeFile(const std::string& path) {
  std::string bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return bytes;
  char chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, got);
  std::fclose(f);
  return bytes;
}

#endif
