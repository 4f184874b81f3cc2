// The token cache of long lines: following the buffer's splices (a line an
// edit touched is tokenized again when next shown) and its bound.
#include "code_editor/line_tokens.h"

#include <algorithm>

#include "code_editor/editor.h"
#include "code_editor/line_columns.h"

namespace code_editor {

namespace {

// Lines kept at once, well above the rows of any view, and the tokens they
// may hold together (about 13 bytes each: 16 M is some 200 MB, a view of
// fifty lines of a megabyte of dense code); the oldest goes first.
constexpr size_t kMaxKeptLines = 256;
constexpr size_t kMaxKeptTokens = size_t(16) << 20;

// One more change inside a kept line, in the coordinates after the edits
// already covered: the covered span grows to hold both.
void cover(Kept_Tokens& k, const Line_Splice& sp) {
  if (!k.edited) {
    k.edited = true;
    k.col = sp.col;
    k.removed = sp.bytes_removed;
    k.added = sp.bytes_added;
    return;
  }
  int64_t start = std::min(k.col, sp.col);
  int64_t end = std::max(k.col + k.added, sp.col + sp.bytes_removed);  // in between the two
  int64_t oldEnd = end - k.added + k.removed;
  int64_t newEnd = end + sp.bytes_added - sp.bytes_removed;
  k.col = start;
  k.removed = oldEnd - start;
  k.added = newEnd - start;
}

void followSplices(Token_Cache& c, const Buffer& b) {
  std::span<const Line_Splice> unread;
  if (!buffer_splices_since(b, c.splices_read, &unread)) {
    c.lines.clear();
    return;
  }
  for (const Line_Splice& sp : unread)
    for (auto& k : c.lines) {
      if (!k || k->line < sp.line) continue;
      if (k->line > sp.line + sp.removed)
        k->line += sp.added - sp.removed;
      else if (k->line == sp.line && sp.removed == 0 && sp.added == 0)
        cover(*k, sp);
      else
        k.reset();
    }
  std::erase_if(c.lines, [](const auto& k) { return !k; });
}

}  // namespace

const std::vector<Token>& line_tokens(Token_Cache& c, const Buffer& b, const Language& lang, int64_t line, int state,
                                      int* next, std::vector<Token>& scratch) {
  std::string_view text = buffer_line(b, line);
  if (int64_t(text.size()) < kIndexedLineBytes) {
    *next = lang.tokenize(text, state, scratch);
    return scratch;
  }
  const void* tokenizer = reinterpret_cast<const void*>(lang.tokenize);
  if (c.tokenizer != tokenizer) {
    c.lines.clear();
    c.tokenizer = tokenizer;
  }
  followSplices(c, b);
  for (const auto& k : c.lines) {
    if (k->line != line || k->lex.in_state != state) continue;
    if (k->edited) {
      if (!lang.relex_line) break;
      lang.relex_line(text, k->lex, k->col, k->removed, k->added);
      k->edited = false;
    }
    *next = k->lex.out_state;
    return k->lex.tokens;
  }
  std::erase_if(c.lines, [&](const auto& k) { return k->line == line; });
  size_t held = 0;
  for (const auto& k : c.lines) held += k->lex.tokens.size();
  while (!c.lines.empty() && (c.lines.size() >= kMaxKeptLines || held > kMaxKeptTokens)) {
    held -= c.lines.front()->lex.tokens.size();
    c.lines.erase(c.lines.begin());
  }
  auto k = std::make_unique<Kept_Tokens>();
  k->line = line;
  if (lang.lex_line) {
    lang.lex_line(text, state, k->lex);
  } else {
    k->lex.in_state = state;
    k->lex.out_state = lang.tokenize(text, state, k->lex.tokens);
  }
  c.tokenized_bytes += int64_t(text.size());
  *next = k->lex.out_state;
  c.lines.push_back(std::move(k));
  return c.lines.back()->lex.tokens;
}

}  // namespace code_editor
