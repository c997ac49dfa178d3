#include "host/tsxapi/SceneJson.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace kvhost {

namespace {

// The scene's JSON, written in pieces to a sink as it is made: the text of a
// scene with every key of a long run is hundreds of megabytes, more than a
// 32-bit host should hold at once.
class JsonOut {
 public:
  // With little memory left the buffer is smaller: more pieces, the same text.
  explicit JsonOut(const TextSink& sink) : sink_(sink) {
    for (size_t bytes = kBufferBytes; !buffer_ && bytes >= kLeastBufferBytes; bytes /= 16) {
      buffer_.reset(new (std::nothrow) char[bytes]);
      capacity_ = bytes;
    }
    if (!buffer_) throw std::bad_alloc();
  }

  void Put(char c) {
    if (used_ == capacity_) Flush();
    buffer_[used_++] = c;
  }
  void Put(const char* s) { Put(s, std::strlen(s)); }
  void Put(const std::string& s) { Put(s.data(), s.size()); }
  void Put(const char* s, size_t n) {
    if (capacity_ - used_ < n) {
      Flush();
      if (n > capacity_) {
        Send(s, n);
        return;
      }
    }
    std::memcpy(buffer_.get() + used_, s, n);
    used_ += n;
  }
  void Int(long v) {
    char buf[24];
    Put(buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, v).ptr - buf));
  }
  // As printf's "%.<digits>g" (the same text, faster), "null" when not
  // finite. Every precision asked for here is 9 digits or more, so a whole
  // number below 1e9, such as a frame or a 0 or 1 of a quaternion, prints as
  // the integer it is.
  void Number(double v, int digits) {
    if (!std::isfinite(v)) {
      Put("null", 4);
      return;
    }
    if (v == 0) {
      Put(std::signbit(v) ? "-0" : "0");
      return;
    }
    if (std::fabs(v) < 1e9 && v == static_cast<double>(static_cast<long>(v))) {
      Int(static_cast<long>(v));
      return;
    }
    char buf[40];
    Put(buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits).ptr - buf));
  }
  void String(const std::string& s) {
    Put('"');
    for (unsigned char c : s) {
      switch (c) {
        case '"': Put("\\\"", 2); break;
        case '\\': Put("\\\\"); break;
        case '\n': Put("\\n"); break;
        case '\r': Put("\\r"); break;
        case '\t': Put("\\t"); break;
        default:
          if (c < 0x20 || c >= 0x7F) {
            // Names are bytes in the host's code page; keep them readable and
            // the file valid JSON whatever they hold.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            Put(buf);
          } else {
            Put(static_cast<char>(c));
          }
      }
    }
    Put('"');
  }
  void Quaternion(const Quat& q) {
    Put('[');
    Number(q.w, 17); Put(", ");
    Number(q.x, 17); Put(", ");
    Number(q.y, 17); Put(", ");
    Number(q.z, 17);
    Put(']');
  }
  void Vector(const Vec3& v) {
    Put('[');
    Number(v.x, 17); Put(", ");
    Number(v.y, 17); Put(", ");
    Number(v.z, 17);
    Put(']');
  }
  void Color(const unsigned char c[4]) {
    Put('[');
    for (int i = 0; i < 4; ++i) {
      if (i) Put(", ");
      Int(c[i]);
    }
    Put(']');
  }

  // False once the sink has refused a piece: nothing more goes to it.
  bool Good() const { return !failed_; }
  bool Flush() {
    Send(buffer_.get(), used_);
    used_ = 0;
    return !failed_;
  }

 private:
  static constexpr size_t kBufferBytes = 1 << 18, kLeastBufferBytes = 1 << 10;

  void Send(const char* data, size_t size) {
    if (!failed_ && size > 0 && !sink_(data, size)) failed_ = true;
  }

  const TextSink& sink_;
  std::unique_ptr<char[]> buffer_;
  size_t capacity_ = 0;
  size_t used_ = 0;
  bool failed_ = false;
};

// Closes a list whose opening line is indented by `pad`: at once when it is
// empty, else on a line of its own.
void EndList(JsonOut& out, bool empty, const std::string& pad) {
  if (empty) {
    out.Put(']');
  } else {
    out.Put('\n');
    out.Put(pad);
    out.Put(" ]");
  }
}

bool WriteNode(JsonOut& out, const Node& n, int indent, unsigned threads);

// The nodes of a list, each indented by `indent`, and the list's end.
bool WriteNodes(JsonOut& out, const std::vector<Node*>& nodes, int indent, unsigned threads) {
  for (size_t i = 0; i < nodes.size(); ++i) {
    out.Put(i ? ",\n" : "\n");
    if (!WriteNode(out, *nodes[i], indent, threads)) return false;
  }
  EndList(out, nodes.empty(), std::string(static_cast<size_t>(indent - 2), ' '));
  return true;
}

// Keys [from, to) of a node, each with its direction worked out before
// (directions[i - from]) or, without them, as it is written.
void WriteKeyRange(JsonOut& out, const Keys& keys, const Vec3* directions, size_t from, size_t to,
                   const std::string& pad) {
  for (size_t i = from; i < to; ++i) {
    const Key& k = keys[i];
    out.Put(i == 0 ? "\n" : ",\n");
    out.Put(pad);
    out.Put("  {\"frame\": ");
    out.Number(k.frame, 9);
    out.Put(", \"code\": ");
    out.Int(k.code);
    out.Put(", \"writes\": ");
    out.Int(k.writes);
    out.Put(", \"orientation\": ");
    out.Quaternion(k.orientation);
    out.Put(", \"direction\": ");
    out.Vector(directions != nullptr ? directions[i - from] : k.Direction());
    if (k.isLight) {
      out.Put(", \"intensity\": ");
      out.Number(k.intensity, 9);
      out.Put(", \"color\": ");
      out.Color(k.color);
    }
    out.Put('}');
  }
}

constexpr size_t kBlock = 16384;

// Prints keys [base, end), at most `threads` blocks of kBlock, block t on a
// thread of its own into texts[t]; false when there was no memory or no
// thread for it, after every thread it started has ended.
bool PrintSideBySide(const Keys& keys, const std::vector<Vec3>& directions, size_t base, size_t end,
                     const std::string& pad, unsigned threads, std::vector<std::string>& texts,
                     std::vector<TextSink>& sinks, std::vector<std::unique_ptr<JsonOut>>& pieces) {
  const size_t blocks = (end - base + kBlock - 1) / kBlock;
  std::vector<std::thread> workers;
  bool good = true;
  try {
    if (pieces.empty()) {
      texts.resize(threads);
      // Each piece keeps a reference to its sink: none may move.
      sinks.reserve(threads);
      for (unsigned t = 0; t < threads; ++t) {
        // A worker's text that cannot grow stops its piece, not the program.
        sinks.push_back([&texts, t](const char* data, size_t size) {
          try {
            texts[t].append(data, size);
            return true;
          } catch (...) {
            return false;
          }
        });
      }
      for (unsigned t = 0; t < threads; ++t) pieces.push_back(std::make_unique<JsonOut>(sinks[t]));
    }
    workers.reserve(blocks);
    for (size_t t = 0; t < blocks; ++t) {
      texts[t].clear();
      workers.emplace_back([&, t] {
        const size_t from = base + t * kBlock, to = std::min(end, from + kBlock);
        WriteKeyRange(*pieces[t], keys, directions.data() + (from - base), from, to, pad);
        pieces[t]->Flush();
      });
    }
  } catch (...) {
    good = false;
  }
  for (std::thread& w : workers) w.join();
  for (size_t t = 0; t < workers.size(); ++t) good = good && pieces[t]->Good();
  return good;
}

// A long run's keys are most of the text, and printing their numbers most of
// its time: blocks of them are printed side by side on `threads` threads,
// then handed on in order. The directions are worked out on the calling
// thread, whose floating-point settings the scene's arithmetic has always
// had (a new thread's x87 rounds to a shorter precision); printing a number
// is integer work. When there is no memory for the directions or the
// threads' texts (or no thread to be had), the keys from that round on are
// printed on the calling thread alone, each direction as it is written,
// which needs no more than the writer holds: the same text.
bool WriteKeys(JsonOut& out, const Keys& keys, const std::string& pad, unsigned threads) {
  std::vector<Vec3> directions;
  // Kept from one round to the next: fresh megabytes each round would cost
  // more in page faults than the printing saves.
  std::vector<std::string> texts;
  std::vector<TextSink> sinks;
  std::vector<std::unique_ptr<JsonOut>> pieces;
  for (size_t base = 0; base < keys.size();) {
    const size_t end = std::min(keys.size(), base + kBlock * threads);
    bool sideBySide = false;
    if (end - base > kBlock) {
      try {
        directions.resize(end - base);
        for (size_t i = base; i < end; ++i) directions[i - base] = keys[i].Direction();
        sideBySide = PrintSideBySide(keys, directions, base, end, pad, threads, texts, sinks, pieces);
      } catch (const std::bad_alloc&) {
      }
      if (!sideBySide) threads = 1;
    }
    if (sideBySide) {
      for (size_t t = 0; t * kBlock < end - base; ++t) out.Put(texts[t]);
    } else {
      WriteKeyRange(out, keys, nullptr, base, end, pad);
    }
    if (!out.Good()) return false;
    base = end;
  }
  return true;
}

bool WriteNode(JsonOut& out, const Node& n, int indent, unsigned threads) {
  const std::string pad(indent, ' ');
  out.Put(pad);
  out.Put("{\"id\": ");
  out.Int(n.id);
  out.Put(", \"name\": ");
  out.String(n.name);
  out.Put(", \"type\": ");
  out.Int(n.type);
  out.Put(", \"kind\": \"");
  out.Put(KindOf(n.type));
  out.Put("\", \"script\": ");
  out.Put(n.script ? "true" : "false");
  out.Put(",\n");
  out.Put(pad);
  out.Put(" \"orientation\": ");
  out.Quaternion(n.orientation);
  out.Put(", \"direction\": ");
  out.Vector(n.Direction());
  out.Put(", \"position\": ");
  out.Vector(n.position);
  if (n.IsLight()) {
    const kvLightProps p = n.OwnLight();
    out.Put(",\n");
    out.Put(pad);
    out.Put(" \"light\": {\"color\": ");
    out.Color(p.color);
    out.Put(", \"intensity\": ");
    out.Number(p.intensity, 9);
    out.Put(", \"falloff\": ");
    out.Int(p.falloff);
    out.Put(", \"shadowType\": ");
    out.Int(p.shadowType);
    out.Put(", \"shadowImageDependent\": ");
    out.Int(p.shadowImageDependent);
    out.Put(", \"shadowMapSize\": ");
    out.Int(p.shadowMapSize);
    out.Put(", \"shadowMapSharpness\": ");
    out.Int(p.shadowMapSharpness);
    out.Put('}');
  }
  out.Put(",\n");
  out.Put(pad);
  out.Put(" \"keys\": [");
  if (!WriteKeys(out, n.keys, pad, threads)) return false;
  EndList(out, n.keys.empty(), pad);
  if (n.IsGroup()) {
    out.Put(",\n");
    out.Put(pad);
    out.Put(" \"children\": [");
    if (!WriteNodes(out, n.children, indent + 2, threads)) return false;
  }
  out.Put('}');
  return out.Good();
}

}  // namespace

bool WriteSceneJson(const Scene& scene, float activeTime, const TextSink& sink, unsigned threads) {
  if (threads == 0) threads = std::min(4u, std::max(1u, std::thread::hardware_concurrency()));
  JsonOut out(sink);
  out.Put("{\"activeTime\": ");
  out.Number(activeTime, 9);
  out.Put(",\n \"selection\": [");
  const std::vector<Node*>& selection = scene.Selection();
  for (size_t i = 0; i < selection.size(); ++i) {
    if (i) out.Put(", ");
    out.Int(selection[i]->id);
  }
  out.Put("],\n \"nodes\": [");
  if (!WriteNodes(out, scene.Root()->children, 2, threads)) return false;
  out.Put("}\n");
  return out.Flush();
}

std::string SceneJson(const Scene& scene, float activeTime) {
  std::string text;
  WriteSceneJson(scene, activeTime, [&text](const char* data, size_t size) {
    text.append(data, size);
    return true;
  });
  return text;
}

}  // namespace kvhost
