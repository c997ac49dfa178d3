// The layout reader and the aligner: portable, so they run natively too.
#include "toolkit/Layout.h"

#include <gtest/gtest.h>

#include <string>

#include "toolkit/Align.h"
#include "toolkit/LayoutValues.h"

namespace {

const char* const kSample = R"(# a form with one of everything a value can be
object fMain: TfMain
  Caption = 'Kelvane'
  BorderIcons = [biSystemMenu, biHelp]
  Font.Height = -11
  Left = $15E
  Tag = -5
  AutoDrag = False
  object Panel2: TPanel
    Hint = 'It''s'#13#10'two lines'
    Items = ('-12' '-11', '')
    BorderIcons = []
    object Label18: TLabel
      OnClick = Label18Click // a handler name
    end
  end
  object Go: TBitBtn
  end
end
)";

TEST(ParseLayout, ReadsTheTreeAndEveryKindOfValue) {
  TLayoutObject root = ParseLayout(kSample, "sample.form");
  EXPECT_EQ(root.name, "fMain");
  EXPECT_EQ(root.className, "TfMain");
  EXPECT_EQ(root.line, 2);
  // The size checks are ASSERTs because the code below indexes the children, and going on with too
  // few would read past the end.
  ASSERT_EQ(root.properties.size(), 6u);
  ASSERT_EQ(root.children.size(), 2u);

  EXPECT_EQ(root.Find("Caption")->value.kind, TLayoutValueKind::String);
  EXPECT_EQ(root.Find("Caption")->value.text, "Kelvane");
  const TLayoutValue& icons = root.Find("BorderIcons")->value;
  EXPECT_EQ(icons.kind, TLayoutValueKind::Set);
  EXPECT_EQ(icons.items, (std::vector<std::string>{"biSystemMenu", "biHelp"}));
  EXPECT_EQ(root.Find("Font.Height")->value.integer, -11);
  // Hexadecimal: $15E is 1*256 + 5*16 + 14 = 350.
  EXPECT_EQ(root.Find("Left")->value.integer, 350);
  EXPECT_EQ(root.Find("Tag")->value.integer, -5);
  // The parser gives True and False no kind of their own. They stay identifiers until
  // TLayoutReader::Bool interprets them.
  EXPECT_EQ(root.Find("AutoDrag")->value.kind, TLayoutValueKind::Identifier);
  EXPECT_EQ(root.Find("AutoDrag")->line, 8);
  EXPECT_EQ(root.Find("Nothing"), nullptr);

  const TLayoutObject& panel = root.children[0];
  // Adjacent pieces join into one string: a doubled quote gives one quote, and #13#10 gives the
  // two characters CR and LF.
  EXPECT_EQ(panel.Find("Hint")->value.text, "It's\r\ntwo lines");
  // The comma between list strings is optional: '-12' '-11' has none and still gives two items.
  // The empty string counts as an item.
  EXPECT_EQ(panel.Find("Items")->value.items, (std::vector<std::string>{"-12", "-11", ""}));
  // The parent has a BorderIcons too. A property name may occur only once within one object, not
  // once in the whole tree.
  EXPECT_TRUE(panel.Find("BorderIcons")->value.items.empty());
  ASSERT_EQ(panel.children.size(), 1u);
  EXPECT_EQ(panel.children[0].Find("OnClick")->value.text, "Label18Click");
  EXPECT_EQ(root.children[1].name, "Go");
  EXPECT_TRUE(root.children[1].properties.empty());
}

TEST(ParseLayout, AcceptsCrLfAndTrailingZeroPadding) {
  std::string text = "object f: TForm\r\n  Caption = 'a'\r\nend\r\n";
  EXPECT_EQ(ParseLayout(text, "crlf").Find("Caption")->value.text, "a");
  // Zero bytes after the final 'end' are accepted as padding, but a zero byte with text behind it
  // is an error, as the last malformed case shows.
  EXPECT_EQ(ParseLayout(text + std::string(3, '\0'), "padded").name, "f");
}

// Every malformed layout gives an ELayoutError naming the source and the
// line; none crashes or is silently accepted.
TEST(ParseLayout, MalformedLayoutsFailWithTheLine) {
  struct Case {
    // A std::string, not a char pointer, because the last case holds a zero byte. Its explicit
    // length of 25 covers 16 + 4 characters of layout, the zero and 'junk'.
    std::string text;
    int line;
    const char* needle;
  } cases[] = {
      {"", 1, "'object' expected"},
      {"   # only a comment\n", 2, "'object' expected"},
      {"object f: TForm\n", 2, "'end' of 'f' missing"},
      {"object f TForm\nend\n", 1, "':' after the component name expected"},
      {"object : TForm\nend\n", 1, "a component name expected"},
      {"object f: TForm\nend\nend\n", 3, "text after the final 'end'"},
      {"object f: TForm\n  Caption 'x'\nend\n", 2, "'=' after 'Caption' expected"},
      {"object f: TForm\n  Caption = 'open\nend\n", 2, "unterminated string"},
      {"object f: TForm\n  Caption =\nend\n", 3, "a value expected"},
      {"object f: TForm\n  Left = 12abc\nend\n", 2, "malformed number"},
      {"object f: TForm\n  Left = -\nend\n", 2, "a number expected"},
      {"object f: TForm\n  Left = 99999999999\nend\n", 2, "number out of range"},
      {"object f: TForm\n  Caption = #0\nend\n", 2, "character code out of range"},
      {"object f: TForm\n  Caption = #300\nend\n", 2, "character code out of range"},
      {"object f: TForm\n  Set = [a b]\nend\n", 2, "',' or ']' expected"},
      {"object f: TForm\n  Set = [a,\nend\n", 3, "a set member expected"},
      {"object f: TForm\n  Items = ('a' b)\nend\n", 2, "a string or ')' expected"},
      {"object f: TForm\n  Left = 1\n  Left = 2\nend\n", 3, "property 'Left' of 'f' given twice"},
      {"object f: TForm\n  object a: TLabel\n  end\n  object a: TEdit\n  end\nend\n", 4,
       "duplicate component name 'a'"},
      {"object f: TForm\n  object f: TLabel\n  end\nend\n", 2, "duplicate component name 'f'"},
      {"object f: TForm\n  Caption = 'x' @\nend\n", 2, "unexpected character '@'"},
      {"object f: TForm\n  Caption = \x01\nend\n", 2, "unexpected character '#$01'"},
      {std::string("object f: TForm\nend\n\0junk", 25), 3, "unexpected character '#$00'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ParseLayout(c.text, "bad.form");
      ADD_FAILURE() << "accepted";
    } catch (const ELayoutError& e) {
      EXPECT_NE(e.Message().find("bad.form, line " + std::to_string(c.line) + ": "), std::string::npos)
          << e.Message();
      EXPECT_NE(e.Message().find(c.needle), std::string::npos) << e.Message();
      EXPECT_STREQ(e.ClassName(), "ELayoutError");
    }
  }
}

TEST(ParseLayout, NestingIsBoundedNotAStackOverflow) {
  std::string deep;
  // None of these objects is closed, so an error is due in any case. What matters is that it
  // arrives as an ELayoutError before 10000 nested levels use up the stack.
  for (int i = 0; i < 10000; ++i) deep += "object o" + std::to_string(i) + ": TPanel\n";
  EXPECT_THROW(ParseLayout(deep, "deep"), ELayoutError);
  std::string ok;
  // Twenty levels, properly closed, must stay within whatever limit the parser sets.
  for (int i = 0; i < 20; ++i) ok += "object o" + std::to_string(i) + ": TPanel\n";
  for (int i = 0; i < 20; ++i) ok += "end\n";
  EXPECT_EQ(ParseLayout(ok, "ok").name, "o0");
}

TEST(ParseLayout, SurvivesTruncationAndDamagedBytes) {
  // A truncated resource is the likeliest damage: each cut must fail
  // cleanly (or, exactly at the end, succeed). Then bytes overwritten at
  // random (a fixed seed, so a failure repeats): a clear error or a tree,
  // never a crash (the sanitizer build watches).
  std::string text(kSample);
  // The longest cut loses only the final newline and keeps the closing 'end', so a parse that
  // succeeds is not reported as a failure. An exception of another type escapes the catch and
  // fails the test.
  for (size_t n = 0; n < text.size(); ++n) {
    try {
      ParseLayout(text.substr(0, n), "cut");
    } catch (const ELayoutError&) {
    }
  }
  EXPECT_EQ(ParseLayout(text, "whole").name, "fMain");
  uint32_t seed = 12345;
  // A linear congruential generator that relies on unsigned wraparound. The low eight bits are
  // dropped because they repeat with short periods; the lowest one merely alternates.
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  const char alphabet[] = "'#$()[],:=.-+ \n\r\tobjectend0123456789\x01\xff";
  for (int round = 0; round < 3000; ++round) {
    // Each round starts from the intact sample, so damage does not pile up. At most three bytes
    // differ, fewer if positions coincide or a byte is replaced by itself.
    std::string damaged = text;
    for (int k = 0; k < 3; ++k) {
      // The subtraction leaves out the literal's terminating zero, so zero bytes are never
      // written.
      damaged[next() % damaged.size()] = alphabet[next() % (sizeof alphabet - 1)];
    }
    try {
      ParseLayout(damaged, "damaged");
    } catch (const ELayoutError&) {
    }
  }
}

TLayoutProperty Prop(const char* text) {
  std::string layout = std::string("object f: TForm\n  P = ") + text + "\nend\n";
  return ParseLayout(layout, "values").properties.at(0);
}

TEST(LayoutReader, ChecksKindsAndNames) {
  TLayoutReader r("values");
  EXPECT_EQ(r.Int(Prop("-11")), -11);
  EXPECT_TRUE(r.Bool(Prop("True")));
  EXPECT_FALSE(r.Bool(Prop("False")));
  EXPECT_EQ(r.String(Prop("'x'")), "x");
  // A system colour is the flag combined with the system's colour index, not an RGB value: 16 for
  // the button shadow, 18 for the button text.
  EXPECT_EQ(r.Color(Prop("clBtnShadow")), kSystemColorFlag | 16);
  EXPECT_EQ(r.Color(Prop("clBtnText")), kSystemColorFlag | 18);
  EXPECT_EQ(r.Color(Prop("clWhite")), 0xFFFFFFu);
  EXPECT_EQ(r.Color(Prop("$0000FF")), 0x0000FFu);
  EXPECT_EQ(r.Enum(Prop("alTop"), {{"alNone", 0}, {"alTop", 1}}), 1);
  // The members' values are combined: 1 | 2 = 3.
  EXPECT_EQ(r.Flags(Prop("[fsBold, fsItalic]"), {{"fsBold", 1}, {"fsItalic", 2}}), 3);

  struct Bad {
    const char* value;
    const char* needle;
  } bad[] = {
      {"'12'", "a number expected, found a string"},
      {"4294967295", "number out of range"},
      {"1", "True or False expected"},
      {"true", "True or False expected"},
      {"12", "a string expected, found a number"},
      {"clPink", "a colour"},
      {"$1000000", "colour out of range"},
      {"alMiddle", "'alMiddle' is not one of alNone, alTop"},
      {"[fsBold, fsHeavy]", "'fsHeavy' is not a member"},
  };
  // The reading function is a generic parameter because each reader method returns a different
  // type.
  auto check = [&](const Bad& b, auto read) {
    SCOPED_TRACE(b.value);
    try {
      read(Prop(b.value));
      ADD_FAILURE() << "accepted";
    } catch (const ELayoutError& e) {
      // Reader errors name the property as well as the source and line, in the same form as the
      // parser's.
      EXPECT_NE(e.Message().find("values, line 2: P: "), std::string::npos) << e.Message();
      EXPECT_NE(e.Message().find(b.needle), std::string::npos) << e.Message();
    }
  };
  // Rows and reader calls are paired by index, so a row inserted in the table shifts every call
  // after it.
  check(bad[0], [&](const TLayoutProperty& p) { r.Int(p); });
  check(bad[1], [&](const TLayoutProperty& p) { r.Int(p); });
  check(bad[2], [&](const TLayoutProperty& p) { r.Bool(p); });
  check(bad[3], [&](const TLayoutProperty& p) { r.Bool(p); });
  check(bad[4], [&](const TLayoutProperty& p) { r.String(p); });
  check(bad[5], [&](const TLayoutProperty& p) { r.Color(p); });
  check(bad[6], [&](const TLayoutProperty& p) { r.Color(p); });
  check(bad[7], [&](const TLayoutProperty& p) { r.Enum(p, {{"alNone", 0}, {"alTop", 1}}); });
  // fsBold is in the table, so the error must come from the second member, fsHeavy.
  check(bad[8], [&](const TLayoutProperty& p) { r.Flags(p, {{"fsBold", 1}}); });
}

TEST(FontHeightFromPoints, MatchesTheSystemsRounding) {
  // The height is points * dpi / 72, rounded to nearest and negated: 8 * 96 / 72 = 10.67 gives
  // -11, while 10 * 96 / 72 = 13.33 gives -13.
  EXPECT_EQ(FontHeightFromPoints(8, 96), -11);
  EXPECT_EQ(FontHeightFromPoints(10, 96), -13);
  EXPECT_EQ(FontHeightFromPoints(12, 96), -16);
  EXPECT_EQ(FontHeightFromPoints(8, 120), -13);
}

// The main window's four sections: folding one moves those below it up, and
// the order is the order of their tops, not of the list.
TEST(AlignChildren, StacksTopAlignedSectionsInOrderOfTheirTops) {
  // Left 5 and width 10 are deliberately unlike the area's, so the results show that alignment
  // replaces both.
  auto section = [](int top, int height) { return TAlignedChild{TAlign::alTop, TBounds{5, top, 10, height}}; };
  std::vector<TAlignedChild> c = {section(127, 183), section(0, 127), section(310, 48), section(358, 120),
                                  {TAlign::alNone, TBounds{7, 8, 9, 10}}};
  c[1].bounds.height = 18;  // Location folded
  AlignChildren(c, TBounds{0, 0, 249, 500});
  // The second list entry has the smallest top and is placed first. The others follow without
  // gaps: 0 + 18 = 18, 18 + 183 = 201, 201 + 48 = 249.
  EXPECT_EQ(c[1].bounds, (TBounds{0, 0, 249, 18}));
  EXPECT_EQ(c[0].bounds, (TBounds{0, 18, 249, 183}));
  EXPECT_EQ(c[2].bounds, (TBounds{0, 201, 249, 48}));
  EXPECT_EQ(c[3].bounds, (TBounds{0, 249, 249, 120}));
  EXPECT_EQ(c[4].bounds, (TBounds{7, 8, 9, 10}));
  c[1].bounds.height = 127;  // opened again
  // This pass starts from the tops the first one wrote. Folding kept their order, so reopening
  // brings back the original positions 127, 310 and 358.
  AlignChildren(c, TBounds{0, 0, 249, 500});
  EXPECT_EQ(c[0].bounds.top, 127);
  EXPECT_EQ(c[3].bounds.top, 358);
}

TEST(AlignChildren, BottomAndClientShareWhatIsLeftInsideTheBorder) {
  // The client child is listed first but still gets only what the other two leave.
  std::vector<TAlignedChild> c = {{TAlign::alClient, TBounds{}},
                                  {TAlign::alBottom, TBounds{0, 0, 0, 20}},
                                  {TAlign::alTop, TBounds{0, 0, 0, 14}}};
  AlignChildren(c, TBounds{1, 1, 98, 48});
  EXPECT_EQ(c[2].bounds, (TBounds{1, 1, 98, 14}));
  // The area ends at 1 + 48 = 49, so the bottom child starts at 49 - 20 = 29. The client fills
  // from 15 to 29, a height of 14.
  EXPECT_EQ(c[1].bounds, (TBounds{1, 29, 98, 20}));
  EXPECT_EQ(c[0].bounds, (TBounds{1, 15, 98, 14}));
  std::vector<TAlignedChild> crowded = {{TAlign::alTop, TBounds{0, 0, 0, 40}}, {TAlign::alClient, TBounds{}}};
  AlignChildren(crowded, TBounds{0, 0, 10, 30});
  // The top child wants 40 of 30 pixels. The client's remainder would be -10 and is held at zero.
  EXPECT_EQ(crowded[1].bounds.height, 0);
}

}  // namespace
