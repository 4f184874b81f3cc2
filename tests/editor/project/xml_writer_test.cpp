// XML writing helpers: float text, escaping, element frame, FNV-1a.
#include "editor/project/xml_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using namespace ambervane_editor;

TEST(XmlWriter, FloatTextForms) {
  struct Row {
    float v;
    const char* text;
  };
  const Row rows[] = {
      {1280.f, "1280"},
      {0.5f, "0.5"},
      {0.707f, "0.707"},
      {-1.f, "-1"},
      {0.0001f, "0.0001"},
      {0.00001f, "1e-05"},
      {123456.5f, "123456.5"},
      {1000000.f, "1e+06"},
      {1234567.f, "1.234567e+06"},
      {0.f, "0"},
      {980.f, "980"},
      {0.1f, "0.1"},
      {100.f, "100"},
      {33.333f, "33.333"},
      {1e-10f, "1e-10"},
      {3.4028235e38f, "3.4028235e+38"},
      {0.6f, "0.6"},
      {999999.f, "999999"},
      {0.00012345f, "0.00012345"},
      {-0.25f, "-0.25"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {std::numeric_limits<float>::infinity(), "+Inf"},
      {-std::numeric_limits<float>::infinity(), "-Inf"},
      {1e-45f, "1e-45"},
  };
  for (const auto& r : rows) EXPECT_EQ(Xml_FormatF32(r.v), r.text) << r.text;
}

TEST(XmlWriter, FloatTextRoundTrips) {
  // Every written text must read back to the same 32-bit value.
  uint32_t bits = 0x3f000001u;
  for (int i = 0; i < 20000; ++i) {
    bits = bits * 1664525u + 1013904223u;
    float v;
    std::memcpy(&v, &bits, 4);
    if (!std::isfinite(v)) continue;
    std::string s = Xml_FormatF32(v);
    float back = std::strtof(s.c_str(), nullptr);
    ASSERT_EQ(std::memcmp(&back, &v, 4), 0) << s;
  }
}

TEST(XmlWriter, Escaping) {
  struct Row {
    std::string in;
    std::string out;
  };
  const Row rows[] = {
      {"a&b\"c'd<e>f", "a&amp;b&quot;c&apos;d&lt;e&gt;f"},
      // Raw LF/TAB/CR would be normalised to spaces by any reader: character references.
      {"x\ny\tz\rw", "x&#10;y&#9;z&#13;w"},
      {std::string("\xC3\x28", 2), "\xEF\xBF\xBD("},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
      {std::string("a\x01"
                   "b\x00"
                   "c",
                   5),
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD"
       "c"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // encoded surrogate
      {"\xEF\xBF\xBE", "\xEF\xBF\xBD"},                          // U+FFFE is not an XML char
      {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // truncated sequence
      {"", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(EscapeXML(r.in), r.out) << r.in;
}

TEST(XmlWriter, ElementFrame) {
  XmlWriter w = xmlWriter();
  Xml_Open(w, "root");
  Xml_AttrInt(w, "n", -3);
  Xml_EndOpen(w);
  Xml_Open(w, "child");
  Xml_CloseEmpty(w);
  Xml_Open(w, "b");
  Xml_AttrBool(w, "on", true);
  Xml_AttrF32(w, "f", 0.5f);
  Xml_Attr(w, "t", "a&b");
  Xml_EndOpen(w);
  Xml_Open(w, "c");
  Xml_CloseEmpty(w);
  Xml_Close(w, "b");
  Xml_Close(w, "root");
  EXPECT_EQ(Xml_Text(w),
            "<root n=\"-3\">\n\t<child/>\n\t<b on=\"true\" f=\"0.5\" t=\"a&amp;b\">\n\t\t<c/>\n\t</b>\n</root>\n");
  EXPECT_EQ(w.depth, 0);
}

TEST(XmlWriter, ColorText) {
  std::string s;
  Xml_AppendColorHex(s, 255, 0, 0, 255);
  EXPECT_EQ(s, "#ff0000");
  s.clear();
  Xml_AppendColorHex(s, 0, 0, 0, 0);
  EXPECT_EQ(s, "#00000000");
  s.clear();
  Xml_AppendColorHex(s, 255, 0, 0, 128);
  EXPECT_EQ(s, "#ff000080");
}

TEST(XmlWriter, Hash_Fnv1a64) {
  EXPECT_EQ(Hash_Fnv1a64(""), 0xcbf29ce484222325ull);
  EXPECT_EQ(Hash_Fnv1a64("a"), 0xaf63dc4c8601ec8cull);
  EXPECT_EQ(Hash_Fnv1a64("foobar"), 0x85944171f73967e8ull);
}

// The shortest digits of a float as to_chars finds them, laid out by the
// plain/exponent rule: the reference the writer's fast path must match.
static std::string referenceF32(float v) {
  char sci[48];
  auto r = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific);
  std::string s(sci, r.ptr);
  bool neg = s[0] == '-';
  if (neg) s.erase(0, 1);
  size_t e = s.find('e');
  std::string digits;
  for (size_t i = 0; i < e; ++i)
    if (s[i] != '.') digits += s[i];
  int exp = std::stoi(s.substr(e + 1));
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = neg ? "-" : "";
  if (exp >= -4 && exp <= 5) {
    if (exp < 0) {
      out += "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
    } else {
      for (int i = 0; i <= exp; ++i) out += i < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(i)] : '0';
      if (static_cast<int>(digits.size()) > exp + 1) out += "." + digits.substr(static_cast<size_t>(exp + 1));
    }
  } else {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    char buf[16];
    std::snprintf(buf, sizeof buf, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    out += buf;
  }
  return out;
}

TEST(XmlWriter, FloatFastPathMatchesShortestDigits) {
  // Thousandths, halves and integers around every boundary of the fast path.
  for (int i = -2000000; i <= 2000000; i += 7) {
    for (float v : {static_cast<float>(i) / 1000.0f, static_cast<float>(i) * 0.25f, static_cast<float>(i),
                    static_cast<float>(i) * 0.5f + 999000.0f, static_cast<float>(i) / 100.0f + 9999.0f}) {
      ASSERT_EQ(Xml_FormatF32(v), referenceF32(v)) << v;
    }
  }
  for (float v : {-0.0f, 999999.0f, 1000000.0f, 9999.999f, 10000.001f, 0.001f, -0.001f, 0.0005f, 1e-3f, 123.456f})
    EXPECT_EQ(Xml_FormatF32(v), referenceF32(v)) << v;
  EXPECT_EQ(Xml_FormatF32(-0.0f), "-0");
}

TEST(XmlWriter, FloatShortDecimalsMatchShortestDigits) {
  // Values that are not binary fractions: tenths and hundredths (angles,
  // dragged positions), seven-digit decimals, the neighbours of powers of
  // two (narrower spacing below them) and of powers of ten, and the range
  // 2^-10 .. 1e-3 where a seven-digit step is finer than the float spacing.
  std::vector<float> values;
  for (int i = -40000; i <= 40000; i += 3) {
    values.push_back(static_cast<float>(i) / 10.0f);
    values.push_back(static_cast<float>(i) / 100.0f);
    values.push_back(static_cast<float>(i) * 0.1f + 0.05f);
  }
  uint32_t seed = 99;
  for (int i = 0; i < 200000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const int digits = static_cast<int>(seed >> 8) % 10000000;
    const int scale = static_cast<int>(seed % 13);
    values.push_back(static_cast<float>(digits / std::pow(10.0, scale)));
  }
  for (int e = -16; e <= 21; ++e) {
    const float p = std::ldexp(1.0f, e);
    values.push_back(p);
    float below = p, above = p;
    for (int d = 0; d < 3; ++d) {
      below = std::nextafter(below, 0.0f);
      above = std::nextafter(above, 1e30f);
      values.push_back(below);
      values.push_back(above);
    }
  }
  for (float p : {1e-4f, 1e-3f, 1e-2f, 0.1f, 1.f, 10.f, 100.f, 1000.f, 1e4f, 1e5f, 1e6f}) {
    float below = p, above = p;
    for (int d = 0; d < 4; ++d) {
      values.push_back(below);
      values.push_back(above);
      below = std::nextafter(below, 0.0f);
      above = std::nextafter(above, 1e30f);
    }
  }
  for (float v = 0.0009765625f; v < 0.001f; v = std::nextafter(v, 1.0f)) values.push_back(v);
  for (float v : values) {
    ASSERT_EQ(Xml_FormatF32(v), referenceF32(v)) << v;
    ASSERT_EQ(Xml_FormatF32(-v), referenceF32(-v)) << -v;
  }
}

// The quick test for text that needs no escaping looks at eight bytes at a
// time; whatever it answers, the written text must be what escaping byte by
// byte gives. Every length around the word sizes, every special byte at
// every place.
TEST(XmlWriter, AttributeTextMatchesEscapingAtEveryPlace) {
  struct Row {
    const char* what;
    std::string special;
  };
  const Row rows[] = {
      {"no special byte", ""},   {"ampersand", "&"},      {"apostrophe", "'"},     {"quote", "\""},
      {"less than", "<"},        {"greater than", ">"},   {"line feed", "\n"},     {"tab", "\t"},
      {"other control", "\x01"}, {"space (plain)", " "},  {"UTF-8", "\xC3\xA9"},   {"malformed", "\xC3"},
      {"percent (plain)", "%"},  {"equals (plain)", "="}, {"DEL (plain)", "\x7F"}, {"NUL", std::string(1, '\0')},
  };
  // Lengths past two and a half 16-byte vectors: every case of the test for
  // plain text (short words, one vector, overlapping last vectors).
  for (const Row& r : rows)
    for (size_t len = 0; len <= 41; ++len)
      for (size_t at = 0; at <= len; ++at) {
        std::string text(len, 'a');
        if (!r.special.empty()) {
          if (at == len) continue;
          text.replace(at, 1, r.special);
        }
        XmlWriter w = xmlWriter();
        Xml_PutEscaped(w, text);
        EXPECT_EQ(Xml_Text(w), EscapeXML(text)) << r.what << ", length " << len << ", at " << at;
      }
}

// Text is gathered in a block inside the writer and moved out when it is
// full: pieces that cross its end, pieces longer than a block and nesting
// deeper than a block holds come out whole and in order, and the hash taken
// while writing is the hash of the text.
TEST(XmlWriter, TextCrossesTheWritersBlock) {
  struct Row {
    const char* what;
    size_t value;  // length of one attribute value
    int depth;     // nesting of the elements
    int count;     // elements written
  };
  const Row rows[] = {
      {"many small pieces fill several blocks", 10, 1, 3000},
      {"a value as long as a block", XmlWriter::kBlock, 1, 3},
      {"a value longer than a block", 3 * XmlWriter::kBlock + 7, 1, 2},
      {"deep nesting: tabs longer than 64", 5, 100, 4},
      {"deep nesting: tabs longer than a block", 5, int(XmlWriter::kBlock) + 3, 2},
  };
  for (const Row& r : rows) {
    XmlWriter w = Xml_WriterOver(std::string("before|"));
    w.hashing = true;
    std::string expect;
    for (int i = 0; i < r.count; ++i) {
      std::string value(r.value, char('a' + i % 26));
      w.depth = r.depth;
      Xml_Open(w, "e");
      Xml_Attr(w, "v", value);
      Xml_AttrF32(w, "f", 0.25f * float(i));
      Xml_CloseEmpty(w);
      char f[32];
      std::snprintf(f, sizeof f, "%g", 0.25 * i);
      expect += std::string(size_t(r.depth), '\t') + "<e v=\"" + value + "\" f=\"" + f + "\"/>\n";
    }
    w.flush();
    EXPECT_EQ(w.hash, Hash_Fnv1a64(expect)) << r.what;
    EXPECT_EQ(Xml_Take(w), "before|" + expect) << r.what;
  }
}

// A writer that only hashes keeps no text but gives the same hash.
TEST(XmlWriter, HashOnlyWriterKeepsNoText) {
  XmlWriter w = xmlWriter();
  w.keep = false;
  w.hashing = true;
  std::string expect;
  for (int i = 0; i < 2000; ++i) {
    Xml_Open(w, "item");
    Xml_AttrInt(w, "n", i);
    Xml_CloseEmpty(w);
    expect += "<item n=\"" + std::to_string(i) + "\"/>\n";
  }
  w.flush();
  EXPECT_EQ(w.hash, Hash_Fnv1a64(expect));
  EXPECT_TRUE(w.text.empty());
}

TEST(XmlWriter, LeadIsTheAttributeStart) {
  static constexpr XmlPiece lead = Xml_Lead("zIndex");
  EXPECT_EQ(lead.view(), " zIndex=\"");
  static constexpr XmlPiece longest = Xml_Lead("abcdefghijklmnopqrstuvwxyz012");  // 29 + 3 bytes
  EXPECT_EQ(longest.size, 32u);
}

// Each attribute written with a prepared lead gives exactly the text of the
// same attribute written by name, for values on both sides of every short
// path's limit, and across the writer's block.
TEST(XmlWriter, LeadAttributesMatchNamedOnes) {
  static constexpr XmlPiece lead = Xml_Lead("value");
  static constexpr std::string_view name = "value";
  struct Row {
    const char* what;
    void (*byLead)(XmlWriter&);
    void (*byName)(XmlWriter&);
  };
  static const std::string plain64(kShortValue, 'p'), plain65(kShortValue + 1, 'q'), escaped = "a<b & \"c\"\n";
  static const std::string escapedLong = std::string(70, 'x') + "&";
  const Row rows[] = {
      {"empty text", [](XmlWriter& w) { Xml_Attr(w, lead, ""); }, [](XmlWriter& w) { Xml_Attr(w, name, ""); }},
      {"short text", [](XmlWriter& w) { Xml_Attr(w, lead, "Node7"); },
       [](XmlWriter& w) { Xml_Attr(w, name, "Node7"); }},
      {"text at the short limit", [](XmlWriter& w) { Xml_Attr(w, lead, plain64); },
       [](XmlWriter& w) { Xml_Attr(w, name, plain64); }},
      {"text past the short limit", [](XmlWriter& w) { Xml_Attr(w, lead, plain65); },
       [](XmlWriter& w) { Xml_Attr(w, name, plain65); }},
      {"text needing escapes", [](XmlWriter& w) { Xml_Attr(w, lead, escaped); },
       [](XmlWriter& w) { Xml_Attr(w, name, escaped); }},
      {"long text needing escapes", [](XmlWriter& w) { Xml_Attr(w, lead, escapedLong); },
       [](XmlWriter& w) { Xml_Attr(w, name, escapedLong); }},
      {"malformed UTF-8", [](XmlWriter& w) { Xml_Attr(w, lead, "a\xC3"); },
       [](XmlWriter& w) { Xml_Attr(w, name, "a\xC3"); }},
      {"raw text", [](XmlWriter& w) { Xml_AttrRaw(w, lead, "1 2 3"); },
       [](XmlWriter& w) { Xml_AttrRaw(w, name, "1 2 3"); }},
      {"long raw text", [](XmlWriter& w) { Xml_AttrRaw(w, lead, plain65); },
       [](XmlWriter& w) { Xml_AttrRaw(w, name, plain65); }},
      {"true", [](XmlWriter& w) { Xml_AttrBool(w, lead, true); }, [](XmlWriter& w) { Xml_AttrBool(w, name, true); }},
      {"false", [](XmlWriter& w) { Xml_AttrBool(w, lead, false); }, [](XmlWriter& w) { Xml_AttrBool(w, name, false); }},
      {"opaque colour", [](XmlWriter& w) { Xml_AttrColor(w, lead, 255, 16, 0, 255); },
       [](XmlWriter& w) { Xml_AttrColorRGBA(w, name, 255, 16, 0, 255); }},
      {"translucent colour", [](XmlWriter& w) { Xml_AttrColor(w, lead, 1, 2, 171, 0); },
       [](XmlWriter& w) { Xml_AttrColorRGBA(w, name, 1, 2, 171, 0); }},
      {"float", [](XmlWriter& w) { Xml_AttrF32(w, lead, 684.25f); },
       [](XmlWriter& w) { Xml_AttrF32(w, name, 684.25f); }},
      {"float in tenths", [](XmlWriter& w) { Xml_AttrF32(w, lead, -340.7f); },
       [](XmlWriter& w) { Xml_AttrF32(w, name, -340.7f); }},
      {"large float", [](XmlWriter& w) { Xml_AttrF32(w, lead, 3e38f); },
       [](XmlWriter& w) { Xml_AttrF32(w, name, 3e38f); }},
      {"NaN", [](XmlWriter& w) { Xml_AttrF32(w, lead, std::numeric_limits<float>::quiet_NaN()); },
       [](XmlWriter& w) { Xml_AttrF32(w, name, std::numeric_limits<float>::quiet_NaN()); }},
      {"negative zero", [](XmlWriter& w) { Xml_AttrF32(w, lead, -0.0f); },
       [](XmlWriter& w) { Xml_AttrF32(w, name, -0.0f); }},
  };
  for (const Row& r : rows) {
    XmlWriter a, b;
    r.byLead(a);
    r.byName(b);
    EXPECT_EQ(Xml_Text(a), Xml_Text(b)) << r.what;
    // Enough of them to cross the block several times at every offset.
    XmlWriter many, named;
    for (int i = 0; i < 700; ++i) {
      r.byLead(many);
      r.byName(named);
      many.put(char('a' + i % 7));
      named.put(char('a' + i % 7));
    }
    EXPECT_EQ(Xml_Text(many), Xml_Text(named)) << r.what << ", many";
  }
}

// Integers: the two-digit path and the general one meet at 100, and only
// values 0..99 take the first.
TEST(XmlWriter, LeadIntegersMatchDecimal) {
  static constexpr XmlPiece lead = Xml_Lead("n");
  const int64_t values[] = {0,
                            1,
                            9,
                            10,
                            11,
                            42,
                            99,
                            100,
                            101,
                            999,
                            1000,
                            -1,
                            -9,
                            -10,
                            -99,
                            -100,
                            12345,
                            std::numeric_limits<int64_t>::max(),
                            std::numeric_limits<int64_t>::min()};
  for (int64_t v : values) {
    XmlWriter w;
    Xml_AttrInt(w, lead, v);
    EXPECT_EQ(Xml_Text(w), " n=\"" + std::to_string(v) + "\"") << v;
  }
}

// The hash of eight bytes a round is the published byte-by-byte FNV-1a 64,
// for every remainder and continued from any earlier hash.
TEST(XmlWriter, Fnv1a64EightBytesARoundMatchesByteByByte) {
  std::string text;
  for (int i = 0; i < 40; ++i) text.push_back(static_cast<char>(i * 37 + 200));
  for (size_t n = 0; n <= text.size(); ++n)
    for (uint64_t from : {kFnv1a64Start, uint64_t{0}, uint64_t{0x0123456789abcdefull}}) {
      uint64_t h = from;
      for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(text[i])) * 0x100000001b3ull;
      EXPECT_EQ(Hash_Fnv1a64(std::string_view(text.data(), n), from), h) << n;
      EXPECT_EQ(Xml_Fnv1a64(from, text.data(), n), h) << n;
    }
}

// The longest frames written in one piece (64 tabs, a 29-byte name) stay
// inside the writer's block wherever the block ends, and come out whole; a
// guard placed right after the writer shows a store past the block.
TEST(XmlWriter, LongestFramesStayInTheBlock) {
  struct Guarded {
    XmlWriter w;
    char guard[64];
  };
  const std::string name(29, 'n'), longer(30, 'm');
  for (const std::string* tag : {&name, &longer})
    for (int depth : {63, 64, 65})
      for (size_t room = 0; room <= 200; ++room) {  // bytes left in the block before the frame
        auto g = std::make_unique<Guarded>();
        std::memset(g->guard, 'G', sizeof g->guard);
        const std::string before(XmlWriter::kBlock - room, 'x');
        g->w.put(before);
        g->w.depth = depth + 1;
        Xml_Close(g->w, *tag);
        g->w.depth = depth;
        Xml_Open(g->w, *tag);
        Xml_CloseEmpty(g->w);
        const std::string tabs(size_t(depth), '\t');
        const std::string expect = before + tabs + "</" + *tag + ">\n" + tabs + "<" + *tag + "/>\n";
        ASSERT_EQ(std::string(sizeof g->guard, 'G'), std::string(g->guard, sizeof g->guard)) << depth << " " << room;
        ASSERT_EQ(Xml_Take(g->w), expect) << depth << " " << tag->size() << " " << room;
      }
}
