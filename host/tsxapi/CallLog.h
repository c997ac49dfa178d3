// The stand-in host's record of the host API calls made to it. Every call is
// counted, by function and by flag. While recording (the default), each is
// also kept as a compact binary record (the function, its flags, its
// arguments and result as typed values, names interned) and turned into the
// log's text only when the text is read: a run that keys half a million
// frames makes millions of calls, whose text would not fit in a 32-bit host.
// A program that never reads the text turns recording off and keeps only the
// counts. Portable.
//
// The text, one line per call in order, each ending in "\n":
//   name(arg, arg, ...)[ = result][ !flag ...]
// The items print as HostControl.h describes at kvHostCallLog.
#ifndef KELVANE_HOST_CALLLOG_H
#define KELVANE_HOST_CALLLOG_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kvhost {

// What a call may be flagged with, in the order the flags print.
enum CallFlag : uint8_t {
  kFlagNull = 1u << 0,       // a null handle or pointer where the host needs one
  kFlagBadHandle = 1u << 1,  // a deleted or unknown handle
  kFlagFailed = 1u << 2,     // failed: asked to, or no memory for it
  kFlagNoScript = 1u << 3,   // a key on a node without a script
  kFlagNotLight = 1u << 4,   // a light's property asked of something else
};
struct CallFlagName {
  CallFlag flag;
  const char* name;
};
extern const CallFlagName kCallFlagNames[5];
// The flag of that name ("null", "badhandle", ...); 0 for any other.
unsigned CallFlagNamed(const char* name);

class CallLog {
 public:
  // `names[id]` is the name of the function `id` that Begin takes.
  CallLog(const char* const* names, size_t count);

  // Starts the record of a call; its arguments follow, then at most one
  // result. A record stays open to flags until the next call begins.
  void Begin(uint16_t function);
  // Makes room for the open record to be kept when the next call begins,
  // so that the call that finds no memory for it is the one whose record is
  // open, to be flagged. (Without that room, the next Begin tries again, and
  // throws without counting or recording its call.)
  void MakeRoom();

  // Whether the calls from the next one on are recorded or only counted.
  void SetRecording(bool on) { recording_ = on; }
  bool Recording() const { return recording_; }

  // Arguments, in order; after Result(), the item is the call's result.
  CallLog& Result() {
    result_ = true;
    return *this;
  }
  // Each does nothing for a call begun while not recording.
  void Int(int32_t v) { if (keeping_) AddInt(v); }                              // 42
  void Float(float v) { if (keeping_) AddFloat(v); }                            // 9 significant digits
  void Out() { if (keeping_) AddOut(); }                                        // * (a pointer the host writes to)
  void Null() { if (keeping_) AddNull(); }                                      // <null>
  void Text(const std::string& s) { if (keeping_) AddText(s); }                 // "s", bytes as they are
  void Word(const char* s) { if (keeping_) AddWord(s); }                        // s, as it is
  void Hex(uint32_t v) { if (keeping_) AddHex(v); }                             // 0x0000abcd
  void Vec(float x, float y, float z) { if (keeping_) AddVec(x, y, z); }        // (x y z)
  void Color(const unsigned char c[4]) { if (keeping_) AddColor(c); }           // [r g b a]
  void Node(const std::string& name) { if (keeping_) AddNode(name); }           // <name>
  void DeletedNode(const std::string& name) { if (keeping_) AddDeleted(name); }  // <deleted name>
  void BadHandle(uint32_t value) { if (keeping_) AddBad(value); }               // <bad 0x0000abcd>

  void Flag(unsigned flags);
  uint16_t Function() const { return function_; }

  void Clear();
  std::string Text() const;
  // Calls of one function, of all, and calls that carried a flag.
  int Count(uint16_t function) const { return function < counts_.size() ? counts_[function] : 0; }
  int Total() const { return total_; }
  int FlagCount(unsigned flag) const;

 private:
  enum Kind : uint8_t;
  void AddInt(int32_t v);
  void AddFloat(float v);
  void AddOut();
  void AddNull();
  void AddText(const std::string& s);
  void AddWord(const char* s);
  void AddHex(uint32_t v);
  void AddVec(float x, float y, float z);
  void AddColor(const unsigned char c[4]);
  void AddNode(const std::string& name);
  void AddDeleted(const std::string& name);
  void AddBad(uint32_t value);
  void Item(Kind kind, const void* payload, size_t size);
  void Close();
  void AddChunk(size_t size);
  // The open record as it is stored: its size, and its bytes written at p.
  size_t OpenRecordBytes() const;
  void WriteOpenRecord(uint8_t* p) const;
  uint32_t Intern(const std::string& s);
  static size_t PayloadSize(uint8_t kind);
  void FormatRecord(const uint8_t*& p, std::string& out) const;

  static constexpr size_t kChunkBytes = 64 * 1024;
  // More than a record of a call holds (a header, a few items of at most
  // 13 bytes, texts as ids); a longer one gets a chunk of its own.
  static constexpr size_t kRecordRoom = 256;
  struct Chunk {
    std::unique_ptr<uint8_t[]> data;
    size_t used = 0, size = 0;
  };

  const char* const* names_;
  size_t nameCount_;
  std::vector<Chunk> chunks_;
  bool recording_ = true;
  // The open record: function, flags, items; committed when the next begins
  // if it was begun while recording.
  bool open_ = false;
  bool keeping_ = false;
  uint16_t function_ = 0;
  uint8_t flags_ = 0;
  bool result_ = false;
  std::string items_;

  std::vector<std::string> texts_;
  std::unordered_map<std::string, uint32_t> textIds_;
  struct CachedName {
    const std::string* name = nullptr;
    uint32_t id = 0;
  };
  CachedName nameCache_[16];

  std::vector<int> counts_;
  int total_ = 0;
  int flagCounts_[8] = {};
};

}  // namespace kvhost

#endif
