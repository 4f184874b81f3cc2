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

}  // namespace code_editor
