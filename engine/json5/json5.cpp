// JSON5 reader (see json5.h).
#include "engine/json5/json5.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "base/utf8.h"

namespace ambervane {
namespace {

struct Parser {
  const char* p;
  const char* end;
  const char* begin;
  Json5Doc& doc;
  Json5Error* err;
  std::vector<std::pair<uint32_t, uint32_t>> keyScratch;

  bool fail(const char* msg) {
    if (err && err->message.empty()) {
      err->offset = static_cast<size_t>(p - begin);
      err->message = msg;
    }
    return false;
  }

  // Multi-byte white space: U+00A0, U+FEFF, U+1680, U+2000..U+200A,
  // U+2028, U+2029, U+202F, U+205F, U+3000.
  size_t unicodeSpace() const {
    auto u = [&](size_t k) -> unsigned char { return p + k < end ? static_cast<unsigned char>(p[k]) : 0; };
    unsigned char c = u(0);
    if (c == 0xC2 && u(1) == 0xA0) return 2;
    if (c == 0xEF && u(1) == 0xBB && u(2) == 0xBF) return 3;
    if (c == 0xE1 && u(1) == 0x9A && u(2) == 0x80) return 3;
    if (c == 0xE2 && u(1) == 0x80 && ((u(2) >= 0x80 && u(2) <= 0x8A) || u(2) == 0xA8 || u(2) == 0xA9 || u(2) == 0xAF))
      return 3;
    if (c == 0xE2 && u(1) == 0x81 && u(2) == 0x9F) return 3;
    if (c == 0xE3 && u(1) == 0x80 && u(2) == 0x80) return 3;
    return 0;
  }

  bool skipSpace() {
    while (p < end) {
      char c = *p;
      if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\v' || c == '\f') {
        p++;
      } else if (c == '/' && p + 1 < end && p[1] == '/') {
        p += 2;
        while (p < end && *p != '\n' && *p != '\r') {
          if (static_cast<unsigned char>(*p) == 0xE2 && p + 2 < end && static_cast<unsigned char>(p[1]) == 0x80 &&
              (static_cast<unsigned char>(p[2]) == 0xA8 || static_cast<unsigned char>(p[2]) == 0xA9))
            break;
          p++;
        }
      } else if (c == '/' && p + 1 < end && p[1] == '*') {
        const char* close = nullptr;
        for (const char* q = p + 2; q + 1 < end; q++)
          if (q[0] == '*' && q[1] == '/') {
            close = q;
            break;
          }
        if (!close) return fail("unterminated comment");
        p = close + 2;
      } else if (static_cast<unsigned char>(c) >= 0x80) {
        size_t w = unicodeSpace();
        if (!w) return true;
        p += w;
      } else {
        return true;
      }
    }
    return true;
  }

  static int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  void putUtf8(uint32_t cp) { ambervane::utf8_append(doc.texts, char32_t(cp)); }

  bool hex4(uint32_t& v) {
    if (end - p < 4) return fail("bad \\u escape");
    v = 0;
    for (int k = 0; k < 4; k++) {
      int d = hexValue(p[k]);
      if (d < 0) return fail("bad \\u escape");
      v = v * 16 + static_cast<uint32_t>(d);
    }
    p += 4;
    return true;
  }

  // A quoted string at p; appends its text to doc.texts.
  bool string(uint32_t& off, uint32_t& len) {
    char q = *p++;
    off = static_cast<uint32_t>(doc.texts.size());
    while (true) {
      const char* run = p;
      while (p < end && *p != q && *p != '\\' && *p != '\n' && *p != '\r') p++;
      doc.texts.append(run, static_cast<size_t>(p - run));
      if (p >= end) return fail("unterminated string");
      char c = *p;
      if (c == q) {
        p++;
        break;
      }
      if (c == '\n' || c == '\r') return fail("line break in a string");
      p++;  // backslash
      if (p >= end) return fail("unterminated string");
      c = *p++;
      switch (c) {
        case 'b': doc.texts += '\b'; break;
        case 'f': doc.texts += '\f'; break;
        case 'n': doc.texts += '\n'; break;
        case 'r': doc.texts += '\r'; break;
        case 't': doc.texts += '\t'; break;
        case 'v': doc.texts += '\v'; break;
        case '0':
          if (p < end && *p >= '0' && *p <= '9') return fail("bad escape");
          doc.texts += '\0';
          break;
        case 'x': {
          if (end - p < 2 || hexValue(p[0]) < 0 || hexValue(p[1]) < 0) return fail("bad \\x escape");
          putUtf8(static_cast<uint32_t>(hexValue(p[0]) * 16 + hexValue(p[1])));
          p += 2;
          break;
        }
        case 'u': {
          uint32_t v;
          if (!hex4(v)) return false;
          if (v >= 0xD800 && v <= 0xDBFF && end - p >= 6 && p[0] == '\\' && p[1] == 'u') {
            const char* save = p;
            p += 2;
            uint32_t lo;
            if (hex4(lo) && lo >= 0xDC00 && lo <= 0xDFFF) {
              v = 0x10000 + ((v - 0xD800) << 10) + (lo - 0xDC00);
            } else {
              p = save;
              if (err) err->message.clear();
            }
          }
          // A lone surrogate has no UTF-8 form.
          if (v >= 0xD800 && v <= 0xDFFF) v = 0xFFFD;
          putUtf8(v);
          break;
        }
        case '\r':
          if (p < end && *p == '\n') p++;
          break;
        case '\n': break;
        default:
          if (c >= '1' && c <= '9') return fail("bad escape");
          if (static_cast<unsigned char>(c) == 0xE2 && end - p >= 2 && static_cast<unsigned char>(p[0]) == 0x80 &&
              (static_cast<unsigned char>(p[1]) == 0xA8 || static_cast<unsigned char>(p[1]) == 0xA9)) {
            p += 2;  // line continuation with U+2028/U+2029
            break;
          }
          doc.texts += c;  // any other character stands for itself
          break;
      }
    }
    len = static_cast<uint32_t>(doc.texts.size() - off);
    return true;
  }

  static bool identStart(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$' || c >= 0x80;
  }
  static bool identPart(unsigned char c) { return identStart(c) || (c >= '0' && c <= '9'); }

  bool identifier(uint32_t& off, uint32_t& len) {
    off = static_cast<uint32_t>(doc.texts.size());
    if (p >= end) return fail("key expected");
    while (p < end) {
      unsigned char c = static_cast<unsigned char>(*p);
      if (c == '\\') {
        p++;
        if (p >= end || *p != 'u') return fail("bad escape in a key");
        p++;
        uint32_t v;
        if (!hex4(v)) return false;
        putUtf8(v >= 0xD800 && v <= 0xDFFF ? 0xFFFD : v);
        continue;
      }
      bool ok = doc.texts.size() == off ? identStart(c) : identPart(c);
      if (!ok || (c >= 0x80 && unicodeSpace())) break;
      doc.texts += static_cast<char>(c);
      p++;
    }
    len = static_cast<uint32_t>(doc.texts.size() - off);
    if (len == 0) return fail("key expected");
    return true;
  }

  bool word(const char* w) {
    size_t n = std::strlen(w);
    if (static_cast<size_t>(end - p) < n || std::memcmp(p, w, n) != 0) return false;
    if (p + n < end && identPart(static_cast<unsigned char>(p[n]))) return false;
    p += n;
    return true;
  }

  bool numberIntegral = false;

  bool number(double& out) {
    numberIntegral = false;
    bool neg = false;
    if (*p == '+' || *p == '-') {
      neg = *p == '-';
      p++;
    }
    if (word("Infinity")) {
      out = neg ? -INFINITY : INFINITY;
      return true;
    }
    if (word("NaN")) {
      out = NAN;
      return true;
    }
    if (end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
      p += 2;
      const char* s = p;
      double v = 0;
      while (p < end && hexValue(*p) >= 0) v = v * 16 + hexValue(*p++);
      if (p == s) return fail("bad hexadecimal number");
      numberIntegral = true;
      out = neg ? -v : v;
      return true;
    }
    const char* s = p;
    // Grammar check: int part without leading zeros, optional fraction and exponent.
    if (p < end && *p == '0') {
      p++;
      if (p < end && *p >= '0' && *p <= '9') return fail("leading zero");
    } else {
      while (p < end && *p >= '0' && *p <= '9') p++;
    }
    bool intDigits = p > s;
    bool fracDigits = false;
    numberIntegral = intDigits;
    if (p < end && *p == '.') {
      numberIntegral = false;
      p++;
      const char* f = p;
      while (p < end && *p >= '0' && *p <= '9') p++;
      fracDigits = p > f;
    }
    if (!intDigits && !fracDigits) return fail("bad number");
    if (p < end && (*p == 'e' || *p == 'E')) {
      numberIntegral = false;
      p++;
      if (p < end && (*p == '+' || *p == '-')) p++;
      const char* d = p;
      while (p < end && *p >= '0' && *p <= '9') p++;
      if (p == d) return fail("bad exponent");
    }
    if (p < end && identPart(static_cast<unsigned char>(*p))) return fail("bad number");
    double v = 0;
    auto r = std::from_chars(s, p, v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
      // Beyond the double range: infinity, or zero for tiny values.
      bool tiny = false;
      for (const char* q = s; q < p; q++)
        if (*q == 'e' || *q == 'E') {
          tiny = q + 1 < p && q[1] == '-';
          break;
        }
      v = tiny ? 0.0 : INFINITY;
    } else if (r.ec != std::errc() || r.ptr != p) {
      // from_chars rejects "5." and ".5" forms on some libraries: retry padded.
      std::string t(s, p);
      if (!t.empty() && t.front() == '.') t.insert(t.begin(), '0');
      size_t dot = t.find('.');
      if (dot != std::string::npos && (dot + 1 == t.size() || !(t[dot + 1] >= '0' && t[dot + 1] <= '9')))
        t.insert(dot + 1, "0");
      auto r2 = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
      if (r2.ec != std::errc()) return fail("bad number");
    }
    out = neg ? -v : v;
    return true;
  }

  bool checkDuplicates(size_t from) {
    size_t n = keyScratch.size() - from;
    auto view = [&](const std::pair<uint32_t, uint32_t>& k) {
      return std::string_view(doc.texts).substr(k.first, k.second);
    };
    if (n <= 12) {
      for (size_t a = from; a < keyScratch.size(); a++)
        for (size_t b = a + 1; b < keyScratch.size(); b++)
          if (view(keyScratch[a]) == view(keyScratch[b])) return fail("repeated key");
    } else {
      std::vector<std::string_view> keys;
      keys.reserve(n);
      for (size_t a = from; a < keyScratch.size(); a++) keys.push_back(view(keyScratch[a]));
      std::sort(keys.begin(), keys.end());
      if (std::adjacent_find(keys.begin(), keys.end()) != keys.end()) return fail("repeated key");
    }
    keyScratch.resize(from);
    return true;
  }

  bool value(int depth, uint32_t keyOff, uint32_t keyLen) {
    if (!skipSpace()) return false;
    if (p >= end) return fail("value expected");
    uint32_t index = static_cast<uint32_t>(doc.nodes.size());
    doc.nodes.emplace_back();
    doc.nodes[index].key = keyOff;
    doc.nodes[index].keyLen = keyLen;
    char c = *p;
    if (c == '{' || c == '[') {
      if (depth >= kJson5MaxDepth) return fail("nested too deeply");
      bool object = c == '{';
      char close = object ? '}' : ']';
      doc.nodes[index].kind = object ? Json5Kind::Object : Json5Kind::Array;
      p++;
      uint32_t count = 0;
      size_t keysFrom = keyScratch.size();
      while (true) {
        if (!skipSpace()) return false;
        if (p >= end) return fail(object ? "unterminated object" : "unterminated array");
        if (*p == close) {
          p++;
          break;
        }
        uint32_t ko = 0, kl = 0;
        if (object) {
          if (*p == '"' || *p == '\'') {
            if (!string(ko, kl)) return false;
          } else if (!identifier(ko, kl)) {
            return false;
          }
          if (!skipSpace()) return false;
          if (p >= end || *p != ':') return fail("':' expected");
          p++;
          keyScratch.emplace_back(ko, kl);
        }
        if (!value(depth + 1, ko, kl)) return false;
        count++;
        if (!skipSpace()) return false;
        if (p < end && *p == ',') {
          p++;
          continue;
        }
        if (p < end && *p == close) {
          p++;
          break;
        }
        return fail(object ? "',' or '}' expected" : "',' or ']' expected");
      }
      if (object && !checkDuplicates(keysFrom)) return false;
      doc.nodes[index].count = count;
    } else if (c == '"' || c == '\'') {
      uint32_t off, len;
      if (!string(off, len)) return false;
      doc.nodes[index].kind = Json5Kind::String;
      doc.nodes[index].text = off;
      doc.nodes[index].textLen = len;
    } else if (word("null")) {
      doc.nodes[index].kind = Json5Kind::Null;
    } else if (word("true") || word("false")) {
      doc.nodes[index].kind = Json5Kind::Bool;
      doc.nodes[index].boolean = p[-1] == 'e' && p[-2] == 'u';
    } else if (c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9') || c == 'I' || c == 'N') {
      double v;
      if (!number(v)) return false;
      doc.nodes[index].kind = Json5Kind::Number;
      doc.nodes[index].number = v;
      doc.nodes[index].integral = numberIntegral && std::fabs(v) < 9.2233720368547758e18;
    } else {
      return fail("value expected");
    }
    doc.nodes[index].end = static_cast<uint32_t>(doc.nodes.size());
    return true;
  }
};

}  // namespace

static bool parseImpl(std::string_view text, Json5Doc& doc, Json5Error* err) {
  doc.nodes.clear();
  doc.texts.clear();
  if (err) *err = Json5Error{};
  if (text.size() >= UINT32_MAX) {
    if (err) err->message = "text too large";
    return false;
  }
  doc.nodes.reserve(text.size() / 16 + 4);
  doc.texts.reserve(text.size() / 2 + 16);
  Parser ps{text.data(), text.data() + text.size(), text.data(), doc, err, {}};
  if (!ps.value(0, 0, 0) || !ps.skipSpace()) return false;
  if (ps.p != ps.end) return ps.fail("text after the value");
  return true;
}

bool Json5_Parse(std::string_view text, Json5Doc& doc, Json5Error* err) {
  // Nothing may escape the reader (running out of memory included).
  try {
    return parseImpl(text, doc, err);
  } catch (...) {
    doc.nodes.clear();
    doc.texts.clear();
    if (err) err->message = "out of memory";
    return false;
  }
}

}  // namespace ambervane
