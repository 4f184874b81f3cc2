// The scene tree's rows: one pass over the depth-first node list, depth from
// a running stack of ancestors, the subtrees of collapsed nodes left out.
// Only the rows of the visible window are built; hit-testing is row
// arithmetic on the fixed row height.
#pragma once

#include <cstdint>
#include <vector>

#include "editor/project/scene_def.h"

namespace ambervane_editor {

struct TreeRow {
  int64_t node = -1;
  int32_t depth = 0;
  bool hasChildren = false;
  bool expanded = false;
  bool operator==(const TreeRow&) const = default;
};

struct TreeRowWindow {
  int64_t total = 0;          // visible rows in the whole tree
  std::vector<TreeRow> rows;  // rows first .. first + count - 1 (fewer at the end)
};

// The rows [first, first + count) of the tree; `out.rows` keeps its capacity.
void TreeRows_Window(const SceneDef& scene, int64_t first, int64_t count, TreeRowWindow& out);

// The row under a point `y` units below the top of the list scrolled by
// `scroll`, or -1 past the last row (or above the first).
inline int64_t TreeRows_Hit(float y, float scroll, float rowHeight, int64_t total) {
  if (rowHeight <= 0) return -1;
  float at = (y + scroll) / rowHeight;
  if (!(at >= 0)) return -1;
  int64_t row = int64_t(at);
  return row < total ? row : -1;
}

}  // namespace ambervane_editor
