/*
 * Converts between a text file's bytes and a list of lines, and judges whether a list of
 * zero-terminated texts can hold those lines. Reading gathers the whole file before splitting it;
 * writing joins all lines in memory and hands them over in one call. The functions share no state.
 */
#include "locator/LocationsFile.h"

#include <cerrno>
#include <cstdio>

#include "core/FileCloser.h"

namespace locator {
namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr char kEndOfData = '\x1A';

}  // namespace

std::vector<std::string> SplitLocationLines(const char* data, std::size_t size) {
  std::vector<std::string> lines;
  std::size_t i = 0;
  // Each pass consumes at least one byte; "a\r\n\r\nb" gives "a", "" and "b", and a final line end
  // adds no empty entry.
  while (i < size && data[i] != kEndOfData) {
    const std::size_t start = i;
    while (i < size && data[i] != kCR && data[i] != kEndOfData) ++i;
    lines.emplace_back(data + start, i - start);
    if (i < size && data[i] == kCR) {
      ++i;
      if (i < size && data[i] == kLF) ++i;
    }
  }
  return lines;
}

std::string JoinLocationLines(const std::vector<std::string>& lines) {
  std::size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 2;
  std::string bytes;
  bytes.reserve(size);
  for (const std::string& line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  return bytes;
}

TLocationsFileContent ReadLocationsFile(const std::string& path) {
  TLocationsFileContent content;
  if (path.empty()) return content;
  // Cleared so that an ENOENT left by an earlier call is not taken for this open's.
  errno = 0;
  FileCloser in{std::fopen(path.c_str(), "rb")};
  if (in.file == nullptr) {
    content.state = errno == ENOENT ? TLocationsFileState::kMissing : TLocationsFileState::kUnreadable;
    return content;
  }
  std::string bytes;
  char chunk[1 << 16];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, in.file)) > 0) bytes.append(chunk, got);
  // fread returns 0 at the end and on an error alike; only ferror tells them apart.
  content.state = std::ferror(in.file) ? TLocationsFileState::kUnreadable : TLocationsFileState::kRead;
  content.lines = SplitLocationLines(bytes.data(), bytes.size());
  return content;
}

TLinesInAList HowAListHolds(const std::vector<std::string>& lines) {
  TLinesInAList how = TLinesInAList::kKeptAsTheyAre;
  for (const std::string& line : lines) {
    for (const char c : line) {
      // Decides at once, while a high byte is only noted, since a zero may still follow.
      if (c == '\0') return TLinesInAList::kCut;
      // Where char is signed, 0xE9 would be negative without the cast.
      if (static_cast<unsigned char>(c) >= 0x80) how = TLinesInAList::kAskTheList;
    }
  }
  return how;
}

bool WriteLocationsFile(const std::string& path, const std::vector<std::string>& lines,
                        const TAtomicWriteOptions& options) {
  if (path.empty()) return false;
  const std::string bytes = JoinLocationLines(lines);
  return WriteFileAtomically(path, bytes.data(), bytes.size(), options);
}

}  // namespace locator
