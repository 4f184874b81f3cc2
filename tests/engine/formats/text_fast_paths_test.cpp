// The quick ways of reading number and point-list texts and value names give
// what the general ways give, bit for bit: the general ways are written out
// here as the readers had them before the quick ways (or called, where they
// are still there), and both read tables of edge cases and many random texts.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/formats/enum_lookup.h"
#include "engine/formats/text_forms.h"
#include "engine/records/enums.h"

using namespace ambervane;

namespace {

// The float reading as it was: short decimals of at most 7 digits divided by
// a power of ten, everything else through from_chars.
template <class F>
bool ReferenceParse(std::string_view s, F& out) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = b + s.size();
  if (*b == '+') {
    b++;
    if (b == e || *b == '-' || *b == '+') return false;
  }
  {
    const char* q = b;
    bool neg = false;
    if (q != e && *q == '-') {
      neg = true;
      q++;
    }
    bool leadingDigit = q != e && static_cast<unsigned>(static_cast<unsigned char>(*q) - '0') < 10;
    uint32_t m = 0;
    int digits = 0, fraction = -1;
    for (; q != e && digits <= 7; q++) {
      unsigned d = static_cast<unsigned char>(*q) - '0';
      if (d < 10) {
        m = m * 10 + d;
        digits++;
        if (fraction >= 0) fraction++;
      } else if (*q == '.' && fraction < 0) {
        fraction = 0;
      } else {
        break;
      }
    }
    if (q == e && leadingDigit && digits <= 7 && fraction != 0) {
      static constexpr F kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
      F f = static_cast<F>(m);
      if (fraction > 0) f /= kPow10[fraction];
      out = neg ? -f : f;
      return true;
    }
  }
  F v{};
  auto r = std::from_chars(b, e, v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != e) return false;
  out = v;
  return true;
}

// The point-list reading as it was: each field split at its first comma and
// both halves read by Text_ParseF32.
bool ReferencePointList(std::string_view s, std::vector<Vec2>& out) {
  bool all = true;
  Text_ForEachField(s, [&](std::string_view field) {
    size_t comma = field.find(',');
    Vec2 p;
    if (comma == std::string_view::npos || !Text_ParseF32(field.substr(0, comma), p.x) ||
        !Text_ParseF32(field.substr(comma + 1), p.y)) {
      all = false;
      return;
    }
    out.push_back(p);
  });
  return all;
}

template <class F>
bool SameBits(F a, F b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Both readings of one text agree on success and, bit for bit, on the value;
// a text that does not read leaves the value as it was.
template <class F, class Parse>
void ExpectSameAsReference(const std::string& text, Parse parse) {
  F ref = F(-12345.5), got = F(-12345.5);
  bool refOk = ReferenceParse(text, ref);
  bool gotOk = parse(text, got);
  ASSERT_EQ(gotOk, refOk) << '"' << text << '"';
  ASSERT_TRUE(SameBits(got, ref)) << '"' << text << "\" " << got << " vs " << ref;
}

void ExpectBothWidths(const std::string& text) {
  ExpectSameAsReference<float>(text, [](std::string_view s, float& v) { return Text_ParseF32(s, v); });
  ExpectSameAsReference<double>(text, [](std::string_view s, double& v) { return Text_ParseF64(s, v); });
  // The inline reading the node reader uses on parsed values.
  ExpectSameAsReference<float>(text, [](std::string_view s, float& v) { return Text_ParseF32Inline(s, v); });
}

// Decimal texts of many shapes: sign, leading zeros, integer and fraction
// digits of every length around the limits of the quick way, exponents.
std::string RandomDecimal(std::mt19937_64& rng) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
  std::string s;
  switch (pick(6)) {
    case 0: s += '-'; break;
    case 1: s += '+'; break;
    default: break;
  }
  int zeros = pick(4) == 0 ? pick(4) : 0;
  s.append(static_cast<size_t>(zeros), '0');
  int intDigits = pick(12);
  for (int k = 0; k < intDigits; k++) s += static_cast<char>('0' + pick(10));
  if (pick(3) != 0) {
    s += '.';
    int fracDigits = pick(14);
    for (int k = 0; k < fracDigits; k++) s += static_cast<char>('0' + pick(10));
  }
  if (pick(8) == 0) {
    s += pick(2) ? 'e' : 'E';
    if (pick(2)) s += pick(2) ? '-' : '+';
    int expDigits = pick(3);
    for (int k = 0; k < expDigits; k++) s += static_cast<char>('0' + pick(10));
  }
  return s;
}

// Texts from the bytes numbers are made of and a few that break them.
std::string RandomBytes(std::mt19937_64& rng, const std::vector<std::string>& alphabet, size_t maxPieces) {
  std::string s;
  size_t pieces = rng() % (maxPieces + 1);
  for (size_t k = 0; k < pieces; k++) s += alphabet[rng() % alphabet.size()];
  return s;
}

}  // namespace

TEST(TextFastPaths, FloatsReadAsBefore) {
  const char* table[] = {
      "0",
      "-0",
      "+0",
      "0.0",
      "-0.0",
      "00",
      "007",
      "0.5",
      "-0.5",
      "+2.5",
      "1.",
      "-1.",
      ".5",
      "-.5",
      "+.5",
      "1e3",
      "1E3",
      "1e-3",
      "1e+3",
      "1e",
      "1e+",
      "-",
      "+",
      "+-1",
      "-+1",
      "--1",
      "++1",
      ".",
      "-.",
      "1..2",
      "1.2.3",
      "1,5",
      " 1",
      "1 ",
      "12px",
      "0x10",
      "inf",
      "-inf",
      "+inf",
      "Inf",
      "+Inf",
      "-Inf",
      "infinity",
      "INF",
      "nan",
      "NaN",
      "-nan",
      "+NaN",
      "nan(123)",
      "16777215",
      "16777216",
      "16777217",
      "-16777215",
      "-16777216",
      "1677721.5",
      "1677721.6",
      "167772.16",
      "1.6777215",
      "1.6777216",
      "0.16777215",
      "9999999",
      "99999999",
      "999999999",
      "0.1",
      "0.2",
      "0.3",
      "0.7",
      "0.123456789",
      "0.1234567891",
      "0.12345678912",
      "1.0000000001",
      "0.0000000001",
      "0.00000000001",
      "000000000000000000001",
      "0.000000000000000000001",
      "1.0000000000000000000000",
      "9007199254740991",
      "9007199254740992",
      "9007199254740993",
      "900719925474099.1",
      "0.0000000000000000000001",
      "0.00000000000000000000001",
      "3.4028235e38",
      "3.5e38",
      "1e39",
      "1e-46",
      "1e-40",
      "123456789012345678901234567890",
      "1\xC2\xA0",
      "\xE3\x80\x80"
      "1",
      "1_000",
      "١",
  };
  for (const char* text : table) ExpectBothWidths(text);
  std::mt19937_64 rng(20261219);
  for (int i = 0; i < 200000; i++) ExpectBothWidths(RandomDecimal(rng));
  const std::vector<std::string> alphabet = {
      "0",   "1",   "5",   "9",   "0", "7", ".", "-", "+",        "e",    "E",
      "inf", "nan", "Inf", "NaN", "x", " ", ",", "_", "\xC2\xA0", "\xFF", std::string(1, '\0')};
  for (int i = 0; i < 200000; i++) ExpectBothWidths(RandomBytes(rng, alphabet, 12));
  // Every integer and fraction length around the quick way's limits, for
  // mantissas on both sides of 2^24 and 2^53.
  for (uint64_t m : {uint64_t{1}, uint64_t{9}, uint64_t{123457}, uint64_t{16777215}, uint64_t{16777216},
                     uint64_t{16777217}, uint64_t{33554431}, uint64_t{9007199254740991}, uint64_t{9007199254740992}}) {
    std::string digits = std::to_string(m);
    for (size_t point = 0; point <= digits.size(); point++)
      for (size_t zeros = 0; zeros < 14; zeros++) {
        std::string text = digits.substr(0, point);
        if (text.empty()) text = "0";
        text += '.';
        text.append(zeros, '0');
        text += digits.substr(point);
        ExpectBothWidths(text);
        ExpectBothWidths("-" + text);
      }
  }
}

TEST(TextFastPaths, PointListsReadAsBefore) {
  const char* table[] = {
      "0,0 16,0 16,16",
      " 1,2\t3,4 ",
      "1,2\xE3\x80\x80"
      "3,4",
      "1,2\xC2\xA0"
      "3,4",
      "1,2,3 4,5",
      "1,x 2,3",
      "1, 2",
      "",
      " ",
      ",",
      "1,",
      ",1",
      "1,2,",
      "-1,-2",
      "+1,+2",
      "1e3,2",
      "1,2e3",
      "1.5,2.5\n3.25,4.125",
      "1.,2",
      "1,2.",
      ".5,.5",
      "16777217,1",
      "1,16777217",
      "0.12345678901,1",
      "inf,nan",
      "1,2x",
      "1,2\xFF",
      "1,2\r\n3,4\v5,6\f7,8",
      "1,2\xE2\x80\xA8"
      "3,4",
  };
  std::vector<std::string> texts(std::begin(table), std::end(table));
  std::mt19937_64 rng(1219);
  const std::vector<std::string> alphabet = {"0",   "1", "2", "9", "16", ".",  ".5",           ",",        ",", "-",
                                             "+",   "e", " ", " ", "\t", "\n", "\xE3\x80\x80", "\xC2\xA0", "x", "inf",
                                             "\xFF"};
  for (int i = 0; i < 100000; i++) texts.push_back(RandomBytes(rng, alphabet, 16));
  for (int i = 0; i < 20000; i++) {
    std::string text;
    int points = static_cast<int>(rng() % 6);
    for (int k = 0; k < points; k++) {
      text += RandomDecimal(rng) + "," + RandomDecimal(rng);
      text += alphabet[12 + rng() % 6];
    }
    texts.push_back(text);
  }
  // The text alone, and as a document value with more of a number after it
  // (a value shortened by its references leaves its old digits behind).
  struct Way {
    const char* what;
    bool followed;
    const char* after;
  } ways[] = {{"alone", false, ""},
              {"followed by a quote", true, "\""},
              {"followed by digits", true, "5.25,7\""},
              {"followed by digits and a space", true, "25 3,4\""}};
  for (const std::string& text : texts) {
    for (const Way& way : ways) {
      const std::string storage = text + way.after;
      const std::string_view value(storage.data(), text.size());
      // Into an empty list and after what a list already holds.
      for (size_t before : {0, 3}) {
        std::vector<Vec2> ref(before, Vec2{7, 8}), got(before, Vec2{7, 8});
        bool refAll = ReferencePointList(text, ref);
        bool gotAll = way.followed ? Text_ParsePointListFollowed(value, got) : Text_ParsePointList(value, got);
        ASSERT_EQ(gotAll, refAll) << '"' << text << "\" " << way.what;
        ASSERT_EQ(got.size(), ref.size()) << '"' << text << "\" " << way.what;
        for (size_t k = 0; k < got.size(); k++) {
          ASSERT_TRUE(SameBits(got[k].x, ref[k].x) && SameBits(got[k].y, ref[k].y))
              << '"' << text << "\" " << way.what << " point " << k;
        }
      }
    }
  }
}

namespace {

// Every name of E, and texts near them (cut, extended, another case, other
// ends), read as Enum_FromName reads them.
template <class E>
void ExpectNamesAsEnumFromName(std::mt19937_64& rng) {
  std::vector<std::string> texts = {"", " ", "x", "\xFF"};
  for (const auto& e : EnumTraits<E>::entries) {
    std::string name(e.name);
    texts.push_back(name);
    texts.push_back(name + " ");
    texts.push_back(" " + name);
    texts.push_back(name + name);
    texts.push_back(name.substr(0, name.size() - 1));
    texts.push_back(name.substr(1));
    std::string other = name;
    other[rng() % other.size()] ^= 0x20;
    texts.push_back(other);
    other = name;
    other.back() = static_cast<char>('a' + rng() % 26);
    texts.push_back(other);
  }
  for (const std::string& text : texts) {
    E ref = E{}, got = E{};
    bool refOk = Enum_FromName(text, ref);
    bool gotOk = Enum_FindName(text, got);
    ASSERT_EQ(gotOk, refOk) << EnumTraits<E>::typeName << " \"" << text << '"';
    ASSERT_EQ(got, ref) << EnumTraits<E>::typeName << " \"" << text << '"';
  }
}

}  // namespace

TEST(TextFastPaths, ValueNamesReadAsEnumFromName) {
  std::mt19937_64 rng(45);
  ExpectNamesAsEnumFromName<SceneNodeKind>(rng);
  ExpectNamesAsEnumFromName<SceneNodeCategory>(rng);
  ExpectNamesAsEnumFromName<ProcessMode>(rng);
  ExpectNamesAsEnumFromName<BlendMode>(rng);
  ExpectNamesAsEnumFromName<RenderLayer>(rng);
  ExpectNamesAsEnumFromName<LightKind>(rng);
  ExpectNamesAsEnumFromName<LineJoint>(rng);
  ExpectNamesAsEnumFromName<AnimationPlayMode>(rng);
  ExpectNamesAsEnumFromName<CollisionShapeKind>(rng);
  ExpectNamesAsEnumFromName<JointKind>(rng);
  ExpectNamesAsEnumFromName<EaseType>(rng);
  ExpectNamesAsEnumFromName<UIAnchor>(rng);
  ExpectNamesAsEnumFromName<UILayout>(rng);
  ExpectNamesAsEnumFromName<ParticleShape>(rng);
  ExpectNamesAsEnumFromName<TransitionKind>(rng);
  ExpectNamesAsEnumFromName<Key>(rng);
}

namespace {

// The colour reading as it was: digit by digit through the integer rule's
// digit values.
bool ReferenceColor(std::string_view s, Color& out) {
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
  };
  out = Color{0, 0, 0, 0};
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  uint32_t v = 0;
  for (size_t i = 1; i < s.size(); i++) {
    int d = digit(s[i]);
    if (d >= 16) return false;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  if (s.size() == 7) {
    out = Color{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255};
  } else {
    out = Color{uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  }
  return true;
}

}  // namespace

// Every byte in every place of a colour, and random texts of hexadecimal
// digits and their neighbours.
TEST(TextFastPaths, ColoursReadAsBefore) {
  std::vector<std::string> texts;
  for (std::string base : {"#0123abCD", "#a1B2c3", "#fFfFfF", "#00000000"})
    for (size_t i = 0; i < base.size(); i++)
      for (int c = 0; c < 256; c++) {
        std::string t = base;
        t[i] = static_cast<char>(c);
        texts.push_back(t);
      }
  std::mt19937_64 rng(7);
  const std::string alphabet = "#0123456789abcdefABCDEFgGzZ/:@`'";
  for (int i = 0; i < 100000; i++) {
    std::string t(7 + 2 * (rng() % 2) + (rng() % 8 == 0 ? 1 : 0), '#');
    for (size_t k = rng() % 4 == 0 ? 0 : 1; k < t.size(); k++) t[k] = alphabet[rng() % alphabet.size()];
    texts.push_back(t);
  }
  for (const std::string& t : texts) {
    Color ref{1, 2, 3, 4}, got{5, 6, 7, 8};
    bool refOk = ReferenceColor(t, ref);
    ASSERT_EQ(ParseColor(t, got), refOk) << '"' << t << '"';
    ASSERT_EQ(got, ref) << '"' << t << '"';
  }
}

namespace {

// The integer reading as it was, with its overflow test by division.
bool ReferenceInt(std::string_view s, int64_t& out) {
  auto digitValue = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
  };
  size_t i = 0, n = s.size();
  bool neg = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) {
    neg = s[i] == '-';
    i++;
  }
  int base = 10;
  if (i + 1 < n && s[i] == '0') {
    switch (s[i + 1]) {
      case 'b': base = 2, i += 2; break;
      case 'o': base = 8, i += 2; break;
      case 'd': base = 10, i += 2; break;
      case 'z': base = 12, i += 2; break;
      case 'x': base = 16, i += 2; break;
      default: break;
    }
  }
  uint64_t v = 0;
  bool any = false;
  const uint64_t limit = neg ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  for (; i < n; i++) {
    char c = s[i];
    if (c == '_') {
      if (!any || i + 1 >= n || digitValue(s[i + 1]) >= base) return false;
      continue;
    }
    int d = digitValue(c);
    if (d >= base) return false;
    if (v > (limit - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) return false;
    v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    any = true;
  }
  if (!any) return false;
  out = neg ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
  return true;
}

}  // namespace

// Integers of every base around the 64-bit limits, and random texts.
TEST(TextFastPaths, IntegersReadAsBefore) {
  std::vector<std::string> texts = {"",    "-",   "+",    "0",     "-0",  "007", "0x",   "0x1",  "0b102",
                                    "0z",  "0zb", "0zBB", "1_000", "_1",  "1_",  "1__0", "0x_1", "0xff_ff",
                                    "--1", "-+1", "1-",   "12 ",   " 12", "1.0", "1e3"};
  // Plain decimals of every length around the 18 digits read in place.
  for (int digits = 1; digits <= 21; digits++)
    for (const char* sign : {"", "-"}) {
      texts.push_back(sign + std::string(static_cast<size_t>(digits), '9'));
      texts.push_back(sign + std::string("1") + std::string(static_cast<size_t>(digits - 1), '0'));
    }
  auto inBase = [](uint64_t v, int base) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    do {
      s.insert(s.begin(), digits[v % static_cast<uint64_t>(base)]);
      v /= static_cast<uint64_t>(base);
    } while (v);
    return s;
  };
  const std::pair<const char*, int> prefixes[] = {{"", 10}, {"0b", 2}, {"0o", 8}, {"0d", 10}, {"0z", 12}, {"0x", 16}};
  for (uint64_t edge : {uint64_t{1} << 63, (uint64_t{1} << 63) - 1, uint64_t{0}, ~uint64_t{0}})
    for (int64_t delta = -3; delta <= 3; delta++)
      for (const auto& [prefix, base] : prefixes)
        for (const char* sign : {"", "-", "+"}) {
          std::string digits = inBase(edge + static_cast<uint64_t>(delta), base);
          texts.push_back(sign + std::string(prefix) + digits);
          texts.push_back(sign + std::string(prefix) + digits + "0");
          texts.push_back(sign + std::string(prefix) + "000" + digits);
        }
  std::mt19937_64 rng(64);
  const std::vector<std::string> alphabet = {"0", "1", "7", "9", "a", "f", "z", "_", "-", "+", "0x", "0b", "99999"};
  for (int i = 0; i < 200000; i++) texts.push_back(RandomBytes(rng, alphabet, 10));
  for (const std::string& t : texts) {
    int64_t ref = 123, got = 123;
    bool refOk = ReferenceInt(t, ref);
    ASSERT_EQ(Text_ParseInt(t, got), refOk) << '"' << t << '"';
    ASSERT_EQ(got, ref) << '"' << t << '"';
    int64_t inlined = 123;
    ASSERT_EQ(Text_ParseIntInline(t, inlined), refOk) << '"' << t << '"';
    ASSERT_EQ(inlined, ref) << '"' << t << '"';
  }
}

// Name lists read into empty, shorter and longer lists give the names a
// fresh split gives, whatever room the list had.
TEST(TextFastPaths, NameListsReadAsBefore) {
  auto reference = [](std::string_view s) {
    std::vector<std::string> names;
    size_t i = 0;
    while (true) {
      size_t c = s.find(',', i);
      std::string_view piece = Text_Trim(s.substr(i, c == std::string_view::npos ? std::string_view::npos : c - i));
      if (!piece.empty()) names.emplace_back(piece);
      if (c == std::string_view::npos) break;
      i = c + 1;
    }
    return names;
  };
  std::mt19937_64 rng(99);
  const std::vector<std::string> alphabet = {"a",
                                             "bb",
                                             "enemies",
                                             ",",
                                             ",",
                                             " ",
                                             "\t",
                                             "\xE3\x80\x80",
                                             "\xC2\xA0",
                                             "x y",
                                             "a-long-name-past-the-small-string-size"};
  std::vector<std::string> texts = {"", ",", ",,", "a", "a,", ",a", " a , b ,,c "};
  for (int i = 0; i < 20000; i++) texts.push_back(RandomBytes(rng, alphabet, 12));
  texts.push_back(std::string(100, ','));
  texts.push_back(std::string(100, 'a') + std::string(70, ',') + "b");
  for (const std::string& text : texts) {
    const std::vector<std::string> want = reference(text);
    // Names from before that are short, and long enough to take any name of
    // the alphabet in the storage they have.
    for (const std::string filler : {"from before", "a name from before, long enough for all"})
      for (size_t before : {0, 1, 3, 80}) {
        std::vector<std::string> got(before, filler);
        if (before == 1) got.reserve(40);
        Text_ParseNameListInto(text, got);
        ASSERT_EQ(got, want) << '"' << text << "\" into " << before << " of \"" << filler << '"';
      }
  }
}
