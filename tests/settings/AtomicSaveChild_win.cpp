// Another process for the atomic-write tests, which it is their business to
// kill:
//   atomic_save_child save <target> <bytes>  saves <bytes> of one letter
//       again and again, the next letter each time, until it is ended
//   atomic_save_child wait                   runs until it is ended
// Without arguments it ends at once.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "settings/AtomicFile.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "wait") == 0) {
    Sleep(INFINITE);
  } else if (argc == 4 && std::strcmp(argv[1], "save") == 0) {
    std::string content(std::strtoul(argv[3], nullptr, 10), 'a');
    for (unsigned i = 0;; ++i) {
      std::fill(content.begin(), content.end(), static_cast<char>('a' + i % 26));
      WriteFileAtomically(argv[2], content.data(), content.size());
    }
  }
  return 0;
}
