// Syntax colouring of Odin, line by line: tokens of one line and the state
// (inside a block comment or not) carried to the next line.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace code_editor {

enum class TokenKind : uint8_t {
  Default,
  Keyword,
  Identifier,
  Builtin,
  Type,
  String,
  Number,
  Comment,
  Operator,
  Punctuation,
  Function,
  Constant,
  Property,
  Directive,
  Attribute,
  Count
};

struct Token {
  TokenKind kind = TokenKind::Default;
  int32_t start = 0, end = 0;  // byte offsets into the line, end exclusive
};

// State 0: the line starts in code; 1: inside a block comment. `out` is
// cleared and filled; the new state is returned.
int tokenize_odin_line(std::string_view line, int state, std::vector<Token>& out);

const char* TokenKind_Name(TokenKind k);

// The refining pass's state between two tokens: inside an attribute list
// "@(...)" and how deep in its parentheses.
struct Refine_State {
  bool attr = false;
  int depth = 0;
  friend bool operator==(const Refine_State&, const Refine_State&) = default;
};
struct Refine_Mark {
  int64_t index = 0;  // the state before this token
  Refine_State state;
};

// A line's tokens kept with what colouring it again after an edit needs, so
// that an edit in a line of megabytes lexes and refines only what it
// reaches: each token's kind from the first pass, and the refining pass's
// state before every 256th token.
struct Line_Lex {
  int in_state = 0, out_state = 0;
  std::vector<Token> tokens;  // as tokenize_odin_line gives them
  std::vector<TokenKind> first_kinds;
  std::vector<Refine_Mark> marks;
};
void odin_lex_line(std::string_view line, int state, Line_Lex& lx);
// After bytes col .. col + removed of the line became col .. col + added
// (`line` is the text now), the tokens are those odin_lex_line would give.
void odin_relex_line(std::string_view line, Line_Lex& lx, int64_t col, int64_t removed, int64_t added);

}  // namespace code_editor
