// Unicode property tables: the line reader shared by every table, the
// documented lookups of each property, and a sweep over all 0x110000 code
// points against the package's complete sets (tests/fixtures/unicode).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ucd_test_util.h"
#include "vexa/bidi/bidi_class.h"
#include "vexa/itemize/grapheme_props.h"
#include "vexa/itemize/script.h"
#include "vexa/linebreak/lb_helpers.h"
#include "vexa/linebreak/line_break.h"
#include "vexa/unicode/indic_category.h"
#include "vexa/unicode/joining.h"
#include "vexa/unicode/prop_table.h"

using namespace vexa;

namespace {

// Checks the property tables from the bottom up, starting with the text reader, then the range
// search and its BMP index, then the per-property lookups built on them. Literal inputs with
// worked results cover the parsing and search helpers, and a few well-known code points cover each
// lookup. The last test compares the lookups with a fixture read into one value array per
// property, over the whole code space. Differences go through one counter, which decides that
// test's result. Differences in Bidi_Class caused only by unlisted code points are tallied apart
// and printed.
TEST(UcdParse, DataLines) {
  const std::string text =
      "# Header\r\n"
      "\n"
      "  0041 ; L # comment\r\n"
      "0061..007A;R\n"
      "no semicolon here\n"
      "   # indented comment\n"
      "00C0..00C5 ; AL ; extra\n"
      "FFFF;WS";  // no newline at the end
  std::vector<std::string> lines;
  // The view is copied into an owning string, so the comparison does not depend on how long the
  // reader keeps its line buffer.
  ucd_for_each_data_line(text, [&](std::string_view l) { lines.emplace_back(l); });
  const std::vector<std::string> want = {"0041 ; L", "0061..007A;R", "no semicolon here", "00C0..00C5 ; AL ; extra",
                                         "FFFF;WS"};
  EXPECT_EQ(lines, want);
  std::string_view cp, value;
  EXPECT_TRUE(ucd_split_first("0041 ; L", cp, value));
  EXPECT_EQ(cp, "0041");
  EXPECT_EQ(value, "L");
  EXPECT_TRUE(ucd_split_first("00C0..00C5 ; AL ; extra", cp, value));
  EXPECT_EQ(value, "AL ; extra");
  // The line reader passes a line without a semicolon on, as the list above shows. Refusing it is
  // left to the split, so callers have to check its result.
  EXPECT_FALSE(ucd_split_first("no semicolon here", cp, value));
}

TEST(UcdParse, HexFields) {
  struct Case {
    const char* field;
    int32_t lo, hi;
  };
  // A single value gives a range with equal ends. A leading plus sign and an underscore between
  // digits are skipped, and an empty side of ".." reads as 0. Nine digits keep the low 32 bits, so
  // 0x123456789 becomes 0x23456789.
  const Case cases[] = {
      {"0915", 0x915, 0x915},
      {"0900..0903", 0x900, 0x903},
      {"abcd", 0xABCD, 0xABCD},
      {"+1F600", 0x1F600, 0x1F600},
      {"1_F600", 0x1F600, 0x1F600},
      {"12zz", 0x12, 0x12},  // stops at the first other character
      {"zz", 0, 0},          // no digit reads as 0
      {"..0010", 0, 0x10},
      {"123456789", 0x23456789, 0x23456789},  // truncated to 32 bits
  };
  for (const Case& c : cases) {
    Cp_Range r = parse_cp_range(c.field);
    EXPECT_EQ(r.lo, c.lo) << c.field;
    EXPECT_EQ(r.hi, c.hi) << c.field;
  }
}

TEST(UcdTable, SearchIsInclusiveAndDefaultsOutside) {
  // Sorted and disjoint. The first two ranges touch at 0x1F/0x20, and a gap runs from 0x21 to
  // 0x3F, so both kinds of border are tested.
  const Prop_Range ranges[] = {{0x10, 0x1F, 1}, {0x20, 0x20, 2}, {0x40, 0x4F, 3}};
  struct Case {
    int32_t cp;
    uint32_t value;
  };
  // Both ends of each range and their neighbours: 0x1F still gives 1 and 0x20 already gives 2,
  // while 0x21 and 0x3F fall into the gap and give the default 9. A negative code point also gets
  // the default.
  const Case cases[] = {{0x0F, 9}, {0x10, 1}, {0x1F, 1}, {0x20, 2}, {0x21, 9},
                        {0x3F, 9}, {0x40, 3}, {0x4F, 3}, {0x50, 9}, {-1, 9}};
  for (const Case& c : cases) EXPECT_EQ(prop_search(ranges, 3, c.cp, 9), c.value) << c.cp;
  EXPECT_EQ(prop_search(nullptr, 0, 5, 7), 7u);

  // Equal starts keep their file order.
  std::vector<Prop_Range> v = {{5, 5, 1}, {1, 1, 2}, {5, 6, 3}, {0, 0, 4}};
  ucd_sort_ranges(v);
  // The starts sort to 0, 1, 5, 5, which gives the values 4, 2, 1, 3. Value 1 before value 3 shows
  // the stable order, since both ranges start at 5.
  EXPECT_EQ(v[0].value, 4u);
  EXPECT_EQ(v[1].value, 2u);
  EXPECT_EQ(v[2].value, 1u);
  EXPECT_EQ(v[3].value, 3u);

  // The BMP index answers exactly like the search, gaps and defaults included.
  std::vector<Prop_Range> w = {{0x41, 0x5A, 1}, {0x100, 0x100, 2}, {0xFFF0, 0x1FFFF, 3}};
  // Tables live until the process ends, this one too.
  static const Prop_Table t = ucd_finish_table(std::vector<Prop_Range>(w), 7, true);
  // The table was built from a copy, so w is still whole for the plain search. The loop runs 16
  // code points past the last range, and that range spans 0xFFFF/0x10000, so the end of the BMP is
  // crossed inside a range and not only at a border.
  for (int32_t c = 0; c < 0x20010; c++) ASSERT_EQ(prop_lookup(t, c), prop_search(w.data(), w.size(), c, 7)) << c;
}

TEST(UcdProps, DocumentedValues) {
  EXPECT_EQ(gcb_of(0x0D), GB_CR);
  EXPECT_EQ(gcb_of(0x200D), GB_ZWJ);
  EXPECT_EQ(gcb_of(0x1F600), GB_Extended_Pictographic);
  EXPECT_EQ(gcb_of(0x41), GB_Other);
  EXPECT_EQ(gcb_of(0x1F1E6), GB_Regional_Indicator);
  EXPECT_EQ(incb_of(0x94D), InCB_Linker);
  EXPECT_EQ(incb_of(0x915), InCB_Consonant);
  EXPECT_EQ(incb_of(0x41), InCB_None);
  EXPECT_EQ(script_of(0x41), script_tag("Latn"));
  EXPECT_EQ(script_of(0x300), script_tag("Zinh"));
  EXPECT_EQ(script_of(0x20), script_tag("Comn"));
  EXPECT_EQ(script_of(0x531), SCRIPT_ZZZZ);  // Armenian: not an itemized script
  EXPECT_EQ(script_of(0x378), SCRIPT_ZZZZ);  // unassigned
  // The four letters are packed with the first in the top byte: L is 0x4C, a is 0x61, t is 0x74
  // and n is 0x6E.
  EXPECT_EQ(script_tag("Latn"), 0x4C61746Eu);
  EXPECT_EQ(isc_of(0x915), ISC_Consonant);
  EXPECT_EQ(isc_of(0x94D), ISC_Virama);
  EXPECT_EQ(isc_of(0x93C), ISC_Nukta);
  EXPECT_EQ(isc_of(0x41), ISC_Other);
  EXPECT_EQ(isc_of(0x1BF2), ISC_Other);  // Reordering_Killer is not a known name
  EXPECT_EQ(isc_of(0x1BF3), ISC_Other);
  EXPECT_EQ(ipc_of(0x93F), IPC_Left);
  EXPECT_EQ(ipc_of(0x940), IPC_Right);
  EXPECT_EQ(ipc_of(0x941), IPC_Bottom);
  EXPECT_EQ(ipc_of(0x915), IPC_NA);
  EXPECT_EQ(joining_type(0x628), JT_Dual_Joining);
  EXPECT_EQ(joining_type(0x627), JT_Right_Joining);
  EXPECT_EQ(joining_type(0x640), JT_Join_Causing);
  EXPECT_EQ(joining_type(0x200D), JT_Join_Causing);
  EXPECT_EQ(joining_type(0x200C), JT_Non_Joining);
  EXPECT_EQ(joining_type(0x64B), JT_Transparent);
  EXPECT_EQ(joining_type(0x300), JT_Transparent);
  EXPECT_EQ(joining_type(0xAD), JT_Transparent);
  // JT_None is distinct from the JT_Non_Joining expected for U+200C above. The sweep accepts both
  // where the package says U.
  EXPECT_EQ(joining_type(0x41), JT_None);
  EXPECT_EQ(joining_type(0x378), JT_None);
  EXPECT_EQ(joining_type(0xE0100), JT_Transparent);
  EXPECT_EQ(joining_type(0x1ACF), JT_Transparent);
  EXPECT_EQ(joining_type(0x1AEB), JT_Transparent);
  EXPECT_EQ(lb_class_of(0x41), LB_AL);
  EXPECT_EQ(lb_class_of(0x0A), LB_LF);
  EXPECT_EQ(lb_class_of(0x378), LB_XX);
  EXPECT_EQ(lb_class_of(0x3400), LB_ID);
}

TEST(UcdProps, TablesBuildOncePerProperty) {
  bidi_class_of(0x41);
  // The count is taken after a first lookup, so the test does not depend on which tables earlier
  // tests have built. Only the growth from here on matters.
  const int after_first = ucd_tables_built();
  bidi_class_of(0x5D0);
  // An explicit init after the table exists must leave the count alone, just as a second lookup
  // does.
  bidi::init_table();
  EXPECT_EQ(ucd_tables_built(), after_first);
}

// --- The sweep --------------------------------------------------------------

struct Fixture_Prop {
  std::vector<std::string> names;
  std::vector<uint16_t> values;  // index + 1; 0 = not in any set
  // The index is not checked, so cp must lie in 0..0x10FFFF and the values must have been filled
  // by loadFixture. An empty string means the code point is in no set of this property.
  std::string get(int32_t cp) const { return values[cp] ? names[values[cp] - 1] : std::string(); }
};

// Reads sections that start with "@Name" and hold lines of "lo hi value" with hexadecimal,
// inclusive ends. An unreadable file gives an empty map, which the sweep reports as missing
// properties.
std::map<std::string, Fixture_Prop> loadFixture(const std::string& path) {
  std::map<std::string, Fixture_Prop> out;
  std::istringstream in(ucdtest::readFile(path));
  std::string line;
  // Points into the map. This stays valid while sections are added, because std::map does not move
  // its elements on insertion.
  Fixture_Prop* cur = nullptr;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '@') {
      cur = &out[ucdtest::trim(line.substr(1))];
      cur->values.assign(0x110000, 0);
      continue;
    }
    if (!cur) continue;
    std::istringstream f(line);
    std::string lo, hi, v;
    f >> lo >> hi >> v;
    uint16_t id = 0;
    for (size_t i = 0; i < cur->names.size(); i++)
      if (cur->names[i] == v) id = static_cast<uint16_t>(i + 1);
    // A new value name gets its position plus one, so the first is 1 and 0 stays free for "not in
    // any set".
    if (!id) {
      cur->names.push_back(v);
      id = static_cast<uint16_t>(cur->names.size());
    }
    // The second condition keeps a range that is too long inside the array. Where ranges overlap,
    // the later line wins.
    for (uint32_t c = std::stoul(lo, nullptr, 16), e = std::stoul(hi, nullptr, 16); c <= e && c < 0x110000; c++)
      cur->values[c] = id;
  }
  return out;
}

TEST(UcdProps, SweepAgainstPackageSets) {
  auto props = loadFixture(std::string(AMBERVANE_SOURCE_DIR) + "/tests/fixtures/unicode/ucd17_props.txt");
  // This must stop the test before the loop below: props[...] would add an empty entry for a
  // missing name, and get() would then index an empty vector.
  for (const char* p : {"Bidi_Class", "Grapheme_Cluster_Break", "Extended_Pictographic", "Indic_Conjunct_Break",
                        "Script", "Indic_Syllabic_Category", "Indic_Positional_Category", "Line_Break", "Joining_Type",
                        "Mn_Me_Cf", "Mn_Mc", "Unassigned"})
    ASSERT_TRUE(props.count(p)) << "fixture lacks " << p;
  const auto& unassigned = props["Unassigned"];
  static const std::map<std::string, uint32_t> TAGS = {
      {"Latin", script_tag("Latn")},     {"Inherited", script_tag("Zinh")}, {"Common", script_tag("Comn")},
      {"Greek", script_tag("Grek")},     {"Cyrillic", script_tag("Cyrl")},  {"Devanagari", script_tag("Deva")},
      {"Hebrew", script_tag("Hebr")},    {"Arabic", script_tag("Arab")},    {"Bengali", script_tag("Beng")},
      {"Tamil", script_tag("Taml")},     {"Telugu", script_tag("Telu")},    {"Kannada", script_tag("Knda")},
      {"Malayalam", script_tag("Mlym")}, {"Gurmukhi", script_tag("Guru")},  {"Gujarati", script_tag("Gujr")},
      {"Oriya", script_tag("Orya")},     {"Thai", script_tag("Thai")},      {"Lao", script_tag("Laoo")},
      {"Myanmar", script_tag("Mymr")},   {"Khmer", script_tag("Khmr")},     {"Han", script_tag("Hani")},
      {"Hiragana", script_tag("Hira")},  {"Katakana", script_tag("Kana")},  {"Hangul", script_tag("Hang")}};
  // Indexed by the numeric value of Grapheme_Break, so the order must follow that enum.
  // GB_Extended_Pictographic has no entry here and is handled before the array is read.
  static const char* const GCB[] = {"Other",   "CR",          "LF", "Control", "Extend", "ZWJ", "Regional_Indicator",
                                    "Prepend", "SpacingMark", "L",  "V",       "T",      "LV",  "LVT"};
  // The empty first entry stands for InCB_None and equals what get() returns for an unlisted code
  // point, so the two compare directly.
  static const char* const INCB[] = {"", "Linker", "Consonant", "Extend"};
  static const char* const JT[] = {"", "U", "R", "L", "D", "T", "C"};

  int bad = 0;
  // Every failure is counted but only the first 20 are printed, so one wrong range cannot flood
  // the log.
  auto fail = [&](const char* prop, int32_t c, const std::string& want, const std::string& got) {
    if (++bad <= 20) ADD_FAILURE() << prop << " U+" << std::hex << c << ": package " << want << ", table " << got;
  };
  int unlisted_bidi = 0;
  for (int32_t c = 0; c < 0x110000; c++) {
    const bool cn = !unassigned.get(c).empty();
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    // Bidi_Class: unassigned code points (but the listed BN ones) and
    // surrogates are not in the file and read as ON.
    {
      const std::string want = props["Bidi_Class"].get(c);
      const std::string got = BIDI_CLASS_NAMES[bidi_class_of(c)];
      if (got != want) {
        // Only a table value of ON is excused, and only where the package does not say BN. An
        // unassigned code point with R in the package and ON in the table is tallied, while the
        // same pair on an assigned one fails.
        if ((cn || surrogate) && got == "ON" && want != "BN")
          unlisted_bidi++;
        else
          fail("Bidi_Class", c, want, got);
      }
    }
    {
      std::string want = props["Grapheme_Cluster_Break"].get(c);
      if (want.empty()) want = "Other";
      // The table holds one value per code point, so the pictographic property shows only where
      // the break class is Other. Any other break class takes precedence.
      if (!props["Extended_Pictographic"].get(c).empty() && want == "Other") want = "Extended_Pictographic";
      const Grapheme_Break g = gcb_of(c);
      const std::string got = g == GB_Extended_Pictographic ? "Extended_Pictographic" : GCB[g];
      if (got != want) fail("Grapheme_Cluster_Break", c, want, got);
    }
    {
      const std::string want = props["Indic_Conjunct_Break"].get(c);
      const std::string got = INCB[incb_of(c)];
      if (got != want) fail("Indic_Conjunct_Break", c, want, got);
    }
    {
      const std::string name = props["Script"].get(c);
      auto it = TAGS.find(name);
      // A script outside TAGS, such as Armenian, and a code point without a script are both
      // expected to read as SCRIPT_ZZZZ.
      const uint32_t want = it == TAGS.end() ? SCRIPT_ZZZZ : it->second;
      if (script_of(c) != want) fail("Script", c, name, std::to_string(script_of(c)));
    }
    {
      std::string want = props["Indic_Syllabic_Category"].get(c);
      if (want.empty() || want == "Reordering_Killer") want = "Other";
      const std::string got = ISC_NAMES[isc_of(c)];
      if (got != want) fail("Indic_Syllabic_Category", c, want, got);
    }
    {
      std::string want = props["Indic_Positional_Category"].get(c);
      if (want.empty() || want == "Not_Applicable") want = "NA";
      const std::string got = IPC_NAMES[ipc_of(c)];
      if (got != want) fail("Indic_Positional_Category", c, want, got);
    }
    {
      const std::string want = props["Line_Break"].get(c);
      const std::string got = LINE_BREAK_CLASS_NAMES[lb_class_of(c)];
      if (got != want) fail("Line_Break", c, want, got);
      // An SA character counts as a combining mark only if its category is Mn or Mc. The check
      // runs for each code point, so the helper must also answer false outside SA.
      const bool sa_cm = want == "SA" && !props["Mn_Mc"].get(c).empty();
      if (sa_resolves_to_cm(c) != sa_cm) fail("sa_resolves_to_cm", c, sa_cm ? "yes" : "no", "");
    }
    {
      const std::string want = props["Joining_Type"].get(c);
      const Joining_Type j = joining_type(c);
      // JT_Non_Joining matches "U" by name, but JT_None maps to the empty string and needs the
      // second condition.
      const bool ok = want == JT[j] || (want == "U" && j == JT_None);
      if (!ok) fail("Joining_Type", c, want, JT[j]);
      if (is_transparent_category(c) != !props["Mn_Me_Cf"].get(c).empty()) fail("Mn_Me_Cf", c, "", "");
    }
  }
  std::printf(
      "sweep: %d code points read ON as unlisted (unassigned or surrogate) where the package "
      "fills a block default\n",
      unlisted_bidi);
  // The tally of unlisted code points is only printed, so it does not affect the result.
  EXPECT_EQ(bad, 0);
}

}  // namespace
