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

void Xml_AttrLong(XmlWriter& w, const XmlPiece& lead, std::string_view text, bool escape) {
  w.put(lead.view());
  if (escape)
    Xml_PutEscaped(w, text);
  else
    w.put(text);
  w.put('"');
}

void Xml_AttrIntLong(XmlWriter& w, const XmlPiece& lead, int64_t v) {
  char* p = Xml_PutPiece(w.reserve(32 + 24), lead);
  p = std::to_chars(p, p + 24, v).ptr;
  *p++ = '"';
  Xml_MoveTo(w, p);
}

void Xml_AppendF32(std::string& out, float v) {
  char tmp[40];
  out.append(tmp, static_cast<size_t>(Xml_WriteF32(tmp, v) - tmp));
}

namespace {
constexpr double kPow10[13] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};

// The shortest digits of a value in the range of the short forms that the
// direct path of Xml_WriteF32 does not settle (more than seven fraction bits
// or digits): for k decimal places, m = round(|v| * 10^k) is the only
// k-place decimal that can read back as v when 10^-k exceeds the float's
// spacing there (checked: then at most one multiple of 10^-k lies in the
// interval of reals that round to v), and it reads back as v exactly when
// |m - |v|*10^k| is below half the spacing times 10^k. Every quantity is
// exact in double (|v| has 24 significant bits, 10^k for k <= 12 at most 29,
// their product stays below 10^7), so the test is exact. The first k = 0, 1,
// 2, ... that passes gives the fewest decimal places, hence the shortest
// digits: the ones to_chars finds. A value on the edge of its interval (ties
// to even) takes the general path (nullptr).
char* searchF32(char* out, float v, uint32_t bits) {
  const uint32_t biased = (bits >> 23) & 0xFF;
  const double a = v < 0 ? -static_cast<double>(v) : static_cast<double>(v);
  *out = '-';
  out += bits >> 31;
  double half;  // 2^(biased - 151), built directly (ldexp is a library call)
  const uint64_t halfBits = static_cast<uint64_t>(biased - 151 + 1023) << 52;
  std::memcpy(&half, &halfBits, 8);
  const double halfBelow = (bits & 0x7FFFFF) == 0 ? half * 0.5 : half;
  // No value that comes here is an integer (below 10^6 every integer is
  // exact and takes the direct path), and the nearest integer lies a whole
  // spacing or more away, so k = 0 never passes: the search starts at 1.
  for (int k = 1; k <= 12; ++k) {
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
    return xml_f32::putDecimal(out, static_cast<uint32_t>(m), k);
  }
  return nullptr;
}
}  // namespace

static char* generalF32(char* out, float v);

char* xml_f32::writeSlow(char* out, float v, uint32_t bits) {
  if (xml_f32::inShortRange(bits))
    if (char* e = searchF32(out, v, bits)) return e;
  return generalF32(out, v);
}

char* Xml_WriteF32(char* out, float v) { return Xml_PutF32(out, v); }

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

void Xml_PutEscaped(XmlWriter& w, std::string_view text) {
  // Most values need no escaping: copy them in one piece.
  if (Xml_IsPlain(text))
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

uint64_t Hash_Fnv1a64(std::string_view text, uint64_t from) { return Xml_Fnv1a64(from, text.data(), text.size()); }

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
