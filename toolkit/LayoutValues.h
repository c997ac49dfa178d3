// Typed reading of layout property values: each reader checks the value's
// kind and range and raises ELayoutError naming the layout, the line and the
// property. Portable.
#ifndef KELVANE_TOOLKIT_LAYOUT_VALUES_H
#define KELVANE_TOOLKIT_LAYOUT_VALUES_H

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/Layout.h"

// Colours as the layouts write them: clXxx names or $00BBGGRR numbers.
// System colours carry kSystemColorFlag with the system's colour index in
// the low byte (the Windows side resolves them when it paints).
using TColor = uint32_t;
constexpr TColor kSystemColorFlag = 0x80000000u;
constexpr TColor kColorDefault = 0x1FFFFFFFu;  // "the parent's"

class TLayoutReader {
 public:
  explicit TLayoutReader(std::string source) : source_(std::move(source)) {}

  int32_t Int(const TLayoutProperty& p) const;
  bool Bool(const TLayoutProperty& p) const;
  std::string String(const TLayoutProperty& p) const;
  std::string Identifier(const TLayoutProperty& p) const;
  std::vector<std::string> Set(const TLayoutProperty& p) const;
  std::vector<std::string> Strings(const TLayoutProperty& p) const;
  TColor Color(const TLayoutProperty& p) const;

  // The value of the identifier in `names`; any other identifier is an error
  // that lists the accepted ones.
  int Enum(const TLayoutProperty& p, std::initializer_list<std::pair<const char*, int>> names) const;
  // The bits of the set's members, each looked up in `names`.
  int Flags(const TLayoutProperty& p, std::initializer_list<std::pair<const char*, int>> names) const;

  [[noreturn]] void Fail(const TLayoutProperty& p, const std::string& what) const;
  [[noreturn]] void Fail(const TLayoutObject& o, const std::string& what) const;

 private:
  std::string source_;
};

// A colour name ("clBtnShadow") as a TColor; false if unknown.
bool ColorFromName(const std::string& name, TColor& color);

// A point size as the font height that Windows takes (negative: character
// height without internal leading), for `pixelsPerInch` (96 normally).
int FontHeightFromPoints(int points, int pixelsPerInch);

#endif
