// Plain text helpers: hard line splitting, tab expansion and greedy word
// wrapping. Results live in the temporary arena; lines are views into the
// text (or its tab-expanded copy), never copies of their own.
#include <cstring>
#include <vector>

#include "base/text_lines.h"
#include "orvel/core/temp_arena.h"
#include "orvel/render/renderer.h"
#include "orvel/text/glyph_stash.h"
#include "orvel/text/text.h"
#include "orvel/text/text_internal.h"
#include "vexa/vexa.h"

namespace orvel {

namespace {

// The caller's vector dies with its function, so the views are copied to the arena. The characters
// they point to are not.
std::span<std::string_view> to_arena(const std::vector<std::string_view>& lines) {
  std::string_view* a = temp_array<std::string_view>(lines.size());
  for (size_t i = 0; i < lines.size(); i++) a[i] = lines[i];
  return {a, lines.size()};
}

// Empty text still counts as one line, so callers get at least one entry.
std::span<std::string_view> one_empty_line() {
  std::string_view* a = temp_array<std::string_view>(1);
  return {a, 1};
}

}  // namespace

std::span<std::string_view> split_lines(std::string_view text) {
  if (text.empty()) return one_empty_line();
  // CR, LF and CRLF each end a line.
  std::vector<std::string_view> lines;
  for (std::string_view line : ambervane::TextLines(text, {.loneCR = true})) lines.push_back(line);
  if (lines.empty()) return one_empty_line();
  return to_arena(lines);
}

// Without a tab the input view itself comes back, so the result may point at the caller's text or
// at the arena.
std::string_view expand_tabs(std::string_view text) {
  // A tab byte can only be a tab character in UTF-8, so a byte scan decides.
  if (text.empty() || !std::memchr(text.data(), '\t', text.size())) return text;
  size_t tabs = 0;
  for (char c : text) tabs += c == '\t';
  // A tab takes one byte and becomes four spaces, a growth of three: "a\tb" goes from 3 bytes to
  // 6.
  size_t n = text.size() + tabs * 3;
  char* out = static_cast<char*>(temp_alloc(n + 4, 1));
  size_t o = 0;
  for (char c : text) {
    if (c == '\t') {
      std::memset(out + o, ' ', 4);
      o += 4;
    } else {
      out[o++] = c;
    }
  }
  return {out, n};
}

std::span<std::string_view> wrap_text(Renderer* r, std::string_view text, float max_width, float size, Font font) {
  // Written as a negation so that NaN also means no wrapping. Tabs are left unexpanded on this way
  // out.
  if (!(max_width > 0)) return split_lines(text);
  if (text.empty()) return one_empty_line();
  Text* t = r ? r->text : nullptr;
  // Resolved before the key is built, so font 0 and the default font's own number share one cache
  // entry.
  if (t && font == 0) font = t->default_font;

  bool framed = r && r->cur && r->cur->frame_valid && t;
  // The key holds the text's address and length, not its content, so the bytes must stay unchanged
  // for the rest of the frame.
  Wrap_Key key{text.data(), text.size(), max_width, size, font, text_scale(r)};
  if (framed) {
    if (!t->wrap_cache) t->wrap_cache = new Wrap_Cache();
    Wrap_Cache& wc = *t->wrap_cache;
    if (wc.target != r->cur || wc.frame != r->cur->frame_begun) {
      wc.map.clear();
      wc.target = r->cur;
      wc.frame = r->cur->frame_begun;
    }
    auto it = wc.map.find(key);
    if (it != wc.map.end()) return it->second;
  }

  std::vector<std::string_view> out;
  for (std::string_view hard : split_lines(text)) {
    std::string_view q = expand_tabs(hard);
    if (q.empty()) {
      out.push_back({});
      continue;
    }
    // Running offsets: adv[b] - adv[a] is the width of bytes a to b. Index n is read too, for the
    // end of the text.
    std::span<float> adv = text_line_advances(r, q, size, font);
    size_t n = q.size();
    size_t o = 0;
    bool added = false;
    while (true) {
      while (o < n && q[o] == ' ') o++;
      // A line of nothing but spaces still gives one empty line, while spaces left after a wrapped
      // piece give none.
      if (o >= n) {
        if (!added) out.push_back({});
        break;
      }
      // `i` is the start of the line, `e` the end of the last word that fits, `next` where the
      // following word begins. With 10 units a character and a width of 50, "aa bb cc" accepts
      // ends 2 and 5, overflows at 8, and gives "aa bb" and then "cc".
      size_t i = o, e = i, next = i;
      bool overflow = false;
      size_t pos = n;
      while (next < n) {
        const void* sp = std::memchr(q.data() + next, ' ', n - next);
        pos = sp ? size_t(static_cast<const char*>(sp) - q.data()) : n;
        if (adv[pos] - adv[i] <= max_width) {
          e = pos;
          next = pos + ((pos < n && q[pos] == ' ') ? 1 : 0);
          continue;
        }
        overflow = true;
        break;
      }
      if (!overflow) {
        out.push_back(q.substr(i, e - i));
        added = true;
        break;
      }
      // At least one word fitted, so the line ends there and the word that overflowed starts the
      // next one.
      if (next != i) {
        out.push_back(q.substr(i, e - i));
        added = true;
        o = next;
        continue;
      }
      // One word wider than the line: break between characters, at least one
      // character per line, never inside a multi-byte character.
      std::vector<size_t> offs;
      size_t p = i;
      while (p < pos) {
        offs.push_back(p);
        p = vexa::utf8_next(q, p);
        // A broken sequence at the end of the word could step past it; the clamp keeps the last
        // offset at `pos`.
        if (p > pos) p = pos;
      }
      offs.push_back(pos);
      // Binary search for the last character boundary that fits. Starting `k` at 1 takes one
      // character even when it is too wide, so the loop always advances. "abcdef" at 10 units each
      // and width 35 tries 3, 5 and 4, and keeps 3: "abc".
      size_t lo = 1, hi = offs.size() - 1, k = 1;
      while (lo <= hi) {
        size_t mid = (lo + hi) / 2;
        if (adv[offs[mid]] - adv[i] <= max_width) {
          k = mid;
          lo = mid + 1;
        } else {
          hi = mid - 1;
        }
      }
      out.push_back(q.substr(i, offs[k] - i));
      added = true;
      o = offs[k];
    }
  }
  if (out.empty()) out.push_back({});
  std::span<std::string_view> res = to_arena(out);
  if (framed) t->wrap_cache->map.emplace(key, res);
  return res;
}

}  // namespace orvel
