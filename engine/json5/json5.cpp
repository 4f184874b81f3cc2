// JSON5 reader (see json5.h).
#include "engine/json5/json5.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "base/utf8.h"

namespace ambervane {
namespace {

// Reads JSON5 in one recursive pass and turns it into the flat tree of a Json5Doc. Json5_Parse
// runs parseImpl, which sizes the buffers and starts Parser::value at the root; value calls itself
// for members and elements, and hands strings, keys and numbers to their own readers. The readers
// share the cursor p and append to the doc's nodes, texts and packed lists, so they refer to these
// by index or offset and not by pointer, since the lists may move. A reader that returns false
// ends the parse, and the first recorded reason is the one reported. Json5_Parse then empties the
// doc and turns the byte offset into a line and column.
struct Parser {
  const char* p;
  const char* end;
  const char* begin;
  Json5Doc& doc;
  Json5Error* err;
  const Json5Options& options;
  std::vector<std::pair<uint32_t, uint32_t>> keyScratch;

  // Returns false in each case, so callers can write `return fail(...)`. Only the first failure is
  // recorded, at the place p has then; an error that already has a message is left as it is.
  bool fail(Json5ErrorKind kind, const char* msg) {
    if (err && err->message.empty()) {
      err->offset = static_cast<size_t>(p - begin);
      err->kind = kind;
      err->message = msg;
    }
    return false;
  }

  // The tree's bytes so far plus `more`.
  uint64_t treeBytes(uint64_t more) const {
    // Counts the bytes in use, not the capacity the lists have reserved.
    return uint64_t(doc.nodes.size()) * sizeof(Json5Node) + doc.texts.size() + doc.packed.size() * sizeof(int32_t) +
           more;
  }

  // Room under the budget for one more node; the node list then grows by
  // hand, so that its doubling never reserves past the budget either.
  bool roomForNode() {
    const uint64_t budget = options.maxTreeBytes;
    if (!budget) return true;
    if (treeBytes(sizeof(Json5Node)) > budget)
      return fail(Json5ErrorKind::Over_Budget, "more values than its size allows");
    if (doc.nodes.size() == doc.nodes.capacity()) {
      // The check above proved that size + 1 nodes fit, so `most` is above the present size. The
      // reserve therefore makes room for the next node, and emplace_back does not have to grow the
      // list itself.
      uint64_t most = budget / sizeof(Json5Node) + 1;
      doc.nodes.reserve(size_t(std::min<uint64_t>(std::max<uint64_t>(doc.nodes.capacity() * 2, 64), most)));
    }
    return true;
  }

  // Texts count against the budget once they are appended (a string is no
  // longer than the text it came from).
  bool roomForTexts() {
    const uint64_t budget = options.maxTreeBytes;
    if (budget && treeBytes(0) > budget) return fail(Json5ErrorKind::Over_Budget, "more values than its size allows");
    return true;
  }

  // Asked before the element is pushed, unlike roomForTexts, which looks at bytes already
  // appended.
  bool roomForPacked() {
    const uint64_t budget = options.maxTreeBytes;
    if (budget && treeBytes(sizeof(int32_t)) > budget)
      return fail(Json5ErrorKind::Over_Budget, "more values than its size allows");
    return true;
  }

  // Multi-byte white space: U+00A0, U+FEFF, U+1680, U+2000..U+200A,
  // U+2028, U+2029, U+202F, U+205F, U+3000.
  size_t unicodeSpace() const {
    // Reads past the end give 0, which matches none of the sequences, so a character cut off by
    // the end of the text is not taken for white space.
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

  // Leaves p on the first byte that is neither space nor comment, or at the end. Reaching the end
  // is no failure here: callers check p against end themselves. An unterminated block comment is
  // what makes it return false.
  bool skipSpace() {
    while (p < end) {
      char c = *p;
      if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\v' || c == '\f') {
        p++;
      } else if (c == '/' && p + 1 < end && p[1] == '/') {
        p += 2;
        // The line break itself is not consumed; the outer loop skips it as white space, and
        // U+2028 or U+2029 through unicodeSpace.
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
        if (!close) return fail(Json5ErrorKind::Unexpected_End, "unterminated comment");
        p = close + 2;
      } else if (static_cast<unsigned char>(c) >= 0x80) {
        size_t w = unicodeSpace();
        // Some other non-ASCII character, perhaps the start of a key: the caller decides.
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

  // Reads exactly four digits and moves p past them only on success, so an error points at the
  // digits. For "00E9" v goes 0, 0, 14, 233.
  bool hex4(uint32_t& v) {
    if (end - p < 4) return fail(Json5ErrorKind::Bad_String, "bad \\u escape");
    v = 0;
    for (int k = 0; k < 4; k++) {
      int d = hexValue(p[k]);
      if (d < 0) return fail(Json5ErrorKind::Bad_String, "bad \\u escape");
      v = v * 16 + static_cast<uint32_t>(d);
    }
    p += 4;
    return true;
  }

  // A quoted string at p; appends its text to doc.texts.
  bool string(uint32_t& off, uint32_t& len) {
    char q = *p++;
    // Kept as an offset because appending may move the buffer.
    off = static_cast<uint32_t>(doc.texts.size());
    while (true) {
      // Plain characters are copied as one run up to the next quote, backslash or line break. The
      // other kind of quote is ordinary text here.
      const char* run = p;
      while (p < end && *p != q && *p != '\\' && *p != '\n' && *p != '\r') p++;
      doc.texts.append(run, static_cast<size_t>(p - run));
      if (p >= end) return fail(Json5ErrorKind::Unterminated_String, "unterminated string");
      char c = *p;
      if (c == q) {
        p++;
        break;
      }
      if (c == '\n' || c == '\r') return fail(Json5ErrorKind::Bad_String, "line break in a string");
      p++;  // backslash
      if (p >= end) return fail(Json5ErrorKind::Unterminated_String, "unterminated string");
      c = *p++;
      switch (c) {
        case 'b': doc.texts += '\b'; break;
        case 'f': doc.texts += '\f'; break;
        case 'n': doc.texts += '\n'; break;
        case 'r': doc.texts += '\r'; break;
        case 't': doc.texts += '\t'; break;
        case 'v': doc.texts += '\v'; break;
        // "\0" stands for a NUL byte, but a digit after it would make it look like an octal
        // escape, so that is refused.
        case '0':
          if (p < end && *p >= '0' && *p <= '9') return fail(Json5ErrorKind::Bad_String, "bad escape");
          doc.texts += '\0';
          break;
        case 'x': {
          if (end - p < 2 || hexValue(p[0]) < 0 || hexValue(p[1]) < 0)
            return fail(Json5ErrorKind::Bad_String, "bad \\x escape");
          // The two digits are a code point, not a raw byte: "\xE9" is appended as the two UTF-8
          // bytes C3 A9.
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
              // The second escape was no low surrogate. Going back lets the main loop read it on
              // its own, and the message hex4 may have left is cleared because fail would
              // otherwise keep it over a later, real one.
              p = save;
              if (err) err->message.clear();
            }
          }
          // A lone surrogate has no UTF-8 form.
          if (v >= 0xD800 && v <= 0xDFFF) v = 0xFFFD;
          putUtf8(v);
          break;
        }
        // A backslash before a line break continues the string and adds nothing to it; CR LF
        // counts as one break.
        case '\r':
          if (p < end && *p == '\n') p++;
          break;
        case '\n': break;
        default:
          if (c >= '1' && c <= '9') return fail(Json5ErrorKind::Bad_String, "bad escape");
          // c, the first byte, is already consumed, so the other two bytes of the character are at
          // p[0] and p[1].
          if (static_cast<unsigned char>(c) == 0xE2 && end - p >= 2 && static_cast<unsigned char>(p[0]) == 0x80 &&
              (static_cast<unsigned char>(p[1]) == 0xA8 || static_cast<unsigned char>(p[1]) == 0xA9)) {
            p += 2;  // line continuation with U+2028/U+2029
            break;
          }
          // Of a multi-byte character only the first byte is added here; the next run copies the
          // rest.
          doc.texts += c;  // any other character stands for itself
          break;
      }
    }
    len = static_cast<uint32_t>(doc.texts.size() - off);
    return roomForTexts();
  }

  static bool identStart(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$' || c >= 0x80;
  }
  static bool identPart(unsigned char c) { return identStart(c) || (c >= '0' && c <= '9'); }

  // Reads an unquoted key into doc.texts, in the same offset and length form as string, so that
  // both kinds of key compare alike: a and "a" in one object are a repeat.
  bool identifier(uint32_t& off, uint32_t& len) {
    off = static_cast<uint32_t>(doc.texts.size());
    if (p >= end) return fail(Json5ErrorKind::Key_Expected, "key expected");
    while (p < end) {
      unsigned char c = static_cast<unsigned char>(*p);
      if (c == '\\') {
        p++;
        if (p >= end || *p != 'u') return fail(Json5ErrorKind::Key_Expected, "bad escape in a key");
        p++;
        uint32_t v;
        if (!hex4(v)) return false;
        putUtf8(v >= 0xD800 && v <= 0xDFFF ? 0xFFFD : v);
        continue;
      }
      // Nothing appended yet means this is the first character, where digits are not allowed.
      bool ok = doc.texts.size() == off ? identStart(c) : identPart(c);
      // Bytes from 0x80 up pass as key characters, so Unicode white space has to be singled out or
      // it would become part of the key.
      if (!ok || (c >= 0x80 && unicodeSpace())) break;
      doc.texts += static_cast<char>(c);
      p++;
    }
    len = static_cast<uint32_t>(doc.texts.size() - off);
    if (len == 0) return fail(Json5ErrorKind::Key_Expected, "key expected");
    return roomForTexts();
  }

  // Matches a whole word and moves p only then. The check of the following character keeps
  // "nullable" from being read as null with text left over.
  bool word(const char* w) {
    size_t n = std::strlen(w);
    if (static_cast<size_t>(end - p) < n || std::memcmp(p, w, n) != 0) return false;
    if (p + n < end && identPart(static_cast<unsigned char>(p[n]))) return false;
    p += n;
    return true;
  }

  // Second result of number(), valid until its next call: true for hexadecimal and plain digits,
  // false for Infinity, NaN and anything with a point or exponent.
  bool numberIntegral = false;

  // Expects p before the end. The sign is taken off first and put back on the result, because
  // std::from_chars does not accept a leading plus.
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
      // Summed as a double, so digits beyond 53 significant bits are rounded. 0x1F gives 1 * 16 +
      // 15 = 31.
      double v = 0;
      while (p < end && hexValue(*p) >= 0) v = v * 16 + hexValue(*p++);
      if (p == s) return fail(Json5ErrorKind::Bad_Number, "bad hexadecimal number");
      numberIntegral = true;
      out = neg ? -v : v;
      return true;
    }
    const char* s = p;
    // Grammar check: int part without leading zeros, optional fraction and exponent.
    if (p < end && *p == '0') {
      p++;
      if (p < end && *p >= '0' && *p <= '9') return fail(Json5ErrorKind::Bad_Number, "leading zero");
    } else {
      while (p < end && *p >= '0' && *p <= '9') p++;
    }
    // One side of the point may be empty: "5." and ".5" pass, a lone "." does not.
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
    if (!intDigits && !fracDigits) return fail(Json5ErrorKind::Bad_Number, "bad number");
    if (p < end && (*p == 'e' || *p == 'E')) {
      numberIntegral = false;
      p++;
      if (p < end && (*p == '+' || *p == '-')) p++;
      const char* d = p;
      while (p < end && *p >= '0' && *p <= '9') p++;
      if (p == d) return fail(Json5ErrorKind::Bad_Number, "bad exponent");
    }
    // A number has to end where a word could not go on, so "12px" is refused as a whole and not
    // read as 12.
    if (p < end && identPart(static_cast<unsigned char>(*p))) return fail(Json5ErrorKind::Bad_Number, "bad number");
    double v = 0;
    auto r = std::from_chars(s, p, v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
      // Beyond the double range: infinity, or zero for tiny values.
      bool tiny = false;
      // The sign of the exponent picks the case: 1e400 becomes infinity, 1e-400 becomes 0.
      for (const char* q = s; q < p; q++)
        if (*q == 'e' || *q == 'E') {
          tiny = q + 1 < p && q[1] == '-';
          break;
        }
      v = tiny ? 0.0 : INFINITY;
    } else if (r.ec != std::errc() || r.ptr != p) {
      // from_chars rejects "5." and ".5" forms on some libraries: retry padded.
      std::string t(s, p);
      // Pads the missing digit: ".5" becomes "0.5", "5." becomes "5.0" and "5.e3" becomes "5.0e3".
      if (!t.empty() && t.front() == '.') t.insert(t.begin(), '0');
      size_t dot = t.find('.');
      if (dot != std::string::npos && (dot + 1 == t.size() || !(t[dot + 1] >= '0' && t[dot + 1] <= '9')))
        t.insert(dot + 1, "0");
      auto r2 = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
      if (r2.ec != std::errc()) return fail(Json5ErrorKind::Bad_Number, "bad number");
    }
    out = neg ? -v : v;
    return true;
  }

  // Compares the keys from `from` on, those of the object just closed, and then removes them,
  // which leaves the enclosing object's keys on top again. The keys' bytes have to be in doc.texts
  // still.
  bool checkDuplicates(size_t from) {
    size_t n = keyScratch.size() - from;
    auto view = [&](const std::pair<uint32_t, uint32_t>& k) {
      return std::string_view(doc.texts).substr(k.first, k.second);
    };
    // Few keys are compared pair by pair, at most 66 comparisons for 12 keys and no allocation.
    // More are sorted, which puts equal keys side by side.
    if (n <= 12) {
      for (size_t a = from; a < keyScratch.size(); a++)
        for (size_t b = a + 1; b < keyScratch.size(); b++)
          if (view(keyScratch[a]) == view(keyScratch[b])) return fail(Json5ErrorKind::Repeated_Key, "repeated key");
    } else {
      std::vector<std::string_view> keys;
      keys.reserve(n);
      for (size_t a = from; a < keyScratch.size(); a++) keys.push_back(view(keyScratch[a]));
      std::sort(keys.begin(), keys.end());
      if (std::adjacent_find(keys.begin(), keys.end()) != keys.end())
        return fail(Json5ErrorKind::Repeated_Key, "repeated key");
    }
    keyScratch.resize(from);
    return true;
  }

  static bool startsNumber(char c) {
    return c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9') || c == 'I' || c == 'N';
  }

  // A number at p, with whether it is whole (and within 64 bits).
  bool scalarNumber(double& v, bool& integral) {
    if (!number(v)) return false;
    // The bound is 2^63 and is itself excluded, so an integral value converts to int64_t without
    // overflow. 9223372036854775807 rounds up to 2^63 as a double and so does not count as
    // integral.
    integral = numberIntegral && std::fabs(v) < 9.2233720368547758e18;
    return true;
  }

  // Returns null when the budget is used up, with the error set. The pointer holds only until
  // another node is added.
  Json5Node* newNode(uint32_t keyOff, uint32_t keyLen) {
    if (!roomForNode()) return nullptr;
    Json5Node& n = doc.nodes.emplace_back();
    n.key = keyOff;
    n.keyLen = keyLen;
    return &n;
  }

  // The packed elements from `from` on become nodes of their own, for an
  // array that turned out to hold something else too.
  bool unpack(uint32_t from) {
    // The array's own node exists already and all its elements so far are packed, so nodes
    // appended now still follow it in document order. Each one is a leaf, whose end is the index
    // right after it.
    for (size_t k = from; k < doc.packed.size(); ++k) {
      Json5Node* n = newNode(0, 0);
      if (!n) return false;
      n->kind = Json5Kind::Number;
      n->integral = true;
      n->number = doc.packed[k];
      n->end = static_cast<uint32_t>(doc.nodes.size());
    }
    doc.packed.resize(from);
    return true;
  }

  // One value at p. With `build` false it is read and checked, and leaves
  // nothing in the tree (a member the reader does not keep).
  bool value(int depth, uint32_t keyOff, uint32_t keyLen, bool build) {
    if (!skipSpace()) return false;
    if (p >= end) return fail(Json5ErrorKind::Unexpected_End, "value expected");
    // Taken before newNode, so it is the index the new node gets.
    uint32_t index = static_cast<uint32_t>(doc.nodes.size());
    if (build && !newNode(keyOff, keyLen)) return false;
    Json5Node scratch;  // what a value left out is read into
    // Looked up anew at each use, because reading children can move the node list and would leave
    // a kept reference dangling.
    auto node = [&]() -> Json5Node& { return build ? doc.nodes[index] : scratch; };
    char c = *p;
    if (c == '{' || c == '[') {
      // The root is at depth 0, so 256 nested containers pass and the 257th is refused. This also
      // bounds the recursion.
      if (depth >= kJson5MaxDepth) return fail(Json5ErrorKind::Too_Deep, "nested too deeply");
      bool object = c == '{';
      char close = object ? '}' : ']';
      node().kind = object ? Json5Kind::Object : Json5Kind::Array;
      p++;
      uint32_t count = 0;
      // keyScratch works as a stack shared by all open objects; this object's keys start here.
      size_t keysFrom = keyScratch.size();
      bool packing = build && !object && options.packIntegers;
      // Packed elements of one array have to be contiguous from this place. A nested array could
      // break that, so meeting one unpacks the outer array first: in [1, 2, [3, 4]] the 1 and 2
      // become nodes, and 3 and 4 are then packed from this same place.
      const uint32_t packFrom = static_cast<uint32_t>(doc.packed.size());
      while (true) {
        if (!skipSpace()) return false;
        if (p >= end)
          return fail(Json5ErrorKind::Unexpected_End, object ? "unterminated object" : "unterminated array");
        // Reached for an empty container and after a trailing comma. A comma with nothing before
        // it, as in [,], fails as a missing value instead.
        if (*p == close) {
          p++;
          break;
        }
        uint32_t ko = 0, kl = 0;
        bool keep = build;
        if (object) {
          if (*p == '"' || *p == '\'') {
            if (!string(ko, kl)) return false;
          } else if (!identifier(ko, kl)) {
            return false;
          }
          if (!skipSpace()) return false;
          if (p >= end || *p != ':') return fail(Json5ErrorKind::Colon_Expected, "':' expected");
          p++;
          keyScratch.emplace_back(ko, kl);
          // The filter is not asked inside a value already left out: nothing below it can be kept.
          if (keep && options.keep) keep = options.keep(std::string_view(doc.texts).substr(ko, kl));
        }
        bool done = false;
        if (packing) {
          // Remembered so that a number that can't be packed, such as 2.5 or 3000000000, is read
          // again as an ordinary value.
          const char* at = p;
          double v = 0;
          bool whole = false;
          if (startsNumber(*p)) {
            if (!scalarNumber(v, whole)) return false;
            if (whole && v >= -2147483648.0 && v <= 2147483647.0) {
              if (!roomForPacked()) return false;
              doc.packed.push_back(static_cast<int32_t>(v));
              done = true;
            }
          }
          if (!done) {
            // Something else: the array is kept as nodes from here on.
            p = at;
            if (!unpack(packFrom)) return false;
            packing = false;
          }
        }
        if (!done) {
          // Taken after the member's own key, which has to stay in the texts until checkDuplicates
          // has run, even for a member left out. Keys nested in its value were checked when their
          // objects closed, so those can go.
          const size_t mark = doc.texts.size();
          if (!value(depth + 1, ko, kl, keep)) return false;
          if (!keep) doc.texts.resize(mark);  // the keys a value left out held
        }
        if (keep) count++;
        if (!skipSpace()) return false;
        if (p < end && *p == ',') {
          p++;
          continue;
        }
        if (p < end && *p == close) {
          p++;
          break;
        }
        return fail(Json5ErrorKind::Comma_Expected, object ? "',' or '}' expected" : "',' or ']' expected");
      }
      if (object && !checkDuplicates(keysFrom)) return false;
      // Members left out by the filter are not counted, so this matches the number of children a
      // walk over the tree meets.
      node().count = count;
      // An empty array stays unpacked, with count 0. A packed one has no child nodes: its end is
      // the index right after its own, and `text` is an index into doc.packed instead of a text
      // offset.
      if (packing && count > 0) {
        node().packed = true;
        node().text = packFrom;
      }
    } else if (c == '"' || c == '\'') {
      uint32_t off, len;
      if (!string(off, len)) return false;
      node().kind = Json5Kind::String;
      node().text = off;
      node().textLen = len;
      if (!build) doc.texts.resize(off);
    } else if (word("null")) {
      node().kind = Json5Kind::Null;
    } else if (word("true") || word("false")) {
      node().kind = Json5Kind::Bool;
      // word() left p just past the match, so the two bytes before it tell "ue" of true from "se"
      // of false.
      node().boolean = p[-1] == 'e' && p[-2] == 'u';
    } else if (startsNumber(c)) {
      double v;
      bool whole;
      if (!scalarNumber(v, whole)) return false;
      node().kind = Json5Kind::Number;
      node().number = v;
      node().integral = whole;
    } else {
      return fail(Json5ErrorKind::Value_Expected, "value expected");
    }
    // Set last, once the descendants are in the list: this is what lets a reader skip the whole
    // subtree.
    node().end = static_cast<uint32_t>(doc.nodes.size());
    return true;
  }
};

// Line and column (1-based, bytes) of a byte offset.
void placeError(std::string_view text, Json5Error& err) {
  size_t at = std::min(err.offset, text.size());
  uint32_t line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < at; ++i)
    if (text[i] == '\n') {
      line++;
      lineStart = i + 1;
    }
  err.line = line;
  err.column = static_cast<uint32_t>(at - lineStart + 1);
}

}  // namespace

static bool parseImpl(std::string_view text, Json5Doc& doc, Json5Error* err, const Json5Options& options) {
  doc.nodes.clear();
  doc.texts.clear();
  doc.packed.clear();
  // A reused error has to be emptied, since fail() does not replace a message that is already
  // there.
  if (err) *err = Json5Error{};
  // Nodes hold offsets, lengths and indices as 32-bit numbers, which longer texts could overflow.
  if (text.size() >= UINT32_MAX) {
    if (err) err->kind = Json5ErrorKind::Too_Large, err->message = "text too large";
    return false;
  }
  // First guesses, not limits: 1600 bytes of text reserve 104 nodes and 816 bytes of texts.
  uint64_t nodes = text.size() / 16 + 4, texts = text.size() / 2 + 16;
  if (options.maxTreeBytes) {
    // All the nodes the budget allows at once (no value is shorter than two
    // bytes with its comma): the list never moves, so the tree's peak is
    // what it holds, not a doubling's old and new copies. Pages not yet
    // written take no memory.
    nodes = std::min<uint64_t>(text.size() / 2 + 4, options.maxTreeBytes / sizeof(Json5Node) + 1);
    texts = std::min<uint64_t>(texts, options.maxTreeBytes);
  }
  doc.nodes.reserve(size_t(nodes));
  doc.texts.reserve(size_t(texts));
  Parser ps{text.data(), text.data() + text.size(), text.data(), doc, err, options, {}};
  // White space and comments may follow the root value; anything else there is an error. An empty
  // text fails inside value() as an unexpected end.
  if (!ps.value(0, 0, 0, true) || !ps.skipSpace()) return false;
  if (ps.p != ps.end) return ps.fail(Json5ErrorKind::Text_After_Value, "text after the value");
  return true;
}

bool Json5_Parse(std::string_view text, Json5Doc& doc, Json5Error* err, const Json5Options& options) {
  // Nothing may escape the reader (running out of memory included).
  bool ok = false;
  try {
    ok = parseImpl(text, doc, err, options);
  } catch (...) {
    if (err) err->kind = Json5ErrorKind::Out_Of_Memory, err->message = "out of memory";
  }
  if (ok) return true;
  // A failed parse leaves no partial tree, so the doc must not be read as if it had a root.
  doc.nodes.clear();
  doc.texts.clear();
  doc.packed.clear();
  if (err) placeError(text, *err);
  return false;
}

bool Json5_Parse(std::string_view text, Json5Doc& doc, Json5Error* err) {
  // Made once and shared by all calls: keeps every member, packs nothing and has no budget.
  static const Json5Options plain;
  return Json5_Parse(text, doc, err, plain);
}

std::string Json5_Describe(const Json5Error& err) {
  std::string what = err.kind == Json5ErrorKind::Too_Deep
                         ? "nested deeper than " + std::to_string(kJson5MaxDepth) + " arrays and objects"
                     : err.message.empty() ? std::string("not JSON5")
                                           : err.message;
  if (err.line == 0) return what;
  return "line " + std::to_string(err.line) + ", column " + std::to_string(err.column) + ": " + what;
}

}  // namespace ambervane
