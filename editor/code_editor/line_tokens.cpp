// The token cache of long lines: following the buffer's splices (a line an
// edit touched is tokenized again when next shown) and its bound.
#include "code_editor/line_tokens.h"

#include "code_editor/editor.h"
#include "code_editor/line_columns.h"

namespace code_editor {

namespace {

// Lines kept at once, well above the rows of any view; the oldest goes first.
constexpr size_t kMaxKeptLines = 256;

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
  for (const auto& k : c.lines)
    if (k->line == line && k->in_state == state) {
      *next = k->out_state;
      return k->tokens;
    }
  std::erase_if(c.lines, [&](const auto& k) { return k->line == line; });
  if (c.lines.size() >= kMaxKeptLines) c.lines.erase(c.lines.begin());
  auto k = std::make_unique<Kept_Tokens>();
  k->line = line;
  k->in_state = state;
  k->out_state = lang.tokenize(text, state, k->tokens);
  c.tokenized_bytes += int64_t(text.size());
  *next = k->out_state;
  c.lines.push_back(std::move(k));
  return c.lines.back()->tokens;
}

}  // namespace code_editor
