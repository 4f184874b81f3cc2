// The inspector rows of sprites that show an Aseprite file (a header naming
// the file, a tick box per layer, the pivot slice, a Sprite's 9-patch slice
// and size, an AnimatedSprite's frame events) and of collision shapes that
// follow a slice of the nearest such sprite. They read the node and the
// cached file; every change goes out as a message.
#pragma once

#include "editor/inspector_view/kind_section.h"

namespace ambervane_editor {

void asepriteSpriteRows(const KindSection& k);
void sliceShapeRows(const KindSection& k);

// The sprite a collision shape's slice follows: its parent when that shows
// an Aseprite file, else the first other child of the parent that does,
// then the same one level up; -1 when none.
int64_t AsepriteRows_SliceSprite(const SceneDef& scene, int64_t shape);

// For a Sprite of an Aseprite file with frames to play: the line saying how
// to animate it and the button that makes the node that AnimatedSprite
// ("<key>" is the button's widget key). Nothing for any other node.
std::vector<orvel::View> AsepriteRows_AnimateHint(orvel::Ctx<Msg>* ctx, const State& s, const NodeDef& n,
                                                  std::string_view key, float wrap);

}  // namespace ambervane_editor
