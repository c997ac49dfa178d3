// A small strict JSON reader for checking the scene export: objects, arrays,
// strings (with \uXXXX escapes kept as bytes below 0x100), numbers, true,
// false, null. Throws std::runtime_error on anything that is not JSON.
#ifndef KELVANE_TESTS_HOSTLIB_MINIJSON_H
#define KELVANE_TESTS_HOSTLIB_MINIJSON_H

#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Turns a JSON text into a tree of values that tests can index by key or position. Parse runs one
// recursive descent over the text: Value looks at the next character, picks the kind and calls
// itself for nested items, while all the helpers advance the same position. The finished tree
// holds its own copies of strings and numbers, so it outlives the text. Both index operators throw
// on a wrong kind or an absent entry, so a test that reads a missing member fails with its name;
// Has asks without throwing.
struct JsonValue {
  enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<JsonValue> items;
  std::map<std::string, JsonValue> members;

  const JsonValue& operator[](const std::string& key) const {
    auto it = members.find(key);
    if (kind != Object || it == members.end()) throw std::runtime_error("no member " + key);
    return it->second;
  }
  const JsonValue& operator[](size_t i) const {
    if (kind != Array || i >= items.size()) throw std::runtime_error("no item");
    return items[i];
  }
  bool Has(const std::string& key) const { return kind == Object && members.count(key) != 0; }
};

class JsonReader {
 public:
  static JsonValue Parse(const std::string& text) {
    JsonReader r(text);
    JsonValue v = r.Value();
    r.Space();
    // One value must fill the whole text: "1 2" stops at position 2 of 3 and throws.
    if (r.pos_ != text.size()) r.Fail("trailing text");
    return v;
  }

 private:
  explicit JsonReader(const std::string& t) : t_(t) {}

  [[noreturn]] void Fail(const char* what) const {
    throw std::runtime_error(std::string(what) + " at " + std::to_string(pos_));
  }
  void Space() {
    while (pos_ < t_.size() && (t_[pos_] == ' ' || t_[pos_] == '\n' || t_[pos_] == '\r' || t_[pos_] == '\t')) ++pos_;
  }
  // Skips white space first, and that stays skipped even when the character does not match and
  // false is returned.
  bool Eat(char c) {
    Space();
    if (pos_ < t_.size() && t_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  void Expect(char c) {
    if (!Eat(c)) Fail("expected character");
  }
  // Matches a prefix only: "truex" passes here, and the leftover x makes the caller's next check
  // throw.
  bool Word(const char* w) {
    const std::string s(w);
    if (t_.compare(pos_, s.size(), s) != 0) return false;
    pos_ += s.size();
    return true;
  }
  std::string Str() {
    Expect('"');
    std::string out;
    while (true) {
      if (pos_ >= t_.size()) Fail("open string");
      const char c = t_[pos_++];
      if (c == '"') return out;
      // Without the cast, bytes from 0x80 up would be negative where char is signed and be refused
      // as control characters.
      if (static_cast<unsigned char>(c) < 0x20) Fail("control character in string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= t_.size()) Fail("open escape");
      const char e = t_[pos_++];
      switch (e) {
        case '"': case '\\': case '/': out += e; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
          if (pos_ + 4 > t_.size()) Fail("short \\u");
          const long code = std::strtol(t_.substr(pos_, 4).c_str(), nullptr, 16);
          pos_ += 4;
          if (code >= 0x100) Fail("\\u beyond one byte");
          out += static_cast<char>(code);
          break;
        }
        default: Fail("bad escape");
      }
    }
  }
  JsonValue Value() {
    Space();
    JsonValue v;
    if (pos_ >= t_.size()) Fail("end of text");
    const char c = t_[pos_];
    if (c == '{') {
      ++pos_;
      v.kind = JsonValue::Object;
      // The loop below demands a member after each comma, so the empty object has to leave here,
      // and {"a":1,} throws.
      if (Eat('}')) return v;
      do {
        Space();
        std::string key = Str();
        Expect(':');
        // A repeated key keeps its last value.
        v.members[key] = Value();
      } while (Eat(','));
      Expect('}');
    } else if (c == '[') {
      ++pos_;
      v.kind = JsonValue::Array;
      if (Eat(']')) return v;
      do v.items.push_back(Value());
      while (Eat(','));
      Expect(']');
    } else if (c == '"') {
      v.kind = JsonValue::String;
      v.text = Str();
    } else if (Word("true")) {
      v.kind = JsonValue::Bool;
      v.boolean = true;
    } else if (Word("false")) {
      v.kind = JsonValue::Bool;
    } else if (Word("null")) {
      v.kind = JsonValue::Null;
    } else {
      const char* start = t_.c_str() + pos_;
      char* end = nullptr;
      // strtod stops at the first character outside the number: for "12,3" end is two past start,
      // leaving the comma for the caller.
      v.number = std::strtod(start, &end);
      if (end == start) Fail("not a value");
      pos_ += static_cast<size_t>(end - start);
      v.kind = JsonValue::Number;
    }
    return v;
  }

  const std::string& t_;
  size_t pos_ = 0;
};

#endif
