// Text forms of values in the engine's files: numbers (locale-free, through
// std::from_chars), colours, layer sets and the list forms of scene files.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/records/basic_types.h"

namespace ambervane {

// White space as the formats trim it: ASCII space, tab, line feed, vertical
// tab, form feed, carriage return, and the Unicode space characters.
std::string_view Text_Trim(std::string_view s);
// Length in bytes of the white-space character at s[i], or 0. ASCII is
// decided here (most text is ASCII); other bytes by Text_SpaceAtWide.
size_t Text_SpaceAtWide(std::string_view s, size_t i);
inline size_t Text_SpaceAt(std::string_view s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r');
  return Text_SpaceAtWide(s, i);
}

// A decimal float, the whole text: optional sign, digits, fraction and
// exponent; also "NaN" and "Inf" forms that the writers produce. Values out
// of the float range do not read.
bool Text_ParseF32(std::string_view s, float& out);
bool Text_ParseF64(std::string_view s, double& out);

// Most numbers in the files are short plain decimals ("120", "-3.25"): an
// optional "-", digits, and optionally "." with more digits. When the digits
// make an integer m that F holds exactly (below 2^24 for float, 2^53 for
// double) and at most kMaxFraction of them follow the point, 10^k is exact in
// F as well, so m / 10^k rounds once: the correctly rounded value, the one
// from_chars gives. Reads from q up to the first byte that is neither a digit
// nor the point and returns where it stopped, or nullptr when the number is
// not of that form (or has no digit after its point); the caller decides
// whether the stop is where the number must end.
template <class F>
struct TextShortDecimal;
template <>
struct TextShortDecimal<float> {
  static constexpr uint64_t kLimit = uint64_t{1} << 24;
  static constexpr int kMaxFraction = 10;
  static constexpr float kPow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
};
template <>
struct TextShortDecimal<double> {
  static constexpr uint64_t kLimit = uint64_t{1} << 53;
  static constexpr int kMaxFraction = 22;
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
};

// `atEnd(q)` says whether q is past the text: for a NUL-terminated text
// it is never true, the NUL stopping the number like any other byte.
template <class F, class AtEnd>
inline const char* Text_ShortDecimalUntil(const char* q, AtEnd atEnd, F& out) {
  using S = TextShortDecimal<F>;
  const bool neg = !atEnd(q) && *q == '-';
  q += neg;
  if (atEnd(q) || static_cast<unsigned>(static_cast<unsigned char>(*q) - '0') > 9) return nullptr;
  uint64_t m = 0;
  unsigned d;
  while (!atEnd(q) && (d = static_cast<unsigned>(static_cast<unsigned char>(*q) - '0')) <= 9) {
    m = m * 10 + d;
    if (m >= S::kLimit) return nullptr;
    q++;
  }
  F v;
  if (!atEnd(q) && *q == '.') {
    const char* fraction = ++q;
    while (!atEnd(q) && (d = static_cast<unsigned>(static_cast<unsigned char>(*q) - '0')) <= 9) {
      m = m * 10 + d;
      if (m >= S::kLimit) return nullptr;
      q++;
    }
    const auto k = q - fraction;
    if (k == 0 || k > S::kMaxFraction) return nullptr;
    v = static_cast<F>(m) / S::kPow10[k];
  } else {
    v = static_cast<F>(m);
  }
  out = neg ? -v : v;
  return q;
}
template <class F>
inline const char* Text_ShortDecimal(const char* q, const char* e, F& out) {
  return Text_ShortDecimalUntil(
      q, [e](const char* p) { return p == e; }, out);
}

// The same for a text whose bytes after its end may be read up to one that
// no number takes (a value of the compact document, see XmlValue): no end
// test at each digit. The caller checks that the number stops at the end.
template <class F>
inline const char* Text_ShortDecimalFollowed(const char* q, F& out) {
  return Text_ShortDecimalUntil(
      q, [](const char*) { return false; }, out);
}

// Text_ParseF32 with the short plain decimals read inline: for readers that
// take a number from most attributes.
[[gnu::always_inline]] inline bool Text_ParseF32Inline(std::string_view s, float& out) {
  float v;
  const char* e = s.data() + s.size();
  if (!s.empty() && s[0] != '+' && Text_ShortDecimal(s.data(), e, v) == e) {
    out = v;
    return true;
  }
  return Text_ParseF32(s, out);
}

// The integer rule: optional "+" or "-", an optional base prefix 0b, 0o, 0d,
// 0z or 0x (bases 2, 8, 10, 12, 16), digits; "_" between digits is skipped.
// Values beyond 64 bits do not read.
bool Text_ParseInt(std::string_view s, int64_t& out);
// The same with plain decimals of up to 18 digits ("-12") read inline.
inline bool Text_ParseIntInline(std::string_view s, int64_t& out) {
  const char* q = s.data();
  const char* const e = q + s.size();
  const bool neg = q != e && *q == '-';
  q += neg;
  uint64_t v = 0;
  unsigned d;
  const char* digits = q;
  while (q != e && (d = static_cast<unsigned>(static_cast<unsigned char>(*q) - '0')) <= 9 && q - digits < 18) {
    v = v * 10 + d;
    q++;
  }
  if (q == e && q != digits) {
    out = neg ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
    return true;
  }
  return Text_ParseInt(s, out);
}

// "true" or "1".
inline bool Text_ParseBool(std::string_view s) { return s == "true" || s == "1"; }

// "#rrggbb" (alpha 255) or "#rrggbbaa"; anything else fails with (0,0,0,0).
bool ParseColor(std::string_view s, Color& out);
std::string FormatColor(Color c);

// "all" or layer numbers 1..64 separated by spaces or commas.
uint64_t Text_ParseLayerSet(std::string_view s);
// Names separated by commas, trimmed, empty names dropped.
std::vector<std::string> Text_ParseNameList(std::string_view s);
// The same into an existing list, reusing the storage of its names.
void Text_ParseNameListInto(std::string_view s, std::vector<std::string>& out);
// Pairs "x,y" separated by white space; pairs that do not read are skipped.
// Returns whether every pair read.
bool Text_ParsePointList(std::string_view s, std::vector<Vec2>& out);
// The same for a text whose bytes after it may be read up to one that no
// number takes (a value of the compact document): its numbers are read
// without an end test at each digit.
bool Text_ParsePointListFollowed(std::string_view s, std::vector<Vec2>& out);
// Integers separated by white space; pieces that do not read are skipped.
std::vector<int64_t> Text_ParseIntList(std::string_view s);

// Calls fn(piece) for each piece of s split at runs of white space.
template <class Fn>
void Text_ForEachField(std::string_view s, Fn&& fn) {
  size_t i = 0, n = s.size();
  while (i < n) {
    size_t w;
    while (i < n && (w = Text_SpaceAt(s, i)) != 0) i += w;
    if (i >= n) break;
    size_t start = i;
    while (i < n && Text_SpaceAt(s, i) == 0) i++;
    fn(s.substr(start, i - start));
  }
}

// Calls fn(piece) for each piece of s split at white space and commas. A run
// of white space holding at most one comma is one separator, so "0, 1 ,2"
// gives three pieces; every further comma, and a comma at either end, leaves
// an empty piece ("0,,1" and "0, ,1" give "0", "", "1"; "0," gives "0", "").
template <class Fn>
void Text_ForEachListPiece(std::string_view s, Fn&& fn) {
  size_t i = 0, n = s.size();
  auto skipSpace = [&] {
    size_t w;
    while (i < n && (w = Text_SpaceAt(s, i)) != 0) i += w;
  };
  skipSpace();
  if (i >= n) return;
  while (true) {
    size_t start = i;
    while (i < n && s[i] != ',' && Text_SpaceAt(s, i) == 0) i++;
    fn(s.substr(start, i - start));
    skipSpace();
    if (i >= n) return;
    if (s[i] == ',') {
      i++;
      skipSpace();
    }
  }
}

// Float to integer conversions from data clamp first.
int64_t Number_ClampToI64(double v);

}  // namespace ambervane

namespace ambervane {

// An attribute value for the engine's XML writers: markup characters as
// entities; tabs and line breaks as character references, which an
// attribute-normalising reader keeps; with `keepSpaces`, also the spaces
// such a reader would drop or merge (leading, trailing, doubled). Bytes that
// aren't UTF-8, and control characters XML can't carry, become U+FFFD.
std::string Xml_EscapeAttribute(std::string_view text, bool keepSpaces);

// Shortest decimal text that reads back as the same value: plain notation
// when the decimal exponent is from -4 to 5, else "d.ddde+XX"; "NaN",
// "+Inf" and "-Inf" for the special values.
std::string Text_FormatF32(float v);
std::string Text_FormatF64(double v);

}  // namespace ambervane
