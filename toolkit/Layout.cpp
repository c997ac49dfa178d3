/*
 * Turns the text of a form layout into a tree of TLayoutObject values. ParseLayout deals with zero
 * padding, then Parser descends through objects, properties and values, drawing tokens from Lexer
 * with one token of lookahead. Malformed text ends in RaiseLayoutError, which throws, so a caller
 * never receives half a tree. Names and values are checked for form only; whether a property
 * exists or suits its class is not decided here.
 */
#include "toolkit/Layout.h"

#include <cctype>
#include <set>

namespace {

// Deeper nesting than any real form needs; a bound keeps a hostile or broken
// resource from exhausting the stack.
constexpr int kMaxDepth = 32;

enum class TokenKind { End, Identifier, Integer, String, Symbol };

// A default token is of kind End, which is what Lexer::Next returns once the text is used up.
struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;   // identifier, string contents or the symbol
  int64_t integer = 0;
  int line = 1;
};

// The cast matters for bytes above 127: where char is signed they would reach isalpha as negative
// values, for which it is undefined.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

class Lexer {
 public:
  Lexer(const std::string& text, const std::string& source) : text_(text), source_(source) {}

  // The first character alone decides the kind of token. Blanks and comments are skipped first, so
  // the line recorded is the one the token starts on.
  Token Next() {
    SkipBlanks();
    Token t;
    t.line = line_;
    if (pos_ >= text_.size()) return t;
    char c = text_[pos_];
    if (IsIdentStart(c)) {
      t.kind = TokenKind::Identifier;
      // Dots join the parts of a property path (Font.Name); each part is
      // an identifier of its own.
      while (true) {
        size_t start = pos_;
        while (pos_ < text_.size() && IsIdentChar(text_[pos_])) ++pos_;
        t.text += text_.substr(start, pos_ - start);
        // A dot is taken only when another identifier follows. "Font.Name" is one token, while
        // "Font." stops after "Font" and its dot then fails as an unexpected character.
        if (pos_ + 1 < text_.size() && text_[pos_] == '.' && IsIdentStart(text_[pos_ + 1])) {
          t.text += '.';
          ++pos_;
          continue;
        }
        break;
      }
      return t;
    }
    if (c == '-' || c == '+' || c == '$' || std::isdigit(static_cast<unsigned char>(c))) {
      t.kind = TokenKind::Integer;
      t.integer = ReadInteger();
      return t;
    }
    if (c == '\'' || c == '#') {
      t.kind = TokenKind::String;
      t.text = ReadString();
      return t;
    }
    if (c == ':' || c == '=' || c == '[' || c == ']' || c == '(' || c == ')' || c == ',') {
      t.kind = TokenKind::Symbol;
      t.text = std::string(1, c);
      ++pos_;
      return t;
    }
    Fail(std::string("unexpected character '") + Printable(c) + "'");
  }

  [[noreturn]] void Fail(const std::string& what) const { RaiseLayoutError(source_, line_, what); }

 private:
  // Makes a stray byte readable in an error message: 0xE9 becomes "#$E9", its high and low halves
  // each picking a hex digit.
  static std::string Printable(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 32 && u < 127) return std::string(1, c);
    const char* hex = "0123456789ABCDEF";
    return std::string("#$") + hex[u >> 4] + hex[u & 15];
  }

  void SkipBlanks() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      // The comment branches below stop in front of the newline, so it is counted here and line
      // numbers stay right.
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
      } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else if (c == '#' && !(pos_ + 1 < text_.size() &&
                               (std::isdigit(static_cast<unsigned char>(text_[pos_ + 1])) ||
                                text_[pos_ + 1] == '$'))) {
        // '#' followed by a digit is a character code; otherwise a comment.
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else {
        break;
      }
    }
  }

  // Reads an optional sign, an optional '$' for hexadecimal and then the digits. ReadString uses
  // it for character codes too, after checking that some text is left.
  int64_t ReadInteger() {
    bool negative = false;
    if (text_[pos_] == '-' || text_[pos_] == '+') {
      negative = text_[pos_] == '-';
      ++pos_;
    }
    bool hex = false;
    if (pos_ < text_.size() && text_[pos_] == '$') {
      hex = true;
      ++pos_;
    }
    int64_t value = 0;
    int digits = 0;
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      int d;
      if (std::isdigit(static_cast<unsigned char>(c))) {
        d = c - '0';
      } else if (hex && std::isxdigit(static_cast<unsigned char>(c))) {
        // For 'F' this is 'f' - 'a' + 10 = 15.
        d = std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
      } else {
        break;
      }
      value = value * (hex ? 16 : 10) + d;
      // Testing after each digit keeps the value below 2^32 before the next step, so the
      // multiplication cannot overflow 64 bits. The sign is applied at the end, which allows
      // -0xFFFFFFFF to 0xFFFFFFFF.
      if (value > 0xFFFFFFFFLL) Fail("number out of range");
      ++digits;
      ++pos_;
    }
    // Catches a sign or '$' with nothing usable behind it.
    if (digits == 0) Fail("a number expected");
    // Refuses "12ab" as a whole instead of splitting it into a number and an identifier.
    if (pos_ < text_.size() && IsIdentChar(text_[pos_])) Fail("malformed number");
    return negative ? -value : value;
  }

  // 'abc''d'#13#10'e' : quoted pieces and character codes, joined.
  std::string ReadString() {
    std::string out;
    // No blanks are skipped between the pieces, so they join only when they touch; a space or
    // newline ends the string.
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == '\'') {
        ++pos_;
        while (true) {
          if (pos_ >= text_.size() || text_[pos_] == '\n') Fail("unterminated string");
          if (text_[pos_] == '\'') {
            // A doubled quote stands for one quote and does not close the piece: 'it''s' gives
            // it's.
            if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
              out += '\'';
              pos_ += 2;
              continue;
            }
            ++pos_;
            break;
          }
          out += text_[pos_++];
        }
      } else if (c == '#') {
        ++pos_;
        if (pos_ >= text_.size()) Fail("a character code expected after '#'");
        int64_t code = ReadInteger();
        // Zero is refused too. As ParseLayout cuts the text at its first zero byte, no parsed
        // string can contain one.
        if (code < 1 || code > 255) Fail("character code out of range");
        out += static_cast<char>(code);
      } else {
        break;
      }
    }
    return out;
  }

  // References, not copies: both strings must outlive the lexer.
  const std::string& text_;
  const std::string& source_;
  size_t pos_ = 0;
  int line_ = 1;
};

// Recursive descent in which token_ is the next token not yet used. Each parsing method starts
// with its first token in token_ and leaves the one after its last there.
class Parser {
 public:
  Parser(const std::string& text, const std::string& source) : lexer_(text, source), source_(source) {
    // The first token is read here, so construction itself can throw.
    Advance();
  }

  TLayoutObject ParseRoot() {
    if (!IsWord("object")) Fail(token_, "'object' expected at the start of the layout");
    TLayoutObject root = ParseObject(0);
    if (token_.kind != TokenKind::End) Fail(token_, "text after the final 'end'");
    return root;
  }

 private:
  void Advance() { token_ = lexer_.Next(); }

  // Keywords reach the parser as ordinary identifiers and are compared exactly, so "Object" does
  // not count as "object".
  bool IsWord(const char* word) const {
    return token_.kind == TokenKind::Identifier && token_.text == word;
  }
  bool IsSymbol(char c) const {
    return token_.kind == TokenKind::Symbol && token_.text.size() == 1 && token_.text[0] == c;
  }

  [[noreturn]] void Fail(const Token& at, const std::string& what) const {
    RaiseLayoutError(source_, at.line, what);
  }

  void Expect(char c, const std::string& what) {
    if (!IsSymbol(c)) Fail(token_, what + " expected" + Found());
    Advance();
  }

  std::string Found() const {
    switch (token_.kind) {
      case TokenKind::End: return ", found the end of the layout";
      case TokenKind::Identifier: return ", found '" + token_.text + "'";
      case TokenKind::Symbol: return ", found '" + token_.text + "'";
      case TokenKind::Integer: return ", found a number";
      case TokenKind::String: return ", found a string";
    }
    return "";
  }

  std::string ExpectIdentifier(const char* what) {
    if (token_.kind != TokenKind::Identifier) Fail(token_, std::string(what) + " expected" + Found());
    std::string s = token_.text;
    Advance();
    return s;
  }

  TLayoutObject ParseObject(int depth) {
    // The root has depth 0, so 32 levels pass and the 33rd is refused.
    if (depth >= kMaxDepth) Fail(token_, "objects nested too deeply");
    TLayoutObject obj;
    // Kept before advancing, so a duplicate name is reported where the object begins.
    obj.line = token_.line;
    Advance();  // 'object'
    obj.name = ExpectIdentifier("a component name");
    // The lexer joins dotted paths into one identifier, so a name such as "A.B" has to be turned
    // away here.
    if (obj.name.find('.') != std::string::npos) Fail(token_, "a component name may not contain '.'");
    Expect(':', "':' after the component name");
    obj.className = ExpectIdentifier("a class name");
    // The set belongs to the parser, not to this object: a name must be unique in the whole
    // layout, not just among its siblings.
    if (!names_.insert(obj.name).second) {
      RaiseLayoutError(source_, obj.line, "duplicate component name '" + obj.name + "'");
    }
    // Property names are compared as full paths within this object, so "Font.Name" and "Font.Size"
    // can stand together.
    std::set<std::string> seen;
    while (true) {
      if (token_.kind == TokenKind::End) Fail(token_, "'end' of '" + obj.name + "' missing");
      if (IsWord("end")) {
        Advance();
        return obj;
      }
      // Child objects and properties may be mixed in the text; they go into separate lists, each
      // in the order written.
      if (IsWord("object")) {
        obj.children.push_back(ParseObject(depth + 1));
        continue;
      }
      TLayoutProperty p;
      p.line = token_.line;
      p.name = ExpectIdentifier("a property name, 'object' or 'end'");
      if (!seen.insert(p.name).second) {
        RaiseLayoutError(source_, p.line, "property '" + p.name + "' of '" + obj.name + "' given twice");
      }
      Expect('=', "'=' after '" + p.name + "'");
      p.value = ParseValue();
      obj.properties.push_back(std::move(p));
    }
  }

  TLayoutValue ParseValue() {
    TLayoutValue v;
    switch (token_.kind) {
      case TokenKind::Integer:
        v.kind = TLayoutValueKind::Integer;
        v.integer = token_.integer;
        Advance();
        return v;
      case TokenKind::String:
        v.kind = TLayoutValueKind::String;
        v.text = token_.text;
        Advance();
        return v;
      case TokenKind::Identifier:
        // In "Left = end" the value was forgotten. Taking the word as a value would use up the
        // object's 'end' and move the error far from its cause.
        if (token_.text == "object" || token_.text == "end") Fail(token_, "a value expected" + Found());
        v.kind = TLayoutValueKind::Identifier;
        v.text = token_.text;
        Advance();
        return v;
      case TokenKind::Symbol:
        if (IsSymbol('[')) return ParseSet();
        if (IsSymbol('(')) return ParseList();
        break;
      case TokenKind::End:
        break;
    }
    Fail(token_, "a value expected" + Found());
  }

  // Accepts "[]", but not a trailing comma: in "[a,]" a member is required after the comma and ']'
  // is found.
  TLayoutValue ParseSet() {
    TLayoutValue v;
    v.kind = TLayoutValueKind::Set;
    Advance();  // '['
    if (IsSymbol(']')) {
      Advance();
      return v;
    }
    while (true) {
      if (IsWord("end") || IsWord("object")) Fail(token_, "a set member expected" + Found());
      v.items.push_back(ExpectIdentifier("a set member"));
      if (IsSymbol(']')) {
        Advance();
        return v;
      }
      Expect(',', "',' or ']'");
    }
  }

  TLayoutValue ParseList() {
    TLayoutValue v;
    v.kind = TLayoutValueKind::StringList;
    Advance();  // '('
    // Commas are optional, so ('a' 'b') and ('a', 'b',) both give two items. A missing ')' cannot
    // loop for ever, because the end of the text is not a string and fails.
    while (!IsSymbol(')')) {
      if (token_.kind != TokenKind::String) Fail(token_, "a string or ')' expected" + Found());
      v.items.push_back(token_.text);
      Advance();
      if (IsSymbol(',')) Advance();
    }
    Advance();
    return v;
  }

  Lexer lexer_;
  const std::string& source_;
  Token token_;
  std::set<std::string> names_;
};

}  // namespace

// The pointer leads into this object's own list and is valid only while that list is unchanged.
// Null means the property was not given.
const TLayoutProperty* TLayoutObject::Find(const std::string& propertyName) const {
  for (const TLayoutProperty& p : properties) {
    if (p.name == propertyName) return &p;
  }
  return nullptr;
}

void RaiseLayoutError(const std::string& source, int line, const std::string& what) {
  throw ELayoutError(source + ", line " + std::to_string(line) + ": " + what);
}

TLayoutObject ParseLayout(const std::string& text, const std::string& source) {
  if (text.find('\0') != std::string::npos) {
    size_t nul = text.find('\0');
    int line = 1;
    // The comparison adds 1 for each newline before the zero byte, giving the line that byte is
    // on.
    for (size_t i = 0; i < nul; ++i) line += text[i] == '\n';
    // A resource padded with zeros ends at the first one; anything after it
    // other than padding is damage.
    if (text.find_first_not_of('\0', nul) != std::string::npos) {
      RaiseLayoutError(source, line, "unexpected character '#$00'");
    }
    // The shortened copy is a temporary that the parser refers to; it lives until the full
    // expression ends, after ParseRoot has returned its result.
    return Parser(text.substr(0, nul), source).ParseRoot();
  }
  return Parser(text, source).ParseRoot();
}
