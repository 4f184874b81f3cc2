// Line breaking: the cases that show each rule and deviation, the two fixed
// predicates, and every line of the Unicode consortium's LineBreakTest
// (Debian's UCD 15.0).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ucd_test_util.h"
#include "vexa/linebreak/lb_helpers.h"
#include "vexa/linebreak/line_break.h"
#include "support/oracle.h"

using namespace vexa;

namespace {

// "|" marks an allowed break before the next code point, "!" a required one.
std::string marks(const std::vector<int32_t>& cps) {
  // Both arrays start at zero and are as long as the text. Flag i speaks of the position before
  // cps[i], so the end of the text has no flag of its own.
  std::vector<uint8_t> allowed(cps.size()), required(cps.size());
  find_line_breaks(cps.data(), cps.size(), allowed.data(), required.data());
  std::string out;
  for (size_t i = 0; i < cps.size(); i++) {
    // A required break hides an allowed one at the same index, so a position adds at most one
    // mark. For 'a', LF, 'b' index 2 is required, which gives "xx!x".
    if (required[i])
      out += '!';
    else if (allowed[i])
      out += '|';
    out += 'x';
  }
  return out;
}

TEST(LineBreak, BreakCases) {
  struct Case {
    const char* what;
    std::vector<int32_t> cps;
    const char* expected;
  };
  // Without its marks, an expected string has one x per code point. In the CR LF row the break
  // belongs to index 3, the code point after LF, and nothing may appear between the two controls.
  const Case cases[] = {
      {"a space b", {'a', ' ', 'b'}, "xx|x"},
      {"CR LF is one break", {'a', '\r', '\n', 'b'}, "xxx!x"},
      {"no-break space glues", {'a', 0xA0, 'b'}, "xxx"},
      {"hyphen inside a word", {'a', 'b', '-', 'c', 'd'}, "xxx|xx"},
      {"space hyphen digit", {'x', ' ', '-', '5'}, "xx|xx"},
      {"space hyphen letter (word-initial hyphen)", {'x', ' ', '-', 'a'}, "xx|xx"},
      {"decimal number", {'3', '.', '1', '4'}, "xxxx"},
      {"currency and parentheses", {'$', '(', '1', '2', ')'}, "xxxxx"},
      {"space full stop digit: no break before IS", {'a', ' ', '.', '5'}, "xxxx"},
      {"four regional indicators", {0x1F1E6, 0x1F1E7, 0x1F1E8, 0x1F1E9}, "xx|xx"},
      {"pictograph ZWJ pictograph", {0x1F469, 0x200D, 0x1F4BB}, "xxx"},
      {"reserved pictograph before modifier", {0x1F80C, 0x1F3FB}, "xx"},
      {"emoji base before modifier", {0x1F466, 0x1F3FB}, "xx"},
      {"plain emoji before modifier", {0x1F600, 0x1F3FB}, "x|x"},
      {"three Thai consonants", {0x0E01, 0x0E02, 0x0E03}, "x|x|x"},
      {"Thai combining vowel never starts a line", {0x0E01, 0x0E34, 0x0E02}, "xx|x"},
      {"opening quote glues to what follows", {'a', ' ', 0x201C, ' ', 'b'}, "xx|xxx"},
      {"closing quote before space and letter", {'a', ' ', 0x201D, ' ', 'b'}, "xx|xx|x"},
      {"closing quote before full stop", {'a', ' ', 0x201D, '.'}, "xxxx"},
      {"opening parenthesis hyphen letter", {'(', '-', 'a'}, "xxx"},
      {"letter full stop digit", {'a', '.', '5'}, "xxx"},
      {"one code point", {'a'}, "x"},
      {"line feed is a required break", {'a', '\n', 'b'}, "xx!x"},
      {"combining mark after space is a letter", {' ', 0x301, 'a'}, "x|xx"},
      {"wide opening bracket after a letter breaks", {'a', 0x3008}, "x|x"},
      {"narrow opening bracket after a letter glues", {'a', '('}, "xx"},
  };
  for (const Case& c : cases) EXPECT_EQ(marks(c.cps), c.expected) << c.what;
}

TEST(LineBreak, EmptyTextMarksNothing) {
  find_line_breaks(nullptr, 0, nullptr, nullptr);  // no text, no arrays: nothing is touched
  // Arrays beside an empty text keep what they held.
  const int32_t cps[1] = {'a'};
  // 7 is neither flag value, so a stray write of 0 or 1 shows.
  uint8_t allowed[2] = {7, 7}, required[2] = {7, 7};
  find_line_breaks(cps, 0, allowed, required);
  EXPECT_EQ(allowed[0], 7);
  EXPECT_EQ(required[0], 7);
  // One code point: index 0 is never marked.
  find_line_breaks(cps, 1, allowed, required);
  // The 7 left from the call above has to become 0: the breaker overwrites every entry of the
  // text, so callers need not clear the arrays first.
  EXPECT_EQ(allowed[0], 0);
  EXPECT_EQ(required[0], 0);
  EXPECT_EQ(allowed[1], 7) << "nothing past the text is written";
}

TEST(LineBreak, OutOfRangeCodePointsAreUnknown) {
  EXPECT_EQ(lb_class_of(-1), LB_XX);
  EXPECT_EQ(lb_class_of(0x110000), LB_XX);
  EXPECT_EQ(lb_class_of(0x7FFFFFFF), LB_XX);
  // LB_XX resolves to LB_AL, so both out-of-range values behave like letters and no break appears
  // around them.
  EXPECT_EQ(marks({'a', -5, 0x7FFFFFFF, 'b'}), "xxxx");
}

TEST(LineBreak, FixedPredicates) {
  // Wide and opening must both hold: 0x28 opens but is narrow, while 0x3009 is wide but closes.
  EXPECT_FALSE(is_eaw_wide_op(0x28));
  EXPECT_TRUE(is_eaw_wide_op(0xFF08));
  EXPECT_TRUE(is_eaw_wide_op(0xFF62));
  EXPECT_FALSE(is_eaw_wide_op(0x3009));
  // 0x0E31 and 0x0E01 are both Thai, so the answer depends on the code point and not on the
  // script. 0x1172B and 0x1172C pin the end of a range.
  EXPECT_TRUE(sa_resolves_to_cm(0x0E31));
  EXPECT_FALSE(sa_resolves_to_cm(0x0E01));
  EXPECT_FALSE(sa_resolves_to_cm(0x0E33));
  EXPECT_TRUE(sa_resolves_to_cm(0x1172B));
  EXPECT_FALSE(sa_resolves_to_cm(0x1172C));
  // The total over the whole code space catches an entry gained or lost away from the samples
  // above.
  int wide = 0;
  for (int32_t c = 0; c < 0x110000; c++) wide += is_eaw_wide_op(c);
  EXPECT_EQ(wide, 29);
  // Keeps the predicate and the class lookup in step: a wide code point whose class is not LB_OP
  // fails here.
  for (int32_t c = 0; c < 0x110000; c++)
    if (is_eaw_wide_op(c)) { EXPECT_EQ(lb_class_of(c), LB_OP) << std::hex << c; }
}

TEST(LineBreak, ResolveAndReservedPictographs) {
  // For LB_SA the code point decides the result: a combining vowel becomes LB_CM, a consonant
  // LB_AL. A class with nothing to resolve, such as LB_OP, comes back unchanged.
  EXPECT_EQ(lb_resolve(LB_AI, 'a'), LB_AL);
  EXPECT_EQ(lb_resolve(LB_XX, 'a'), LB_AL);
  EXPECT_EQ(lb_resolve(LB_SG, 0xD800), LB_AL);
  EXPECT_EQ(lb_resolve(LB_CJ, 0x3041), LB_NS);
  EXPECT_EQ(lb_resolve(LB_SA, 0x0E31), LB_CM);
  EXPECT_EQ(lb_resolve(LB_SA, 0x0E01), LB_AL);
  EXPECT_EQ(lb_resolve(LB_OP, '('), LB_OP);
  // The two false cases lie one below and one above the true ones, so a range end that is off by
  // one shows.
  EXPECT_TRUE(is_reserved_pictographic(0x1F80C));
  EXPECT_TRUE(is_reserved_pictographic(0x1FFFD));
  EXPECT_FALSE(is_reserved_pictographic(0x1F80B));
  EXPECT_FALSE(is_reserved_pictographic(0x1FFFE));
}

}  // namespace

namespace {

// The three vectors are parallel: index i in expected and got is the position before cps[i].
struct Lb_Line {
  std::string raw;
  std::vector<int32_t> cps;
  std::vector<uint8_t> expected;  // break allowed before cps[i]
  std::vector<uint8_t> got;
};

// Break marks and hex code points alternate in a data line. "× 0020 ÷ 0041 ÷" gives cps {0x20,
// 0x41} and expected {0, 1}; the last mark is dropped because no code point follows it.
std::vector<Lb_Line> readLineBreakTest(const std::string& text) {
  std::vector<Lb_Line> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::string body = ucdtest::trim(line.substr(0, line.find('#')));
    if (body.empty()) continue;
    Lb_Line l;
    l.raw = line;
    std::istringstream toks(body);
    std::string tok;
    bool brk = false;
    while (toks >> tok) {
      if (tok == "\xC3\xB7")
        brk = true;
      else if (tok == "\xC3\x97")
        brk = false;
      else {
        l.cps.push_back(static_cast<int32_t>(std::stoul(tok, nullptr, 16)));
        // The size is tested after the push, so the first code point gets 0 whatever mark opens
        // the line.
        l.expected.push_back(l.cps.size() > 1 && brk);
      }
    }
    l.got.resize(l.cps.size());
    std::vector<uint8_t> required(l.cps.size());
    // The file has one mark for both kinds of break, so required is only scratch space and a
    // required break must also be set in the allowed array to match.
    find_line_breaks(l.cps.data(), l.cps.size(), l.got.data(), required.data());
    out.push_back(std::move(l));
  }
  return out;
}

// LineBreakTest.txt of UCD 15.0, every line. A line that disagrees is excused
// only when each differing position is explained by a rule computed here: a
// property change between 15.0 and 17.0, a rule of the 17.0 algorithm that
// 15.0 did not have, or a deviation this breaker makes on purpose. Any other
// mismatch fails.
TEST(LineBreak, ConformanceFile) {
  const std::string path = ucdtest::ucd15("auxiliary/LineBreakTest.txt");
  std::string text = ucdtest::readFile(path);
  AMBERVANE_NEED_ORACLE(!text.empty(), "unicode-data (" << path << ")");
  ucdtest::Prop_Map lb15, pict15, names15;
  ucdtest::loadUcd(lb15, ucdtest::ucd15("LineBreak.txt"), 1);
  ucdtest::loadUcd(pict15, ucdtest::ucd15("emoji/emoji-data.txt"), 1, 1, "Extended_Pictographic");
  ucdtest::loadUcd(names15, ucdtest::ucd15("UnicodeData.txt"), 1);
  auto cls = [](int32_t cp) { return lb_resolve(lb_class_of(cp), cp); };
  auto changed = [&](int32_t cp) {
    // Compares the raw class, not the resolved one from cls, so a change that resolves to the same
    // class still counts.
    if (lb15.get(cp) != LINE_BREAK_CLASS_NAMES[lb_class_of(cp)]) return true;
    // Reserved means pictographic in emoji-data.txt but without a name in UnicodeData.txt.
    const bool reserved15 = !pict15.get(cp).empty() && names15.get(cp).empty();
    return reserved15 != is_reserved_pictographic(cp);
  };
  auto isThai = [](int32_t cp) { return cp >= 0x0E00 && cp <= 0x0E7F; };

  // The values index both RULE_NAMES and excluded, so a new rule needs its text at the same place,
  // before Rule_Count.
  enum Rule { Property_Changed, Thai, Is_Nu, No_Lb21a, Lb20a, Lb15ab, Rule_Count };
  const char* const RULE_NAMES[Rule_Count] = {
      "a code point's Line_Break class or reserved-pictograph status differs between 15.0 and 17.0",
      "stated: a break may come before any Thai code point that is not a mark",
      "stated: IS x NU holds without a preceding number (and no LB15c)",
      "stated: no LB21a, HL (HY|BA) may break before a letter",
      "17.0 LB20a (new in 15.1): a word-initial hyphen joins the letter after it (also after OP and QU, stated)",
      "17.0 LB15a/LB15b (new in 15.1) replace 15.0's quotation rule LB15",
  };
  int excluded[Rule_Count] = {};

  int lines = 0, passed = 0, failed = 0;
  for (Lb_Line& l : readLineBreakTest(text)) {
    lines++;
    if (l.got == l.expected) {
      passed++;
      continue;
    }
    const size_t n = l.cps.size();
    // One changed code point excuses the whole line, wherever the mismatch is, because its class
    // can affect breaks further along.
    bool any_changed = false;
    for (int32_t c : l.cps) any_changed |= changed(c);
    if (any_changed) {
      excluded[Property_Changed]++;
      continue;
    }
    // The class before position i, passing over marks (which join their base).
    auto prevBase = [&](size_t i, size_t* at = nullptr) -> int {
      size_t k = i;
      // Returns -1 when only marks or nothing precede i, and then leaves *at alone. For letter,
      // mark, hyphen with i = 2 it skips the mark and returns the letter's class with *at = 0.
      while (k > 0) {
        k--;
        const Line_Break_Class c = cls(l.cps[k]);
        if (c != LB_CM && c != LB_ZWJ) {
          if (at) *at = k;
          return c;
        }
      }
      return -1;
    };
    int first_rule = -1;
    bool explained = true;
    for (size_t i = 1; i < n && explained; i++) {
      if (l.got[i] == l.expected[i]) continue;
      const Line_Break_Class c = cls(l.cps[i]);
      size_t at = 0;
      const int p = prevBase(i, &at);
      int rule = -1;
      // Each test also checks the direction of the difference, so a Thai pair is excused for an
      // extra break but not for a missing one.
      if (l.got[i] && isThai(l.cps[i]) && isThai(l.cps[i - 1])) {
        rule = Thai;
      } else if (!l.got[i] && c == LB_NU && p == LB_IS) {
        rule = Is_Nu;
      } else if (l.got[i] && (c == LB_AL || c == LB_HL) && (p == LB_HY || p == LB_BA) && prevBase(at) == LB_HL) {
        rule = No_Lb21a;
      } else if (!l.got[i] && (c == LB_AL || c == LB_HL) && (p == LB_HY || p == LB_HH)) {
        // at is the hyphen's index, so this finds what stands before it. In ' ', '-', 'a' at i =
        // 2, at is 1 and pp is LB_SP, which makes the hyphen word-initial; -1 means it starts the
        // text.
        const int pp = prevBase(at);
        if (pp < 0 || pp == LB_BK || pp == LB_CR || pp == LB_LF || pp == LB_NL || pp == LB_SP || pp == LB_ZW ||
            pp == LB_CB || pp == LB_GL || pp == LB_OP || pp == LB_QU)
          rule = Lb20a;
      }
      // Tried last because it is the broadest test and accepts either direction. Unlike prevBase
      // it also passes over spaces: in 'a', ' ', 0x201D, ' ', 'b' the walk back from 'b' reaches
      // the quotation mark at index 2.
      if (rule < 0) {
        size_t k = i;
        int q = -1;
        while (k > 0) {
          k--;
          const Line_Break_Class ck = cls(l.cps[k]);
          if (ck != LB_SP && ck != LB_CM && ck != LB_ZWJ) {
            q = ck;
            break;
          }
        }
        if (c == LB_QU || q == LB_QU) rule = Lb15ab;
      }
      if (rule < 0)
        explained = false;
      else if (first_rule < 0)
        first_rule = rule;
    }
    // The loop starts at 1, so a difference at index 0 alone leaves explained true with no rule
    // found. The second condition makes such a line fail.
    if (explained && first_rule >= 0) {
      // A line counts once, under the rule of its first differing position, so passed, failed and
      // the excluded counts add up to lines.
      excluded[first_rule]++;
      continue;
    }
    failed++;
    std::string got;
    for (size_t i = 0; i < n; i++)
      got += std::string(i == 0 ? "" : (l.got[i] ? " / " : " x ")) + LINE_BREAK_CLASS_NAMES[cls(l.cps[i])];
    ADD_FAILURE() << "LineBreakTest mismatch: " << l.raw << "\n  got: " << got;
  }
  std::printf("LineBreakTest: %d lines, %d pass, %d failed\n", lines, passed, failed);
  for (int r = 0; r < Rule_Count; r++) std::printf("  excluded %d: %s\n", excluded[r], RULE_NAMES[r]);
  // Keeps the excuses from swallowing the test: of 100 lines at least 91 must match outright. With
  // no lines parsed, 0 > 0 fails too.
  EXPECT_GT(passed, lines * 9 / 10);
}

}  // namespace
