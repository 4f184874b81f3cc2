// XML text as the editor writes it: one element per line, tab indentation,
// double-quoted attribute values, one text form per kind of value. The scene
// text doubles as the scene's modified mark (its hash), so everything here is
// byte-for-byte deterministic and locale-free.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/short_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ambervane_editor {

// Copies n bytes with at most two unaligned loads and stores per size class,
// so that the many short pieces of a document (names, values, tags) cost no
// library call.
[[gnu::always_inline]] inline void Xml_CopyShort(char* d, const char* s, size_t n) {
  if (n >= 8) {
    if (n > 32) {
      std::memcpy(d, s, n);
    } else if (n > 16) {
      std::memcpy(d, s, 16);
      std::memcpy(d + n - 16, s + n - 16, 16);
    } else {
      std::memcpy(d, s, 8);
      std::memcpy(d + n - 8, s + n - 8, 8);
    }
  } else if (n >= 4) {
    std::memcpy(d, s, 4);
    std::memcpy(d + n - 4, s + n - 4, 4);
  } else if (n > 0) {
    d[0] = s[0];
    d[n / 2] = s[n / 2];
    d[n - 1] = s[n - 1];
  }
}

inline constexpr uint64_t kFnv1a64Start = 0xcbf29ce484222325ull;

// FNV-1a 64 of n bytes, continuing from the hash h of the bytes before
// them. The hash is one chain of a multiply per byte, so its speed is the
// multiply's latency; eight bytes a round leave the loop's own counting and
// branching off that chain (and three instructions a byte, not six, for the
// processor to overlap with other work).
[[gnu::always_inline]] inline uint64_t Xml_Fnv1a64(uint64_t h, const char* p, size_t n) {
  constexpr uint64_t kPrime = 0x100000001b3ull;
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  for (; n >= 8; n -= 8, b += 8) {
    h = (h ^ b[0]) * kPrime;
    h = (h ^ b[1]) * kPrime;
    h = (h ^ b[2]) * kPrime;
    h = (h ^ b[3]) * kPrime;
    h = (h ^ b[4]) * kPrime;
    h = (h ^ b[5]) * kPrime;
    h = (h ^ b[6]) * kPrime;
    h = (h ^ b[7]) * kPrime;
  }
  for (; n > 0; --n, ++b) h = (h ^ *b) * kPrime;
  return h;
}

// Text is written into a small block inside the writer (it stays in the
// processor's nearest cache and is never zero-filled first) and moved to
// `text` a block at a time, so the many small pieces of a document cost a
// bounds check and a copy each. A writer that only hashes (the modified mark)
// never keeps the text at all. Take the finished text with Xml_Take (or look
// at it with Xml_Text).
struct XmlWriter {
  static constexpr size_t kBlock = 8192;
  std::string text;  // the text moved out of the block so far
  size_t pos = 0;    // bytes of `block` in use
  int depth = 0;
  bool keep = true;      // false: the text is hashed and dropped
  bool hashing = false;  // the FNV-1a 64 hash of what is written is kept in `hash`
  size_t hashed = 0;     // bytes of `block` already in `hash`
  uint64_t hash = kFnv1a64Start;
  char block[kBlock];

  // The block is written before it is read: nothing to fill.
  XmlWriter() {}  // NOLINT(modernize-use-equals-default): `= default` would zero the block in XmlWriter{}

  // Room for n more bytes at the cursor; n is at most kBlock.
  char* reserve(size_t n) {
    if (kBlock - pos < n) flush();
    return block + pos;
  }
  [[gnu::always_inline]] void put(const char* s, size_t n) {
    if (n <= kBlock - pos) {
      Xml_CopyShort(block + pos, s, n);
      pos += n;
      return;
    }
    putLong(s, n);
  }
  void put(std::string_view s) { put(s.data(), s.size()); }
  void put(char c) {
    *reserve(1) = c;
    pos++;
  }
  // Adds the bytes written since the last call to `hash` (while they are
  // still in the nearest cache).
  void hashUpTo() {
    hash = Xml_Fnv1a64(hash, block + hashed, pos - hashed);
    hashed = pos;
  }
  // The same for the whole words of them (the rest is hashed later): called
  // after every attribute, so that the hash's chain of multiplies runs
  // beside the writing of the next attributes rather than after a node.
  [[gnu::always_inline]] void hashWords() {
    const size_t n = (pos - hashed) & ~size_t{7};
    hash = Xml_Fnv1a64(hash, block + hashed, n);
    hashed += n;
  }
  // Moves the block's text out (hashing it first when asked).
  void flush();
  void putLong(const char* s, size_t n);
};

// The whole text written so far.
std::string_view Xml_Text(XmlWriter& w);
// The finished text; the writer is left empty.
std::string Xml_Take(XmlWriter& w);
// Continues writing after the text already in `text` (reusing its storage).
XmlWriter Xml_WriterOver(std::string&& text);

// The declaration line every engine XML file starts with (with its line feed).
inline constexpr std::string_view XML_DECLARATION = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

XmlWriter xmlWriter();

void Xml_TabsLong(XmlWriter& w);
[[gnu::always_inline]] inline void Xml_Tabs(XmlWriter& w) {
  if (w.depth > 0) {
    auto n = static_cast<size_t>(w.depth);
    if (n > 64) return Xml_TabsLong(w);
    std::memset(w.reserve(64), '\t', 64);  // a constant size: a few vector stores
    w.pos += n;
  }
}
// Depth tabs and a short name (every element name of ours) are stored with
// one test for room: the tabs as a constant 64 bytes, the name in one or two
// fixed-size copies when it is known when compiling.
// Room for the longest such frame: 64 tabs, "</", 29 bytes of name, ">\n".
inline constexpr size_t kFrameRoom = 64 + 2 + 29 + 2;
[[gnu::always_inline]] inline bool Xml_ShortFrame(const XmlWriter& w, std::string_view name) {
  return static_cast<unsigned>(w.depth) <= 64 && name.size() <= 29;
}
[[gnu::always_inline]] inline void Xml_Open(XmlWriter& w, std::string_view name) {
  if (!Xml_ShortFrame(w, name)) {
    Xml_Tabs(w);
    w.put('<');
    w.put(name);
    return;
  }
  char* p = w.reserve(kFrameRoom);
  std::memset(p, '\t', 64);
  p += w.depth;
  *p++ = '<';
  Xml_CopyShort(p, name.data(), name.size());
  w.pos = static_cast<size_t>(p + name.size() - w.block);
}
inline void Xml_EndOpen(XmlWriter& w) {
  w.put(">\n", 2);
  w.depth++;
}
inline void Xml_CloseEmpty(XmlWriter& w) { w.put("/>\n", 3); }
[[gnu::always_inline]] inline void Xml_Close(XmlWriter& w, std::string_view name) {
  w.depth--;
  if (!Xml_ShortFrame(w, name)) {
    Xml_Tabs(w);
    w.put("</", 2);
    w.put(name);
    w.put(">\n", 2);
    return;
  }
  char* p = w.reserve(kFrameRoom);
  std::memset(p, '\t', 64);
  p += w.depth;
  p[0] = '<';
  p[1] = '/';
  Xml_CopyShort(p + 2, name.data(), name.size());
  p += 2 + name.size();
  p[0] = '>';
  p[1] = '\n';
  w.pos = static_cast<size_t>(p + 2 - w.block);
}

// attr for each value kind. Text is escaped; enumerations are passed by name.
// ` name="`
[[gnu::always_inline]] inline void Xml_AttrStart(XmlWriter& w, std::string_view name) {
  if (name.size() > 256) {  // no name of ours is that long, but a block holds it whole
    w.put(' ');
    w.put(name);
    w.put("=\"", 2);
    return;
  }
  char* p = w.reserve(name.size() + 3);
  *p++ = ' ';
  Xml_CopyShort(p, name.data(), name.size());
  p += name.size();
  *p++ = '=';
  *p = '"';
  w.pos += name.size() + 3;
}
void Xml_PutEscaped(XmlWriter& w, std::string_view text);
inline void Xml_Attr(XmlWriter& w, std::string_view name, std::string_view text) {
  Xml_AttrStart(w, name);
  Xml_PutEscaped(w, text);
  w.put('"');
}
inline void Xml_Attr(XmlWriter& w, std::string_view name, const char* text) {
  Xml_Attr(w, name, std::string_view(text));
}
inline void Xml_Attr(XmlWriter& w, std::string_view name, const std::string& text) {
  Xml_Attr(w, name, std::string_view(text));
}
void Xml_AttrInt(XmlWriter& w, std::string_view name, int64_t v);
void Xml_AttrUint(XmlWriter& w, std::string_view name, uint64_t v);
void Xml_AttrBool(XmlWriter& w, std::string_view name, bool v);
char* Xml_WriteF32(char* p, float v);
inline void Xml_AttrF32(XmlWriter& w, std::string_view name, float v) {
  Xml_AttrStart(w, name);
  char* p = w.reserve(40);
  char* e = Xml_WriteF32(p, v);
  *e++ = '"';
  w.pos += static_cast<size_t>(e - p);
}
// Attribute whose value is already in its final, escape-free form (numbers,
// colours, layer lists built by the caller).
inline void Xml_AttrRaw(XmlWriter& w, std::string_view name, std::string_view text) {
  Xml_AttrStart(w, name);
  w.put(text);
  w.put('"');
}

// --- float text ---------------------------------------------------------------

// The common values of scene files (1e-4 <= |v| < 1e6 with at most seven
// significant digits and seven fraction bits: positions, sizes, halves,
// quarters) are written directly, in line; the others go to writeSlow.
namespace xml_f32 {

// 1e-4 <= |v| < 1e6 by the bits of |v|: the smallest float not below 1e-4
// (the float nearest 1e-4 is below it) and 1e6 (exact). NaN, the infinities,
// zero and subnormals fall outside.
inline constexpr uint32_t kShortLo = 0x38D1B718u;
inline constexpr uint32_t kShortHi = 0x49742400u;
inline constexpr uint32_t kPow5[8] = {1, 5, 25, 125, 625, 3125, 15625, 78125};

[[gnu::always_inline]] inline bool inShortRange(uint32_t bits) {
  return (bits & 0x7FFFFFFF) - kShortLo < kShortHi - kShortLo;
}

// The eight decimal digits of m < 10^8 as values 0..9, one per byte, the
// most significant in the lowest byte (so that storing the word writes them
// in reading order). Pairs of four, two and one digits are split at once
// with multiply-and-shift divisions that are exact in these ranges.
[[gnu::always_inline]] inline uint64_t eightDigits(uint32_t m) {
  const uint64_t merged = (m / 10000) | (static_cast<uint64_t>(m % 10000) << 32);
  const uint64_t top = ((merged * 10486) >> 20) & ((uint64_t{0x7F} << 32) | 0x7F);
  const uint64_t hundreds = ((merged - 100 * top) << 16) + top;
  uint64_t tens = ((hundreds * 103) >> 10) & 0x000F000F000F000Full;
  tens += (hundreds - 10 * tens) << 8;
  return tens;
}

// Writes m / 10^k in plain notation (k <= 12, m < 10^8, no trailing zero in
// the fraction): at least one digit before the point. Stores whole words, so
// up to 24 bytes past `out` may be written; returns the end of the text.
[[gnu::always_inline]] inline char* putDecimal(char* out, uint32_t m, int k) {
  const uint64_t digits = eightDigits(m);
  const uint64_t ascii = digits + 0x3030303030303030ull;
  if (k > 7) {  // below 1e-1 with long fractions: "0.", zeros, eight digits
    std::memcpy(out, "0.0000000", 8);
    out += 2 + (k - 8);
    std::memcpy(out, &ascii, 8);
    return out + 8;
  }
  // Digits of m (1 <= m < 10^8): eight less the leading zero digits, which
  // are the low zero bytes of `digits`. Three instructions where comparing
  // m with every power of ten takes some twenty; the end of the text then
  // waits for the digit arithmetic, but nothing that follows waits for it
  // long (the next pieces' stores and loads do not).
  const int n = 8 - (__builtin_ctzll(digits) >> 3);
  const int t = n > k ? n : k + 1;  // digits written: at least one before the point
  const uint64_t whole = ascii >> (8 * (8 - t));
  std::memcpy(out, &whole, 8);
  out += t - k;
  // The point and the fraction are stored even for k = 0 (then the end
  // stays before them), which spares a branch that values mispredict.
  *out = '.';
  const uint64_t frac = ascii >> ((8 * (8 - k)) & 63);
  std::memcpy(out + 1, &frac, 8);
  return out + (k ? k + 1 : 0);
}

// Every value the direct path leaves: the digit search, then to_chars.
char* writeSlow(char* out, float v, uint32_t bits);

}  // namespace xml_f32

// The float text (see Xml_AppendF32) into a buffer with at least 40 bytes
// of room; returns the end of the text.
//
// |v| = mant * 2^(biased - 150); an integer when the shift that drops its
// fraction bits removes only zeros, else a binary fraction of `k` bits
// (after dropping trailing zeros), which is mant' * 5^k / 10^k. A value with
// at most seven fraction bits is its own shortest decimal when that has at
// most seven digits (any other decimal of as many or fewer places is at least
// 10^-k away, more than half a spacing), so it is written as it stands.
[[gnu::always_inline]] inline char* Xml_PutF32(char* out, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  if (xml_f32::inShortRange(bits)) {
    const uint32_t mant = (bits & 0x7FFFFF) | 0x800000;
    const int tz = __builtin_ctz(mant);
    const int intShift = 150 - static_cast<int>((bits & 0x7FFFFFFF) >> 23);  // >= 4 here
    const int shift = tz < intShift ? tz : intShift;
    const int k = intShift - shift;
    if (k <= 7) {
      const uint64_t m = static_cast<uint64_t>(mant >> shift) * xml_f32::kPow5[k];
      if (m < 10000000) {
        *out = '-';
        return xml_f32::putDecimal(out + (bits >> 31), static_cast<uint32_t>(m), k);
      }
    }
  }
  return xml_f32::writeSlow(out, v, bits);
}

// --- attributes whose names are known when compiling -------------------------------

// A short piece of text fixed when compiling (an attribute's ` name="`, a
// node kind's ` kind="Sprite"`), padded to 32 bytes so that it is stored
// with one or two fixed-size copies instead of a copy of its length.
struct XmlPiece {
  char bytes[32] = {};
  size_t size = 0;
  consteval XmlPiece() = default;
  consteval explicit XmlPiece(std::string_view text) { append(text); }
  consteval void append(std::string_view text) {
    if (size + text.size() > sizeof bytes) throw "a piece holds at most 32 bytes";
    for (char c : text) bytes[size++] = c;
  }
  constexpr std::string_view view() const { return {bytes, size}; }
};
// ` name="`.
consteval XmlPiece Xml_Lead(std::string_view name) {
  XmlPiece p;
  p.append(" ");
  p.append(name);
  p.append("=\"");
  return p;
}

// Stores the piece at p, which has room for 32 bytes; returns its end.
[[gnu::always_inline]] inline char* Xml_PutPiece(char* p, const XmlPiece& piece) {
  std::memcpy(p, piece.bytes, 16);
  if (piece.size > 16) std::memcpy(p + 16, piece.bytes + 16, 16);
  return p + piece.size;
}
// The cursor moves to p, which lies in the block.
[[gnu::always_inline]] inline void Xml_MoveTo(XmlWriter& w, const char* p) {
  w.pos = static_cast<size_t>(p - w.block);
  if (w.hashing) w.hashWords();
}

namespace xml_plain {
inline constexpr uint64_t kOnes = 0x0101010101010101ull;
inline constexpr uint64_t kHighs = 0x8080808080808080ull;
// Nonzero when a byte of x may need escaping: one with the high bit (UTF-8),
// a control character, or one of & ' " < >. Pairs differing in one bit are
// tested together by setting that bit first. May answer yes for a byte next
// to one that does need escaping (a borrow), never no for one that does.
[[gnu::always_inline]] inline uint64_t specialBytes(uint64_t x) {
  auto zeroByte = [](uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  return (x & kHighs) | ((x - kOnes * 0x20) & ~x & kHighs) | zeroByte((x | kOnes) ^ (kOnes * 0x27)) |
         zeroByte((x | kOnes * 2) ^ (kOnes * 0x3E)) | zeroByte(x ^ (kOnes * 0x22));
}
using ambervane::Text_Load4;
using ambervane::Text_Load8;

#if defined(__SSE2__)
// Sixteen bytes at a time: a signed comparison finds the control
// characters and the bytes with the high bit (negative) at once; the pairs
// & ' and < > differ in one bit and are found by setting it first.
[[gnu::always_inline]] inline bool plainVector(__m128i v) {
  const __m128i low = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20));
  const __m128i ampApos = _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(1)), _mm_set1_epi8(0x27));
  const __m128i angles = _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(2)), _mm_set1_epi8(0x3E));
  const __m128i quote = _mm_cmpeq_epi8(v, _mm_set1_epi8(0x22));
  return _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(low, ampApos), _mm_or_si128(angles, quote))) == 0;
}
#endif
}  // namespace xml_plain

// True when `text` holds no byte that needs escaping (a false answer is then
// settled byte by byte by the escaping itself). A whole number of words at a
// time, the last one overlapping the one before; a text shorter than a word
// is tested as one that repeats some of its bytes.
[[gnu::always_inline]] inline bool Xml_IsPlain(std::string_view text) {
  using namespace xml_plain;
  const char* p = text.data();
  const size_t n = text.size();
#if defined(__SSE2__)
  if (n >= 16) {
    bool plain = true;
    for (size_t i = 0; i + 16 < n; i += 16)
      plain &= plainVector(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
    return plain && plainVector(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16)));
  }
  if (n >= 8)
    return plainVector(
        _mm_set_epi64x(static_cast<int64_t>(Text_Load8(p + n - 8)), static_cast<int64_t>(Text_Load8(p))));
#else
  if (n >= 8) {
    uint64_t any = 0;
    size_t i = 0;
    for (; i + 8 < n; i += 8) any |= specialBytes(Text_Load8(p + i));
    return (any | specialBytes(Text_Load8(p + n - 8))) == 0;
  }
#endif
  uint64_t word;
  if (n >= 4) {
    word = Text_Load4(p) | (Text_Load4(p + n - 4) << 32);
  } else if (n > 0) {
    const auto b = [&](size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(p[i])); };
    word = b(0) | (b(n / 2) << 8) | (b(n - 1) << 16) | (b(0) << 24);
    word |= word << 32;
  } else {
    return true;
  }
#if defined(__SSE2__)
  return plainVector(_mm_set1_epi64x(static_cast<int64_t>(word)));
#else
  return specialBytes(word) == 0;
#endif
}

// The same attributes as Xml_Attr, Xml_AttrRaw, Xml_AttrF32, ... with the
// ` name="` prepared when compiling (Xml_Lead): each costs one test for room
// in the block and one move of the cursor. Values up to kShortValue bytes
// take that path; longer ones, and text that needs escaping, the general one.
inline constexpr size_t kShortValue = 64;
void Xml_AttrLong(XmlWriter& w, const XmlPiece& lead, std::string_view text, bool escape);
[[gnu::always_inline]] inline void Xml_AttrRaw(XmlWriter& w, const XmlPiece& lead, std::string_view text) {
  if (text.size() > kShortValue) return Xml_AttrLong(w, lead, text, false);
  char* p = Xml_PutPiece(w.reserve(32 + kShortValue + 1), lead);
  Xml_CopyShort(p, text.data(), text.size());
  p += text.size();
  *p++ = '"';
  Xml_MoveTo(w, p);
}
[[gnu::always_inline]] inline void Xml_Attr(XmlWriter& w, const XmlPiece& lead, std::string_view text) {
  if (text.size() > kShortValue || !Xml_IsPlain(text)) return Xml_AttrLong(w, lead, text, true);
  Xml_AttrRaw(w, lead, text);
}
[[gnu::always_inline]] inline void Xml_AttrF32(XmlWriter& w, const XmlPiece& lead, float v) {
  char* p = Xml_PutPiece(w.reserve(32 + 40), lead);
  p = Xml_PutF32(p, v);
  *p++ = '"';
  Xml_MoveTo(w, p);
}
void Xml_AttrIntLong(XmlWriter& w, const XmlPiece& lead, int64_t v);
// Integers below 100 (counts, rows, layers) are written without a division.
[[gnu::always_inline]] inline void Xml_AttrInt(XmlWriter& w, const XmlPiece& lead, int64_t v) {
  if (static_cast<uint64_t>(v) >= 100) return Xml_AttrIntLong(w, lead, v);
  char* p = Xml_PutPiece(w.reserve(32 + 3), lead);
  const auto u = static_cast<unsigned>(v);
  const unsigned tens = u / 10;  // (a multiply)
  p[0] = static_cast<char>('0' + tens);
  p[u >= 10] = static_cast<char>('0' + u - 10 * tens);
  p += 1 + (u >= 10);
  *p++ = '"';
  Xml_MoveTo(w, p);
}
[[gnu::always_inline]] inline void Xml_AttrBool(XmlWriter& w, const XmlPiece& lead, bool v) {
  Xml_AttrRaw(w, lead, v ? std::string_view("true") : std::string_view("false"));
}
// Colour text "#rrggbb", or "#rrggbbaa" when alpha is not 255 (lowercase).
[[gnu::always_inline]] inline void Xml_AttrColor(XmlWriter& w, const XmlPiece& lead, uint8_t r, uint8_t g, uint8_t b,
                                                 uint8_t a) {
  static constexpr char kHex[] = "0123456789abcdef";
  char* p = Xml_PutPiece(w.reserve(32 + 10), lead);
  const uint8_t ch[4] = {r, g, b, a};
  *p++ = '#';
  for (int i = 0; i < 4; ++i) {
    p[2 * i] = kHex[ch[i] >> 4];
    p[2 * i + 1] = kHex[ch[i] & 15];
  }
  p += a == 255 ? 6 : 8;
  *p++ = '"';
  Xml_MoveTo(w, p);
}

// Appends the float text: shortest digits that read back as the same 32-bit
// value; plain notation when the decimal exponent is -4..5, otherwise
// d.ddde±XX; "NaN", "+Inf", "-Inf" for the special values.
void Xml_AppendF32(std::string& out, float v);
// The same into a buffer of at least 32 bytes; returns the end of the text
// (Xml_WriteF32, declared above).
std::string Xml_FormatF32(float v);

// Appends `text` escaped for a double-quoted attribute value. Besides the five
// entity references, LF, TAB and CR become character references (a raw one
// would be normalised to a space by any conforming reader), other control
// characters and malformed UTF-8 become U+FFFD (they cannot appear in XML 1.0).
void Xml_AppendEscaped(std::string& out, std::string_view text);
std::string EscapeXML(std::string_view text);

// Published 64-bit FNV-1a over the bytes of a text; given the hash of the
// text before it (`from`), the hash of the two texts joined.
uint64_t Hash_Fnv1a64(std::string_view text, uint64_t from = kFnv1a64Start);

}  // namespace ambervane_editor

namespace ambervane_editor {
// Colour text "#rrggbb", or "#rrggbbaa" when alpha is not 255 (lowercase).
void Xml_AppendColorHex(std::string& out, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void Xml_AttrColorRGBA(XmlWriter& w, std::string_view name, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
}  // namespace ambervane_editor
