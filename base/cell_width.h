// Cells of text on a monospaced grid: the code editor lays its lines out by
// them and its popups are sized by them, so both agree where text ends.
#pragma once
#include <cstdint>
#include <string_view>

namespace ambervane {

// Cells of one code point: marks and zero-width characters none, East Asian
// wide and fullwidth characters two, everything else (a tab too) one.
int codepoint_width(uint32_t cp);

// Cells of a text drawn glyph after glyph, decoded as utf8_decode does: each
// byte that starts no well-formed sequence is one U+FFFD of one cell.
int text_cells(std::string_view text);

}  // namespace ambervane
