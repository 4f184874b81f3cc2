// Line breaks, tabs and control characters of game text, put into the one
// form every in-game text path draws: each line break is one line feed, a
// tab is spaces, and no control character reaches a font (where it would
// draw as a box).
#pragma once
#include <string>
#include <string_view>

namespace ambervane {

// Spaces a tab becomes (as in the editor's own text).
inline constexpr int kTextTabSpaces = 4;

// CR LF, a lone CR, LF, NEL (U+0085), VT, FF, U+2028 and U+2029 become one
// line feed each; a tab becomes kTextTabSpaces spaces; every other C0 or C1
// control character and DEL is dropped. Returns `text` itself when it holds
// none of them, else a view of `scratch`, which holds the new text.
std::string_view GameText_Clean(std::string_view text, std::string& scratch);

}  // namespace ambervane
