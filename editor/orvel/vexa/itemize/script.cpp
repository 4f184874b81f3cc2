// The script table: Scripts-17.0.0.txt parsed on first lookup, names mapped
// to the tags the itemizer knows; no line is dropped for its name.
#include "vexa/itemize/script.h"

#include <string_view>

#include "vexa/unicode/prop_table.h"
#include "vexa/unicode/ucd_data.h"

namespace vexa {

namespace {
// Turns code points into script tags through one lazily built range table, then settles the
// neutral ones from the code point before. The builder stores one tag per range, and script_of and
// init_table share the holder, so neither has to run first. inherited_scripts looks the code
// points up in order and carries tags forward, which gives layout_paragraph the values it splits
// runs on.
Lazy_Prop_Table g_ranges;

struct Script_Name {
  std::string_view name;
  uint32_t tag;
};
// Names must match the data file's spelling in full. The tags are packed at compile time: "Latn"
// is 0x4C61746E.
constexpr Script_Name SCRIPT_NAMES[] = {
    {"Latin", script_tag("Latn")},      {"Inherited", script_tag("Zinh")}, {"Common", script_tag("Comn")},
    {"Unknown", script_tag("Zzzz")},    {"Greek", script_tag("Grek")},     {"Cyrillic", script_tag("Cyrl")},
    {"Devanagari", script_tag("Deva")}, {"Hebrew", script_tag("Hebr")},    {"Arabic", script_tag("Arab")},
    {"Bengali", script_tag("Beng")},    {"Tamil", script_tag("Taml")},     {"Telugu", script_tag("Telu")},
    {"Kannada", script_tag("Knda")},    {"Malayalam", script_tag("Mlym")}, {"Gurmukhi", script_tag("Guru")},
    {"Gujarati", script_tag("Gujr")},   {"Oriya", script_tag("Orya")},     {"Thai", script_tag("Thai")},
    {"Lao", script_tag("Laoo")},        {"Myanmar", script_tag("Mymr")},   {"Khmer", script_tag("Khmr")},
    {"Han", script_tag("Hani")},        {"Hiragana", script_tag("Hira")},  {"Katakana", script_tag("Kana")},
    {"Hangul", script_tag("Hang")},
};

Prop_Table build() {
  std::vector<Prop_Range> ranges;
  ranges.reserve(1024);
  ucd_for_each_data_line(ucd_text(Ucd_File::Scripts), [&](std::string_view line) {
    std::string_view cp, value;
    if (!ucd_split_first(line, cp, value)) return;
    Prop_Range r{};
    ucd_parse_cp_field(cp, r.lo, r.hi);
    // Set before the search, so a script not named above still gets a range, tagged Zzzz.
    r.value = SCRIPT_ZZZZ;
    for (const Script_Name& s : SCRIPT_NAMES)
      if (value == s.name) {
        r.value = s.tag;
        break;
      }
    ranges.push_back(r);
  });
  ucd_sort_ranges(ranges);
  return ucd_finish_table(std::move(ranges), SCRIPT_ZZZZ, false);
}
}  // namespace

uint32_t script_of(int32_t cp) { return prop_lookup(g_ranges.get(build), cp); }

void inherited_scripts(std::span<const int32_t> cps, std::vector<uint32_t>& out) {
  out.resize(cps.size());
  for (size_t k = 0; k < cps.size(); k++) {
    uint32_t sc = script_of(cps[k]);
    // out[k - 1] is already resolved, so a script carries across a whole stretch: Comn, Latn,
    // Comn, Zinh, Deva becomes Comn, Latn, Latn, Latn, Deva.
    if (k > 0 && (sc == script_tag("Zinh") || sc == script_tag("Comn"))) sc = out[k - 1];
    out[k] = sc;
  }
}

namespace script {
void init_table() { g_ranges.get(build); }
}  // namespace script

}  // namespace vexa
