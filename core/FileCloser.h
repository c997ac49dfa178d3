// Closes a C stdio file on every path out of the scope that opened it.
// Portable: no windows.h.
#ifndef KELVANE_FILECLOSER_H
#define KELVANE_FILECLOSER_H

#include <cstdio>

struct FileCloser {
  std::FILE* file;
  ~FileCloser() {
    if (file) std::fclose(file);
  }
};

#endif
