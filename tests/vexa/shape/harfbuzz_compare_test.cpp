// Glyph for glyph against HarfBuzz (hb-shape) over a corpus of scripts and
// fonts. A difference passes only when a named rule, computed from the
// font's own tables with fontTools, shows that it comes from something the
// shaper leaves out on purpose; each rule reports how many cases it took.
// Every row records its outcome ("identical", or the one rule that excuses
// it): a row that starts to differ fails even when some rule would excuse
// the new difference, and a row that becomes identical asks for its record
// to be updated.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "shape_test_util.h"
#include "vexa/bidi/bidi_class.h"
#include "vexa/bidi/bidi_levels.h"
#include "vexa/itemize/script.h"
#include "support/oracle.h"

using namespace shape_test;

namespace {

const std::string NOTO = "/usr/share/fonts/truetype/noto/";
const std::string FONTS = std::string(AMBERVANE_SOURCE_DIR) + "/data/fonts/";

struct Case {
  std::string font;
  uint32_t member;
  std::string text;
  std::string expect = "identical";  // or the rule that excuses the difference
};

const Case CORPUS[] = {
    // Latin: kerning and ligatures.
    {FONTS + "Inter-Regular.ttf", 0, "office AV To", "extension-lookup"},
    {FONTS + "Inter-Regular.ttf", 0, "Wave fi fl", "extension-lookup"},
    {FONTS + "OpenSans-Regular.ttf", 0, "AVATAR Typography", "legacy-kern"},
    {FONTS + "OpenSans-Regular.ttf", 0, "official"},
    {FONTS + "LiberationMono-Regular.ttf", 0, "hello, world"},
    {NOTO + "NotoSans-Regular.ttf", 0, "Official WAVE fjord"},
    {NOTO + "NotoSans-Regular.ttf", 0, "Tokyo AVA"},
    {NOTO + "NotoSerif-Regular.ttf", 0, "affine fluffy"},
    // Hebrew, with and without points.
    {NOTO + "NotoSansHebrew-Regular.ttf", 0, "שלום עולם"},
    {NOTO + "NotoSansHebrew-Regular.ttf", 0, "שָׁלוֹם", "lookup-flags"},
    // Arabic: joining and marks.
    {NOTO + "NotoSansArabic-Regular.ttf", 0, "مرحبا بالعالم", "lookup-type-left-out"},
    {NOTO + "NotoSansArabic-Regular.ttf", 0, "بِسْمِ", "cluster-merge"},
    {NOTO + "NotoNaskhArabic-Regular.ttf", 0, "كتب الطالب"},
    {"/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf", 0, "بسم الله الرحمن الرحيم",
     "lookup-type-left-out"},
    {"/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf", 0, "كتب", "lookup-type-left-out"},
    // Devanagari: reordering, reph, conjuncts.
    {NOTO + "NotoSansDevanagari-Regular.ttf", 0, "नमस्ते", "cluster-merge"},
    {NOTO + "NotoSansDevanagari-Regular.ttf", 0, "किर्क", "gdef-classes"},
    {NOTO + "NotoSansDevanagari-Regular.ttf", 0, "हिन्दी", "gdef-classes"},
    {NOTO + "NotoSansDevanagari-Regular.ttf", 0, "कमल"},
    // Thai.
    {NOTO + "NotoSansThai-Regular.ttf", 0, "สวัสดีครับ", "cluster-merge"},
    {NOTO + "NotoSansThai-Regular.ttf", 0, "น้ำ", "lookup-type-left-out"},
    {NOTO + "NotoSansThai-Regular.ttf", 0, "กขค"},
    // CJK.
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0, "日本語のテキスト"},
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0, "中文，標點。"},
    // Emoji sequences.
    {FONTS + "TwemojiMozilla.ttf", 0, "\U0001F44D\U0001F3FD \U0001F468\u200D\U0001F469\u200D\U0001F467"},
    {FONTS + "TwemojiMozilla.ttf", 0, "\U0001F1EB\U0001F1F7 \u2764\uFE0F"},
};

// Script of the run and whether HarfBuzz lays it right to left.
void run_properties(const std::string& text, uint32_t& script, bool& rtl) {
  script = vexa::script_tag("Zzzz");
  rtl = false;
  bool strong = false;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text.data());
  for (size_t i = 0; i < text.size();) {
    int w = 1;
    int32_t cp = vexa::bidi_utf8_decode(p + i, text.size() - i, w);
    i += size_t(w > 0 ? w : 1);
    uint32_t s = vexa::script_of(cp);
    if (script == vexa::script_tag("Zzzz") && s != vexa::script_tag("Comn") && s != vexa::script_tag("Zinh") &&
        s != vexa::script_tag("Zzzz"))
      script = s;
    vexa::Bidi_Class c = vexa::bidi_class_of(cp);
    if (!strong && (c == vexa::BC_L || c == vexa::BC_R || c == vexa::BC_AL)) {
      strong = true;
      rtl = c != vexa::BC_L;
    }
  }
}

std::string tag_string(uint32_t t) {
  std::string s(4, ' ');
  for (int i = 0; i < 4; i++) s[size_t(i)] = char((t >> (24 - 8 * i)) & 0xFF);
  return s;
}

// The clusters of "[1=0+500|2=1@5,0+400]" in order.
std::vector<long> clusters_of(const std::string& s) {
  std::vector<long> out;
  for (size_t i = 0; i < s.size(); i++)
    if (s[i] == '=') out.push_back(std::strtol(s.c_str() + i + 1, nullptr, 10));
  return out;
}

// HarfBuzz merged clusters where this shaper kept them apart: every
// differing cluster of HarfBuzz's is lower than ours and is one of ours.
bool only_merged(const std::string& ours, const std::string& theirs) {
  std::vector<long> a = clusters_of(ours), b = clusters_of(theirs);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (a[i] != b[i] && (b[i] > a[i] || std::find(a.begin(), a.end(), b[i]) == a.end())) return false;
  return true;
}

// "[1=0+500|2=1+400]" without the clusters.
std::string strip_clusters(const std::string& s) {
  std::string out;
  bool skip = false;
  for (char c : s) {
    if (c == '=')
      skip = true;
    else if (c == '@' || c == '+' || c == '|' || c == ']')
      skip = false;
    if (!skip) out += c;
  }
  return out;
}

// The rules that fontTools finds for this font, script and text, in the
// order they are checked.
std::vector<std::string> font_rules(const Case& c, const std::string& tag) {
  std::string out;
  std::string script = std::string(AMBERVANE_SOURCE_DIR) + "/tests/vexa/shape/lookup_rules.py";
  if (!run_capture({"/usr/bin/python3", script, c.font, std::to_string(c.member), tag, c.text}, out)) return {};
  std::vector<std::string> rules;
  std::istringstream in(out);
  std::string name;
  int on;
  while (in >> name >> on)
    if (on) rules.push_back(name);
  return rules;
}

}  // namespace

TEST(HarfBuzzCompare, CorpusMatchesOrDiffersOnlyByNamedRule) {
  std::string probe;
  AMBERVANE_NEED_ORACLE(run_capture({"hb-shape", "--version"}, probe), "hb-shape");
  AMBERVANE_NEED_ORACLE(file_exists("/usr/bin/python3"), "/usr/bin/python3");
  std::map<std::string, int> excluded;
  int exact = 0, compared = 0;
  for (const Case& c : CORPUS) {
    if (!file_exists(c.font)) {
      ADD_FAILURE() << "test font missing: " << c.font;
      continue;
    }
    auto f = load_font_file(c.font, c.member);
    ASSERT_TRUE(f->ok) << c.font;
    uint32_t script;
    bool rtl;
    run_properties(c.text, script, rtl);
    uint32_t tag = vexa::shape::shaping_script_tag(script);
    std::vector<vexa::shape::Shaped_Glyph> glyphs;
    vexa::shape::shape_text(f->font, c.text, tag, 0, float(f->font.units_per_em), glyphs);
    if (rtl) std::reverse(glyphs.begin(), glyphs.end());
    std::string ours = format_glyphs(glyphs);
    std::string theirs;
    ASSERT_TRUE(run_capture(
        {"hb-shape", "--no-glyph-names", "--utf8-clusters", "--face-index=" + std::to_string(c.member), c.font, c.text},
        theirs));
    compared++;
    if (ours == theirs) {
      exact++;
      EXPECT_EQ("identical", c.expect) << c.font << " \"" << c.text << "\" is now identical: update its record";
      continue;
    }
    std::string rule;
    if (strip_clusters(ours) == strip_clusters(theirs) && only_merged(ours, theirs)) {
      // Same glyphs and positions: HarfBuzz merges the clusters of glyphs
      // it reorders or forms together; this shaper keeps each glyph's own.
      rule = "cluster-merge";
    } else {
      std::vector<std::string> rules = font_rules(c, tag_string(tag));
      if (!rules.empty()) rule = rules.front();
    }
    if (rule != c.expect) {
      ADD_FAILURE() << c.font << " \"" << c.text << "\": expected " << c.expect << ", got "
                    << (rule.empty() ? "a difference no rule excuses" : "a difference excused by " + rule)
                    << "\n  vexa:     " << ours << "\n  hb-shape: " << theirs;
      continue;
    }
    excluded[rule]++;
  }
  std::printf("compared %d, identical %d\n", compared, exact);
  for (const char* r : {"cluster-merge", "legacy-kern", "extension-lookup", "lookup-type-left-out", "lookup-flags",
                        "gdef-classes", "feature-left-out"})
    std::printf("excluded by %-22s %d\n", r, excluded[r]);
  EXPECT_GT(exact, 0);
}

// Fault: mark placements were left relative to the base's origin, so in
// left-to-right text every mark landed one base advance too far right.
// These fonts' marks have no advance and reach their bases through plain
// mark-to-base lookups, so glyphs and positions must equal HarfBuzz's.
TEST(HarfBuzzCompare, MarksSitOnTheirBasesInBothDirections) {
  std::string probe;
  AMBERVANE_NEED_ORACLE(run_capture({"hb-shape", "--version"}, probe), "hb-shape");
  const Case cases[] = {
      {NOTO + "NotoSansThai-Regular.ttf", 0, "สวัสดีครับ"},
      {NOTO + "NotoSansArabic-Regular.ttf", 0, "بِسْمِ"},
  };
  for (const Case& c : cases) {
    AMBERVANE_NEED_ORACLE(file_exists(c.font), c.font);
    auto f = load_font_file(c.font);
    ASSERT_TRUE(f->ok);
    uint32_t script;
    bool rtl;
    run_properties(c.text, script, rtl);
    std::vector<vexa::shape::Shaped_Glyph> glyphs;
    vexa::shape::shape_text(f->font, c.text, vexa::shape::shaping_script_tag(script), 0, float(f->font.units_per_em),
                            glyphs);
    if (rtl) std::reverse(glyphs.begin(), glyphs.end());
    std::string theirs;
    ASSERT_TRUE(run_capture({"hb-shape", "--no-glyph-names", "--no-clusters", c.font, c.text}, theirs));
    EXPECT_EQ(format_glyphs(glyphs, false), theirs) << c.text;
  }
}
