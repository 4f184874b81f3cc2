// Paragraph layout: one paragraph of UTF-8 text to lines of positioned
// glyphs. Resolves bidi levels, splits runs by font and script, shapes them
// through the shaped-run cache, wraps at break opportunities and puts each
// line into visual order. Keeps no state between calls.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vexa {

struct Font;
struct Cache;

struct Layout_Options {
  std::span<const Font* const> fonts;  // primary font first, then fallbacks
  float size = 0;                      // em size in pixels
  uint8_t direction = 0;               // 0 automatic, 2 right to left, other left to right
  float max_width = 0;                 // 0 or less: break only where the text requires
  uint8_t features = 0;                // shape::Feature bits switched off
};

struct Layout_Glyph {
  const Font* font = nullptr;
  uint16_t glyph_id = 0;
  uint32_t cluster = 0;  // byte offset in the paragraph of the glyph's cluster
  float x_advance = 0, y_advance = 0;
  float x_offset = 0, y_offset = 0;  // pixels, y downwards
  uint8_t level = 0;                 // bidi embedding level, odd = right to left
};

struct Layout_Line {
  std::vector<Layout_Glyph> glyphs;  // visual order
  float width = 0;                   // sum of x advances, trailing spaces included
  float height = 0;
  float ascent = 0;
};

enum Layout_Status : uint8_t { Layout_Ok = 0, Layout_Bad_Options = 2 };

// Replaces `lines`. Status 2 (and no lines) when no font is given or the
// size is not above 0.
Layout_Status layout_paragraph(std::string_view text, const Layout_Options& options, Cache& cache,
                               std::vector<Layout_Line>& lines);

// The wrapping step on its own, for glyphs in logical order whose clusters
// are paragraph byte offsets. `offsets` are the code points' byte offsets,
// `allowed`/`required` the break opportunities before each code point.
// Appends [start, end) glyph ranges. Breaks only between cluster groups:
// runs of glyphs whose clusters interleave (reordered vowel signs, several
// glyphs of one cluster) stay on one line.
struct Line_Range {
  size_t start, end;
};
void wrap_glyphs(std::span<const Layout_Glyph> glyphs, std::span<const int> offsets, std::span<const uint8_t> allowed,
                 std::span<const uint8_t> required, float max_width, std::vector<Line_Range>& out);

}  // namespace vexa
