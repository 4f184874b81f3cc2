// How each node kind shows in the editor: its glyph of the icon font and
// its colour (linear RGB). The scene tree, the Add Node dialog and the
// inspector all take them from this one table.
#pragma once

#include <string_view>

#include "engine/records/enums.h"
#include "orvel/core/types.h"

namespace ambervane_editor {

struct KindStyle {
  std::string_view glyph;  // one code point of the icon font, as UTF-8
  orvel::Color color;      // alpha 1
};

// The style of a kind; kinds outside the table show as Node2D.
const KindStyle& Kind_Style(ambervane::SceneNodeKind kind);

}  // namespace ambervane_editor
