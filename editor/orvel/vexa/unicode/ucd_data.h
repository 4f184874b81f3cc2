// The Unicode Character Database 17.0.0 files compiled into the text engine.
// Each is the whole text from its first comment line to "# EOF".
#pragma once
#include <string_view>

namespace vexa {

enum class Ucd_File {
  Arabic_Shaping,
  Derived_Bidi_Class,
  Derived_Core_Properties,
  Grapheme_Break_Property,
  Emoji_Data,
  Indic_Positional_Category,
  Indic_Syllabic_Category,
  Line_Break,
  Scripts,
};

std::string_view ucd_text(Ucd_File file);

}  // namespace vexa
