// The grapheme break table (GraphemeBreakProperty plus the
// Extended_Pictographic lines of emoji-data in one table) and the Indic
// conjunct break table (the InCB lines of DerivedCoreProperties).
#include "vexa/itemize/grapheme_props.h"

#include <string_view>

#include "vexa/unicode/prop_table.h"
#include "vexa/unicode/ucd_data.h"

namespace vexa {

namespace {
// Parses the embedded Unicode data into two range tables and answers break property lookups from
// them. Each table sits in its own lazy holder, and the lookup, init function and table accessor
// of a property all pass the same builder to that holder, so callers need no set-up call first. A
// builder collects one range per matching data line, sorts the ranges and hands them over with the
// value meant for unlisted code points.
Lazy_Prop_Table g_gcb_ranges;
Lazy_Prop_Table g_incb_ranges;

// The position is stored as the Grapheme_Break value, so this list and the enum must keep the same
// order: "SpacingMark" at 8 is GB_SpacingMark.
const char* const GCB_NAMES[] = {"",        "CR",          "LF", "Control", "Extend", "ZWJ", "Regional_Indicator",
                                 "Prepend", "SpacingMark", "L",  "V",       "T",      "LV",  "LVT"};

Prop_Table buildGcb() {
  std::vector<Prop_Range> ranges;
  ranges.reserve(1024);
  ucd_for_each_data_line(ucd_text(Ucd_File::Grapheme_Break_Property), [&](std::string_view line) {
    std::string_view cp, value;
    if (!ucd_split_first(line, cp, value)) return;
    // Starts at 1 because slot 0 is only a placeholder for GB_Other.
    for (uint32_t i = 1; i < std::size(GCB_NAMES); i++) {
      if (value == GCB_NAMES[i]) {
        Prop_Range r{};
        ucd_parse_cp_field(cp, r.lo, r.hi);
        r.value = i;
        ranges.push_back(r);
        return;
      }
    }
  });
  ucd_for_each_data_line(ucd_text(Ucd_File::Emoji_Data), [&](std::string_view line) {
    std::string_view cp, value;
    // The file also lists other emoji properties for many of the same code points; admitting them
    // would give overlapping ranges.
    if (!ucd_split_first(line, cp, value) || value != "Extended_Pictographic") return;
    Prop_Range r{};
    ucd_parse_cp_field(cp, r.lo, r.hi);
    r.value = GB_Extended_Pictographic;
    ranges.push_back(r);
  });
  // Ranges from two files were appended one after the other, so they are not yet in code point
  // order.
  ucd_sort_ranges(ranges);
  return ucd_finish_table(std::move(ranges), GB_Other, true);
}

Prop_Table buildIncb() {
  std::vector<Prop_Range> ranges;
  ranges.reserve(512);
  ucd_for_each_data_line(ucd_text(Ucd_File::Derived_Core_Properties), [&](std::string_view line) {
    // Only "cp ; InCB ; value": the binary properties have two fields.
    size_t a = line.find(';');
    if (a == std::string_view::npos) return;
    size_t b = line.find(';', a + 1);
    if (b == std::string_view::npos || line.find(';', b + 1) != std::string_view::npos) return;
    if (ucd_trim(line.substr(a + 1, b - a - 1)) != "InCB") return;
    std::string_view value = ucd_trim(line.substr(b + 1));
    uint32_t v;
    if (value == "Linker")
      v = InCB_Linker;
    else if (value == "Consonant")
      v = InCB_Consonant;
    else if (value == "Extend")
      v = InCB_Extend;
    else
      return;
    Prop_Range r{};
    ucd_parse_cp_field(ucd_trim(line.substr(0, a)), r.lo, r.hi);
    r.value = v;
    ranges.push_back(r);
  });
  // The InCB lines are grouped by value, not by code point, hence the sort.
  ucd_sort_ranges(ranges);
  return ucd_finish_table(std::move(ranges), InCB_None, true);
}
}  // namespace

Grapheme_Break gcb_of(int32_t cp) { return static_cast<Grapheme_Break>(prop_lookup(g_gcb_ranges.get(buildGcb), cp)); }
Indic_Conjunct_Break incb_of(int32_t cp) {
  return static_cast<Indic_Conjunct_Break>(prop_lookup(g_incb_ranges.get(buildIncb), cp));
}
void init_gcb_table() { g_gcb_ranges.get(buildGcb); }
const Prop_Table& grapheme_break_table() { return g_gcb_ranges.get(buildGcb); }
const Prop_Table& conjunct_break_table() { return g_incb_ranges.get(buildIncb); }
void init_incb_table() { g_incb_ranges.get(buildIncb); }

}  // namespace vexa
