// Grapheme_Cluster_Break (with Extended_Pictographic) and Indic_Conjunct_Break
// of a code point, from the embedded GraphemeBreakProperty-17.0.0.txt,
// emoji-data.txt and DerivedCoreProperties-17.0.0.txt.
#pragma once
#include <cstdint>

namespace vexa {

enum Grapheme_Break : uint8_t {
  GB_Other,
  GB_CR,
  GB_LF,
  GB_Control,
  GB_Extend,
  GB_ZWJ,
  GB_Regional_Indicator,
  GB_Prepend,
  GB_SpacingMark,
  GB_L,
  GB_V,
  GB_T,
  GB_LV,
  GB_LVT,
  GB_Extended_Pictographic,
};

enum Indic_Conjunct_Break : uint8_t { InCB_None, InCB_Linker, InCB_Consonant, InCB_Extend };

Grapheme_Break gcb_of(int32_t cp);
Indic_Conjunct_Break incb_of(int32_t cp);

// Builders; each runs once, also when called directly.
void init_gcb_table();
void init_incb_table();

// The built tables, for callers that classify many code points in a row.
struct Prop_Table;
const Prop_Table& grapheme_break_table();
const Prop_Table& conjunct_break_table();

}  // namespace vexa
