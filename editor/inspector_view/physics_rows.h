// The row builders the physics section shares with other sections: the
// collision layer grid, a body's layer and surface rows, the shape rows of
// collision shapes and occluders, the point list field, and the collision
// from sprite block.
#pragma once

#include <cstdint>
#include <vector>

#include "editor/inspector_view/kind_section.h"

namespace ambervane_editor {

// Two rows of eight toggles for layers 1 to 16 of `bits` (the collision
// mask when `mask`, else the layers); higher bits are neither shown nor
// changed.
orvel::View layerGrid(const KindSection& k, bool mask, uint64_t bits);
// "Layers" and "Collides", then "Friction" and "Bounce" when asked.
void bodySurfaceRows(const KindSection& k, bool showSurface);
// "Shape" and the size rows the node's shape needs.
void shapeRows(const KindSection& k);
// The one-line text of a point list: what is typed shows while typing, each
// valid text applies at once.
orvel::View pointsField(const KindSection& k, const std::vector<ambervane::Vec2>& points, float width);
// The sprite, threshold and detail of a body's traced shapes and the Make
// Shapes button.
void collisionFromSpriteRows(const KindSection& k);

}  // namespace ambervane_editor
