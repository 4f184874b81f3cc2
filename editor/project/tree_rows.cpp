// Scene tree rows in one pass over the node list.
#include "editor/project/tree_rows.h"

namespace ambervane_editor {

void TreeRows_Window(const SceneDef& scene, int64_t first, int64_t count, TreeRowWindow& out) {
  out.rows.clear();
  out.total = 0;
  const NodeList& nodes = scene.nodes;
  int64_t n = int64_t(nodes.size());
  // Ancestors of the current node; the depth of a node is the stack's height
  // once everything that is not its parent has been popped.
  std::vector<int64_t> stack;
  int32_t hiddenBelow = -1;  // nodes deeper than this are inside a collapsed node
  int64_t end = first + (count > 0 ? count : 0);
  for (int64_t i = 0; i < n; ++i) {
    int64_t parent = nodes[size_t(i)].parent;
    while (!stack.empty() && stack.back() != parent) stack.pop_back();
    int32_t depth = int32_t(stack.size());
    stack.push_back(i);
    if (hiddenBelow >= 0) {
      if (depth > hiddenBelow) continue;
      hiddenBelow = -1;
    }
    bool children = i + 1 < n && nodes[size_t(i + 1)].parent == i;
    bool expanded = nodes[size_t(i)].expanded;
    if (children && !expanded) hiddenBelow = depth;
    if (out.total >= first && out.total < end) out.rows.push_back({i, depth, children, expanded});
    ++out.total;
  }
}

}  // namespace ambervane_editor
