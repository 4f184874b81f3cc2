// Access to the embedded UCD text files (data/unicode/*.txt, incbin stubs).
#include "vexa/unicode/ucd_data.h"

#include "ambervane_data/embed.h"

// Maps each Ucd_File value to a view of its text embedded in the program, which the table builders
// then parse. Each symbol declared here marks the start of one text, and its _end partner gives
// the length.
AMBERVANE_EMBED_DECLARE(vexa_ucd_ArabicShaping_17_0_0_txt)
AMBERVANE_EMBED_DECLARE(vexa_ucd_DerivedBidiClass_17_0_0_txt)
AMBERVANE_EMBED_DECLARE(vexa_ucd_DerivedCoreProperties_17_0_0_txt)
AMBERVANE_EMBED_DECLARE(vexa_ucd_GraphemeBreakProperty_17_0_0_txt)
AMBERVANE_EMBED_DECLARE(vexa_ucd_emoji_data_txt)
AMBERVANE_EMBED_DECLARE(vexa_ucd_IndicPositionalCategory_17_0_0_txt)
AMBERVANE_EMBED_DECLARE(vexa_ucd_IndicSyllabicCategory_17_0_0_txt)
AMBERVANE_EMBED_DECLARE(vexa_ucd_LineBreak_17_0_0_txt)
AMBERVANE_EMBED_DECLARE(vexa_ucd_Scripts_17_0_0_txt)

namespace vexa {

// The length is the distance between the two symbols, so no terminating zero is needed. The views
// point straight at the embedded bytes and copy nothing.
#define VEXA_UCD_VIEW(sym) std::string_view(reinterpret_cast<const char*>(sym), static_cast<size_t>(sym##_end - sym))

std::string_view ucd_text(Ucd_File file) {
  switch (file) {
    case Ucd_File::Arabic_Shaping: return VEXA_UCD_VIEW(vexa_ucd_ArabicShaping_17_0_0_txt);
    case Ucd_File::Derived_Bidi_Class: return VEXA_UCD_VIEW(vexa_ucd_DerivedBidiClass_17_0_0_txt);
    case Ucd_File::Derived_Core_Properties: return VEXA_UCD_VIEW(vexa_ucd_DerivedCoreProperties_17_0_0_txt);
    case Ucd_File::Grapheme_Break_Property: return VEXA_UCD_VIEW(vexa_ucd_GraphemeBreakProperty_17_0_0_txt);
    case Ucd_File::Emoji_Data: return VEXA_UCD_VIEW(vexa_ucd_emoji_data_txt);
    case Ucd_File::Indic_Positional_Category: return VEXA_UCD_VIEW(vexa_ucd_IndicPositionalCategory_17_0_0_txt);
    case Ucd_File::Indic_Syllabic_Category: return VEXA_UCD_VIEW(vexa_ucd_IndicSyllabicCategory_17_0_0_txt);
    case Ucd_File::Line_Break: return VEXA_UCD_VIEW(vexa_ucd_LineBreak_17_0_0_txt);
    case Ucd_File::Scripts: return VEXA_UCD_VIEW(vexa_ucd_Scripts_17_0_0_txt);
  }
  // Reached for a value outside the enumerators. An empty text has no data lines, so a table built
  // from it would answer with its default everywhere.
  return {};
}

}  // namespace vexa
