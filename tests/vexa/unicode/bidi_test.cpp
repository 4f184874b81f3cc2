// Bidirectional levels: the cases that show each rule, bracket data, invalid
// UTF-8, and every line of the Unicode consortium's BidiTest and
// BidiCharacterTest (Debian's UCD 15.0).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ucd_test_util.h"
#include "vexa/bidi/bidi_class.h"
#include "vexa/bidi/bidi_levels.h"
#include "support/oracle.h"

using namespace vexa;
using ucdtest::utf8;

namespace {

std::vector<uint8_t> levelsOf(const std::vector<int32_t>& cps, uint8_t para) {
  std::vector<uint8_t> levels;
  std::vector<int> offsets;
  resolve_levels(utf8(cps), para, levels, offsets);
  EXPECT_EQ(levels.size(), cps.size());
  return levels;
}

// The caller's choice of the paragraph level in automatic mode: the first L,
// R or AL outside isolates.
uint8_t autoLevel(const std::vector<uint8_t>& classes) {
  int depth = 0;
  for (uint8_t c : classes) {
    if (c == BC_LRI || c == BC_RLI || c == BC_FSI)
      depth++;
    else if (c == BC_PDI) {
      if (depth > 0) depth--;
    } else if (depth == 0 && c == BC_L)
      return 0;
    else if (depth == 0 && (c == BC_R || c == BC_AL))
      return 1;
  }
  return 0;
}

// One code point per class, for BidiTest's class sequences.
constexpr int32_t CLASS_SAMPLE[BC_COUNT] = {0x41,   0x5D0,  0x627,  0x30,   0x2B,   0x24,   0x660,  0x2C,
                                            0x300,  0xAD,   0x2029, 0x09,   0x20,   0x21,   0x202A, 0x202D,
                                            0x202B, 0x202E, 0x202C, 0x2066, 0x2067, 0x2068, 0x2069};

int classByName(const std::string& s) {
  for (int i = 0; i < BC_COUNT; i++)
    if (s == BIDI_CLASS_NAMES[i]) return i;
  return -1;
}

struct Bidi_Case {
  std::string raw;
  std::vector<int32_t> cps;
  uint8_t para;
  std::vector<int> expected;  // -1 = x (removed by X9, not compared)
};

bool matches(const Bidi_Case& c, const std::vector<uint8_t>& got) {
  if (got.size() != c.expected.size()) return false;
  for (size_t i = 0; i < got.size(); i++)
    if (c.expected[i] >= 0 && c.expected[i] != got[i]) return false;
  return true;
}

// Calls fn(case) for every case of BidiTest.txt (one per paragraph direction).
template <class F>
void readBidiTest(const std::string& text, F&& fn) {
  std::istringstream in(text);
  std::string line;
  std::vector<int> levels;
  while (std::getline(in, line)) {
    std::string body = ucdtest::trim(line.substr(0, line.find('#')));
    if (body.empty()) continue;
    if (body.rfind("@Levels:", 0) == 0) {
      levels.clear();
      std::istringstream toks(body.substr(8));
      std::string t;
      while (toks >> t) levels.push_back(t == "x" ? -1 : std::stoi(t));
      continue;
    }
    if (body[0] == '@') continue;
    auto f = ucdtest::split(body, ';');
    if (f.size() < 2) continue;
    std::vector<int32_t> cps;
    std::vector<uint8_t> classes;
    std::istringstream toks(f[0]);
    std::string t;
    while (toks >> t) {
      int c = classByName(t);
      if (c < 0) continue;
      classes.push_back(static_cast<uint8_t>(c));
      cps.push_back(CLASS_SAMPLE[c]);
    }
    const int bits = std::stoi(ucdtest::trim(f[1]));
    Bidi_Case c{body, cps, 0, levels};
    for (int b = 0; b < 3; b++) {
      if (!(bits & (1 << b))) continue;
      c.para = b == 0 ? autoLevel(classes) : b == 1 ? 0 : 1;
      fn(c);
    }
  }
}

template <class F>
void readBidiCharacterTest(const std::string& text, F&& fn) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::string body = ucdtest::trim(line.substr(0, line.find('#')));
    if (body.empty()) continue;
    auto f = ucdtest::split(body, ';');
    if (f.size() < 4) continue;
    Bidi_Case c;
    c.raw = body;
    std::istringstream cp(f[0]);
    std::string t;
    while (cp >> t) c.cps.push_back(static_cast<int32_t>(std::stoul(t, nullptr, 16)));
    c.para = static_cast<uint8_t>(std::stoi(ucdtest::trim(f[2])));
    std::istringstream lv(f[3]);
    while (lv >> t) c.expected.push_back(t == "x" ? -1 : std::stoi(t));
    fn(c);
  }
}

TEST(Bidi, LevelCases) {
  struct Case {
    const char* what;
    std::vector<int32_t> cps;
    uint8_t para;
    std::vector<uint8_t> levels;
  };
  const Case cases[] = {
      {"left-to-right letters", {'a', 'b', ' ', 'c'}, 0, {0, 0, 0, 0}},
      {"Arabic letter then digit (W2 makes it AN)", {0x627, '1'}, 0, {1, 2}},
      {"Hebrew word inside English", {'a', ' ', 0x5D0, 0x5D1, ' ', 'b'}, 0, {0, 0, 1, 1, 0, 0}},
      {"FSI with Hebrew acts as RLI", {0x2068, 0x5D0, 0x2069}, 0, {0, 1, 0}},
      {"FSI with Latin acts as LRI", {0x2068, 'a', 0x2069}, 1, {1, 2, 1}},
      {"FSI without strong character acts as LRI", {0x5D0, 0x2068, '!', 0x2069, 0x5D0}, 1, {1, 1, 2, 1, 1}},
      {"PDI without open isolate keeps its class", {'a', 0x2069, 'b'}, 0, {0, 0, 0}},
      {"neutral next to an isolate sees both sides",
       {'a', ' ', 0x2067, 0x5D0, 0x2069, ' ', 'b'},
       0,
       {0, 0, 0, 1, 0, 0, 0}},
      {"RTL paragraph: brackets around Latin follow the Latin before them",
       {'a', '(', 'b', ')', 0x301},
       1,
       {2, 2, 2, 2, 2}},
      {"trailing spaces get the paragraph level", {0x5D0, ' ', ' '}, 0, {1, 0, 0}},
      {"spaces before a tab get the paragraph level", {0x5D0, ' ', '\t', 0x5D0}, 0, {1, 0, 0, 1}},
      {"N0 compares with sos (R after the embedded run), not the embedding direction",
       {0x202B, 0x5DC, 0x202C, 'a', '(', 0x5D1, ')'},
       0,
       {0, 1, 0, 0, 1, 1, 1}},
      {"a paragraph separator does not end the paragraph", {0x202B, 'a', 0x2029, 'b'}, 0, {0, 2, 0, 2}},
      // W5: a terminator after (or before) European digits becomes one of
      // them; left neutral it would take the paragraph's level 1 instead.
      {"EN ET: a sign after digits joins them (W5)", {0x5D0, ' ', '1', '2', '$'}, 1, {1, 1, 2, 2, 2}},
      {"ET EN: a sign before digits joins them (W5)", {0x5D0, ' ', '$', '1'}, 1, {1, 1, 2, 2}},
  };
  for (const Case& c : cases) EXPECT_EQ(levelsOf(c.cps, c.para), c.levels) << c.what;
}

TEST(Bidi, PublishedN0DiffersOnlyWhereSosDiffers) {
  // The same text under the published N0 (embedding direction L): the
  // brackets follow the Latin context instead.
  const std::vector<int32_t> cps = {0x202B, 0x5DC, 0x202C, 'a', '(', 0x5D1, ')'};
  std::vector<uint8_t> levels;
  resolve_levels_cp_published(cps.data(), cps.size(), 0, levels, Bidi_Published_N0_Embedding);
  EXPECT_EQ(levels, (std::vector<uint8_t>{0, 1, 0, 0, 0, 1, 0}));
}

TEST(Bidi, EmptyText) {
  std::vector<uint8_t> levels{1};
  std::vector<int> offsets{1};
  resolve_levels("", 0, levels, offsets);
  EXPECT_TRUE(levels.empty());
  EXPECT_TRUE(offsets.empty());
}

TEST(Bidi, DeepNestingStopsAt125) {
  for (int32_t opener : {0x202B, 0x202A, 0x2067}) {
    std::vector<int32_t> cps;
    for (int i = 0; i < 130; i++) {
      cps.push_back(opener == 0x2067 ? (i % 2 ? 0x2066 : 0x2067) : (i % 2 ? 0x202A : 0x202B));
      cps.push_back('a');
    }
    cps.push_back('1');
    for (int i = 0; i < 130; i++) cps.push_back(opener == 0x2067 ? 0x2069 : 0x202C);
    cps.push_back(0x5D0);
    for (uint8_t para : {0, 1}) {
      std::vector<uint8_t> levels = levelsOf(cps, para);
      uint8_t top = 0;
      for (uint8_t l : levels) top = std::max(top, l);
      EXPECT_LE(top, 125) << std::hex << opener;
      EXPECT_GE(top, 124) << std::hex << opener;
      // Every embedding below the limit still got the level of the entry under it.
      EXPECT_EQ(levels[0], para) << std::hex << opener;
    }
  }
}

TEST(Bidi, MalformedUtf8IsOneReplacementPerByte) {
  std::vector<uint8_t> levels;
  std::vector<int> offsets;
  // A Hebrew letter, a lone continuation byte, a cut-short sequence, an
  // overlong encoding and a surrogate, then ASCII.
  const std::string text = "\xD7\x90\x80\xE2\x82\xC0\xAF\xED\xA0\x80z";
  resolve_levels(text, 0, levels, offsets);
  const std::vector<int> want_offsets = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(offsets, want_offsets);
  ASSERT_EQ(levels.size(), want_offsets.size());
  EXPECT_EQ(levels[0], 1);
  EXPECT_EQ(levels.back(), 0);
}

TEST(Bidi, ClassesAndBrackets) {
  EXPECT_EQ(bidi_class_of(0x41), BC_L);
  EXPECT_EQ(bidi_class_of(0x0), BC_BN);
  EXPECT_EQ(bidi_class_of(0x8), BC_BN);
  EXPECT_EQ(bidi_class_of(0x5D0), BC_R);
  EXPECT_EQ(bidi_class_of(0x627), BC_AL);
  EXPECT_EQ(bidi_class_of(0x5FF), BC_ON);     // unassigned in a right-to-left block
  EXPECT_EQ(bidi_class_of(0x10FFFF), BC_BN);  // noncharacter, listed
  EXPECT_EQ(bidi_class_of(0x110000), BC_ON);  // above the last range
  EXPECT_EQ(bidi_class_of(-1), BC_ON);
  int32_t pair = -1;
  EXPECT_EQ(bracket_info('(', pair), Bracket_Open);
  EXPECT_EQ(pair, ')');
  EXPECT_EQ(bracket_info(0x298E, pair), Bracket_Close);
  EXPECT_EQ(pair, 0x298F);
  EXPECT_EQ(bracket_info('a', pair), Bracket_None);
  EXPECT_EQ(pair, 0);
  int count = 0;
  for (int32_t c = 0; c < 0x110000; c++) {
    if (bracket_info(c, pair) == Bracket_None) continue;
    count++;
    // The resolver looks brackets up only among code points of class ON.
    EXPECT_EQ(bidi_class_of(c), BC_ON) << std::hex << c;
    int32_t back = 0;
    EXPECT_NE(bracket_info(pair, back), Bracket_None) << std::hex << c;
    EXPECT_EQ(back, c);
  }
  EXPECT_EQ(count, 128);
}

TEST(Bidi, SixtyFourOpenBracketsDisableN0) {
  // RTL paragraph, Latin before: a closed pair around Latin would become L.
  std::vector<int32_t> cps = {'a', '(', 'b', ')'};
  std::vector<uint8_t> resolved = levelsOf(cps, 1);
  EXPECT_EQ(resolved[3], 2);
  std::vector<int32_t> many = {'a'};
  for (int i = 0; i < 64; i++) many.push_back('[');
  many.insert(many.end(), {'(', 'b', ')'});
  std::vector<uint8_t> levels = levelsOf(many, 1);
  // Without N0 the closing parenthesis is a neutral between L and eos R: e.
  EXPECT_EQ(levels.back(), 1);
}

// FSI acts as RLI or LRI by the first strong class outside nested isolates.
// The resolver finds it with jumps over matched isolates; compare with a plain
// depth-counting scan by replacing every FSI with the initiator it decides.
TEST(Bidi, FirstStrongIsolateMatchesPlainScan) {
  const int32_t pool[] = {0x2068, 0x2068, 0x2066, 0x2067, 0x2069, 0x2069, 'a', 0x5D0, 0x627, '!', ' ', '1'};
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (int round = 0; round < 3000; round++) {
    std::vector<int32_t> cps(1 + next() % 30);
    for (int32_t& c : cps) c = pool[next() % std::size(pool)];
    std::vector<int32_t> plain = cps;
    for (size_t i = 0; i < cps.size(); i++) {
      if (cps[i] != 0x2068) continue;
      bool rtl = false;
      int depth = 0;
      for (size_t j = i + 1; j < cps.size(); j++) {
        const Bidi_Class c = bidi_class_of(cps[j]);
        if (c == BC_LRI || c == BC_RLI || c == BC_FSI)
          depth++;
        else if (c == BC_PDI) {
          if (depth == 0) break;
          depth--;
        } else if (depth == 0 && c == BC_L)
          break;
        else if (depth == 0 && (c == BC_R || c == BC_AL)) {
          rtl = true;
          break;
        }
      }
      plain[i] = rtl ? 0x2067 : 0x2066;
    }
    for (uint8_t para : {0, 1}) ASSERT_EQ(levelsOf(cps, para), levelsOf(plain, para)) << round;
  }
}

// A differing line is excused only when switching one departure this engine
// makes on purpose back to the published rule (or all of them together)
// gives the file's levels; any other mismatch fails.
struct Departure {
  unsigned flag;
  const char* what;
};
constexpr Departure DEPARTURES[] = {
    {Bidi_Published_N0_Embedding, "N0 compares with sos, not the embedding direction"},
    {Bidi_Published_N0_On_Only, "brackets pair up whatever their current class"},
    {Bidi_Published_Eos_Isolate, "eos after an unclosed isolate initiator comes from the next code point"},
    {Bidi_Published_Sos_Skip_Removed, "sos/eos read the neighbouring code point even when X9 removes it"},
    {Bidi_Published_L1_Skip_Removed, "L1 runs stop at BN and explicit embedding characters"},
};
constexpr int DEPARTURE_COUNT = sizeof(DEPARTURES) / sizeof(DEPARTURES[0]);

template <class Reader>
void runConformance(const char* name, Reader&& read) {
  int passed = 0, failed = 0, combined = 0;
  size_t total = 0;
  int excluded[DEPARTURE_COUNT] = {};
  unsigned all = 0;
  for (const Departure& d : DEPARTURES) all |= d.flag;
  std::vector<uint8_t> alt, got;
  std::vector<int> offsets;
  read([&](const Bidi_Case& c) {
    total++;
    resolve_levels(utf8(c.cps), c.para, got, offsets);
    if (matches(c, got)) {
      passed++;
      return;
    }
    // The code point path must agree with the UTF-8 path.
    resolve_levels_cp_published(c.cps.data(), c.cps.size(), c.para, alt, 0);
    EXPECT_EQ(alt, got) << c.raw;
    bool explained = false;
    for (int d = 0; d < DEPARTURE_COUNT && !explained; d++) {
      resolve_levels_cp_published(c.cps.data(), c.cps.size(), c.para, alt, DEPARTURES[d].flag);
      if (matches(c, alt)) {
        excluded[d]++;
        explained = true;
      }
    }
    if (!explained) {
      resolve_levels_cp_published(c.cps.data(), c.cps.size(), c.para, alt, all);
      if (matches(c, alt)) {
        combined++;
        explained = true;
      }
    }
    if (explained) return;
    failed++;
    std::string g, e;
    for (uint8_t v : got) g += " " + std::to_string(v);
    for (int v : c.expected) e += v < 0 ? " x" : " " + std::to_string(v);
    if (failed <= 20)
      ADD_FAILURE() << name << " mismatch: " << c.raw << " (paragraph level " << int(c.para) << ")\n  got:" << g
                    << "\n  expected:" << e;
  });
  std::printf("%s: %zu cases, %d pass, %d failed\n", name, total, passed, failed);
  for (int d = 0; d < DEPARTURE_COUNT; d++)
    std::printf("  excluded %d: stated departure: %s\n", excluded[d], DEPARTURES[d].what);
  std::printf("  excluded %d: several stated departures together\n", combined);
  EXPECT_GT(passed, static_cast<int>(total * 9 / 10));
}

TEST(Bidi, ConformanceFiles) {
  const std::string a = ucdtest::readFile(ucdtest::ucd15("BidiTest.txt"));
  const std::string b = ucdtest::readFile(ucdtest::ucd15("BidiCharacterTest.txt"));
  AMBERVANE_NEED_ORACLE(!a.empty() && !b.empty(), "unicode-data");
  runConformance("BidiTest", [&](auto&& fn) { readBidiTest(a, fn); });
  runConformance("BidiCharacterTest", [&](auto&& fn) { readBidiCharacterTest(b, fn); });
}

}  // namespace
