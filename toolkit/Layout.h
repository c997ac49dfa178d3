// Form layouts as text: a tree of objects, each with a component name, a
// class name, properties and child objects. Portable, so the parser is
// tested natively; the Windows side turns the tree into real controls.
//
//   # a comment runs to the end of the line
//   object fMain: TfMain
//     Caption = 'Kelvane'
//     BorderIcons = [biSystemMenu]
//     Font.Height = -11
//     object Label1: TLabel
//       Left = 9
//       Caption = 'It''s'#13#10'two lines'
//       OnClick = Label1Click
//     end
//   end
//
// Values: integers (decimal with an optional sign, or $hex), strings in
// single quotes ('' is a quote, #nn a character code, pieces written next to
// each other join), identifiers (True, False, alTop, clBtnShadow, handler
// names), sets [a, b] and string lists ('one' 'two').
#ifndef KELVANE_TOOLKIT_LAYOUT_H
#define KELVANE_TOOLKIT_LAYOUT_H

#include <cstdint>
#include <string>
#include <vector>

#include "core/Exception.h"

// A layout that cannot be read, or that names something the form does not
// have. The message names the layout and the line.
KELVANE_DECLARE_EXCEPTION(ELayoutError, Exception);

enum class TLayoutValueKind { Integer, String, Identifier, Set, StringList };

struct TLayoutValue {
  TLayoutValueKind kind = TLayoutValueKind::Integer;
  int64_t integer = 0;
  std::string text;                // String or Identifier
  std::vector<std::string> items;  // Set (identifiers) or StringList
};

struct TLayoutProperty {
  std::string name;  // may be dotted: Font.Name
  TLayoutValue value;
  int line = 0;
};

struct TLayoutObject {
  std::string name;       // component name
  std::string className;  // TPanel, TLabel, ... or the form's own class
  int line = 0;
  std::vector<TLayoutProperty> properties;
  std::vector<TLayoutObject> children;

  // The property of that name, or null.
  const TLayoutProperty* Find(const std::string& propertyName) const;
};

// Parses one layout. `source` names it in error messages ("fMain.form",
// a resource name). Raises ELayoutError on any malformed text; component
// names must be unique within the layout, and a property may be given only
// once per object.
TLayoutObject ParseLayout(const std::string& text, const std::string& source);

// "<source>, line <n>: <what>" as an ELayoutError.
[[noreturn]] void RaiseLayoutError(const std::string& source, int line, const std::string& what);

#endif
