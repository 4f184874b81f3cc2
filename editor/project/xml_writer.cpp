// XML writing helpers: element frame, attribute text forms, escaping, hash.
#include "editor/project/xml_writer.h"

#include <charconv>
#include <cmath>
#include <algorithm>
#include <array>
#include <cstring>

#include "base/utf8.h"

namespace ambervane_editor {

XmlWriter xmlWriter() { return XmlWriter{}; }

void XmlWriter::flush() {
  if (hashing) hashUpTo();
  if (keep) text.append(block, pos);
  pos = 0;
  hashed = 0;
}

void XmlWriter::putLong(const char* s, size_t n) {
  flush();
  if (hashing) hash = Hash_Fnv1a64(std::string_view(s, n), hash);
  if (keep) text.append(s, n);
}

void Xml_TabsLong(XmlWriter& w) {
  for (auto left = static_cast<size_t>(w.depth); left > 0;) {
    const size_t n = std::min(left, XmlWriter::kBlock);
    std::memset(w.reserve(n), '\t', n);
    w.pos += n;
    left -= n;
  }
}

std::string_view Xml_Text(XmlWriter& w) {
  w.flush();
  return w.text;
}

std::string Xml_Take(XmlWriter& w) {
  w.flush();
  std::string out = std::move(w.text);
  w.text.clear();
  return out;
}

XmlWriter Xml_WriterOver(std::string&& text) {
  XmlWriter w;
  w.text = std::move(text);
  return w;
}

void Xml_Close(XmlWriter& w, std::string_view name) {
  w.depth--;
  Xml_Tabs(w);
  w.put("</", 2);
  w.put(name);
  w.put(">\n", 2);
}

void Xml_AttrInt(XmlWriter& w, std::string_view name, int64_t v) {
  Xml_AttrStart(w, name);
  char* p = w.reserve(24);
  auto r = std::to_chars(p, p + 24, v);
  *r.ptr = '"';
  w.pos += static_cast<size_t>(r.ptr - p) + 1;
}

void Xml_AttrUint(XmlWriter& w, std::string_view name, uint64_t v) {
  Xml_AttrStart(w, name);
  char* p = w.reserve(24);
  auto r = std::to_chars(p, p + 24, v);
  *r.ptr = '"';
  w.pos += static_cast<size_t>(r.ptr - p) + 1;
}

void Xml_AttrBool(XmlWriter& w, std::string_view name, bool v) { Xml_AttrRaw(w, name, v ? "true" : "false"); }

void Xml_AppendF32(std::string& out, float v) {
  char tmp[40];
  out.append(tmp, static_cast<size_t>(Xml_WriteF32(tmp, v) - tmp));
}

namespace {
constexpr double kPow10[13] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
constexpr uint32_t kPow5[8] = {1, 5, 25, 125, 625, 3125, 15625, 78125};

// The eight decimal digits of m < 10^8 as values 0..9, one per byte, the
// most significant in the lowest byte (so that storing the word writes them
// in reading order). Pairs of four, two and one digits are split at once
// with multiply-and-shift divisions that are exact in these ranges.
inline uint64_t eightDigits(uint32_t m) {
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
inline char* putDecimal(char* out, uint32_t m, int k) {
  const uint64_t digits = eightDigits(m);
  const uint64_t ascii = digits + 0x3030303030303030ull;
  if (k > 7) {  // below 1e-1 with long fractions: "0.", zeros, eight digits
    std::memcpy(out, "0.0000000", 8);
    out += 2 + (k - 8);
    std::memcpy(out, &ascii, 8);
    return out + 8;
  }
  // Digits of m by comparisons, not from `digits`: the end of the text
  // (which the next piece of text waits for) then does not wait for the
  // digit arithmetic.
  const int n =
      1 + (m >= 10) + (m >= 100) + (m >= 1000) + (m >= 10000) + (m >= 100000) + (m >= 1000000) + (m >= 10000000);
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

// Shortest text of the common values of scene files (1e-4 <= |v| < 1e6 with
// at most seven significant digits: positions, sizes, angles, tenths,
// thousandths) without the general digit search; nullptr when v is not such
// a value.
//
// For k decimal places, m = round(|v| * 10^k) is the only k-place decimal
// that can read back as v when 10^-k exceeds the float's spacing there
// (checked: then at most one multiple of 10^-k lies in the interval of reals
// that round to v), and it reads back as v exactly when |m - |v|*10^k| is
// below half the spacing times 10^k. Every quantity is exact in double (|v|
// has 24 significant bits, 10^k for k <= 12 at most 29, their product stays
// below 10^7), so the test is exact. The first k = 0, 1, 2, ... that passes
// gives the fewest decimal places, hence the shortest digits: the ones
// to_chars finds. A value on the edge of its interval (ties to even) takes
// the general path. A value with at most seven fraction bits is its own
// shortest decimal when that has at most seven digits (any other decimal of
// as many or fewer places is at least 10^-k away, more than half a spacing),
// which the search would find too; it is written directly.
// 1e-4 <= |v| < 1e6 by the bits of |v|: the smallest float not below 1e-4
// (the float nearest 1e-4 is below it) and 1e6 (exact).
constexpr uint32_t kShortLo = 0x38D1B718u;
constexpr uint32_t kShortHi = 0x49742400u;

[[gnu::noinline]] char* searchF32(char* out, float v, uint32_t bits);

inline char* shortF32(char* out, float v, uint32_t bits) {
  const uint32_t abs = bits & 0x7FFFFFFF;
  // (NaN, the infinities, zero and subnormals fall outside.)
  if (abs - kShortLo >= kShortHi - kShortLo) return nullptr;
  // |v| = mant * 2^(biased - 150); an integer when the shift that drops its
  // fraction bits removes only zeros, else a binary fraction of `k` bits
  // (after dropping trailing zeros), which is mant' * 5^k / 10^k.
  const uint32_t mant = (bits & 0x7FFFFF) | 0x800000;
  const int tz = __builtin_ctz(mant);
  const int intShift = 150 - static_cast<int>(abs >> 23);  // >= 4 here
  const int shift = tz < intShift ? tz : intShift;
  const int k = intShift - shift;
  if (k <= 7) {
    const uint64_t m = static_cast<uint64_t>(mant >> shift) * kPow5[k];
    if (m < 10000000) {
      *out = '-';
      return putDecimal(out + (bits >> 31), static_cast<uint32_t>(m), k);
    }
  }
  return searchF32(out, v, bits);
}

char* searchF32(char* out, float v, uint32_t bits) {
  const uint32_t biased = (bits >> 23) & 0xFF;
  const double a = v < 0 ? -static_cast<double>(v) : static_cast<double>(v);
  *out = '-';
  out += bits >> 31;
  double half;  // 2^(biased - 151), built directly (ldexp is a library call)
  const uint64_t halfBits = static_cast<uint64_t>(biased - 151 + 1023) << 52;
  std::memcpy(&half, &halfBits, 8);
  const double halfBelow = (bits & 0x7FFFFF) == 0 ? half * 0.5 : half;
  for (int k = 0; k <= 12; ++k) {
    const double x = a * kPow10[k];
    const double hi = half * kPow10[k];
    if (x >= 1e7 || hi >= 0.5) break;
    // Nearest integer (x + 0.5 is exact; truncation is floor for x >= 0).
    const double m = static_cast<double>(static_cast<int64_t>(x + 0.5));
    const double d = m - x;
    const double lim = d >= 0 ? hi : halfBelow * kPow10[k];
    const double ad = d < 0 ? -d : d;
    if (ad == lim) break;
    if (ad > lim) continue;
    // Plain notation only for 1e-4 <= m / 10^k < 1e6.
    if (m * 1e4 < kPow10[k] || m >= 1e6 * kPow10[k]) break;
    return putDecimal(out, static_cast<uint32_t>(m), k);
  }
  return nullptr;
}
}  // namespace

[[gnu::noinline]] static char* generalF32(char* out, float v);

char* Xml_WriteF32(char* out, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  if (char* e = shortF32(out, v, bits)) return e;
  return generalF32(out, v);
}

static char* generalF32(char* out, float v) {
  auto lit = [&](std::string_view t) {
    std::memcpy(out, t.data(), t.size());
    return out + t.size();
  };
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  if ((bits << 1) == 0) return lit(bits ? "-0" : "0");
  if (std::isnan(v)) return lit("NaN");
  if (std::isinf(v)) return lit(v > 0 ? "+Inf" : "-Inf");
  // Shortest round-trip digits come from to_chars in scientific form
  // ("-d.ddde+XX"); the layout (plain or exponent) is ours, so it does not
  // depend on the library's choice for the general form.
  char sci[48];
  auto r = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific);
  const char* p = sci;
  const char* end = r.ptr;
  char digits[24];
  int nd = 0;
  if (*p == '-') {
    *out++ = '-';
    ++p;
  }
  while (p < end && *p != 'e') {
    if (*p != '.') digits[nd++] = *p;
    ++p;
  }
  int exp = 0;
  if (p < end) {
    ++p;  // 'e'
    std::from_chars(*p == '+' ? p + 1 : p, end, exp);
  }
  while (nd > 1 && digits[nd - 1] == '0') --nd;
  if (exp >= -4 && exp <= 5) {
    if (exp < 0) {
      *out++ = '0';
      *out++ = '.';
      for (int i = 0; i < -exp - 1; ++i) *out++ = '0';
      for (int i = 0; i < nd; ++i) *out++ = digits[i];
    } else {
      for (int i = 0; i <= exp; ++i) *out++ = i < nd ? digits[i] : '0';
      if (nd > exp + 1) {
        *out++ = '.';
        for (int i = exp + 1; i < nd; ++i) *out++ = digits[i];
      }
    }
  } else {
    *out++ = digits[0];
    if (nd > 1) {
      *out++ = '.';
      for (int i = 1; i < nd; ++i) *out++ = digits[i];
    }
    *out++ = 'e';
    *out++ = exp < 0 ? '-' : '+';
    int a = exp < 0 ? -exp : exp;
    if (a < 10) *out++ = '0';
    out = std::to_chars(out, out + 8, a).ptr;
  }
  return out;
}

std::string Xml_FormatF32(float v) {
  std::string s;
  Xml_AppendF32(s, v);
  return s;
}

// Length of the valid UTF-8 sequence at p (1..4) that encodes an XML 1.0
// character, or 0 when the bytes are malformed or encode a character XML
// cannot hold (surrogates, U+FFFE, U+FFFF, overlong forms).
static int validSequence(const unsigned char* p, const unsigned char* end, bool* notXmlChar) {
  const ambervane::Utf8_Decoded d = ambervane::utf8_decode(p, static_cast<size_t>(end - p));
  *notXmlChar = d.cp == 0xFFFE || d.cp == 0xFFFF;
  return d.cp == ambervane::Replacement_Character && d.width == 1 ? 0 : d.width;
}

static constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";

static inline void put(std::string& s, std::string_view t) { s.append(t); }
static inline void put(std::string& s, const char* p, size_t n) { s.append(p, n); }
static inline void put(XmlWriter& w, std::string_view t) { w.put(t); }
static inline void put(XmlWriter& w, const char* p, size_t n) { w.put(p, n); }

template <class Out>
static void escapeInto(Out& out, std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  const auto* run = p;  // start of bytes that are copied unchanged
  auto flush = [&](const unsigned char* upto) {
    if (upto > run) put(out, reinterpret_cast<const char*>(run), static_cast<size_t>(upto - run));
  };
  while (p < end) {
    unsigned c = *p;
    if (c >= 0x20 && c < 0x80 && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'') {
      ++p;
      continue;
    }
    if (c >= 0x80) {
      bool notXml = false;
      int len = validSequence(p, end, &notXml);
      if (len > 0 && !notXml) {
        p += len;
        continue;
      }
      flush(p);
      put(out, REPLACEMENT);
      p += len > 0 ? len : 1;
      run = p;
      continue;
    }
    flush(p);
    switch (c) {
      case '&': put(out, "&amp;"); break;
      case '<': put(out, "&lt;"); break;
      case '>': put(out, "&gt;"); break;
      case '"': put(out, "&quot;"); break;
      case '\'': put(out, "&apos;"); break;
      case '\n': put(out, "&#10;"); break;
      case '\t': put(out, "&#9;"); break;
      case '\r': put(out, "&#13;"); break;
      default: put(out, REPLACEMENT); break;
    }
    ++p;
    run = p;
  }
  flush(p);
}

void Xml_AppendEscaped(std::string& out, std::string_view text) { escapeInto(out, text); }

namespace {
constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;
// Nonzero when a byte of x may need escaping: one with the high bit (UTF-8),
// a control character, or one of & ' " < >. Pairs differing in one bit are
// tested together by setting that bit first. May answer yes for a byte next
// to one that does need escaping (a borrow), never no for one that does.
inline uint64_t specialBytes(uint64_t x) {
  auto zeroByte = [](uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  return (x & kHighs) | ((x - kOnes * 0x20) & ~x & kHighs) | zeroByte((x | kOnes) ^ (kOnes * 0x27)) |
         zeroByte((x | kOnes * 2) ^ (kOnes * 0x3E)) | zeroByte(x ^ (kOnes * 0x22));
}
inline uint64_t load8(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
inline uint64_t load4(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
}  // namespace

// True when `text` holds no byte that needs escaping (a false answer is then
// settled byte by byte by the escaping itself). Eight bytes at a time, the
// last word overlapping the one before; a shorter text is tested as one word
// that repeats some of its bytes.
static bool isPlainText(std::string_view text) {
  const char* p = text.data();
  const size_t n = text.size();
  if (n >= 8) {
    uint64_t any = 0;
    size_t i = 0;
    for (; i + 8 < n; i += 8) any |= specialBytes(load8(p + i));
    return (any | specialBytes(load8(p + n - 8))) == 0;
  }
  uint64_t word;
  if (n >= 4) {
    word = load4(p) | (load4(p + n - 4) << 32);
  } else if (n > 0) {
    const auto b = [&](size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(p[i])); };
    word = b(0) | (b(n / 2) << 8) | (b(n - 1) << 16) | (b(0) << 24);
    word |= word << 32;
  } else {
    return true;
  }
  return specialBytes(word) == 0;
}

void Xml_PutEscaped(XmlWriter& w, std::string_view text) {
  // Most values need no escaping: copy them in one piece.
  if (isPlainText(text))
    w.put(text);
  else
    escapeInto(w, text);
}

std::string EscapeXML(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  Xml_AppendEscaped(s, text);
  return s;
}

uint64_t Hash_Fnv1a64(std::string_view text, uint64_t from) {
  uint64_t h = from;
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

void Xml_AppendColorHex(std::string& out, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  static constexpr char HEX[] = "0123456789abcdef";
  char t[9];
  t[0] = '#';
  uint8_t ch[4] = {r, g, b, a};
  int n = a == 255 ? 3 : 4;
  for (int i = 0; i < n; ++i) {
    t[1 + 2 * i] = HEX[ch[i] >> 4];
    t[2 + 2 * i] = HEX[ch[i] & 15];
  }
  out.append(t, static_cast<size_t>(1 + 2 * n));
}

void Xml_AttrColorRGBA(XmlWriter& w, std::string_view name, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  std::string t;
  Xml_AppendColorHex(t, r, g, b, a);
  Xml_AttrRaw(w, name, t);
}

}  // namespace ambervane_editor
