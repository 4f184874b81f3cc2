// The Odin tokenizer: kinds, spans and the block-comment state.
#include <gtest/gtest.h>

#include "code_editor/syntax.h"

namespace code_editor {
namespace {

// Renders the tokens as "Kind:text" joined by single spaces, so one string comparison checks
// kinds, order and spans together. start and end are byte offsets with end exclusive. Characters
// that no token covers, such as the blanks between words, do not show up in the result.
std::string describe(std::string_view line, int state = 0, int* out_state = nullptr) {
  std::vector<Token> t;
  int s = tokenize_odin_line(line, state, t);
  if (out_state) *out_state = s;
  std::string out;
  for (const Token& k : t) {
    if (!out.empty()) out += " ";
    out +=
        std::string(TokenKind_Name(k.kind)) + ":" + std::string(line.substr(size_t(k.start), size_t(k.end - k.start)));
  }
  return out;
}

TEST(Syntax, KindsOfTheSampleLines) {
  // what is printed when a case fails, so it should say which rule the line is there for.
  struct Case {
    const char* what;
    std::string line, tokens;
  };
  // The first colon of an expected token separates kind from text and the rest is text:
  // "Operator::=" is an Operator spelled ":=", and "Operator:::" is one spelled "::".
  const Case cases[] = {
      {"string with escape and comment", "x := \"a\\\"b\" // c",
       "Identifier:x Operator::= String:\"a\\\"b\" Comment:// c"},
      {"a closed block comment", "/* a */ b", "Comment:/* a */ Identifier:b"},
      {"comments do not nest", "/* /* */ */", "Comment:/* /* */ Operator:* Operator:/"},
      {"numbers", "0x1F 1_000 3.14 1e5 1..10", "Number:0x1F Number:1_000 Number:3.14 Number:1e5 Number:1..10"},
      {"an exponent with a sign splits", "1e-5", "Number:1e Operator:- Number:5"},
      {"a procedure", "main :: proc()", "Function:main Operator::: Keyword:proc Punctuation:( Punctuation:)"},
      {"a struct type", "Vec :: struct", "Type:Vec Operator::: Keyword:struct"},
      {"a constant", "MAX :: 10", "Constant:MAX Operator::: Number:10"},
      {"a call", "foo(x)", "Function:foo Punctuation:( Identifier:x Punctuation:)"},
      {"a type conversion keeps the type", "string(x)", "Type:string Punctuation:( Identifier:x Punctuation:)"},
      {"attribute list", "@(private)", "Attribute:@ Punctuation:( Attribute:private Punctuation:)"},
      {"directive", "#force_inline", "Directive:#force_inline"},
      {"hash and space", "# x", "Operator:# Identifier:x"},
      {"property after a dot", "v.x", "Identifier:v Operator:. Property:x"},
      {"non-ASCII bytes outside strings", "\xC3\xA9", "Operator:\xC3 Operator:\xA9"},
      {"type names", "Vector2 Entity X A_1", "Type:Vector2 Type:Entity Identifier:X Identifier:A_1"},
      {"built-in procedure", "len", "Function:len"},
  };
  // Each line starts in state 0, outside a comment, so the cases do not depend on their order.
  for (const Case& c : cases) EXPECT_EQ(describe(c.line), c.tokens) << c.what;
}

TEST(Syntax, BlockCommentsCarryToTheNextLine) {
  int s = 0;
  EXPECT_EQ(describe("/* a", 0, &s), "Comment:/* a");
  EXPECT_EQ(s, 1);
  // The returned state goes in as the next line's start state. The token begins at byte 0 although
  // this line has no opening mark, and the closing mark brings the state back to 0.
  EXPECT_EQ(describe("b */ c", s, &s), "Comment:b */ Identifier:c");
  EXPECT_EQ(s, 0);
  std::vector<Token> t;
  EXPECT_EQ(tokenize_odin_line("", 0, t), 0);
  EXPECT_TRUE(t.empty());
  EXPECT_EQ(tokenize_odin_line("", 1, t), 1);
  ASSERT_EQ(t.size(), 1u) << "an empty line inside a comment is one empty comment token";
}

}  // namespace
}  // namespace code_editor
