// Lexical well-formedness pass over XML text (see xml_check.h).
#include "engine/formats/xml_check.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "base/utf8.h"

namespace ambervane {
namespace {

// Byte classes for the fast inner loops: bytes that end a run of plain
// characters in attribute values (quotes, '<', '&', controls, non-ASCII) and
// in text (also ']'), and name characters.
enum : uint8_t { kAttrStop = 1, kTextStop = 2, kName = 4, kNameStart = 8 };
// One byte per character, with several class bits at once: '<' gets kAttrStop and kTextStop, ':'
// gets kName and kNameStart, and a byte from 0x80 up gets all four. The constructor is constexpr,
// so the table is built at compile time. The byte loops after the sixteen-byte steps must give the
// same answer as those steps, so a change to a class has to be made in both.
struct ByteClasses {
  uint8_t c[256];
  constexpr ByteClasses() : c{} {
    for (int b = 0; b < 256; b++) {
      uint8_t v = 0;
      bool ctrl = b < 0x20 && b != '\t' && b != '\n' && b != '\r';
      if (ctrl || b >= 0x80 || b == '"' || b == '\'' || b == '<' || b == '&') v |= kAttrStop;
      if (ctrl || b >= 0x80 || b == '<' || b == '&' || b == ']') v |= kTextStop;
      bool start = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_' || b == ':' || b >= 0x80;
      if (start) v |= kNameStart;
      if (start || (b >= '0' && b <= '9') || b == '-' || b == '.') v |= kName;
      c[b] = v;
    }
  }
};
constexpr ByteClasses kClasses;

// The runs that make up most of a file: attribute values, text between tags
// and names. Tab, line feed and carriage return are plain here; other
// controls and non-ASCII bytes stop the scan so that they are checked one by
// one. Sixteen bytes are classified at a time where that many are left: a
// run of a few bytes then costs one step instead of a mispredicted branch per
// byte, which is what a byte loop spent most of its time on.
#if defined(__SSE2__)
// Bit k set when byte k of v ends a run of plain characters: a control other
// than tab, line feed or carriage return, a non-ASCII byte (negative as a
// signed byte), or one of the given bytes.
inline unsigned stopMask(__m128i v, __m128i a, __m128i b, __m128i c, __m128i d) {
  // The compare is signed, so this mask already holds the non-ASCII bytes along with the controls;
  // no separate test for them is needed below.
  __m128i ctrl = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20));
  __m128i allowed =
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                   _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
  // andnot inverts its first operand: this is "low and not allowed". With the operands swapped,
  // tabs and line breaks alone would stop the scan.
  __m128i stop = _mm_or_si128(_mm_andnot_si128(allowed, ctrl),
                              _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, a), _mm_cmpeq_epi8(v, b)),
                                           _mm_or_si128(_mm_cmpeq_epi8(v, c), _mm_cmpeq_epi8(v, d))));
  return static_cast<unsigned>(_mm_movemask_epi8(stop));
}

// Bytes in lo..hi (unsigned) as 0xFF.
inline __m128i inRange(__m128i v, char lo, char hi) {
  // SSE2 has no unsigned "less or equal" for bytes. Subtracting lo wraps bytes below the range to
  // large values, and min(d, hi - lo) equals d just for those in range. For '0'..'9', '/' becomes
  // 0xFF, the minimum is 9, and the compare fails; '5' becomes 5 and passes.
  __m128i d = _mm_sub_epi8(v, _mm_set1_epi8(lo));
  return _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(static_cast<char>(hi - lo))), d);
}
#endif

// Returns the index of the first stop byte, or n when there is none. Both quote characters stop
// it, whichever one opened the value, so the caller compares the byte with its own quote. i must
// not exceed n, since n - i is unsigned.
inline size_t scanAttrValue(const unsigned char* p, size_t i, size_t n) {
#if defined(__SSE2__)
  const __m128i a = _mm_set1_epi8('"'), b = _mm_set1_epi8('\''), c = _mm_set1_epi8('<'), d = _mm_set1_epi8('&');
  while (n - i >= 16) {
    unsigned m = stopMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), a, b, c, d);
    if (m) return i + static_cast<size_t>(__builtin_ctz(m));
    i += 16;
  }
#endif
  while (i < n && !(kClasses.c[p[i]] & kAttrStop)) i++;
  return i;
}

inline size_t scanText(const unsigned char* p, size_t i, size_t n) {
#if defined(__SSE2__)
  // Text has three stop bytes and stopMask takes four, so ']' is passed twice. Quotes are plain
  // here.
  const __m128i a = _mm_set1_epi8('<'), b = _mm_set1_epi8('&'), c = _mm_set1_epi8(']');
  while (n - i >= 16) {
    unsigned m = stopMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), a, b, c, c);
    if (m) return i + static_cast<size_t>(__builtin_ctz(m));
    i += 16;
  }
#endif
  while (i < n && !(kClasses.c[p[i]] & kTextStop)) i++;
  return i;
}

// The ASCII name characters from i: letters, digits, "_", ":", "-", ".".
inline size_t scanAsciiName(const unsigned char* p, size_t i, size_t n) {
#if defined(__SSE2__)
  while (n - i >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    // Setting bit 0x20 folds upper case onto lower case, so one range test covers both. No other
    // byte lands in a..z this way: '@' becomes '`' and '[' becomes '{', both just outside.
    __m128i letter = inRange(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z');
    __m128i punct =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('_')), _mm_cmpeq_epi8(v, _mm_set1_epi8(':'))),
                     inRange(v, '-', '.'));
    __m128i ok = _mm_or_si128(_mm_or_si128(letter, inRange(v, '0', '9')), punct);
    // The mask has a bit for each name character, so its inverse marks the bytes that end the
    // name. The inversion also sets the bits above 15; unless they are cut off, m is never zero
    // and the scan stops after one full block.
    unsigned m = static_cast<unsigned>(~_mm_movemask_epi8(ok)) & 0xFFFFu;
    if (m) return i + static_cast<size_t>(__builtin_ctz(m));
    i += 16;
  }
#endif
  while (i < n && p[i] < 0x80 && (kClasses.c[p[i]] & kName)) i++;
  return i;
}

// Bytes of the byte order mark the text starts with: 3, or 0 without one.
size_t byteOrderMarkSize(const unsigned char* p, size_t n) {
  return n - utf8_skip_bom({reinterpret_cast<const char*>(p), n}).size();
}

// A cursor over borrowed text. Each parsing method starts with i at its construct, leaves i just
// past it and returns true, or records the error and returns false, which the callers pass
// straight up. Nothing resets the stack, the error or the reference list, so one Checker serves
// one text, and the text must outlive it.
struct Checker {
  Checker(const unsigned char* text, size_t size, int depthLimit, bool repeatsAllowed)
      : p(text), n(size), maxDepth(depthLimit), allowRepeats(repeatsAllowed) {}
  const unsigned char* p;
  size_t n;
  size_t i = 0;
  int maxDepth;
  const char* err = nullptr;
  size_t errAt = 0;
  std::vector<std::pair<size_t, size_t>> stack;  // open element names (offset, length)
  // Names of the current tag's attributes, as views into the text. startTag() empties the list for
  // each tag, and its storage is used again.
  std::vector<std::string_view> attrs;
  // Offsets of the '&' of character references that are well formed but name a character XML does
  // not allow. They are no error: the check goes on after them.
  std::vector<size_t> undecodable;

  // The first error wins, so the innermost method decides the message and the offset: once name()
  // has recorded "name expected", the fail() of a caller changes nothing. It returns false so that
  // callers can write "return fail(...)".
  bool fail(const char* what) {
    if (!err) {
      err = what;
      errAt = i;
    }
    return false;
  }
  bool eof() const { return i >= n; }
  // Compares at the cursor without moving it. i must not be past n, or the unsigned n - i would
  // wrap and the compare would read beyond the text.
  bool startsWith(const char* s) const {
    size_t m = std::strlen(s);
    return n - i >= m && std::memcmp(p + i, s, m) == 0;
  }
  // These four are all that XML counts as white space. Text_SpaceAt takes more (vertical tab, form
  // feed, Unicode spaces), so the two can't stand in for each other.
  static bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
  // Any byte from 0x80 up may start or continue a name; that it belongs to valid UTF-8 is
  // established by charStep() when name() steps over it.
  static bool isNameStart(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
  }
  static bool isNameChar(unsigned char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
  void skipSpace() {
    while (i < n && isSpace(p[i])) i++;
  }

  // Validates one character at i (UTF-8, XML Char production) and advances.
  bool charStep() {
    // Reads without an end test, so callers make sure that i < n first.
    unsigned char c = p[i];
    if (c < 0x80) {
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return fail("character not allowed in XML");
      i++;
      return true;
    }
    const Utf8_Decoded d = utf8_decode(p + i, n - i);
    // A decoding error shows as the replacement character with width 1. A U+FFFD really present in
    // the text is three bytes wide and passes, so both conditions are needed.
    if (d.cp == Replacement_Character && d.width == 1) return fail("invalid UTF-8");
    const size_t len = size_t(d.width);
    // Tested before i moves, so the reported offset is the start of the character.
    if (d.cp == 0xFFFE || d.cp == 0xFFFF) return fail("character not allowed in XML");
    i += len;
    return true;
  }

  bool name() {
    if (eof() || !isNameStart(p[i])) return fail("name expected");
    // The ASCII run first, sixteen bytes at a time.
    i = scanAsciiName(p, i, n);
    // Takes over where the ASCII run stopped, for names with non-ASCII characters. In "naïve" the
    // run gives "na", charStep() takes the two bytes of "ï", and "ve" goes byte by byte.
    while (i < n && (kClasses.c[p[i]] & kName)) {
      if (p[i] >= 0x80) {
        if (!charStep()) return false;
      } else {
        i++;
      }
    }
    return true;
  }

  // A reference after "&". Unknown entity names are accepted (kept as written).
  bool reference() {
    size_t amp = i;
    i++;  // '&'
    if (i < n && p[i] == '#') {
      i++;
      // Only a small 'x' marks hexadecimal. In "&#X41;" the 'X' is no decimal digit, so no digits
      // are found and the reference is malformed.
      bool hex = i < n && p[i] == 'x';
      if (hex) i++;
      size_t start = i;
      uint32_t cp = 0;
      bool big = false;
      while (i < n && (hex ? std::isxdigit(p[i]) : std::isdigit(p[i]))) {
        unsigned d = std::isdigit(p[i]) ? p[i] - '0' : (p[i] | 0x20) - 'a' + 10;
        // Testing before multiplying keeps cp from overflowing: at most 0x10FFFF goes into the
        // product, which then is at most 0x10FFFFF. Later digits only set `big`. "&#x110000;" ends
        // with `big` still false and is turned down by the range test below.
        if (cp > 0x10FFFF)
          big = true;
        else
          cp = cp * (hex ? 16 : 10) + d;
        i++;
      }
      if (i == start) return fail("malformed character reference");
      bool valid = !big && (cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
                            (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF));
      // The offset of the '&' is kept, not that of the digits. The syntax is still checked below,
      // so a missing ';' remains an error.
      if (!valid) undecodable.push_back(amp);
    } else {
      if (!name()) return fail("malformed entity reference");
    }
    if (i >= n || p[i] != ';') return fail("reference without ';'");
    i++;
    return true;
  }

  bool comment() {  // at "<!--"
    // Steps over the opening hyphens so that they can't count as part of the end: "<!-->" is still
    // an open comment.
    i += 4;
    while (true) {
      if (eof()) return fail("unterminated comment");
      // Two hyphens may appear only as the start of "-->". A comment ending in "--->" fails,
      // because the first pair is followed by '-' and not by '>'.
      if (p[i] == '-' && i + 1 < n && p[i + 1] == '-') {
        if (i + 2 < n && p[i + 2] == '>') {
          i += 3;
          return true;
        }
        return fail("'--' in a comment");
      }
      if (!charStep()) return false;
    }
  }

  // With atStart false, a target "xml" in any letter case fails. A declaration at the start of the
  // text doesn't come here: run() hands it to xmlDecl().
  bool pi(bool atStart) {  // at "<?"
    i += 2;
    size_t start = i;
    if (!name()) return false;
    size_t len = i - start;
    // The length test keeps longer targets such as "xml-stylesheet" out of the rule.
    bool isXml = len == 3 && (p[start] | 0x20) == 'x' && (p[start + 1] | 0x20) == 'm' && (p[start + 2] | 0x20) == 'l';
    if (isXml && !atStart) return fail("XML declaration not at the start");
    if (i < n && !isSpace(p[i]) && !startsWith("?>")) return fail("malformed processing instruction");
    while (true) {
      if (eof()) return fail("unterminated processing instruction");
      if (p[i] == '?' && i + 1 < n && p[i + 1] == '>') {
        i += 2;
        return true;
      }
      if (!charStep()) return false;
    }
  }

  // '<?xml' version (encoding)? (standalone)? '?>' with the values XML allows.
  bool xmlDecl() {
    // The caller has already matched "<?xml" and the white space after it; that white space is
    // left for the first pseudoAttr call, which requires some.
    i += 5;
    // Reads one name="value" pair. The order of the three calls below is the order the declaration
    // must have, since a name that isn't next counts as absent.
    auto pseudoAttr = [&](const char* name, bool required, auto&& valid) -> bool {
      size_t save = i;
      skipSpace();
      size_t len = std::strlen(name);
      // Going back to `save` gives the white space back, so the next call still finds the space it
      // needs. A pair with no white space before it also counts as absent; for an optional one,
      // the leftover text then fails the final "?>" test.
      if (i == save || !startsWith(name)) {
        i = save;
        return !required || fail("malformed XML declaration");
      }
      i += len;
      skipSpace();
      if (eof() || p[i] != '=') return fail("malformed XML declaration");
      i++;
      skipSpace();
      if (eof() || (p[i] != '"' && p[i] != '\'')) return fail("malformed XML declaration");
      unsigned char q = p[i++];
      size_t start = i;
      while (i < n && p[i] != q && p[i] != '<' && p[i] != '>') i++;
      // The loop also stops at '<' and '>', so a value holding either one fails here and a missing
      // quote can't run on into the document.
      if (eof() || p[i] != q) return fail("malformed XML declaration");
      std::string_view v(reinterpret_cast<const char*>(p + start), i - start);
      i++;
      return valid(v) || fail("malformed XML declaration");
    };
    // Takes "1." and at least one digit: "1.0" and "1.1" pass, "1." and "2.0" don't.
    bool ok = pseudoAttr("version", true, [](std::string_view v) {
      if (v.size() < 3 || v.substr(0, 2) != "1.") return false;
      for (char c : v.substr(2))
        if (c < '0' || c > '9') return false;
      return true;
    });
    // Only the form of the name is checked. Whatever encoding it states, charStep() goes on
    // reading the text as UTF-8.
    ok = ok && pseudoAttr("encoding", false, [](std::string_view v) {
           if (v.empty() || !std::isalpha(static_cast<unsigned char>(v[0]))) return false;
           for (char c : v)
             if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return false;
           return true;
         });
    ok = ok && pseudoAttr("standalone", false, [](std::string_view v) { return v == "yes" || v == "no"; });
    if (!ok) return false;
    skipSpace();
    if (!startsWith("?>")) return fail("malformed XML declaration");
    i += 2;
    return true;
  }

  // A literal inside a document type, with i at its opening quote. Every other character is plain
  // in it, '<', '>' and '&' included, and must still be one that XML allows.
  bool quoted() {
    unsigned char q = p[i++];
    while (true) {
      if (eof()) return fail("unterminated literal");
      if (p[i] == q) {
        i++;
        return true;
      }
      if (!charStep()) return false;
    }
  }

  // Checks tokens rather than the full grammar: after the name, further names such as SYSTEM,
  // quoted literals and an internal subset are taken in whatever order they come, up to the
  // closing '>'.
  bool doctype() {  // at "<!DOCTYPE"
    i += 9;
    if (eof() || !isSpace(p[i])) return fail("malformed document type");
    skipSpace();
    if (!name()) return false;
    while (true) {
      skipSpace();
      if (eof()) return fail("unterminated document type");
      unsigned char c = p[i];
      if (c == '>') {
        i++;
        return true;
      }
      if (c == '"' || c == '\'') {
        if (!quoted()) return false;
      } else if (c == '[') {
        i++;
        // Internal subset: markup declarations, comments, PIs, references.
        while (true) {
          skipSpace();
          if (eof()) return fail("unterminated internal subset");
          if (p[i] == ']') {
            i++;
            break;
          }
          // Must come before the "<!" test, which a comment would match too; read as a
          // declaration, it would end at its first '>'.
          if (startsWith("<!--")) {
            if (!comment()) return false;
          } else if (startsWith("<?")) {
            if (!pi(false)) return false;
          } else if (startsWith("<!")) {
            // Declarations are not interpreted, only skipped to their '>'. Literals are taken
            // whole, so in <!ENTITY a "x>y"> the '>' inside the quotes doesn't end the
            // declaration.
            i += 2;
            while (true) {
              if (eof()) return fail("unterminated declaration");
              if (p[i] == '>') {
                i++;
                break;
              }
              if (p[i] == '"' || p[i] == '\'') {
                if (!quoted()) return false;
              } else if (!charStep()) {
                return false;
              }
            }
          } else if (p[i] == '%') {
            i++;
            if (!name()) return false;
            if (eof() || p[i] != ';') return fail("malformed parameter reference");
            i++;
          } else {
            return fail("malformed internal subset");
          }
        }
      } else if (isNameStart(c)) {
        if (!name()) return false;
      } else {
        return fail("malformed document type");
      }
    }
  }

  // Repeated attribute names: a 64-bit filter on (length, first and last
  // byte) lets almost every name through without any comparison; only names
  // that collide in the filter are compared. Very long tags are sorted once.
  uint64_t seen = 0;
  bool allowRepeats = false;
  bool checkDuplicate(std::string_view a) {
    if (allowRepeats) return true;
    // Equal names give equal h, so a clear bit proves the name new; a set bit proves nothing and
    // leads to the comparisons. "id" gives 2*7 + 105*3 + 100 = 429, and 429 & 63 = 45. The name
    // must not be empty, which name() ensures.
    unsigned h = (static_cast<unsigned>(a.size()) * 7u + static_cast<unsigned char>(a.front()) * 3u +
                  static_cast<unsigned char>(a.back())) &
                 63u;
    // With 32 names already held, the comparisons stop and names are only collected, so a tag with
    // thousands of attributes doesn't cost a quadratic number of compares. The limit belongs with
    // the one in finalDuplicateCheck().
    if (attrs.size() < 32 && (seen >> h & 1u)) {
      for (auto& b : attrs)
        if (a == b) return fail("repeated attribute");
    }
    seen |= uint64_t{1} << h;
    attrs.push_back(a);
    return true;
  }

  bool finalDuplicateCheck() {
    // Up to 32 names, each was checked as it came: the 32nd was added when 31 were held. From the
    // 33rd on nothing was compared, so the whole list is sorted. When repeats are allowed the list
    // stays empty and this passes at once.
    if (attrs.size() <= 32) return true;
    // The order of the attributes is lost here, which is harmless because nothing reads the list
    // afterwards before startTag() clears it.
    std::sort(attrs.begin(), attrs.end());
    if (std::adjacent_find(attrs.begin(), attrs.end()) != attrs.end()) return fail("repeated attribute");
    return true;
  }

  // At "<" followed by a name start. Returns with i after the tag; sets selfClosed.
  bool startTag(bool& selfClosed) {
    i++;
    size_t nameStart = i;
    if (!name()) return false;
    size_t nameLen = i - nameStart;
    // Both are per tag. A filter bit left from an earlier tag would only cost comparisons, but a
    // name left in the list would be reported as a repeat.
    attrs.clear();
    seen = 0;
    while (true) {
      size_t before = i;
      skipSpace();
      if (eof()) return fail("unterminated start tag");
      if (p[i] == '>') {
        i++;
        selfClosed = false;
        break;
      }
      if (p[i] == '/') {
        if (i + 1 < n && p[i + 1] == '>') {
          i += 2;
          selfClosed = true;
          break;
        }
        return fail("malformed start tag");
      }
      // Tested after '>' and "/>", which need no white space before them. It rejects a="1"b="2".
      if (i == before) return fail("white space expected between attributes");
      size_t an = i;
      if (!name()) return false;
      if (!checkDuplicate(std::string_view(reinterpret_cast<const char*>(p + an), i - an))) return false;
      skipSpace();
      if (eof() || p[i] != '=') return fail("'=' expected");
      i++;
      skipSpace();
      if (eof() || (p[i] != '"' && p[i] != '\'')) return fail("quoted value expected");
      unsigned char q = p[i++];
      while (true) {
        // Each round jumps to the next byte that needs a decision. The quote that didn't open the
        // value, as in "it's", is stepped over by charStep() below, as are non-ASCII characters.
        i = scanAttrValue(p, i, n);
        if (eof()) return fail("unterminated attribute value");
        unsigned char c = p[i];
        if (c == q) {
          i++;
          break;
        }
        if (c == '<') return fail("'<' in an attribute value");
        if (c == '&') {
          if (!reference()) return false;
          continue;
        }
        if (!charStep()) return false;
      }
    }
    if (!finalDuplicateCheck()) return false;
    if (!selfClosed) {
      // Tested before the push, so the stack never holds more than maxDepth names. Self-closing
      // elements don't count: with a limit of 2, <a><b><c/></b></a> passes, while
      // <a><b><c></c></b></a> fails at the start tag of c.
      if (static_cast<int>(stack.size()) >= maxDepth) return fail("elements nested too deeply");
      stack.emplace_back(nameStart, nameLen);
    }
    return true;
  }

  bool endTag() {  // at "</"
    i += 2;
    size_t ns = i;
    if (!name()) return false;
    size_t len = i - ns;
    skipSpace();
    if (eof() || p[i] != '>') return fail("malformed end tag");
    i++;
    if (stack.empty()) return fail("end tag without start tag");
    auto [os, ol] = stack.back();
    // Names must agree byte for byte, prefix and letter case included. The text itself is compared
    // through the stored offset; no name is copied.
    if (ol != len || std::memcmp(p + os, p + ns, len) != 0) return fail("end tag does not match");
    stack.pop_back();
    return true;
  }

  bool run() {
    i = byteOrderMarkSize(p, n);
    // The white space is part of the test: "<?xml-stylesheet" at the start is an ordinary
    // processing instruction and goes to pi().
    if (startsWith("<?xml") && i + 5 < n && isSpace(p[i + 5])) {
      if (!xmlDecl()) return false;
    }
    bool seenDoctype = false, seenRoot = false;
    // Prolog and epilog.
    while (true) {
      skipSpace();
      if (eof()) break;
      if (startsWith("<!--")) {
        if (!comment()) return false;
      } else if (startsWith("<?")) {
        if (!pi(false)) return false;
      } else if (startsWith("<!DOCTYPE")) {
        if (seenDoctype || seenRoot) return fail("misplaced document type");
        seenDoctype = true;
        if (!doctype()) return false;
      } else if (p[i] == '<' && i + 1 < n && isNameStart(p[i + 1])) {
        // element() consumes the root up to its end tag, so a second start tag seen here lies
        // outside it.
        if (seenRoot) return fail("content after the root element");
        seenRoot = true;
        if (!element()) return false;
      } else {
        return fail(seenRoot ? "content after the root element" : "content before the root element");
      }
    }
    // Reached with empty text too, or with nothing but white space, comments and processing
    // instructions.
    if (!seenRoot) return fail("no element");
    return true;
  }

  // The root element and everything in it, without recursion.
  bool element() {
    bool selfClosed;
    if (!startTag(selfClosed)) return false;
    if (selfClosed) return true;
    // The stack of open names stands in for recursion, so deep nesting can't exhaust the call
    // stack. The root's end tag empties it and ends the loop. A nested self-closing tag pushes
    // nothing, so its selfClosed value needs no look.
    while (!stack.empty()) {
      i = scanText(p, i, n);
      if (eof()) return fail("unclosed element");
      unsigned char c = p[i];
      if (c == '<') {
        if (i + 1 < n && p[i + 1] == '/') {
          if (!endTag()) return false;
        } else if (startsWith("<!--")) {
          if (!comment()) return false;
        } else if (startsWith("<![CDATA[")) {
          // Inside the section '<' and '&' are plain, and only "]]>" ends it. The characters still
          // go through charStep(), since CDATA doesn't lift the rules on controls and UTF-8.
          i += 9;
          while (true) {
            if (eof()) return fail("unterminated CDATA section");
            if (p[i] == ']' && startsWith("]]>")) {
              i += 3;
              break;
            }
            if (!charStep()) return false;
          }
        } else if (startsWith("<?")) {
          if (!pi(false)) return false;
        } else if (i + 1 < n && isNameStart(p[i + 1])) {
          if (!startTag(selfClosed)) return false;
        } else {
          return fail("malformed markup");
        }
      } else if (c == '&') {
        if (!reference()) return false;
      } else if (c == ']' && startsWith("]]>")) {
        return fail("']]>' in text");
      } else if (c >= 0x20 && c < 0x80) {
        // A ']' that doesn't begin "]]>" arrives here: scanText stops at it, and it must be
        // stepped over or the loop would never advance.
        i++;
      } else if (!charStep()) {
        return false;
      }
    }
    return true;
  }
};

// --- the quick scan ---------------------------------------------------------

// A reference after "&" that Xml_Check takes as it stands: an entity name of
// ASCII name characters, or a character reference to a character XML allows
// (others would have to be kept as written, which only Xml_Check arranges).
bool quickReference(const unsigned char* p, size_t i, size_t n) {
  i++;
  if (i < n && p[i] == '#') {
    i++;
    bool hex = i < n && p[i] == 'x';
    if (hex) i++;
    size_t start = i;
    uint32_t cp = 0;
    // Eight digits at most, so cp can't overflow even in hexadecimal. A ninth digit then stands
    // where the ';' is expected and the answer is false, even for a value that Xml_Check takes
    // with more leading zeros.
    while (i < n && i - start < 8) {
      unsigned c = p[i], d;
      // c is unsigned, so a byte below '0' wraps to a large number and one compare tests both ends
      // of the range.
      if (c - '0' < 10)
        d = c - '0';
      else if (hex && (c | 0x20) - 'a' < 6)
        d = (c | 0x20) - 'a' + 10;
      else
        break;
      cp = cp * (hex ? 16 : 10) + d;
      i++;
    }
    if (i == start || i >= n || p[i] != ';') return false;
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
           (cp >= 0x10000 && cp <= 0x10FFFF);
  }
  // An entity name with non-ASCII letters gives false here, although reference() would accept it.
  if (i >= n || p[i] >= 0x80 || !(kClasses.c[p[i]] & kNameStart)) return false;
  while (i < n && p[i] < 0x80 && (kClasses.c[p[i]] & kName)) i++;
  return i < n && p[i] == ';';
}

// The width of the character starting at the byte past 127 at i: valid
// UTF-8 other than U+FFFE and U+FFFF; 0 for anything else.
inline size_t quickWideChar(const unsigned char* p, size_t i, size_t n) {
  const Utf8_Decoded d = utf8_decode(p + i, n - i);
  if (d.cp == Replacement_Character && d.width == 1) return 0;
  if (d.cp == 0xFFFE || d.cp == 0xFFFF) return 0;
  return static_cast<size_t>(d.width);
}

// Bit k set when bit k or any lower bit of x is, odd times: the bytes from an
// opening double quote up to (not including) its closing one.
inline uint64_t prefixXor(uint64_t x) {
  // Each shift doubles the reach, so after six of them a bit depends on all the bits below it.
  // Quotes at bits 2 and 5 (0x24) give bits 2, 3 and 4 (0x1C).
  x ^= x << 1;
  x ^= x << 2;
  x ^= x << 4;
  x ^= x << 8;
  x ^= x << 16;
  x ^= x << 32;
  return x;
}

#if defined(__SSE2__)
// Bit k stands for byte k of a 64-byte block. `ctrl` leaves out non-ASCII bytes, which go to
// `special` with '&' and ']': one control refuses the text, while the special ones are looked at
// singly.
struct BlockMasks {
  uint64_t dq = 0, sq = 0, lt = 0, bangOrQuestion = 0, ctrl = 0, special = 0;
};

// The result is widened to 64 bits before the callers shift it; a shift by 32 or 48 would not fit
// an int.
inline uint64_t mask16(__m128i eq) { return static_cast<uint16_t>(_mm_movemask_epi8(eq)); }

inline BlockMasks blockMasks(const unsigned char* b) {
  BlockMasks m;
  for (int k = 0; k < 4; k++) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * k));
    int shift = 16 * k;
    m.dq |= mask16(_mm_cmpeq_epi8(v, _mm_set1_epi8('"'))) << shift;
    m.sq |= mask16(_mm_cmpeq_epi8(v, _mm_set1_epi8('\''))) << shift;
    m.lt |= mask16(_mm_cmpeq_epi8(v, _mm_set1_epi8('<'))) << shift;
    m.bangOrQuestion |=
        mask16(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('!')), _mm_cmpeq_epi8(v, _mm_set1_epi8('?')))) << shift;
    // Signed compare: bytes 0x80..0xFF are negative, so "below 0x20" takes
    // the controls and every non-ASCII byte; tab, line feed and carriage
    // return are taken out again.
    __m128i low = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20));
    __m128i allowed =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                     _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
    __m128i nonAscii = _mm_cmplt_epi8(v, _mm_setzero_si128());
    // nonAscii has to be removed along with the allowed controls, or any accented letter would
    // count as a control and refuse the text.
    m.ctrl |= mask16(_mm_andnot_si128(_mm_or_si128(allowed, nonAscii), low)) << shift;
    m.special |= mask16(_mm_or_si128(_mm_or_si128(nonAscii, _mm_cmpeq_epi8(v, _mm_set1_epi8('&'))),
                                     _mm_cmpeq_epi8(v, _mm_set1_epi8(']'))))
                 << shift;
  }
  return m;
}
#else
struct BlockMasks {
  uint64_t dq = 0, sq = 0, lt = 0, bangOrQuestion = 0, ctrl = 0, special = 0;
};

// Must give the same masks as the vector versions, so that the outcome of the scan doesn't depend
// on the processor.
inline BlockMasks blockMasks(const unsigned char* b) {
  BlockMasks m;
  for (int k = 0; k < 64; k++) {
    unsigned char c = b[k];
    uint64_t bit = uint64_t{1} << k;
    if (c == '"') m.dq |= bit;
    if (c == '\'') m.sq |= bit;
    if (c == '<') m.lt |= bit;
    if (c == '!' || c == '?') m.bangOrQuestion |= bit;
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') m.ctrl |= bit;
    if (c >= 0x80 || c == '&' || c == ']') m.special |= bit;
  }
  return m;
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define AMBERVANE_QUICK_SCAN_AVX2 1
// The same masks thirty-two bytes at a time, for processors that have AVX2
// (chosen once, at run time).
__attribute__((target("avx2"))) inline BlockMasks blockMasksAvx2(const unsigned char* b) {
  BlockMasks m;
  for (int k = 0; k < 2; k++) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 32 * k));
    int shift = 32 * k;
    // The cast to 32 bits first matters: movemask returns an int, and with byte 31 matching it is
    // negative, so widening it directly would set the upper 32 bits as well. The lambda is a
    // function of its own and carries the target attribute itself.
    auto bits = [](__m256i eq) __attribute__((target("avx2"))) {
      return static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(eq)));
    };
    m.dq |= bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('"'))) << shift;
    m.sq |= bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\''))) << shift;
    m.lt |= bits(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('<'))) << shift;
    m.bangOrQuestion |=
        bits(_mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('!')), _mm256_cmpeq_epi8(v, _mm256_set1_epi8('?'))))
        << shift;
    // AVX2 compares signed bytes only for "greater", so "v below 0x20" is written with the
    // operands exchanged.
    __m256i low = _mm256_cmpgt_epi8(_mm256_set1_epi8(0x20), v);
    __m256i allowed = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\t')), _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n'))),
        _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r')));
    __m256i nonAscii = _mm256_cmpgt_epi8(_mm256_setzero_si256(), v);
    m.ctrl |= bits(_mm256_andnot_si256(_mm256_or_si256(allowed, nonAscii), low)) << shift;
    m.special |= bits(_mm256_or_si256(_mm256_or_si256(nonAscii, _mm256_cmpeq_epi8(v, _mm256_set1_epi8('&'))),
                                      _mm256_cmpeq_epi8(v, _mm256_set1_epi8(']'))))
                 << shift;
  }
  return m;
}
#endif

// From byte i: past the byte order mark and the declaration, which the
// caller has taken.
template <BlockMasks (*Masks)(const unsigned char*)>
__attribute__((always_inline)) inline bool scanBlocks(const unsigned char* p, size_t n, size_t i) {
  // State handed from block to block: whether the last byte was inside double quotes, and whether
  // it was '<'. Each is 0 or 1.
  uint64_t quoteCarry = 0, ltCarry = 0;
  size_t skipTo = 0;  // end of the multi-byte character decoded last
  unsigned char pad[64];
  for (size_t base = i; base < n; base += 64) {
    const unsigned char* b = p + base;
    size_t len = std::min<size_t>(64, n - base);
    if (len < 64) {
      // The end of the text, padded with spaces (plain characters).
      std::memset(pad, ' ', sizeof pad);
      // Masks reads 64 bytes whatever is left, so a short tail is copied rather than read past the
      // end. The checks of single bytes below use p and n, not this copy, and so never see the
      // padding.
      std::memcpy(pad, b, len);
      b = pad;
    }
    BlockMasks m = Masks(b);
    if (m.ctrl) return false;
    // "<!" and "<?": comments, CDATA, document types and processing
    // instructions are left to the full check.
    if (((m.lt << 1) | ltCarry) & m.bangOrQuestion) return false;
    // Lets a '<' in the last byte of this block meet a '!' or '?' in the first byte of the next.
    ltCarry = m.lt >> 63;
    // 0 - quoteCarry is all ones when the block begins inside a value, which flips the whole mask.
    uint64_t inside = prefixXor(m.dq) ^ (0 - quoteCarry);
    quoteCarry = inside >> 63;
    // Only values in double quotes are followed. A single quote outside them might open a value
    // and upset the pairing, so it gives false, even for an apostrophe in plain text.
    if ((m.lt & inside) || (m.sq & ~inside)) return false;
    // Takes the set bits from the lowest up; skipTo relies on that order.
    for (uint64_t s = m.special; s; s &= s - 1) {
      size_t at = base + static_cast<size_t>(__builtin_ctzll(s));
      // The later bytes of a character are marked special too. skipTo is an offset in the text, so
      // it also works across blocks: a three-byte character at 62 sets it to 65, and byte 64 in
      // the next block is passed over.
      if (at < skipTo) continue;
      unsigned char c = p[at];
      if (c == '&') {
        if (!quickReference(p, at, n)) return false;
      } else if (c == ']') {
        // Refused wherever it stands, also inside an attribute value, where Xml_Check allows it.
        if (n - at >= 3 && p[at + 1] == ']' && p[at + 2] == '>') return false;
      } else {
        const size_t width = quickWideChar(p, at, n);
        if (width == 0) return false;
        skipTo = at + width;
      }
    }
  }
  // An odd number of double quotes leaves a value open at the end.
  return quoteCarry == 0;
}

#if defined(AMBERVANE_QUICK_SCAN_AVX2)
// Must run only after the processor test in quickScan(). `flatten` pulls the block loop and the
// mask code into this one function, compiled for AVX2.
__attribute__((target("avx2"), flatten)) bool scanBlocksAvx2(const unsigned char* p, size_t n, size_t i) {
  return scanBlocks<blockMasksAvx2>(p, n, i);
}
#endif

bool quickScan(const unsigned char* p, size_t n, bool wide) {
  size_t i = byteOrderMarkSize(p, n);
  // The length test comes first because p[i + 5] is read.
  if (n - i > 5 && std::memcmp(p + i, "<?xml", 5) == 0 && Checker::isSpace(p[i + 5])) {
    // Borrowed for xmlDecl() alone, so both checks share one rule for the declaration. The
    // position goes in and comes out through i; the depth plays no part, and the error text is
    // dropped.
    Checker decl(p, n, kXmlMaxDepth, false);
    decl.i = i;
    if (!decl.xmlDecl()) return false;
    i = decl.i;
  }
  (void)wide;
#if defined(AMBERVANE_QUICK_SCAN_AVX2)
  // The processor is asked on the first call and the answer kept.
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (wide && avx2) return scanBlocksAvx2(p, n, i);
#endif
  return scanBlocks<blockMasks>(p, n, i);
}

}  // namespace

XmlCheckResult Xml_Check(std::string_view text, int maxDepth, XmlRepeats repeats) {
  Checker c(reinterpret_cast<const unsigned char*>(text.data()), text.size(), maxDepth, repeats == XmlRepeats::Allowed);
  XmlCheckResult r;
  r.ok = c.run();
  // Moved before the result is looked at, so a failed check also hands over the references found
  // up to the error.
  r.undecodableRefs = std::move(c.undecodable);
  if (!r.ok) {
    // Counted in bytes from the start of the text, byte order mark included; set only on failure.
    r.offset = c.errAt;
    r.what = c.err ? c.err : "not well-formed";
  }
  return r;
}

// True doesn't mean well-formed: names, nesting and end tags aren't looked at. False doesn't mean
// malformed either, since any comment, CDATA section or document type gives false.
bool Xml_QuickScan(std::string_view text) {
  return quickScan(reinterpret_cast<const unsigned char*>(text.data()), text.size(), true);
}

// `at` must be the offset of an '&'; that byte is stepped over without being tested.
bool Xml_QuickReference(std::string_view text, size_t at) {
  return quickReference(reinterpret_cast<const unsigned char*>(text.data()), at, text.size());
}

// `at` must lie inside the text, on the first byte of a non-ASCII character.
size_t Xml_QuickWideChar(std::string_view text, size_t at) {
  return quickWideChar(reinterpret_cast<const unsigned char*>(text.data()), at, text.size());
}

// Keeps to blockMasks even where AVX2 is present. The masks are the same, so the answer matches
// that of Xml_QuickScan.
bool Xml_QuickScanNarrow(std::string_view text) {
  return quickScan(reinterpret_cast<const unsigned char*>(text.data()), text.size(), false);
}

}  // namespace ambervane
