// Atlases: packing a project atlas's images into its picture and writing the
// picture with its `.atlas.xml` as one pair, making new atlases, and the
// atlas messages (add and remove images, gap, filter, pack again).
#pragma once

#include <string>

#include "editor/project/project.h"

namespace ambervane_editor {

// Loads every region's source, packs them, and writes the picture and the
// atlas file together (both temporary files first, then the renames), so a
// failure never leaves new pixels beside old rectangles. A source that can't
// be read does not stop the others: it keeps the pixels of its last packing
// when it has some, else it stays listed with an empty rectangle (not
// packed) until it can be read; the answer names it. When nothing could be
// written (the images don't fit, a write failed) the record keeps its
// rectangles and says why in `notWritten`. Returns the problem, empty when
// every image was packed and written.
std::string Atlas_PackFiles(const Project& p, AtlasDef& atlas);

// How many of the atlas's images have pixels in its picture (a rectangle
// with an area).
int64_t Atlas_PackedCount(const ambervane::AtlasData& d);

// The path a new atlas named `name` gets: "atlases/<name>.atlas.xml", with
// _2, _3, ... when an asset (any case) or a file already has it.
std::string Atlas_CandidatePath(const Project& p, std::string_view name);

}  // namespace ambervane_editor
