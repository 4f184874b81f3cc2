// The shaping driver: one run of text (one font, one script, one size) to
// positioned glyphs. Maps code points to glyphs, applies Arabic joining
// forms, a simplified Indic syllable reordering, the script's substitution
// features, kern/mark/mkmk positioning and horizontal advances with
// variation deltas. Paragraph layout calls it through the cache (cache.h).
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "vexa/shape/gsub.h"

namespace vexa {
struct Font;
}

namespace vexa::shape {

struct Shaped_Glyph {
  uint16_t glyph_id = 0;
  uint32_t cluster = 0;  // byte offset in the run's text of the glyph's code point
  float x_advance = 0, y_advance = 0;
  float x_offset = 0, y_offset = 0;  // pixels, y up as in the font
};

// Optional features a caller can switch off: bit n of a feature set is
// value n.
enum class Feature : uint8_t { Ligatures = 0, Contextual_Ligatures = 1, Contextual_Alternates = 2 };
constexpr uint8_t feature_bit(Feature f) { return uint8_t(1u << uint8_t(f)); }

// Shapes `text` with `font` for the (lower-case OpenType) script tag;
// `features_off` names the optional features to leave out. `out` is
// replaced; the sum of the advances is returned.
float shape_text(const Font& font, std::string_view text, Tag script, uint8_t features_off, float size,
                 std::vector<Shaped_Glyph>& out);

// Keeps per-glyph arrays aligned with a glyph buffer that substitution
// edited: each removed position (in order of removal) drops its entry, so a
// ligature keeps its first component's cluster. When the buffer still
// differs in length afterwards (a lookup that inserted glyphs), entries are
// added or cut at the end, new ones copying the last cluster, so a cluster
// never goes back to 0 in the middle of the text.
void align_after_edits(std::vector<uint32_t>& clusters, std::vector<uint8_t>& ignorable, const Removed_List& removed,
                       size_t glyph_count);

// Shaping tag of a script as the itemizer gives it ("Arab" -> "arab";
// Common, Inherited and unknown scripts -> "latn").
Tag shaping_script_tag(uint32_t script);

// U+00AD, ZWJ/ZWNJ, bidi controls and the other default-ignorable code
// points the shaper hides.
bool is_default_ignorable(uint32_t cp);

}  // namespace vexa::shape
