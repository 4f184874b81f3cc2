// Grapheme clusters: the cases that show each rule, invalid UTF-8, and every
// line of the Unicode consortium's GraphemeBreakTest (Debian's UCD 15.0).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ucd_test_util.h"
#include "vexa/itemize/grapheme.h"
#include "vexa/itemize/grapheme_props.h"
#include "support/oracle.h"

using namespace vexa;
using ucdtest::utf8;

namespace {

// Cluster lengths in bytes.
std::vector<size_t> clusters(std::string_view text) {
  Grapheme_Iterator it{text, 0};
  std::vector<size_t> out;
  size_t s = 99, e = 99;
  while (grapheme_iter_next(it, s, e)) out.push_back(e - s);
  EXPECT_EQ(s, 0u);
  EXPECT_EQ(e, 0u);
  return out;
}

TEST(Grapheme, ClusterCases) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<size_t> lengths;
  };
  const Case cases[] = {
      {"empty text", "", {}},
      {"e + combining acute", utf8({'e', 0x301}), {3}},
      {"CR LF joins", "\r\n", {2}},
      {"LF CR splits", "\n\r", {1, 1}},
      {"four regional indicators pair up", utf8({0x1F1E6, 0x1F1E7, 0x1F1E8, 0x1F1E9}), {8, 8}},
      {"three regional indicators", utf8({0x1F1E6, 0x1F1E7, 0x1F1E8}), {8, 4}},
      {"emoji ZWJ sequence", utf8({0x1F469, 0x200D, 0x1F4BB}), {11}},
      {"two ZWJ in a row still join", utf8({0x1F469, 0x200D, 0x200D, 0x1F4BB}), {14}},
      {"Devanagari conjunct KA VIRAMA SSA", utf8({0x915, 0x94D, 0x937}), {9}},
      {"Hangul L V T", utf8({0x1100, 0x1161, 0x11A8}), {9}},
      {"Hangul LV then L", utf8({0xAC00, 0x1100}), {3, 3}},
      {"lone continuation byte", "\x80", {1}},
      {"sequence cut short at the end", "\xE2\x82", {1, 1}},
      {"prepend joins the next letter", utf8({0x600, 'a'}), {3}},
      {"spacing mark joins", utf8({0x915, 0x93E}), {6}},
      {"control breaks both sides", utf8({'a', 0x1, 'b'}), {1, 1, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(clusters(c.text), c.lengths) << c.what;
}

TEST(Grapheme, IteratorStopsAtAndPastEnd) {
  Grapheme_Iterator it{"ab", 5};
  size_t s = 7, e = 7;
  EXPECT_FALSE(grapheme_iter_next(it, s, e));
  EXPECT_EQ(s, 0u);
  EXPECT_EQ(e, 0u);
  // Starting inside a code point decodes from that byte on.
  std::string euro = "\xE2\x82\xAC";
  Grapheme_Iterator mid{euro, 1};
  EXPECT_TRUE(grapheme_iter_next(mid, s, e));
  EXPECT_EQ(s, 1u);
  EXPECT_EQ(e, 2u);
}

TEST(Grapheme, StrictDecoder) {
  struct Case {
    std::string bytes;
    int32_t cp;
    int width;
  };
  const Case cases[] = {
      {"", 0xFFFD, 0},
      {"A", 'A', 1},
      {"\xC3\xA9", 0xE9, 2},
      {"\xE2\x82\xAC", 0x20AC, 3},
      {"\xF0\x9F\x98\x80", 0x1F600, 4},
      {"\xC3", 0xFFFD, 1},              // cut short
      {"\xF8\x80\x80\x80", 0xFFFD, 1},  // no such lead byte
      {"\xC3(", 0xFFFD, 1},             // a continuation byte is required
      {"\xC0\x80", 0xFFFD, 1},          // overlong NUL
      {"\xED\xA0\x80", 0xFFFD, 1},      // surrogate
  };
  for (const Case& c : cases) {
    Utf8_Decoded d = utf8_decode(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
    EXPECT_EQ(d.cp, c.cp) << c.bytes;
    EXPECT_EQ(d.width, c.width) << c.bytes;
  }
}

// GraphemeBreakTest.txt of UCD 15.0, every line. A line that disagrees is
// excused only when a rule computed here explains it; other mismatches fail.
TEST(Grapheme, ConformanceFile) {
  const std::string path = ucdtest::ucd15("auxiliary/GraphemeBreakTest.txt");
  std::string text = ucdtest::readFile(path);
  AMBERVANE_NEED_ORACLE(!text.empty(), "unicode-data (" << path << ")");

  // 15.0 properties of the code points, to find those that changed by 17.0.
  ucdtest::Prop_Map gcb15, pict15;
  ucdtest::loadUcd(gcb15, ucdtest::ucd15("auxiliary/GraphemeBreakProperty.txt"), 1);
  ucdtest::loadUcd(pict15, ucdtest::ucd15("emoji/emoji-data.txt"), 1, 1, "Extended_Pictographic");
  static const char* const GCB_NAMES[] = {
      "",  "CR", "LF", "Control", "Extend", "ZWJ", "Regional_Indicator", "Prepend", "SpacingMark",
      "L", "V",  "T",  "LV",      "LVT",    ""};
  auto changed = [&](int32_t cp) {
    const Grapheme_Break g = gcb_of(cp);
    const bool pict17 = g == GB_Extended_Pictographic;
    const bool pict = !pict15.get(cp).empty();
    if (pict != pict17) return true;
    if (!pict17 && gcb15.get(cp) != GCB_NAMES[g]) return true;
    // Indic_Conjunct_Break is new since 15.1: every code point that has a value now changed.
    return incb_of(cp) != InCB_None;
  };

  int lines = 0, passed = 0, excluded_changed = 0, excluded_zwj = 0, failed = 0;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    size_t hash = line.find('#');
    std::string body = ucdtest::trim(line.substr(0, hash));
    if (body.empty()) continue;
    lines++;
    std::vector<int32_t> cps;
    std::vector<size_t> expected;  // cluster lengths in code points
    size_t count = 0;
    std::istringstream toks(body);
    std::string tok;
    bool first = true;
    while (toks >> tok) {
      if (tok == "\xC3\xB7") {  // ÷
        if (!first) {
          expected.push_back(count);
          count = 0;
        }
      } else if (tok == "\xC3\x97") {  // ×
      } else {
        cps.push_back(static_cast<int32_t>(std::stoul(tok, nullptr, 16)));
        count++;
      }
      first = false;
    }
    // Our clusters, converted to code point counts.
    std::string s = utf8(cps);
    std::vector<size_t> got;
    {
      Grapheme_Iterator it{s, 0};
      size_t a, b, ci = 0, bi = 0;
      while (grapheme_iter_next(it, a, b)) {
        size_t n = 0;
        while (bi < b) {
          bi += utf8({cps[ci]}).size();
          ci++;
          n++;
        }
        got.push_back(n);
      }
    }
    if (got == expected) {
      passed++;
      continue;
    }
    bool any_changed = false, double_zwj = false;
    for (size_t i = 0; i < cps.size(); i++) {
      if (changed(cps[i])) any_changed = true;
      if (i + 1 < cps.size() && cps[i] == 0x200D && cps[i + 1] == 0x200D) double_zwj = true;
    }
    if (any_changed) {
      excluded_changed++;
      continue;
    }
    // Stated on purpose: the pictographic context survives ZWJ runs (GB11).
    if (double_zwj) {
      excluded_zwj++;
      continue;
    }
    failed++;
    ADD_FAILURE() << "GraphemeBreakTest mismatch: " << line;
  }
  std::printf(
      "GraphemeBreakTest: %d lines, %d pass, excluded %d (a code point's grapheme property "
      "differs between 15.0 and 17.0), excluded %d (pictographic context kept across ZWJ runs), "
      "%d failed\n",
      lines, passed, excluded_changed, excluded_zwj, failed);
  EXPECT_GT(passed, lines * 9 / 10);
}

}  // namespace
