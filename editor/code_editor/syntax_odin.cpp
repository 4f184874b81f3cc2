// The Odin tokenizer: a first pass over the bytes, then a pass over the
// tokens that refines identifiers by what follows them.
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

void refine(std::string_view s, std::vector<Token>& toks) {
  auto text = [&](size_t i) {
    return i < toks.size() ? s.substr(size_t(toks[i].start), size_t(toks[i].end - toks[i].start)) : std::string_view();
  };
  bool attr = false;
  int depth = 0;
  for (size_t i = 0; i < toks.size(); ++i) {
    Token& t = toks[i];
    if (!attr && t.kind == TokenKind::Attribute && text(i) == "@" && text(i + 1) == "(") {
      attr = true;
      depth = 0;
      continue;
    }
    if (attr) {
      if (text(i) == "(") {
        depth += 1;
      } else if (text(i) == ")") {
        depth -= 1;
        if (depth <= 0) attr = false;
      } else if (t.kind == TokenKind::Identifier) {
        t.kind = TokenKind::Attribute;
      }
      continue;
    }
    if (t.kind != TokenKind::Identifier) continue;
    std::string_view w = text(i), next = text(i + 1), after = text(i + 2);
    if (next == "(") {
      t.kind = TokenKind::Function;
    } else if (next == "::" && (after == "proc" || after == "#force_inline" || after == "#force_no_inline")) {
      t.kind = TokenKind::Function;
    } else if (next == "::" && (after == "struct" || after == "enum" || after == "union" || after == "distinct" ||
                                after == "bit_set" || after == "bit_field")) {
      t.kind = TokenKind::Type;
    } else if (inTable(kBuiltins, w)) {
      t.kind = TokenKind::Function;
    } else if (i >= 2 && text(i - 1) == "." && toks[i - 2].kind != TokenKind::Operator) {
      t.kind = TokenKind::Property;
    } else {
      int upper = 0;
      bool lower = false;
      for (char ch : w) {
        if (ch >= 'A' && ch <= 'Z') ++upper;
        if (ch >= 'a' && ch <= 'z') lower = true;
      }
      bool lowerAfterFirst = false;
      for (size_t k = 1; k < w.size(); ++k)
        if (w[k] >= 'a' && w[k] <= 'z') lowerAfterFirst = true;
      if (!lower && upper >= 2)
        t.kind = TokenKind::Constant;
      else if (w.size() > 1 && w[0] >= 'A' && w[0] <= 'Z' && lowerAfterFirst)
        t.kind = TokenKind::Type;
    }
  }
}

}  // namespace

int tokenize_odin_line(std::string_view s, int state, std::vector<Token>& out) {
  out.clear();
  size_t p = 0, n = s.size();
  auto push = [&](TokenKind k, size_t a, size_t b) { out.push_back({k, int32_t(a), int32_t(b)}); };
  int result = state;
  if (state == 1) {
    size_t e = s.find("*/");
    if (e == std::string_view::npos) {
      push(TokenKind::Comment, 0, n);
      return 1;
    }
    push(TokenKind::Comment, 0, e + 2);
    p = e + 2;
    result = 0;
  }
  while (p < n) {
    uint8_t c = uint8_t(s[p]);
    if (c == ' ' || c == '\t') {
      ++p;
      continue;
    }
    size_t start = p;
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
  refine(s, out);
  return result;
}

const char* TokenKind_Name(TokenKind k) {
  static const char* names[] = {"Default",  "Keyword",  "Identifier", "Builtin",   "Type",
                                "String",   "Number",   "Comment",    "Operator",  "Punctuation",
                                "Function", "Constant", "Property",   "Directive", "Attribute"};
  return size_t(k) < std::size(names) ? names[size_t(k)] : "?";
}

}  // namespace code_editor
