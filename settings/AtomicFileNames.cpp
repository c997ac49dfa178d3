#include "settings/AtomicFileNames.h"

#include <algorithm>

namespace {

constexpr char kDigits[] = "0123456789abcdef";
// The key's digits share no character with the hexadecimal numbers after
// it, so that the name reads back one way only.
constexpr char kKeyDigits[] = "ghijklmnopqrstuvwxyz";
constexpr std::uint32_t kKeyBase = sizeof kKeyDigits - 1;
constexpr std::uint32_t kKeyValues = kKeyBase * kKeyBase * kKeyBase * kKeyBase;
constexpr std::size_t kShortestKey = 2;
constexpr std::size_t kLongestKey = 4;
constexpr char kExtension[] = ".tmp";
constexpr std::size_t kExtensionLength = sizeof kExtension - 1;

char Folded(char c, bool caseless) { return caseless && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameText(const std::string& a, std::size_t from, const std::string& b, bool caseless) {
  if (from > a.size() || a.size() - from < b.size()) return false;
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (Folded(a[from + i], caseless) != Folded(b[i], caseless)) return false;
  }
  return true;
}

std::string Hex(std::uint32_t value) {
  std::string text;
  do {
    text += kDigits[value % 16];
    value /= 16;
  } while (value != 0);
  std::reverse(text.begin(), text.end());
  return text;
}

// Reads one or more hexadecimal digits at `at`, which moves past them; false
// when there are none or the number passes 32 bits.
bool ReadHex(const std::string& text, std::size_t& at, bool caseless, std::uint32_t& value) {
  const std::size_t start = at;
  std::uint64_t number = 0;
  for (; at < text.size(); ++at) {
    const char* digit = std::find(kDigits, kDigits + 16, Folded(text[at], caseless));
    if (digit == kDigits + 16) break;
    number = number * 16 + static_cast<std::uint64_t>(digit - kDigits);
    if (number > UINT32_MAX) return false;
  }
  value = static_cast<std::uint32_t>(number);
  return at > start;
}

// FNV-1a, 32 bits.
std::uint32_t NameHash(const std::string& name, bool caseless) {
  std::uint32_t hash = 2166136261u;
  for (char c : name) {
    hash ^= static_cast<unsigned char>(Folded(c, caseless));
    hash *= 16777619u;
  }
  return hash;
}

bool IsCurrentForm(const std::string& fileName, const std::string& targetName, bool caseless,
                   std::uint32_t& processId) {
  if (fileName.empty() || fileName[0] != '~') return false;
  std::size_t at = 1;
  while (at < fileName.size() && std::find(kKeyDigits, kKeyDigits + kKeyBase, Folded(fileName[at], caseless)) !=
                                     kKeyDigits + kKeyBase) {
    ++at;
  }
  std::uint32_t process = 0, attempt = 0;
  if (!ReadHex(fileName, at, caseless, process)) return false;
  if (at < fileName.size() && fileName[at] == '-') {
    ++at;
    if (!ReadHex(fileName, at, caseless, attempt)) return false;
  }
  // Only the very name TempFileName makes of these numbers counts: no other
  // key, no other spelling of the numbers, no other ending.
  const std::string expected = TempFileName(targetName, process, attempt, caseless);
  if (expected.size() != fileName.size() || !SameText(fileName, 0, expected, caseless)) return false;
  processId = process;
  return true;
}

bool IsEarlierForm(const std::string& fileName, const std::string& targetName, bool caseless,
                   std::uint32_t& processId) {
  if (!SameText(fileName, 0, targetName, caseless)) return false;
  std::size_t at = targetName.size();
  if (!SameText(fileName, at, ".~", caseless)) return false;
  at += 2;
  std::uint32_t process = 0, serial = 0;
  if (!ReadHex(fileName, at, caseless, process)) return false;
  if (at >= fileName.size() || fileName[at] != '-') return false;
  ++at;
  if (!ReadHex(fileName, at, caseless, serial)) return false;
  if (fileName.size() - at != kExtensionLength || !SameText(fileName, at, kExtension, caseless)) return false;
  processId = process;
  return true;
}

}  // namespace

std::string TempFileName(const std::string& targetName, std::uint32_t processId, unsigned attempt,
                         bool caseless) {
  std::string tail = Hex(processId);
  if (attempt > 0) tail += '-' + Hex(attempt);
  const std::size_t room = targetName.size() > 1 + tail.size() ? targetName.size() - 1 - tail.size() : 0;
  const std::size_t keyLength = std::min(std::max(room, kShortestKey), kLongestKey);
  std::string name = "~";
  for (std::uint32_t key = NameHash(targetName, caseless) % kKeyValues; name.size() <= keyLength; key /= kKeyBase) {
    name += kKeyDigits[key % kKeyBase];
  }
  name += tail;
  if (keyLength == kLongestKey && name.size() + kExtensionLength <= targetName.size()) name += kExtension;
  return name;
}

bool IsTempFileOf(const std::string& fileName, const std::string& targetName, bool caseless,
                  std::uint32_t& processId) {
  return IsCurrentForm(fileName, targetName, caseless, processId) ||
         IsEarlierForm(fileName, targetName, caseless, processId);
}
