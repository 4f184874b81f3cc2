// Atlases: packing a project atlas's images into its picture and writing the
// picture with its `.atlas.xml` as one pair, making new atlases, and the
// atlas messages (add and remove images, gap, filter, pack again).
#pragma once

#include <string>

#include "editor/project/project.h"

namespace ambervane_editor {

// Loads every region's source, packs them, and writes the picture and the
// atlas file together (both temporary files first, then the renames), so a
// failure never leaves new pixels beside old rectangles. The record's
// rectangles change only when both files were written. Returns the problem,
// empty on success.
std::string Atlas_PackFiles(const Project& p, AtlasDef& atlas);

// The path a new atlas named `name` gets: "atlases/<name>.atlas.xml", with
// _2, _3, ... when an asset (any case) or a file already has it.
std::string Atlas_CandidatePath(const Project& p, std::string_view name);

}  // namespace ambervane_editor
