// The atomic whole-file write on POSIX systems (the native build): a file of
// its own in the target's folder, fsync, rename over the target. Each save
// first removes what killed saves of the same file left there.
#include "settings/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "settings/AtomicFileNames.h"

namespace {

// Whether the process still runs: another program saving the same file
// right now. One of another user, which this one may not signal, runs too.
bool ProcessRuns(std::uint32_t id) {
  if (id == 0 || id > static_cast<std::uint32_t>(INT_MAX)) return false;  // no process has it
  const pid_t pid = static_cast<pid_t>(id);
  return pid == getpid() || kill(pid, 0) == 0 || errno == EPERM;
}

// Deletes the temporary files of saves of the target (its folder, ending in
// its slash or empty, and its name) whose process has ended: a process
// killed while saving leaves its file behind.
void RemoveStaleTempFiles(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> stale;
  while (const dirent* entry = readdir(dir)) {
    std::uint32_t writer = 0;
    if (IsTempFileOf(entry->d_name, name, false, writer) && !ProcessRuns(writer)) {
      stale.push_back(folder + entry->d_name);
    }
  }
  closedir(dir);
  for (const std::string& path : stale) unlink(path.c_str());
}

// True when `path` exists and no one may write it. Decided by the mode bits,
// not access(), so that a read-only file is kept even for root, as the
// read-only attribute keeps it on Windows.
bool IsReadOnlyFile(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  return S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size,
                         const TAtomicWriteOptions& options) {
  const std::string::size_type slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = path.substr(folder.size());
  if (name.empty()) return false;
  RemoveStaleTempFiles(folder, name);
  if (IsReadOnlyFile(path)) return false;

  std::string temp;
  int fd = -1;
  for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = folder + TempFileName(name, static_cast<std::uint32_t>(getpid()), attempt, false);
    // 0666 less the umask: the same rights as any newly created file.
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;

  const auto* bytes = static_cast<const unsigned char*>(data);
  bool ok;
  if (size > options.failAfterBytes) {
    // Leave a partial temporary file behind the failure, as a real one would.
    (void)WriteAll(fd, bytes, options.failAfterBytes);
    ok = false;
  } else {
    ok = WriteAll(fd, bytes, size);
  }
  ok = ok && fsync(fd) == 0;
  ok = (close(fd) == 0) && ok;
  ok = ok && rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable; a failure here no longer risks the file.
  int dfd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return true;
}
