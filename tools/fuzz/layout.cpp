// The layout reader. A layout that reads is written out again and must read
// as the same tree (names, classes, properties with their kinds and values,
// children in order); every property goes through the typed readers, which
// either give a value or raise the layout error; and every refusal is a
// layout error naming the layout and a line within the text.
#include <cstdint>
#include <string>

#include "toolkit/Layout.h"
#include "toolkit/LayoutValues.h"
#include "tools/fuzz/FuzzCheck.h"

namespace {

// Each byte is handled alone, and a quoted run closes before a code and reopens after it: the text
// a'b, a line feed, then c comes out as 'a''b'#10'c', the inner quote doubled.
std::string Quoted(const std::string& text) {
  // Printable characters in quotes, the rest as character codes.
  std::string out;
  bool open = false;
  // Unsigned, so that byte 0xE9 is written as #233; a signed char would make it negative and give
  // #-23.
  for (unsigned char c : text) {
    if (c >= 32 && c < 127) {
      if (!open) out += '\'';
      open = true;
      out += c == '\'' ? std::string("''") : std::string(1, static_cast<char>(c));
    } else {
      if (open) out += '\'';
      open = false;
      out += "#" + std::to_string(c);
    }
  }
  if (open) out += '\'';
  // An empty text opens no quote, so its pair is supplied here; otherwise nothing would follow the
  // "=".
  return out.empty() ? "''" : out;
}

// Same compares kinds, so each kind needs a notation of its own: a String is quoted where an
// Identifier with the same text stays bare.
std::string Value(const TLayoutValue& v) {
  switch (v.kind) {
    case TLayoutValueKind::Integer: return std::to_string(v.integer);
    case TLayoutValueKind::String: return Quoted(v.text);
    case TLayoutValueKind::Identifier: return v.text;
    case TLayoutValueKind::Set: {
      std::string out = "[";
      for (size_t i = 0; i < v.items.size(); ++i) out += (i ? ", " : "") + v.items[i];
      return out + "]";
    }
    case TLayoutValueKind::StringList: {
      std::string out = "(";
      for (size_t i = 0; i < v.items.size(); ++i) out += (i ? ", " : "") + Quoted(v.items[i]);
      return out + ")";
    }
  }
  return "";
}

// Properties come before children, each group in its stored order, because Same compares by
// position. Each level indents by two spaces: at depth 1 the object line has two, its properties
// four.
void Write(const TLayoutObject& o, std::string& out, int depth) {
  const std::string indent(static_cast<size_t>(depth) * 2, ' ');
  out += indent + "object " + o.name + ": " + o.className + "\n";
  for (const TLayoutProperty& p : o.properties) out += indent + "  " + p.name + " = " + Value(p.value) + "\n";
  for (const TLayoutObject& c : o.children) Write(c, out, depth + 1);
  out += indent + "end\n";
}

// All value fields are compared whatever the kind, so those a kind does not use must also match
// between two readings. The sizes are compared first, which keeps the indexing into b within
// range.
bool Same(const TLayoutObject& a, const TLayoutObject& b) {
  if (a.name != b.name || a.className != b.className || a.properties.size() != b.properties.size() ||
      a.children.size() != b.children.size())
    return false;
  for (size_t i = 0; i < a.properties.size(); ++i) {
    const TLayoutProperty &p = a.properties[i], &q = b.properties[i];
    if (p.name != q.name || p.value.kind != q.value.kind || p.value.integer != q.value.integer ||
        p.value.text != q.value.text || p.value.items != q.value.items)
      return false;
  }
  for (size_t i = 0; i < a.children.size(); ++i)
    if (!Same(a.children[i], b.children[i])) return false;
  return true;
}

// Counts from 1, so an empty text has one line and "a\n" two; a refusal at the very end of the
// text still falls in range.
int Lines(const std::string& text) {
  int lines = 1;
  for (char c : text) lines += c == '\n';
  return lines;
}

void CheckRefusal(const ELayoutError& e, const std::string& source, int lines) {
  const std::string& m = e.Message();
  const std::string prefix = source + ", line ";
  FUZZ_CHECK(m.rfind(prefix, 0) == 0, "message '%s'", m.c_str());
  // atoi gives 0 when no digits follow the prefix, which the range check then rejects.
  const int line = std::atoi(m.c_str() + prefix.size());
  FUZZ_CHECK(line >= 1 && line <= lines, "line %d of %d in '%s'", line, lines, m.c_str());
}

// Every reader is tried on every property, whatever its kind, and the values are dropped. Each has
// its own try, so one refusal does not skip the next reader; an exception other than ELayoutError
// escapes and ends the run.
void ReadEveryProperty(const TLayoutObject& o, const TLayoutReader& r) {
  for (const TLayoutProperty& p : o.properties) {
    const auto attempt = [](auto read) {
      try {
        read();
      } catch (const ELayoutError&) {
      }
    };
    attempt([&] { r.Int(p); });
    attempt([&] { r.Bool(p); });
    attempt([&] { r.String(p); });
    attempt([&] { r.Identifier(p); });
    attempt([&] { r.Set(p); });
    attempt([&] { r.Strings(p); });
    attempt([&] { r.Color(p); });
    attempt([&] { r.Enum(p, {{"alNone", 0}, {"alTop", 1}, {"alClient", 5}}); });
    attempt([&] { r.Flags(p, {{"biSystemMenu", 1}, {"biHelp", 8}}); });
  }
  for (const TLayoutObject& c : o.children) ReadEveryProperty(c, r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string source = "fuzz.form";
  TLayoutObject tree;
  try {
    tree = ParseLayout(text, source);
  } catch (const ELayoutError& e) {
    CheckRefusal(e, source, Lines(text));
    return 0;
  }
  ReadEveryProperty(tree, TLayoutReader(source));
  std::string written;
  Write(tree, written, 0);
  TLayoutObject again;
  try {
    again = ParseLayout(written, source);
  } catch (const ELayoutError& e) {
    // Aborts here, so a tree that failed to read never reaches the comparison below.
    FUZZ_CHECK(false, "the layout written again does not read: %s\n%s", e.Message().c_str(), written.c_str());
  }
  FUZZ_CHECK(Same(tree, again), "the layout written again reads otherwise:\n%s", written.c_str());
  return 0;
}
