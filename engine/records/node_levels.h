// How deep a flat node list nests: records in depth-first order, each with
// the index of its parent (-1 for a top-level node).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ambervane {

// The deepest level of the records, a top-level node at 1 (0 for none), in
// one pass: a parent comes before its children; one that doesn't (a
// damaged list) starts a new top level.
template <class List>
int64_t NodeList_DeepestLevel(const List& nodes) {
  std::vector<int64_t> level(nodes.size());
  int64_t deepest = 0;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const int64_t p = nodes[i].parent;
    level[i] = p >= 0 && static_cast<size_t>(p) < i ? level[static_cast<size_t>(p)] + 1 : 1;
    deepest = std::max(deepest, level[i]);
  }
  return deepest;
}

}  // namespace ambervane
