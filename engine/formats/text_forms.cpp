// Number, colour and list texts of the engine's file formats.
#include "engine/formats/text_forms.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/case_fold.h"
#include "base/short_text.h"
#include "base/utf8.h"

namespace ambervane {

// The one white-space set and decoder of the tree (base), so the formats trim
// exactly what the editor's name checks call white space.
size_t Text_SpaceAtWide(std::string_view s, size_t i) {
  const Utf8_Decoded d = utf8_decode(s, i);
  return Unicode_IsSpace(char32_t(d.cp)) ? size_t(d.width) : 0;
}

std::string_view Text_Trim(std::string_view s) { return Text_TrimSpace(s); }

template <class F>
static bool parseFloat(std::string_view s, F& out) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = b + s.size();
  if (*b == '+') {
    b++;
    if (b == e || *b == '-' || *b == '+') return false;
  }
  F v{};
  if (Text_ShortDecimal(b, e, v) == e) {
    out = v;
    return true;
  }
  auto r = std::from_chars(b, e, v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != e) return false;
  out = v;
  return true;
}

bool Text_ParseF32(std::string_view s, float& out) { return parseFloat(s, out); }
bool Text_ParseF64(std::string_view s, double& out) { return parseFloat(s, out); }

static constexpr int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

bool Text_ParseInt(std::string_view s, int64_t& out) {
  size_t i = 0, n = s.size();
  bool neg = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) {
    neg = s[i] == '-';
    i++;
  }
  int base = 10;
  if (i + 1 < n && s[i] == '0') {
    switch (s[i + 1]) {
      case 'b':
        base = 2;
        i += 2;
        break;
      case 'o':
        base = 8;
        i += 2;
        break;
      case 'd':
        base = 10;
        i += 2;
        break;
      case 'z':
        base = 12;
        i += 2;
        break;
      case 'x':
        base = 16;
        i += 2;
        break;
      default: break;
    }
  }
  uint64_t v = 0;
  bool any = false;
  const uint64_t limit = neg ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  for (; i < n; i++) {
    char c = s[i];
    if (c == '_') {
      // A separator between two digits only: "1_000" reads, "_1", "1_",
      // "1__0" and "0x_1" do not.
      if (!any || i + 1 >= n || digitValue(s[i + 1]) >= base) return false;
      continue;
    }
    int d = digitValue(c);
    if (d >= base) return false;
    // v * base + d over the limit, without a division per digit.
    uint64_t next;
    if (__builtin_mul_overflow(v, static_cast<uint64_t>(base), &next) ||
        __builtin_add_overflow(next, static_cast<uint64_t>(d), &next) || next > limit)
      return false;
    v = next;
    any = true;
  }
  if (!any) return false;
  out = neg ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
  return true;
}

// Hexadecimal digit values by byte; 0xFF for bytes that are none.
static constexpr auto kHexDigit = [] {
  std::array<uint8_t, 256> t{};
  t.fill(0xFF);
  for (int c = 0; c < 256; c++)
    if (digitValue(static_cast<char>(c)) < 16)
      t[static_cast<size_t>(c)] = static_cast<uint8_t>(digitValue(static_cast<char>(c)));
  return t;
}();

bool ParseColor(std::string_view s, Color& out) {
  out = Color{0, 0, 0, 0};
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  // All digits first, one test at the end: a byte that is no digit sets the
  // high bit. A channel at a time, without a loop over the length.
  unsigned bad = 0;
  auto channel = [&](size_t i) {
    const unsigned hi = kHexDigit[static_cast<unsigned char>(s[i])],
                   lo = kHexDigit[static_cast<unsigned char>(s[i + 1])];
    bad |= hi | lo;
    return static_cast<uint8_t>((hi & 15) << 4 | (lo & 15));
  };
  const Color c{channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : uint8_t{255}};
  if (bad & 0x80) return false;
  out = c;
  return true;
}

std::string FormatColor(Color c) {
  static const char hex[] = "0123456789abcdef";
  std::string s = "#";
  auto put = [&](uint8_t v) {
    s += hex[v >> 4];
    s += hex[v & 15];
  };
  put(c.r);
  put(c.g);
  put(c.b);
  if (c.a != 255) put(c.a);
  return s;
}

uint64_t Text_ParseLayerSet(std::string_view s) {
  s = Text_Trim(s);
  if (s == "all") return ~uint64_t{0};
  uint64_t bits = 0;
  Text_ForEachListPiece(s, [&](std::string_view piece) {
    int64_t v;
    if (!piece.empty() && Text_ParseInt(piece, v) && v >= 1 && v <= 64) bits |= uint64_t{1} << (v - 1);
  });
  return bits;
}

// A piece that starts and ends with printable ASCII has no white space to
// trim: the common case, taken without decoding.
static std::string_view trimPiece(std::string_view piece) {
  if (!piece.empty()) {
    unsigned char a = static_cast<unsigned char>(piece.front()), b = static_cast<unsigned char>(piece.back());
    if (a > 0x20 && a < 0x7F && b > 0x20 && b < 0x7F) return piece;
  }
  return Text_Trim(piece);
}

void Text_ParseNameListInto(std::string_view s, std::vector<std::string>& out) {
  size_t used = 0;
  size_t i = 0;
  while (true) {
    size_t c = s.find(',', i);
    std::string_view piece = trimPiece(s.substr(i, c == std::string_view::npos ? std::string_view::npos : c - i));
    if (!piece.empty()) {
      if (used < out.size()) {
        Text_AssignInPlace(out[used], piece);
      } else {
        // A full list makes room for every piece left at once (at most one
        // more than the commas left) rather than growing piece by piece;
        // only for short lists, so that a text of commas cannot make room
        // for what it never fills.
        if (out.size() == out.capacity()) {
          size_t want = used + 1 + (c == std::string_view::npos ? 0 : 1 + Text_CountByte(s.substr(c + 1), ','));
          if (want <= 64) out.reserve(want);
        }
        out.emplace_back(piece);
      }
      used++;
    }
    if (c == std::string_view::npos) break;
    i = c + 1;
  }
  out.resize(used);
}

std::vector<std::string> Text_ParseNameList(std::string_view s) {
  std::vector<std::string> out;
  Text_ParseNameListInto(s, out);
  return out;
}

// Fields split at white space as Text_ForEachField splits them, each "x,y"
// at its first comma, in one pass over the text. `Followed`: the bytes after
// the text may be read, and its short decimals are read without an end test
// at each digit (one that runs past the end is read the general way).
template <bool Followed>
static bool parsePointList(std::string_view s, std::vector<Vec2>& out) {
  bool all = true;
  const size_t n = s.size();
  // Room for as many pairs as the text could hold (one comma and "0,0" with
  // a separator each), so that the list is made once: never more than the
  // points the text could give. A list that already has room for every
  // pair the text's length allows needs no count.
  const size_t most = (n + 1) / 4;
  if (out.capacity() - out.size() < most) out.reserve(out.size() + std::min(Text_CountByte(s, ','), most));
  const char* const text = s.data();
  const char* const end = text + n;
  auto asciiSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  const char* p = text;
  while (p != end) {
    if (asciiSpace(*p)) {
      p++;
      continue;
    }
    if (static_cast<unsigned char>(*p) >= 0x80) {
      if (const size_t w = Text_SpaceAtWide(s, static_cast<size_t>(p - text))) {
        p += w;
        continue;
      }
    }
    // Most fields are two short decimals: "x" up to a comma, "y" up to an
    // ASCII space or the end. Each then is the whole of its piece of the
    // field, so it reads as Text_ParseF32 reads that piece.
    // The two numbers are put together in registers: a point stored to
    // memory a half at a time and read back whole stalls the processor.
    auto shortDecimal = [end](const char* q, float& v) {
      if constexpr (Followed)
        return Text_ShortDecimalFollowed(q, v);
      else
        return Text_ShortDecimal(q, end, v);
    };
    float px, py;
    if (const char* x = shortDecimal(p, px); x && x < end && *x == ',') {
      if (const char* y = shortDecimal(x + 1, py); y && (y == end || (y < end && asciiSpace(*y)))) {
        out.push_back(Vec2{px, py});
        // The space after it (if any) is passed over here.
        p = y == end ? y : y + 1;
        continue;
      }
    }
    // Any other field: up to the next white space, split at its first comma.
    const size_t start = static_cast<size_t>(p - text);
    size_t i = start;
    size_t comma = std::string_view::npos;
    while (i < n && Text_SpaceAt(s, i) == 0) {
      if (s[i] == ',' && comma == std::string_view::npos) comma = i;
      i++;
    }
    p = text + i;
    if (comma == std::string_view::npos || !Text_ParseF32(s.substr(start, comma - start), px) ||
        !Text_ParseF32(s.substr(comma + 1, i - comma - 1), py)) {
      all = false;
      continue;
    }
    out.push_back(Vec2{px, py});
  }
  return all;
}

bool Text_ParsePointList(std::string_view s, std::vector<Vec2>& out) { return parsePointList<false>(s, out); }

bool Text_ParsePointListFollowed(std::string_view s, std::vector<Vec2>& out) { return parsePointList<true>(s, out); }

std::vector<int64_t> Text_ParseIntList(std::string_view s) {
  std::vector<int64_t> out;
  Text_ForEachField(s, [&](std::string_view piece) {
    int64_t v;
    if (Text_ParseInt(piece, v)) out.push_back(v);
  });
  return out;
}

int64_t Number_ClampToI64(double v) {
  if (std::isnan(v)) return 0;
  if (v <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  if (v >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(v);
}

}  // namespace ambervane

namespace ambervane {

template <class F>
static std::string formatShortest(F v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
  if (v == 0) return std::signbit(v) ? "-0" : "0";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<size_t>(r.ptr - buf));
  size_t e = sci.find('e');
  int exp = 0;
  std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exp);
  if (exp < -4 || exp > 5) return std::string(sci);
  std::string out;
  std::string_view mant = sci.substr(0, e);
  bool neg = mant[0] == '-';
  if (neg) {
    out += '-';
    mant.remove_prefix(1);
  }
  std::string digits;
  for (char c : mant)
    if (c != '.') digits += c;
  if (exp < 0) {
    out += "0.";
    out.append(static_cast<size_t>(-exp - 1), '0');
    out += digits;
  } else {
    size_t intLen = static_cast<size_t>(exp) + 1;
    if (digits.size() <= intLen) {
      out += digits;
      out.append(intLen - digits.size(), '0');
    } else {
      out += digits.substr(0, intLen);
      out += '.';
      out += digits.substr(intLen);
    }
  }
  return out;
}

std::string Text_FormatF32(float v) { return formatShortest(v); }

std::string Xml_EscapeAttribute(std::string_view text, bool keepSpaces) {
  std::string out;
  out.reserve(text.size() + 8);
  size_t i = 0;
  while (i < text.size()) {
    Utf8_Decoded d = utf8_decode(text, i);
    if ((d.cp == Replacement_Character && d.width == 1) ||
        (d.cp < 0x20 && d.cp != '\t' && d.cp != '\n' && d.cp != '\r')) {
      out += "\xEF\xBF\xBD";
      i += 1;
      continue;
    }
    switch (d.cp) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      case ' ': out += keepSpaces && (i == 0 || i + 1 == text.size() || text[i - 1] == ' ') ? "&#32;" : " "; break;
      default: out.append(text.substr(i, size_t(d.width)));
    }
    i += size_t(d.width);
  }
  return out;
}
std::string Text_FormatF64(double v) { return formatShortest(v); }

}  // namespace ambervane
