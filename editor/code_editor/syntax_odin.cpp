// The Odin tokenizer: a first pass over the bytes, then a pass over the
// tokens that refines identifiers by what follows them.
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "code_editor/syntax.h"

namespace code_editor {

namespace {

constexpr std::array<std::string_view, 37> kKeywords = {
    "package",   "foreign",     "import",  "proc",     "enum",        "union",     "struct",  "bit_set",
    "bit_field", "map",         "dynamic", "distinct", "using",       "defer",     "if",      "else",
    "when",      "for",         "switch",  "case",     "fallthrough", "return",    "break",   "continue",
    "in",        "not_in",      "do",      "cast",     "transmute",   "auto_cast", "or_else", "or_return",
    "or_break",  "or_continue", "const",   "context",  "typeid"};
constexpr std::array<std::string_view, 33> kTypes = {
    "i8",           "i16",           "i32",           "i64",       "i128",      "int",       "u8",     "u16", "u32",
    "u64",          "u128",          "uint",          "f16",       "f32",       "f64",       "bool",   "b8",  "b16",
    "b32",          "b64",           "string",        "cstring",   "rune",      "byte",      "rawptr", "any", "uintptr",
    "quaternion64", "quaternion128", "quaternion256", "complex32", "complex64", "complex128"};
constexpr std::array<std::string_view, 40> kBuiltins = {"len",
                                                        "cap",
                                                        "new",
                                                        "min",
                                                        "max",
                                                        "abs",
                                                        "pop",
                                                        "make",
                                                        "free",
                                                        "copy",
                                                        "real",
                                                        "imag",
                                                        "conj",
                                                        "card",
                                                        "clear",
                                                        "clamp",
                                                        "panic",
                                                        "delete",
                                                        "append",
                                                        "resize",
                                                        "assert",
                                                        "size_of",
                                                        "type_of",
                                                        "reserve",
                                                        "swizzle",
                                                        "complex",
                                                        "soa_zip",
                                                        "align_of",
                                                        "raw_data",
                                                        "free_all",
                                                        "offset_of",
                                                        "typeid_of",
                                                        "inject_at",
                                                        "soa_unzip",
                                                        "delete_key",
                                                        "unreachable",
                                                        "type_info_of",
                                                        "expand_values",
                                                        "ordered_remove",
                                                        "unordered_remove"};
constexpr std::array<std::string_view, 17> kTwoByteOps = {"::", ":=", "->", "==", "!=", "<=", ">=", "&&", "||",
                                                          "+=", "-=", "*=", "/=", "%=", "..", "<<", ">>"};

template <size_t N>
bool inTable(const std::array<std::string_view, N>& t, std::string_view w) {
  for (std::string_view x : t)
    if (x == w) return true;
  return false;
}

bool isLetter(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isIdent(uint8_t c) { return isLetter(c) || (c >= '0' && c <= '9'); }
bool isNumberChar(uint8_t c) {
  return (c >= '0' && c <= '9') || c == '_' || c == '.' || c == 'b' || c == 'o' || c == 'x' || (c >= 'a' && c <= 'f') ||
         (c >= 'A' && c <= 'F');
}

// The end of the string opened by the quote at p (after its closing quote,
// or the line's end). The closing quote and the escapes are found with
// memchr, so that a string of megabytes is crossed at memory speed.
size_t quoted(std::string_view s, size_t p, char q) {
  size_t i = p + 1, n = s.size();
  while (i < n) {
    const void* close = std::memchr(s.data() + i, q, n - i);
    size_t c = close ? size_t(static_cast<const char*>(close) - s.data()) : n;
    const void* esc = std::memchr(s.data() + i, '\\', c - i);
    if (!esc) return close ? c + 1 : n;
    // A backslash escapes the byte after it (a last one escapes nothing).
    i = size_t(static_cast<const char*>(esc) - s.data()) + 2;
  }
  return n;
}

// The refining pass's kind for token i, which reads the tokens from i - 2 to
// i + 2 and the state left by those before it. `raw(j)` is token j's kind
// from the first pass (the pass only ever turns identifiers into something
// else, so the kinds it reads before i read alike refined or not).
template <class Raw>
TokenKind refineOne(std::string_view s, const Token* toks, size_t n, Raw&& raw, size_t i, Refine_State& st) {
  auto text = [&](size_t k) {
    return k < n ? s.substr(size_t(toks[k].start), size_t(toks[k].end - toks[k].start)) : std::string_view();
  };
  TokenKind kind = raw(i);
  if (!st.attr && kind == TokenKind::Attribute && text(i) == "@" && text(i + 1) == "(") {
    st.attr = true;
    st.depth = 0;
    return kind;
  }
  if (st.attr) {
    if (text(i) == "(") {
      st.depth += 1;
    } else if (text(i) == ")") {
      st.depth -= 1;
      if (st.depth <= 0) st.attr = false;
    } else if (kind == TokenKind::Identifier) {
      return TokenKind::Attribute;
    }
    return kind;
  }
  if (kind != TokenKind::Identifier) return kind;
  std::string_view w = text(i), next = text(i + 1), after = text(i + 2);
  if (next == "(") return TokenKind::Function;
  if (next == "::" && (after == "proc" || after == "#force_inline" || after == "#force_no_inline"))
    return TokenKind::Function;
  if (next == "::" && (after == "struct" || after == "enum" || after == "union" || after == "distinct" ||
                       after == "bit_set" || after == "bit_field"))
    return TokenKind::Type;
  if (inTable(kBuiltins, w)) return TokenKind::Function;
  if (i >= 2 && text(i - 1) == "." && raw(i - 2) != TokenKind::Operator) return TokenKind::Property;
  int upper = 0;
  bool lower = false;
  for (char ch : w) {
    if (ch >= 'A' && ch <= 'Z') ++upper;
    if (ch >= 'a' && ch <= 'z') lower = true;
  }
  bool lowerAfterFirst = false;
  for (size_t k = 1; k < w.size(); ++k)
    if (w[k] >= 'a' && w[k] <= 'z') lowerAfterFirst = true;
  if (!lower && upper >= 2) return TokenKind::Constant;
  if (w.size() > 1 && w[0] >= 'A' && w[0] <= 'Z' && lowerAfterFirst) return TokenKind::Type;
  return kind;
}

void refine(std::string_view s, std::vector<Token>& toks) {
  Refine_State st;
  // In place: token i's own kind is read before it is written, and those
  // after it are not written yet.
  auto raw = [&](size_t k) { return k < toks.size() ? toks[k].kind : TokenKind::Default; };
  for (size_t i = 0; i < toks.size(); ++i) toks[i].kind = refineOne(s, toks.data(), toks.size(), raw, i, st);
}

// The first pass from byte p (between tokens, in code) to the line's end,
// appending to out. `known(start)` is asked before each token: true means
// the tokens from that start on are known already (an earlier lexing of the
// same bytes), and the pass stops there, returning -1. Else it returns the
// state for the next line, `result` unless a block comment stays open.
template <class Known>
int firstPass(std::string_view s, size_t p, int result, std::vector<Token>& out, Known&& known) {
  size_t n = s.size();
  auto push = [&](TokenKind k, size_t a, size_t b) { out.push_back({k, int32_t(a), int32_t(b)}); };
  while (p < n) {
    uint8_t c = uint8_t(s[p]);
    if (c == ' ' || c == '\t') {
      ++p;
      continue;
    }
    size_t start = p;
    if (known(start)) return -1;
    if (c == '"' || c == '\'') {
      p = quoted(s, p, char(c));
      push(TokenKind::String, start, p);
    } else if (c == '`') {
      size_t e = s.find('`', p + 1);
      p = e == std::string_view::npos ? n : e + 1;
      push(TokenKind::String, start, p);
    } else if (c == '/' && p + 1 < n && s[p + 1] == '/') {
      push(TokenKind::Comment, start, n);
      p = n;
    } else if (c == '/' && p + 1 < n && s[p + 1] == '*') {
      size_t e = s.find("*/", p + 2);
      if (e == std::string_view::npos) {
        push(TokenKind::Comment, start, n);
        p = n;
        result = 1;
      } else {
        p = e + 2;
        push(TokenKind::Comment, start, p);
      }
    } else if (c >= '0' && c <= '9') {
      while (p < n && isNumberChar(uint8_t(s[p]))) ++p;
      push(TokenKind::Number, start, p);
    } else if (isLetter(c)) {
      while (p < n && isIdent(uint8_t(s[p]))) ++p;
      std::string_view w = s.substr(start, p - start);
      TokenKind k = inTable(kKeywords, w)                         ? TokenKind::Keyword
                    : inTable(kTypes, w)                          ? TokenKind::Type
                    : (w == "nil" || w == "true" || w == "false") ? TokenKind::Constant
                                                                  : TokenKind::Identifier;
      push(k, start, p);
    } else if ((c == '#' || c == '@') && p + 1 < n && isLetter(uint8_t(s[p + 1]))) {
      p += 1;
      while (p < n && isIdent(uint8_t(s[p]))) ++p;
      push(c == '#' ? TokenKind::Directive : TokenKind::Attribute, start, p);
    } else if (c == '@') {
      ++p;
      push(TokenKind::Attribute, start, p);
    } else {
      bool two = false;
      if (p + 1 < n) {
        std::string_view t = s.substr(p, 2);
        for (std::string_view op : kTwoByteOps)
          if (op == t) two = true;
      }
      p += two ? 2 : 1;
      bool punct = !two && std::string_view("()[]{},;").find(char(c)) != std::string_view::npos;
      push(punct ? TokenKind::Punctuation : TokenKind::Operator, start, p);
    }
  }
  return result;
}

// A line that starts inside a block comment: the comment's token up to its
// end (or the whole line), and where the code goes on (n when it does not).
size_t openComment(std::string_view s, std::vector<Token>& out, int* result) {
  size_t e = s.find("*/");
  if (e == std::string_view::npos) {
    out.push_back({TokenKind::Comment, 0, int32_t(s.size())});
    *result = 1;
    return s.size();
  }
  out.push_back({TokenKind::Comment, 0, int32_t(e + 2)});
  *result = 0;
  return e + 2;
}

}  // namespace

int tokenize_odin_line(std::string_view s, int state, std::vector<Token>& out) {
  out.clear();
  int result = state;
  size_t p = state == 1 ? openComment(s, out, &result) : 0;
  if (p < s.size()) result = firstPass(s, p, result, out, [](size_t) { return false; });
  refine(s, out);
  return result;
}

namespace {

constexpr size_t kRefineMarkEvery = 256;

// Refines tokens from index `from` (with the state before it) while `more`
// says so, noting the state before every kRefineMarkEvery-th token.
template <class More>
size_t refineFrom(std::string_view s, Line_Lex& lx, size_t from, Refine_State st, std::vector<Refine_Mark>& marks,
                  More&& more) {
  const std::vector<TokenKind>& first = lx.first_kinds;
  auto raw = [&](size_t k) { return k < first.size() ? first[k] : TokenKind::Default; };
  size_t i = from;
  for (; i < lx.tokens.size() && more(i, st); ++i) {
    if (i % kRefineMarkEvery == 0) marks.push_back({int64_t(i), st});
    lx.tokens[i].kind = refineOne(s, lx.tokens.data(), lx.tokens.size(), raw, i, st);
  }
  return i;
}

void firstKinds(Line_Lex& lx, size_t from) {
  lx.first_kinds.resize(lx.tokens.size());
  for (size_t k = from; k < lx.tokens.size(); ++k) lx.first_kinds[k] = lx.tokens[k].kind;
}

}  // namespace

void odin_lex_line(std::string_view s, int state, Line_Lex& lx) {
  lx.tokens.clear();
  lx.marks.clear();
  lx.in_state = state;
  int result = state;
  size_t p = state == 1 ? openComment(s, lx.tokens, &result) : 0;
  if (p < s.size()) result = firstPass(s, p, result, lx.tokens, [](size_t) { return false; });
  lx.out_state = result;
  firstKinds(lx, 0);
  refineFrom(s, lx, 0, {}, lx.marks, [](size_t, const Refine_State&) { return true; });
}

void odin_relex_line(std::string_view s, Line_Lex& lx, int64_t col, int64_t removed, int64_t added) {
  const int64_t delta = added - removed;
  std::vector<Token>& toks = lx.tokens;
  // The first pass starts again after the last token that ended before the
  // change: its bytes, and the one after it that ended it, are as they were.
  auto keep = std::lower_bound(toks.begin(), toks.end(), col, [](const Token& t, int64_t c) { return t.end < c; });
  size_t k = size_t(keep - toks.begin());  // tokens [0, k) stay
  bool openStart = lx.in_state == 1;
  if (k == 0 || (openStart && k == 1 && toks[0].end >= col)) return odin_lex_line(s, lx.in_state, lx);
  size_t restart = size_t(toks[k - 1].end);
  // Old tokens from the change's end on, moved; the pass stops at the first
  // new token that starts where one of them starts.
  std::vector<Token> tail(toks.begin() + int64_t(k), toks.end());
  std::vector<TokenKind> tailFirst(lx.first_kinds.begin() + int64_t(k), lx.first_kinds.end());
  toks.resize(k);
  size_t join = tail.size();  // index in tail where the old tokens take over
  int result = firstPass(s, restart, openStart ? 0 : lx.in_state, toks, [&](size_t start) {
    if (int64_t(start) < col + added) return false;
    auto it = std::lower_bound(tail.begin(), tail.end(), int64_t(start) - delta,
                               [](const Token& t, int64_t at) { return t.start < at; });
    if (it == tail.end() || it->start != int64_t(start) - delta || it->start < col + removed) return false;
    join = size_t(it - tail.begin());
    return true;
  });
  size_t fresh = toks.size();  // tokens [k, fresh) are new
  firstKinds(lx, k);
  for (size_t j = join; j < tail.size(); ++j) {
    toks.push_back({tailFirst[j], tail[j].start + int32_t(delta), tail[j].end + int32_t(delta)});
    lx.first_kinds.push_back(tailFirst[j]);
  }
  if (result >= 0) lx.out_state = result;
  // Refining again from the last mark two tokens before the first new one,
  // until past two tokens after the last new one the state is what it was
  // at an old mark there: from that mark on every kind is as it was.
  const int64_t shift = int64_t(fresh) - int64_t(k) - int64_t(join);  // old index + shift = new index, in the tail
  std::vector<Refine_Mark> oldMarks = std::move(lx.marks);
  lx.marks.clear();
  size_t from = 0;
  Refine_State st;
  for (const Refine_Mark& m : oldMarks) {
    if (m.index + 2 > int64_t(k)) break;
    from = size_t(m.index);
    st = m.state;
  }
  for (const Refine_Mark& m : oldMarks)
    if (m.index < int64_t(from)) lx.marks.push_back(m);
  // Old refined kinds of the tail, to copy once refining has caught up.
  std::vector<TokenKind> oldKinds;
  oldKinds.reserve(tail.size() - join);
  for (size_t j = join; j < tail.size(); ++j) oldKinds.push_back(tail[j].kind);
  size_t nextOld = 0;
  auto caughtUp = [&](size_t i, const Refine_State& now) {
    if (i < fresh + 2) return false;
    int64_t oldIndex = int64_t(i) - shift;
    while (nextOld < oldMarks.size() && oldMarks[nextOld].index < oldIndex) ++nextOld;
    return nextOld < oldMarks.size() && oldMarks[nextOld].index == oldIndex && oldIndex >= int64_t(k) + int64_t(join) &&
           oldMarks[nextOld].state == now;
  };
  size_t stop =
      refineFrom(s, lx, from, st, lx.marks, [&](size_t i, const Refine_State& now) { return !caughtUp(i, now); });
  if (stop < toks.size()) {
    for (size_t i = stop; i < toks.size(); ++i) toks[i].kind = oldKinds[i - fresh];
    for (size_t m = nextOld; m < oldMarks.size(); ++m)
      lx.marks.push_back({oldMarks[m].index + shift, oldMarks[m].state});
  }
}

const char* TokenKind_Name(TokenKind k) {
  static const char* names[] = {"Default",  "Keyword",  "Identifier", "Builtin",   "Type",
                                "String",   "Number",   "Comment",    "Operator",  "Punctuation",
                                "Function", "Constant", "Property",   "Directive", "Attribute"};
  return size_t(k) < std::size(names) ? names[size_t(k)] : "?";
}

}  // namespace code_editor
