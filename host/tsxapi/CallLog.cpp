/*
 * Counts calls and packs their arguments into byte records that become text on demand. Begin
 * commits the previous call's record and opens a new one; items then gather in items_ and flags in
 * flags_ until the following Begin. Committed records lie end to end in chunks, with strings held
 * once in texts_ and referred to by index. FormatRecord walks the same layout that Item and
 * WriteOpenRecord produce, so the two sides and PayloadSize must change together.
 */
#include "host/tsxapi/CallLog.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace kvhost {

const CallFlagName kCallFlagNames[5] = {{kFlagNull, "null"},
                                        {kFlagBadHandle, "badhandle"},
                                        {kFlagFailed, "failed"},
                                        {kFlagNoScript, "noscript"},
                                        {kFlagNotLight, "notlight"}};

unsigned CallFlagNamed(const char* name) {
  if (name == nullptr) return 0;
  for (const CallFlagName& f : kCallFlagNames) {
    if (std::strcmp(name, f.name) == 0) return f.flag;
  }
  return 0;
}

// A record: the function (2 bytes), its flags (1), its items, and an end
// byte. An item is its kind (1 byte, kResult set on the result) and a
// payload of a size fixed by the kind; texts are ids of interned strings.
enum CallLog::Kind : uint8_t {
  // Zero ends a record, so no item may use it, and kinds must stay below 0x80 because that bit
  // marks the result: a float is stored as 3, a float result as 0x83.
  kEnd = 0,
  kInt,
  kInt8,  // an Int that fits in one byte
  kFloat,
  kOut,
  kNull,
  kText,
  kWord,
  kHex,
  kVec,
  kColor,
  kNode,
  kDeleted,
  kBad,
  kResult = 0x80,
};

namespace {

constexpr size_t kHeaderBytes = 3;

// Nine significant digits are enough to tell any two floats apart; 0.1f gives 0.100000001.
// std::to_chars writes no terminating zero, so the text is appended up to the pointer it returns.
void AppendFloat(std::string& out, float v) {
  const double d = v;
  char buf[40];
  if (std::isfinite(d)) {
    // The same text as "%.9g", several times faster.
    out.append(buf, std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 9).ptr);
  } else {
    // Infinities and not-a-numbers as the platform's printf writes them.
    std::snprintf(buf, sizeof buf, "%.9g", d);
    out += buf;
  }
}

void AppendHex(std::string& out, uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08lx", static_cast<unsigned long>(v));
  out += buf;
}

// Copies the bytes because values in a record follow one another without alignment.
template <typename T>
T Read(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

CallLog::CallLog(const char* const* names, size_t count)
    : names_(names), nameCount_(count), counts_(count, 0) {}

// FormatRecord steps from item to item by this size alone. A new kind whose payload is not 4 bytes
// needs its own case here, or the rest of the record would be misread.
size_t CallLog::PayloadSize(uint8_t kind) {
  switch (kind & ~kResult) {
    case kInt8: return 1;
    case kOut:
    case kNull: return 0;
    case kVec: return 12;
    default: return 4;
  }
}

void CallLog::Begin(uint16_t function) {
  // Comes before any change: if it throws for lack of memory, the previous record is still open
  // and the new call is not counted.
  Close();
  open_ = true;
  // Fixed for the whole record, so that SetRecording in the middle of a call does not leave half a
  // record.
  keeping_ = recording_;
  function_ = function;
  flags_ = 0;
  result_ = false;
  items_.clear();
  if (function < counts_.size()) ++counts_[function];
  ++total_;
}

void CallLog::Item(Kind kind, const void* payload, size_t size) {
  items_ += static_cast<char>(result_ ? kind | kResult : kind);
  items_.append(static_cast<const char*>(payload), size);
  // The mark holds for one item only.
  result_ = false;
}

void CallLog::AddInt(int32_t v) {
  if (v >= -128 && v <= 127) {
    const int8_t small = static_cast<int8_t>(v);
    Item(kInt8, &small, 1);
  } else {
    Item(kInt, &v, 4);
  }
}

void CallLog::AddFloat(float v) { Item(kFloat, &v, 4); }
void CallLog::AddOut() { Item(kOut, nullptr, 0); }
void CallLog::AddNull() { Item(kNull, nullptr, 0); }
void CallLog::AddHex(uint32_t v) { Item(kHex, &v, 4); }
void CallLog::AddBad(uint32_t v) { Item(kBad, &v, 4); }
void CallLog::AddColor(const unsigned char c[4]) { Item(kColor, c, 4); }

void CallLog::AddVec(float x, float y, float z) {
  const float v[3] = {x, y, z};
  Item(kVec, v, sizeof v);
}

void CallLog::AddText(const std::string& s) {
  const uint32_t id = Intern(s);
  Item(kText, &id, 4);
}

void CallLog::AddWord(const char* s) {
  const uint32_t id = Intern(s);
  Item(kWord, &id, 4);
}

void CallLog::AddNode(const std::string& name) {
  // The names of a run's few nodes come again at every frame: a node's name
  // string stays where it is, so its address finds its id without hashing.
  CachedName& c = nameCache_[(reinterpret_cast<uintptr_t>(&name) >> 4) % 16];
  // The address alone is not enough, as the string there may have changed, so the text is compared
  // too. A slot taken by another name is simply overwritten: an address ending in 0x1230 uses slot
  // 3, and so does one ending in 0x1330.
  if (c.name != &name || texts_[c.id] != name) c = CachedName{&name, Intern(name)};
  Item(kNode, &c.id, 4);
}

void CallLog::AddDeleted(const std::string& name) {
  const uint32_t id = Intern(name);
  Item(kDeleted, &id, 4);
}

void CallLog::Flag(unsigned flags) {
  if (!open_) return;
  // Only flags new to this call are counted. With null (1) set, adding null and failed (5) leaves
  // 4, so failed rises by one and null stays. This also works when calls are counted but not
  // recorded.
  const unsigned added = flags & ~flags_ & 0xFFu;
  for (int bit = 0; bit < 8; ++bit) flagCounts_[bit] += (added >> bit) & 1u;
  flags_ = static_cast<uint8_t>(flags_ | added);
}

uint32_t CallLog::Intern(const std::string& s) {
  auto it = textIds_.find(s);
  if (it != textIds_.end()) return it->second;
  const uint32_t id = static_cast<uint32_t>(texts_.size());
  // The text is stored before its id is entered, so an id found in the map has its text even if
  // the second step throws.
  texts_.push_back(s);
  textIds_.emplace(s, id);
  return id;
}

size_t CallLog::OpenRecordBytes() const { return kHeaderBytes + items_.size() + 1; }

void CallLog::WriteOpenRecord(uint8_t* p) const {
  std::memcpy(p, &function_, 2);
  p[2] = flags_;
  std::memcpy(p + kHeaderBytes, items_.data(), items_.size());
  p[kHeaderBytes + items_.size()] = kEnd;
}

void CallLog::AddChunk(size_t size) {
  Chunk c;
  c.size = size > kChunkBytes ? size : kChunkBytes;
  c.data.reset(new uint8_t[c.size]);
  chunks_.push_back(std::move(c));
}

// Leaves at least 256 free bytes, so that the next Begin can store an ordinary record without
// allocating a chunk.
void CallLog::MakeRoom() {
  if (keeping_ && (chunks_.empty() || chunks_.back().size - chunks_.back().used < kRecordRoom)) AddChunk(kChunkBytes);
}

void CallLog::Close() {
  if (!open_) return;
  if (keeping_) {
    const size_t size = OpenRecordBytes();
    // Room first: without it the record stays open as it is.
    if (chunks_.empty() || chunks_.back().size - chunks_.back().used < size) AddChunk(size);
    Chunk& c = chunks_.back();
    WriteOpenRecord(c.data.get() + c.used);
    c.used += size;
  }
  open_ = false;
  keeping_ = false;
}

// The name cache must go together with texts_, since its ids are positions there. Whether calls
// are recorded stays as it was set.
void CallLog::Clear() {
  chunks_.clear();
  open_ = false;
  keeping_ = false;
  items_.clear();
  texts_.clear();
  textIds_.clear();
  for (CachedName& c : nameCache_) c = CachedName{};
  counts_.assign(nameCount_, 0);
  total_ = 0;
  for (int& n : flagCounts_) n = 0;
}

// Takes exactly one flag; a combination such as 5 gives 0.
int CallLog::FlagCount(unsigned flag) const {
  for (int bit = 0; bit < 8; ++bit) {
    if (flag == (1u << bit)) return flagCounts_[bit];
  }
  return 0;
}

// Prints one record and leaves p at the start of the next. After the function and flags, the bytes
// 02 05 82 07 00 print as "(5) = 7": a small int 5, a small int result 7, the end.
void CallLog::FormatRecord(const uint8_t*& p, std::string& out) const {
  const uint16_t function = Read<uint16_t>(p);
  const uint8_t flags = p[2];
  p += kHeaderBytes;
  out += function < nameCount_ ? names_[function] : "?";
  out += '(';
  bool first = true, closed = false;
  for (uint8_t kind; (kind = *p++) != kEnd; p += PayloadSize(kind)) {
    if (kind & kResult) {
      if (!closed) out += ')';
      closed = true;
      out += " = ";
    } else {
      if (!first) out += ", ";
      first = false;
    }
    const uint8_t* v = p;
    switch (kind & ~kResult) {
      case kInt: out += std::to_string(Read<int32_t>(v)); break;
      case kInt8: out += std::to_string(static_cast<int8_t>(*v)); break;
      case kFloat: AppendFloat(out, Read<float>(v)); break;
      case kOut: out += '*'; break;
      case kNull: out += "<null>"; break;
      case kText: out += '"' + texts_[Read<uint32_t>(v)] + '"'; break;
      case kWord: out += texts_[Read<uint32_t>(v)]; break;
      case kHex: AppendHex(out, Read<uint32_t>(v)); break;
      case kVec:
        out += '(';
        AppendFloat(out, Read<float>(v));
        out += ' ';
        AppendFloat(out, Read<float>(v + 4));
        out += ' ';
        AppendFloat(out, Read<float>(v + 8));
        out += ')';
        break;
      case kColor:
        out += '[' + std::to_string(v[0]) + ' ' + std::to_string(v[1]) + ' ' + std::to_string(v[2]) + ' ' +
               std::to_string(v[3]) + ']';
        break;
      case kNode: out += '<' + texts_[Read<uint32_t>(v)] + '>'; break;
      case kDeleted: out += "<deleted " + texts_[Read<uint32_t>(v)] + '>'; break;
      case kBad:
        out += "<bad ";
        AppendHex(out, Read<uint32_t>(v));
        out += '>';
        break;
    }
  }
  if (!closed) out += ')';
  for (const CallFlagName& f : kCallFlagNames) {
    if (flags & f.flag) {
      out += " !";
      out += f.name;
    }
  }
  out += '\n';
}

std::string CallLog::Text() const {
  std::string out;
  for (const Chunk& c : chunks_) {
    for (const uint8_t* p = c.data.get(); p < c.data.get() + c.used;) FormatRecord(p, out);
  }
  // The last call is not in a chunk yet. It is printed from a temporary copy, so the record stays
  // open and can still be flagged.
  if (open_ && keeping_) {
    std::vector<uint8_t> record(OpenRecordBytes());
    WriteOpenRecord(record.data());
    const uint8_t* p = record.data();
    FormatRecord(p, out);
  }
  return out;
}

}  // namespace kvhost
