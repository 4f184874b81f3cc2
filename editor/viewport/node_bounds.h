// Local bounds of a node worked out from the editor's records alone (the
// texture's size read from its file header, a label's text, a control's
// size), for picking and outlines before and beside the live preview.
#pragma once

#include <cstdint>
#include <string>

#include "editor/project/project.h"

namespace ambervane_editor {

struct LocalRect {
  float x = 0, y = 0, w = 0, h = 0;
};

// The node's local bounds rectangle; false when its kind has none (or its
// picture cannot be measured). Component instances take the union of their
// component scene's nodes, at most `depth` instances deep.
bool NodeBounds_Local(const Project& project, const SceneDef& scene, int64_t index, LocalRect* out, int depth = 4);

// Width and height of a picture from its header (the formats the engine
// draws), cached by path; false when the file is missing, not a regular
// file (a FIFO or device is never read) or no picture.
bool NodeBounds_ImageSize(const std::string& path, int32_t* w, int32_t* h);

}  // namespace ambervane_editor
