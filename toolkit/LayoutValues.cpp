/*
 * Turns the values of a parsed layout into plain C++ values. Each typed reader checks the kind of
 * value first and then, where it matters, the range or the spelling. A mismatch ends in Fail,
 * which raises the layout error with the reader's source name and the line of the property or
 * object. Enum builds on Identifier, Flags on Set, and Color on the name table, so their kind
 * errors read alike. The reader keeps no state but the source name, so its methods may be called
 * in any order.
 */
#include "toolkit/LayoutValues.h"

#include <climits>
#include <cstdlib>

namespace {

// Supplies the "found ..." half of the kind errors. The return after the switch answers for a
// value outside the enumerators.
const char* KindName(TLayoutValueKind kind) {
  switch (kind) {
    case TLayoutValueKind::Integer: return "a number";
    case TLayoutValueKind::String: return "a string";
    case TLayoutValueKind::Identifier: return "a name";
    case TLayoutValueKind::Set: return "a set";
    case TLayoutValueKind::StringList: return "a list of strings";
  }
  return "a value";
}

// Plain colours hold blue in the high byte and red in the low one, so clRed is 0x0000FF and clBlue
// 0xFF0000.
struct NamedColor {
  const char* name;
  TColor color;
};

// The system colour indexes are Windows' COLOR_* numbers.
constexpr NamedColor kColors[] = {
    {"clBlack", 0x000000},   {"clMaroon", 0x000080},  {"clGreen", 0x008000},
    {"clOlive", 0x008080},   {"clNavy", 0x800000},    {"clPurple", 0x800080},
    {"clTeal", 0x808000},    {"clGray", 0x808080},    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},     {"clLime", 0x00FF00},    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},    {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clScrollBar", kSystemColorFlag | 0},     {"clBackground", kSystemColorFlag | 1},
    {"clActiveCaption", kSystemColorFlag | 2}, {"clInactiveCaption", kSystemColorFlag | 3},
    {"clMenu", kSystemColorFlag | 4},          {"clWindow", kSystemColorFlag | 5},
    {"clWindowFrame", kSystemColorFlag | 6},   {"clMenuText", kSystemColorFlag | 7},
    {"clWindowText", kSystemColorFlag | 8},    {"clCaptionText", kSystemColorFlag | 9},
    {"clHighlight", kSystemColorFlag | 13},    {"clHighlightText", kSystemColorFlag | 14},
    {"clBtnFace", kSystemColorFlag | 15},      {"clBtnShadow", kSystemColorFlag | 16},
    {"clGrayText", kSystemColorFlag | 17},     {"clBtnText", kSystemColorFlag | 18},
    {"clBtnHighlight", kSystemColorFlag | 20}, {"clInfoText", kSystemColorFlag | 23},
    {"clInfoBk", kSystemColorFlag | 24},
};

}  // namespace

// Matches the exact spelling, case included. `color` is written only on a match, so the caller's
// value survives an unknown name.
bool ColorFromName(const std::string& name, TColor& color) {
  for (const NamedColor& c : kColors) {
    if (name == c.name) {
      color = c.color;
      return true;
    }
  }
  return false;
}

int FontHeightFromPoints(int points, int pixelsPerInch) {
  // Rounded to nearest like MulDiv: 8 points at 96 dpi is -11.
  long long scaled = static_cast<long long>(points) * pixelsPerInch;
  // Adding half of 72, with the sign of the value, makes the truncating division round to nearest:
  // 10 points at 96 dpi give 960, then 996 / 72 = 13, returned as -13.
  long long h = (scaled >= 0 ? scaled + 36 : scaled - 36) / 72;
  return static_cast<int>(-h);
}

void TLayoutReader::Fail(const TLayoutProperty& p, const std::string& what) const {
  RaiseLayoutError(source_, p.line, p.name + ": " + what);
}

void TLayoutReader::Fail(const TLayoutObject& o, const std::string& what) const {
  RaiseLayoutError(source_, o.line, o.name + ": " + what);
}

int32_t TLayoutReader::Int(const TLayoutProperty& p) const {
  if (p.value.kind != TLayoutValueKind::Integer) {
    Fail(p, std::string("a number expected, found ") + KindName(p.value.kind));
  }
  // The value is held in 64 bits, so it is checked before the cast: $FFFFFFFF is refused here
  // instead of turning into -1.
  if (p.value.integer < INT32_MIN || p.value.integer > INT32_MAX) Fail(p, "number out of range");
  return static_cast<int32_t>(p.value.integer);
}

bool TLayoutReader::Bool(const TLayoutProperty& p) const {
  if (p.value.kind == TLayoutValueKind::Identifier) {
    if (p.value.text == "True") return true;
    if (p.value.text == "False") return false;
  }
  // Reached both by another kind of value and by another identifier, such as "true" in lower case.
  // Fail does not return, so no result is needed after it.
  Fail(p, "True or False expected");
}

std::string TLayoutReader::String(const TLayoutProperty& p) const {
  if (p.value.kind != TLayoutValueKind::String) {
    Fail(p, std::string("a string expected, found ") + KindName(p.value.kind));
  }
  return p.value.text;
}

std::string TLayoutReader::Identifier(const TLayoutProperty& p) const {
  if (p.value.kind != TLayoutValueKind::Identifier) {
    Fail(p, std::string("a name expected, found ") + KindName(p.value.kind));
  }
  return p.value.text;
}

std::vector<std::string> TLayoutReader::Set(const TLayoutProperty& p) const {
  if (p.value.kind != TLayoutValueKind::Set) {
    Fail(p, std::string("a set expected, found ") + KindName(p.value.kind));
  }
  return p.value.items;
}

std::vector<std::string> TLayoutReader::Strings(const TLayoutProperty& p) const {
  if (p.value.kind != TLayoutValueKind::StringList) {
    Fail(p, std::string("a list of strings expected, found ") + KindName(p.value.kind));
  }
  return p.value.items;
}

TColor TLayoutReader::Color(const TLayoutProperty& p) const {
  if (p.value.kind == TLayoutValueKind::Integer) {
    // Numbers stop at 24 bits, so a layout cannot set kSystemColorFlag by number; system colours
    // are reached by name only.
    if (p.value.integer < 0 || p.value.integer > 0xFFFFFF) Fail(p, "colour out of range");
    return static_cast<TColor>(p.value.integer);
  }
  TColor c = 0;
  // An unknown name falls through to the same error as a wrong kind of value.
  if (p.value.kind == TLayoutValueKind::Identifier && ColorFromName(p.value.text, c)) return c;
  Fail(p, "a colour (clXxx or $BBGGRR) expected");
}

int TLayoutReader::Enum(const TLayoutProperty& p,
                        std::initializer_list<std::pair<const char*, int>> names) const {
  std::string id = Identifier(p);
  std::string accepted;
  for (const auto& n : names) {
    if (id == n.first) return n.second;
    // The list of accepted names grows as the search passes them, so it is complete by the time
    // the loop ends without a match.
    accepted += accepted.empty() ? "" : ", ";
    accepted += n.first;
  }
  Fail(p, "'" + id + "' is not one of " + accepted);
}

int TLayoutReader::Flags(const TLayoutProperty& p,
                         std::initializer_list<std::pair<const char*, int>> names) const {
  int bits = 0;
  for (const std::string& member : Set(p)) {
    bool found = false;
    for (const auto& n : names) {
      if (member == n.first) {
        // Members are joined with OR: an empty set gives 0, and a member given twice changes
        // nothing.
        bits |= n.second;
        found = true;
      }
    }
    if (!found) Fail(p, "'" + member + "' is not a member of this set");
  }
  return bits;
}
