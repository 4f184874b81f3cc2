// The inspector's section of an AnimatedSprite: which animations it plays
// (its own, an animation asset's or an Aseprite file's), the sheet of its own
// animations, the one it starts with, their count with the button to the
// Animation tab, and the button that saves its own as an animation asset.
#pragma once

#include "editor/inspector_view/kind_section.h"

namespace ambervane_editor {

void animatedSpriteRows(const KindSection& k);

}  // namespace ambervane_editor
