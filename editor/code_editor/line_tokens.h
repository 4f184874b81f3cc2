// The tokens of the long lines on screen, kept from frame to frame until an
// edit touches their line, so that a frame does not colour a line of
// megabytes again; short lines are tokenized afresh, which costs less than
// keeping them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "code_editor/buffer.h"
#include "code_editor/syntax.h"

namespace code_editor {

struct Language;

struct Kept_Tokens {
  int64_t line = -1;
  Line_Lex lex;
  // The bytes edits changed since the tokens were made: old bytes col ..
  // col + removed are now col .. col + added (covering every edit since).
  bool edited = false;
  int64_t col = 0, removed = 0, added = 0;
};

struct Token_Cache {
  std::vector<std::unique_ptr<Kept_Tokens>> lines;
  int64_t splices_read = 0;
  const void* tokenizer = nullptr;  // the language's procedure the tokens came from
  // Bytes of long lines tokenized whole, counted so that tests can bound it.
  int64_t tokenized_bytes = 0;
};

// The tokens of `line` starting in `state`, and in *next the state after it.
// For a long line the tokens stay in the cache (valid until the next call
// that follows an edit); for a short one they are made in `scratch`.
const std::vector<Token>& line_tokens(Token_Cache& c, const Buffer& b, const Language& lang, int64_t line, int state,
                                      int* next, std::vector<Token>& scratch);

}  // namespace code_editor
