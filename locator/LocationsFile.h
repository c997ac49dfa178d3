// The locations file: plain text in the system's ANSI code page, one entry
// a line, no header. Reading: a CR ends a line and an LF right after it is
// skipped; an LF anywhere else belongs to the line; a byte 0x1A ends the
// data, as the end of the file does; a last line without a line end counts
// like the others; every line is one entry, an empty one too; no length
// limit. Writing: every entry followed by CR LF, through the atomic replace
// (settings/AtomicFile.h), so a failed write leaves the old file as it was.
#ifndef KELVANE_LOCATOR_LOCATIONSFILE_H
#define KELVANE_LOCATOR_LOCATIONSFILE_H

#include <cstddef>
#include <string>
#include <vector>

#include "settings/AtomicFile.h"

namespace locator {

// The lines of a file's bytes.
std::vector<std::string> SplitLocationLines(const char* data, std::size_t size);
// The bytes of a file holding `lines`.
std::string JoinLocationLines(const std::vector<std::string>& lines);

enum class TLocationsFileState {
  kRead,        // read to its end
  kMissing,     // there is no such file (or no name): an empty list
  kUnreadable,  // the file is there but could not be read, or not to its end
};

struct TLocationsFileContent {
  TLocationsFileState state = TLocationsFileState::kMissing;
  std::vector<std::string> lines;  // what could be read
};

TLocationsFileContent ReadLocationsFile(const std::string& path);

// What a list of zero-terminated texts in the system's ANSI code page (the
// picker's combo box) makes of `lines`: a zero byte ends a text, so a line
// with one is cut (every line of a UTF-16 file); bytes 1 to 0x7F are the
// same characters in every code page, so lines of those alone are kept as
// they are; what a code page makes of other bytes only the list can tell.
enum class TLinesInAList { kKeptAsTheyAre, kCut, kAskTheList };
TLinesInAList HowAListHolds(const std::vector<std::string>& lines);
// True when the file now holds exactly `lines`; false (the file as it was)
// when it could not be written, or `path` is empty.
bool WriteLocationsFile(const std::string& path, const std::vector<std::string>& lines,
                        const TAtomicWriteOptions& options = {});

}  // namespace locator

#endif
